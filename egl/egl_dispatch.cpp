#include "egl/egl_dispatch.h"

#include "base/log.h"
#include "calls/call_info.h"
#include "egl/egl_calls.h"
#include "egl/egl_host.h"
#include "egl/egl_messages.h"
#include "egl/egl_play.h"
#include "playback/family_dispatch.h"
#include "playback/playback.h"
#include "trace/trace_data.h"

namespace text = qv::egl_text;
using qv::eglplay::SEglPlay;

u8 EglContextReady = 0;

namespace {

bool EndCheck(CPlayback& player) { return player.m_checkErrors ? CheckEglError(player) : true; }

bool Unknown() {
  qv::LogMessage("%s", text::kUnknownCall);
  return false;
}

// The family's one play switch: the RECORDED calls made from their rows,
// the CUSTOM ones by their functions (egl_play_*.cpp).
EPlay PlayRow(SEglPlay& play) {
  using namespace qv::eglplay;
#define QV_EGL_RECORDED(fn)                                     \
  qv::InvokeRecorded<EglArgs::fn>(play.host.core.fn, play.info); \
  return EPlay::kCheck;
  switch (static_cast<EglId>(play.call.GetCallId())) {
#define QV_CT_TABLE "egl/egl_calls.def"
#define QV_CT_EXPAND(...) QV_CT_ROW_PLAY_CASE(EglId, EglArgs, play, QV_EGL_RECORDED, __VA_ARGS__)
#include "calls/call_table_expand.inc"
    default:
      return EPlay::kFailed;
  }
#undef QV_EGL_RECORDED
}

}  // namespace

bool PlayEglCallInfo(CPlayback& player, CApiCall& call, CGenCallInfo& info) {
  // A call that failed when recorded counts as played and is not replayed.
  if (call.HasRecordedError()) return true;
  if (player.m_checkErrors) player.m_currentCallName = call.GetApiName();

  // The holder is loaded before any call is looked at, replayed or not.
  SEglHost* host = GetEglHost();
  const SCallRow* row = qv::FirstCallRow(EglCallRows(), call.GetCallId());
  switch (row ? row->play : ECallPlay::kFailed) {
    case ECallPlay::kSilent:
      return true;
    case ECallPlay::kChecked:
      return EndCheck(player);
    case ECallPlay::kRecorded:
    case ECallPlay::kCustom: {
      SEglPlay play{player, call, info, *host};
      switch (PlayRow(play)) {
        case EPlay::kPlayed: return true;
        case EPlay::kCheck: return EndCheck(player);
        case EPlay::kFailed: return false;
      }
      return false;
    }
    case ECallPlay::kFailed:
      break;
  }
  return Unknown();
}

u32 PlayEglCall(CPlayback* player, SCallEntry* entry) {
  if (player == nullptr || entry == nullptr || entry->m_call == nullptr) return 0;
  CGenCallInfo* info = entry->GetCallInfo();
  if (info == nullptr) return 0;
  return PlayEglCallInfo(*player, *entry->m_call, *info) ? 1 : 0;
}

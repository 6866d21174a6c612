// PlayEs3Call: entry policy, the calls replayed as recorded, the not
// replayed ones, and the after-call error check.
#include <GLES3/gl3.h>

#include "base/log.h"
#include "calls/api_call.h"
#include "egl/egl_dispatch.h"
#include "es3/es3_play.h"
#include "es3/es3_messages.h"
#include "playback/family_dispatch.h"
#include "playback/playback.h"
#include "trace/trace_data.h"

using namespace qv::es2play;
using namespace qv::es3play;
using A = Es3Args;
namespace text = qv::es3_play_text;

namespace {

// The family's one play switch: the RECORDED calls made from their rows,
// the CUSTOM ones by their functions (es3_play_*.cpp).
EPlay PlayRow(SEs3Play& play) {
#define QV_ES3_RECORDED(fn)                           \
  qv::InvokeRecorded<A::fn>(play.gl.fn, play.info);   \
  return EPlay::kCheck;
  switch (static_cast<Es3Id>(play.call.GetCallId())) {
#define QV_CT_TABLE "es3/es3_calls.def"
#define QV_CT_EXPAND(...) QV_CT_ROW_PLAY_CASE(Es3Id, Es3Args, play, QV_ES3_RECORDED, __VA_ARGS__)
#include "calls/call_table_expand.inc"
    default:
      return EPlay::kFailed;
  }
#undef QV_ES3_RECORDED
}

u32 Dispatch(CPlayback& player, CApiCall& call, CGenCallInfo& info, SEs2Host& es2, Es3Id id) {
  const SCallRow* row = qv::FirstCallRow(Es3CallRows(), static_cast<u32>(id));
  if (!row) return 0;
  switch (row->play) {
    case ECallPlay::kSilent: return 1;
    case ECallPlay::kChecked: return kGoOn;  // never builds the ES 3.0 holder
    case ECallPlay::kFailed: return 0;
    case ECallPlay::kRecorded:
    case ECallPlay::kCustom: break;
  }
  SEs3Play play{{player, call, info, es2}, GetEs3Host()->core};
  switch (PlayRow(play)) {
    case EPlay::kPlayed: return 1;
    case EPlay::kCheck: return kGoOn;
    case EPlay::kFailed: return 0;
  }
  return 0;
}

}  // namespace

u32 PlayEs3Call(CPlayback* player, SCallEntry* entry) {
  if (!player || !entry || !entry->m_call) return 0;
  CGenCallInfo* info = entry->GetCallInfo();
  if (!info) return 0;
  return PlayEs3CallInfo(*player, *entry->m_call, *info);
}

u32 PlayEs3CallInfo(CPlayback& player, CApiCall& call, CGenCallInfo& info) {
  // A call that failed when it was recorded is not replayed: its effect on
  // the live context would differ.
  if (call.HasRecordedError()) {
    qv::LogMessage(text::kRecordedError, call.GetApiName());
    return 0;
  }
  if (!EglContextReady) {
    qv::LogMessage("%s", text::kInvalidContext);
    return 0;
  }
  SEs2Host* es2 = GetEs2Host();
  if (!es2) return 0;
  try {
    if (!player.m_defaultFramebufferKnown) {
      player.m_defaultFramebufferKnown = 1;
      GLint fbo = 0;
      Need(es2->core.glGetIntegerv, "glGetIntegerv")(GL_FRAMEBUFFER_BINDING, &fbo);
      player.m_defaultFramebuffer = static_cast<u32>(fbo);
    }
    if (player.m_checkErrors) player.m_currentCallName = call.GetApiName();
    const u32 result = Dispatch(player, call, info, *es2, static_cast<Es3Id>(call.GetCallId()));
    if (result != kGoOn) return result;
  } catch (const SMissingEntryPoint& missing) {
    qv::LogMessage(text::kMissingEntryPoint, missing.name, call.GetApiName());
    return 0;
  }
  return player.m_checkErrors ? CheckEs2Error(player) : 1;
}

// PlayEs1Call: entry policy, the calls replayed as recorded, and the
// after-call error check.
#include <array>

#include "base/log.h"
#include "calls/api_call.h"
#include "es1/es1_play.h"
#include "es1/es1_messages.h"
#include "playback/family_dispatch.h"
#include "playback/playback.h"
#include "trace/trace_data.h"

using namespace qv::es1play;
namespace text = qv::es1_play_text;

namespace {

// The family's one play switch: the RECORDED calls made from their rows,
// every argument as recorded through the typed entry, the CUSTOM ones by
// their functions (es1_play_*.cpp).
EPlay PlayRow(SEs1Play& play) {
  SEs1CoreTable& core = play.host.core;
#define QV_ES1_RECORDED(fn)                                          \
  qv::InvokeRecorded<Es1Args::fn>(Need(core.fn, #fn), play.info);    \
  return EPlay::kCheck;
  switch (play.id) {
#define QV_CT_TABLE "es1/es1_calls.def"
#define QV_CT_EXPAND(...) QV_CT_ROW_PLAY_CASE(Es1Id, Es1Args, play, QV_ES1_RECORDED, __VA_ARGS__)
#include "calls/call_table_expand.inc"
    default:
      return EPlay::kFailed;
  }
#undef QV_ES1_RECORDED
}

}  // namespace

const char* SEs1Play::ApiName() const { return call.GetApiName(); }

u32 PlayEs1Call(CPlayback* player, SCallEntry* entry) {
  if (!player || !entry || !entry->m_call) return 0;
  CGenCallInfo* info = entry->GetCallInfo();
  if (!info) return 0;
  CApiCall& call = *entry->m_call;
  // A call that failed when recorded changed nothing then: nothing to replay.
  if (call.HasRecordedError()) return 1;
  const u32 id = call.GetCallId();
  if (id < kEs1FirstCallId || id > kEs1LastCallId) return 0;
  SEs1Host* host = GetEs1Host();
  if (!host) return 0;
  SEs1Play play{*player, call, *info, *host, static_cast<Es1Id>(id)};
  try {
    const SCallRow* row = qv::FirstCallRow(Es1CallRows(), id);
    if (row == nullptr) return 0;
    switch (row->play) {
      case ECallPlay::kSilent: return 1;
      case ECallPlay::kFailed: return 0;
      case ECallPlay::kChecked: break;
      case ECallPlay::kRecorded:
      case ECallPlay::kCustom:
        switch (PlayRow(play)) {
          case EPlay::kPlayed: return 1;
          case EPlay::kCheck: break;
          case EPlay::kFailed: return 0;
        }
        break;
    }
  } catch (const qv::es2play::SMissingEntryPoint& missing) {
    qv::LogMessage(text::kMissingEntryPoint, missing.name, call.GetApiName());
    return 0;
  }
  return player->m_checkErrors ? (CheckEs1Error(*player) ? 1 : 0) : 1;
}

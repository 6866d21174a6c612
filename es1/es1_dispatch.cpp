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

// The RECORDED rows: every argument as recorded, through the typed entry.
u32 PlayRecorded(SEs1Play& play) {
  SEs1CoreTable& core = play.host.core;
// Each recorded row becomes one case that calls the typed entry with the recorded arguments. It
// returns kGoOn rather than 1 so that PlayEs1Call still runs its error check.
#define QV_ES1_RECORDED(fn)                                        \
  case Es1Id::fn:                                                  \
    qv::InvokeRecorded<Es1Args::fn>(Need(core.fn, #fn), play.info); \
    return kGoOn;
  switch (play.id) {
#define QV_CT_TABLE "es1/es1_calls.def"
#define QV_CT_EXPAND(...) QV_CT_ROW_RECORDED(QV_ES1_RECORDED, __VA_ARGS__)
#include "calls/call_table_expand.inc"
    default:
      return 0;
  }
#undef QV_ES1_RECORDED
}

}  // namespace

const char* SEs1Play::ApiName() const { return call.GetApiName(); }

// Returns 1 when the call counts as replayed and 0 when it failed or cannot be played. kGoOn stays
// internal: it means the call was handled and the error check decides.
u32 PlayEs1Call(CPlayback* player, SCallEntry* entry) {
  if (!player || !entry || !entry->m_call) return 0;
  CGenCallInfo* info = entry->GetCallInfo();
  if (!info) return 0;
  CApiCall& call = *entry->m_call;
  // A call that failed when recorded changed nothing then: nothing to replay.
  if (call.GetRecordedError()->value != 0) return 1;
  const u32 id = call.GetCallId();
  if (id < kEs1FirstCallId || id > kEs1LastCallId) return 0;
  SEs1Host* host = GetEs1Host();
  if (!host) return 0;
  SEs1Play play{*player, call, *info, *host, static_cast<Es1Id>(id)};
  try {
    u32 result = 0;
    // Looked up by id without the trace version, so the first row of an id sets the play policy
    // for all its layouts.
    const SCallRow* row = qv::FirstCallRow(Es1CallRows(), id);
    if (row == nullptr) return 0;
    switch (row->play) {
      case ECallPlay::kSilent: return 1;
      case ECallPlay::kFailed: return 0;
      // Nothing is sent to the library for these calls, but errors already pending there are still
      // picked up below.
      case ECallPlay::kChecked: result = kGoOn; break;
      case ECallPlay::kRecorded: result = PlayRecorded(play); break;
      case ECallPlay::kCustom: result = PlayEs1Special(play); break;
    }
    // Any other result is final and skips the error check.
    if (result != kGoOn) return result;
  } catch (const qv::es2play::SMissingEntryPoint& missing) {
    qv::LogMessage(text::kMissingEntryPoint, missing.name, call.GetApiName());
    return 0;
  }
  // With checking off, glGetError is not called here and m_lastGlError keeps its old value.
  return player->m_checkErrors ? (CheckEs1Error(*player) ? 1 : 0) : 1;
}

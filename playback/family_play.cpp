/*
 * Plays one recorded call by the policy its family registers, so families differ in data and
 * callbacks while the order of steps stays the same. PlayFamilyCall goes through the recorded
 * error, the context test, prepare, the call's row and the live check, and the first step that
 * settles the result ends the call. PlayRow answers kPlayed or kFailed to settle it, or kCheck to
 * go on to the live check.
 */
#include "playback/family_play.h"

#include "base/log.h"
#include "calls/api_call.h"
#include "calls/call_info.h"
#include "calls/call_table.h"
#include "egl/egl_dispatch.h"
#include "playback/playback.h"
#include "trace/call_families.h"
#include "trace/trace_data.h"

namespace {

// A call recorded with an error: true when that decides its result (1
// played, 0 failed), false when it is replayed as any other.
bool DecidedByRecordedError(const SFamilyPlay& policy, const CPlayback& player, const CApiCall& call, u32& result) {
  // result is written only on the paths that return true. Under kSkipped the call is passed over
  // only while m_skipCallOnError is set.
  switch (policy.recordedError) {
    case ERecordedError::kPlayed:
      result = 1;
      return true;
    case ERecordedError::kSkipped:
      if (!player.m_skipCallOnError) return false;
      qv::LogMessage(policy.recordedErrorLine, call.GetApiName());
      result = 1;
      return true;
    case ERecordedError::kFailed:
      qv::LogMessage(policy.recordedErrorLine, call.GetApiName());
      result = 0;
      return true;
  }
  return false;
}

void TakeDefaultFramebuffer(const SFamilyPlay& policy, CPlayback& player) {
  if (policy.liveFramebuffer == nullptr || player.m_defaultFramebufferKnown) return;
  // Set before the query, so a query that throws is not repeated for this player.
  player.m_defaultFramebufferKnown = 1;
  const i32 framebuffer = policy.liveFramebuffer();
  player.m_defaultFramebuffer = static_cast<u32>(framebuffer);
  if (policy.defaultFramebufferLine != nullptr) qv::LogMessage(policy.defaultFramebufferLine, framebuffer);
}

void NameCall(const SFamilyPlay& policy, CPlayback& player, const CApiCall& call) {
  const bool named = policy.callName == ECallName::kAlways ||
                     (policy.callName == ECallName::kWithChecks && player.m_checkErrors);
  if (named) player.m_currentCallName = call.GetApiName();
}

// The call by its row's play kind, up to the after-call check.
EPlay PlayRow(const SFamilyPlay& policy, CPlayback& player, CApiCall& call, CGenCallInfo& info) {
  // Runs ahead of the row lookup and policy.play, so the binding is read before that play can
  // change it.
  TakeDefaultFramebuffer(policy, player);
  const SCallRow* row = qv::FirstCallRow(policy.rows(), call.GetCallId());
  // An id without a row fails like a kFailed row, and m_currentCallName keeps its earlier value
  // because NameCall comes later.
  if (row == nullptr || row->play == ECallPlay::kFailed) {
    if (policy.failedLine != nullptr) qv::LogMessage("%s", policy.failedLine);
    return EPlay::kFailed;
  }
  NameCall(policy, player, call);
  switch (row->play) {
    case ECallPlay::kSilent:
      return EPlay::kPlayed;
    case ECallPlay::kRecorded:
    case ECallPlay::kBind:
    case ECallPlay::kGen:
    case ECallPlay::kDelete:
    case ECallPlay::kCustom:
      return policy.play(player, call, info);
    case ECallPlay::kChecked:
    case ECallPlay::kFailed:
      break;
  }
  return EPlay::kCheck;
}

}  // namespace

void CaptureDefaultFramebuffer(const SCallFamily& family, CPlayback& player) {
  if (family.play != nullptr) TakeDefaultFramebuffer(*family.play, player);
}

u32 PlayFamilyCall(const SCallFamily& family, CPlayback* player, SCallEntry* entry) {
  if (family.play == nullptr || player == nullptr || entry == nullptr || entry->m_call == nullptr) return 0;
  CGenCallInfo* info = entry->GetCallInfo();
  if (info == nullptr) return 0;
  const SFamilyPlay& policy = *family.play;
  CApiCall& call = *entry->m_call;
  if (u32 result = 0; call.HasRecordedError() && DecidedByRecordedError(policy, *player, call, result)) return result;
  // Tested after the recorded error, so a call already decided there needs no context.
  if (policy.noContextLine != nullptr && !EglContextReady) {
    qv::LogMessage("%s", policy.noContextLine);
    return 0;
  }
  if (!policy.prepare(call)) return 0;
  EPlay result = EPlay::kFailed;
  // Covers PlayRow alone: a missing entry point raised by prepare or check goes straight to the
  // caller.
  try {
    result = PlayRow(policy, *player, call, *info);
  } catch (const qv::SMissingEntryPoint& missing) {
    if (policy.missingEntryPointLine == nullptr) throw;
    qv::LogMessage(policy.missingEntryPointLine, missing.name, call.GetApiName());
    return 0;
  }
  if (result != EPlay::kCheck) return result == EPlay::kPlayed ? 1 : 0;
  if (!player->m_checkErrors && !policy.checkAlways) return 1;
  return policy.check(*player, call) ? 1 : 0;
}

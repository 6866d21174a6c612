/*
 * Reads a call's error and target API from the trace, then lets that target pick the family byte,
 * the listed family name and the tracker state to update.
 */
#include "ext/ext_call.h"

#include "calls/trackers.h"

CExtCall::CExtCall(CTrace* trace) : CApiCall(trace) {
  // A record too short for the head leaves both 0: family byte 0, "EGL".
  error.Read(*trace);
  targetApi.Read(*trace);
  if (targetApi.value == kEs1Api) familyByte = kEs1FamilyByte;
  if (targetApi.value == kEs2Api) familyByte = kEs2FamilyByte;
}

void CExtCall::ListParams(CCallInfo* visitor, int withData) {
  CApiCall::ListParams(visitor, withData);
  // An unrecognised target value is also listed as "EGL", matching the family byte left unset
  // above.
  visitor->SetApiFamily(targetApi.value == kEs1Api   ? "ES1"
                        : targetApi.value == kEs2Api ? "ES2"
                                                     : "EGL");
  visitor->SetError(&error);
}

bool CExtCall::UpdateState(Es1ContextState&) { return false; }
bool CExtCall::UpdateEs2State(ContextState&) { return false; }

// Needs the family's tracker: a null one yields false before the dereference, as does any family
// but the two ES ones.
bool CExtCall::UpdateTracker(const STrackers& trackers) {
  if (familyByte == kEs1FamilyByte) return trackers.es1 != nullptr && UpdateState(*trackers.es1);
  if (familyByte == kEs2FamilyByte) return trackers.es2 != nullptr && UpdateEs2State(*trackers.es2);
  return false;
}

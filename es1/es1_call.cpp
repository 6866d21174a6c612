#include "es1/es1_call.h"

#include "ext/ext_call.h"
#include "trace/call_families.h"

CEs1Call::CEs1Call(CTrace* trace) : CApiCall(trace) {
  familyByte = kFamilyByte;
  // A record too short for the error leaves it 0 (the reader gives 0).
  recordedError.Read(*trace);
}

void CEs1Call::ListParams(CCallInfo* visitor, int withData) {
  CApiCall::ListParams(visitor, withData);
  visitor->SetApiFamily(kFamilyTag);
  visitor->SetError(&recordedError);
}

bool CEs1Call::UpdateState(Es1ContextState&) { return false; }

// The loader's hook for family bytes 2 and 3: the extension calls recorded
// on ES 1.1 (byte 3) are CExtCall objects with a hook of their own.
bool UpdateEs1Tracker(CApiCall* call, Es1ContextState* tracker) {
  if (tracker == nullptr) return false;
  if (auto* es1 = dynamic_cast<CEs1Call*>(call)) return es1->UpdateState(*tracker);
  if (auto* ext = dynamic_cast<CExtCall*>(call)) return ext->UpdateState(*tracker);
  return false;
}

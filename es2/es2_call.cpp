#include "es2/es2_call.h"

#include "ext/ext_call.h"
#include "trace/call_families.h"

CEs2Call::CEs2Call(CTrace* trace) : CApiCall(trace) {
  familyByte = kFamilyByte;
  // A record too short for the error leaves it 0 (the reader gives 0).
  recordedError.Read(*trace);
}

void CEs2Call::ListParams(CCallInfo* visitor, int withData) {
  CApiCall::ListParams(visitor, withData);
  visitor->SetApiFamily(kFamilyTag);
  visitor->SetError(&recordedError);
}

bool CEs2Call::UpdateState(ContextState&) { return false; }

// The loader's hook for family bytes 4 and 5. ES 2.0 calls apply their own
// update, the extension calls recorded on ES 2.0 (byte 5) their ES 2.0 hook;
// the ES 3.0 family adds its branch here when it lands.
bool UpdateEs2Tracker(CApiCall* call, ContextState* tracker) {
  if (tracker == nullptr) return false;
  if (auto* es2 = dynamic_cast<CEs2Call*>(call)) return es2->UpdateState(*tracker);
  if (auto* ext = dynamic_cast<CExtCall*>(call)) return ext->UpdateEs2State(*tracker);
  return false;
}

#include "es3/es3_call.h"

CEs3Call::CEs3Call(CTrace* trace) : CApiCall(trace) {
  familyByte = kFamilyByte;
  // A record too short for the error leaves it 0 (the reader gives 0).
  recordedError.Read(*trace);
}

void CEs3Call::ListParams(CCallInfo* visitor, int withData) {
  CApiCall::ListParams(visitor, withData);
  visitor->SetApiFamily(kFamilyTag);
  visitor->SetError(&recordedError);
}

bool CEs3Call::UpdateState(ContextState&) { return false; }

#include "es2/es2_call.h"

CEs2Call::CEs2Call(CTrace* trace) : CApiCall(trace) {
  familyByte = kFamilyByte;
  // A record too short for the error leaves it 0 (the reader gives 0).
  recordedError->Read(*trace);
}

void CEs2Call::ListParams(CCallInfo* visitor, int withData) {
  CApiCall::ListParams(visitor, withData);
  visitor->SetApiFamily(kFamilyTag);
  visitor->SetError(recordedError.get());
}

bool CEs2Call::UpdateState(ContextState&) { return false; }

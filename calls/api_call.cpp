#include "calls/api_call.h"

#include "calls/call_info.h"

CApiCall::CApiCall(CTrace* context) : trace(context) {}

CApiCall::~CApiCall() = default;

void CApiCall::ListParams(CCallInfo* visitor, int) { visitor->SetCall(this); }

void CApiCall::ThrowNotImplemented() { throw "NO IMPLEMENTED"; }

CKvetString CApiCall::GetDescription() { return CKvetString::FromFormat("%s", GetApiName()); }

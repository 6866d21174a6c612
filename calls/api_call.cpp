#include "calls/api_call.h"

#include "calls/call_info.h"
#include "calls/call_storage.h"

void* CApiCall::operator new(size_t size) { return CCallStorage::Place(size); }

void CApiCall::operator delete(void* object) { CCallStorage::Unplace(object); }

CApiCall::CApiCall(CTrace* context) : trace(context) {}

// A description never outlives its call.
CApiCall::~CApiCall() { qv::ReleaseDescription(this); }

void CApiCall::ListParams(CCallInfo* visitor, int) { visitor->SetCall(this); }

void CApiCall::ThrowNotImplemented() { throw "NO IMPLEMENTED"; }

CKvetString CApiCall::GetDescription() { return CKvetString::FromFormat("%s", GetApiName()); }

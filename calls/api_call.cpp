#include "calls/api_call.h"

#include <new>

#include "calls/call_info.h"
#include "calls/call_storage.h"

void* CApiCall::operator new(size_t size) {
  CCallStorage* storage = CCallStorage::Current();
  void* placed = storage != nullptr ? storage->Allocate(size) : nullptr;
  return placed != nullptr ? placed : ::operator new(size);
}

void CApiCall::operator delete(void* object) {
  if (object != nullptr && !CCallStorage::AnyHolds(object)) ::operator delete(object);
}

CApiCall::CApiCall(CTrace* context) : trace(context) {}

CApiCall::~CApiCall() = default;

void CApiCall::ListParams(CCallInfo* visitor, int) { visitor->SetCall(this); }

void CApiCall::ThrowNotImplemented() { throw "NO IMPLEMENTED"; }

CKvetString CApiCall::GetDescription() { return CKvetString::FromFormat("%s", GetApiName()); }

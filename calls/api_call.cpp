/*
 * Places call objects in the current CCallStorage, or on the heap when there is none or it refuses
 * the size, and writes a tag before each object that tells operator delete whether there is a
 * block to free.
 */
#include "calls/api_call.h"

#include <cstring>
#include <new>

#include "calls/call_info.h"
#include "calls/call_storage.h"

namespace {
// The 8 bytes before every call object tell where it lives.
constexpr u64 kOnHeap = 0;
constexpr u64 kInStorage = 1;
constexpr size_t kHeapLead = 16;  // keeps the object 16-byte aligned
}  // namespace

void* CApiCall::operator new(size_t size) {
  CCallStorage* storage = CCallStorage::Current();
  u8* tag = storage != nullptr ? static_cast<u8*>(storage->Allocate(size)) : nullptr;
  u64 where = kInStorage;
  if (tag == nullptr) {
    // With a heap block at 0x1000 the tag sits at 0x1008 and the object at 0x1010; delete steps
    // back the same way.
    tag = static_cast<u8*>(::operator new(size + kHeapLead)) + (kHeapLead - 8);
    where = kOnHeap;
  }
  std::memcpy(tag, &where, sizeof(where));
  return tag + 8;
}

void CApiCall::operator delete(void* object) {
  if (object == nullptr) return;
  u8* tag = static_cast<u8*>(object) - 8;
  u64 where = 0;
  std::memcpy(&where, tag, sizeof(where));
  if (where == kOnHeap) ::operator delete(tag - (kHeapLead - 8));
}

CApiCall::CApiCall(CTrace* context) : trace(context) {}

CApiCall::~CApiCall() = default;

void CApiCall::ListParams(CCallInfo* visitor, int) { visitor->SetCall(this); }

void CApiCall::ThrowNotImplemented() { throw "NO IMPLEMENTED"; }

CKvetString CApiCall::GetDescription() { return CKvetString::FromFormat("%s", GetApiName()); }

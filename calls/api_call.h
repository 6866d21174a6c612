#pragma once
// Base of every recorded call. A family base (CEglCall, CEs2Call, ...)
// sets the family byte and reads the recorded error first; a leaf class
// reads its members in record order and lists them in ListParams:
//
//   CEs2_glBindBuffer_v1(CTrace* trace) : CEs2Call(trace) {
//     m_target.Read(*trace);
//     m_buffer.Read(*trace);
//   }
//   void ListParams(CCallInfo* info, int withData) override {
//     CEs2Call::ListParams(info, withData);   // SetCall, family, error
//     info->AddParameter("target", &m_target, 0);
//     info->AddParameter("buffer", &m_buffer, 0);
//   }
#include "base/kvet_string.h"
#include "base/types.h"
#include "calls/value_types.h"

class CTrace;
class CCallInfo;
struct STrackers;

class CApiCall {
 public:
  explicit CApiCall(CTrace* trace);
  virtual ~CApiCall();
  CApiCall(const CApiCall&) = delete;
  CApiCall& operator=(const CApiCall&) = delete;

  // Calls built while a CCallStorage scope lasts live in its storage and are
  // given back with it; deleting one there only runs its destructor.
  static void* operator new(size_t size);
  static void operator delete(void* object);

  // Base part of the listing: the visitor's SetCall with this call.
  virtual void ListParams(CCallInfo* visitor, int withData);
  virtual CApiCall* GetSelf() { return this; }
  [[noreturn]] virtual void ThrowNotImplemented();
  virtual CKvetString GetDescription();
  virtual const char* GetApiName() const = 0;
  // Leaf classes give their constant id and category; the base answers
  // with the stamped id and no category.
  virtual u16 GetCallId() const { return callId; }
  virtual const char* GetCategory() const { return ""; }

  // Applies the call's recorded effect to the tracker of its family; the
  // family bases route it to their UpdateState. Nothing here.
  virtual bool UpdateTracker(const STrackers&) { return false; }

  // What a family base with members of its own reads after a generated
  // class's members and lists after them (calls/call_table.h); nothing here.
  void ReadTail(CTrace&) {}
  void ListTail(CCallInfo*, int) {}

  // Whether the application's call failed when it was recorded: the GL
  // families' error is not GL_NO_ERROR. The EGL and extension calls, which
  // keep their recorded error in members of their own, answer from those.
  virtual bool HasRecordedError() const { return recordedError.value != 0; }

  u16 GetId() const { return callId; }
  void SetId(u16 id) { callId = id; }
  u8 GetFamily() const { return familyByte; }
  CTrace* GetTrace() const { return trace; }

  CTrace* trace = nullptr;  // not owned
  // A loaded trace holds hundreds of thousands of calls: the bytes below take
  // the room the error's 4-byte value leaves in its 16.
  [[no_unique_address]] TGLError recordedError;  // GL error of the GL families; 0 otherwise
  u16 callId = 0;       // stamped by the trace reader after the factory built the call
  u8 familyByte = 0;    // 1 EGL, 2 ES 1.1, 3/5 extension on ES 1.1/2.0, 4 ES 2.0/3.0
  u8 overrideMark = 0;  // disabled or overridden by the trace header
};

#pragma once
// CEs2Call: family base of the OpenGL ES 2.0 call classes. Every ES 2.0
// record starts with the GL error that the recorded call raised (a GLenum at
// its recorded width); the base reads it into the call's recorded-error
// holder, sets the family byte 4 and lists the family tag "ES2".
#include "calls/api_call.h"
#include "calls/call_info.h"

class CTrace;
class ContextState;

class CEs2Call : public CApiCall {
 public:
  static constexpr u8 kFamilyByte = 4;
  static constexpr const char* kFamilyTag = "ES2";

  explicit CEs2Call(CTrace* trace);

  // SetCall, the family tag and the recorded error; a leaf lists its return
  // value and parameters after this.
  void ListParams(CCallInfo* visitor, int withData) override;

  // Applies the call's recorded effect to the tracked ES 2.0/3.0 state; the
  // default changes nothing. The classes whose row in es2_calls.def has the
  // state flag set (kHasStateUpdate) override it.
  virtual bool UpdateState(ContextState& state);
};

#pragma once
// CEs3Call: family base of the OpenGL ES 3.0 call classes. Every ES 3.0
// record starts with the GL error that the recorded call raised (a GLenum at
// its recorded width); the base reads it into the call's recorded-error
// holder, sets the family byte 4 (the ES 2.0 byte: both families update the
// one ES 2.0/3.0 tracker) and lists the family tag "ES3".
#include "calls/api_call.h"
#include "calls/call_info.h"

class CTrace;
class ContextState;

class CEs3Call : public CApiCall {
 public:
  static constexpr u8 kFamilyByte = 4;
  static constexpr const char* kFamilyTag = "ES3";

  explicit CEs3Call(CTrace* trace);

  // SetCall, the family tag and the recorded error; a leaf lists its return
  // value and parameters after this.
  void ListParams(CCallInfo* visitor, int withData) override;

  // Applies the call's recorded effect to the tracked ES 2.0/3.0 state; the
  // default changes nothing. The classes whose row in es3_calls.def has the
  // state flag set override it (state/es3_updates.cpp).
  virtual bool UpdateState(ContextState& state);
};

#pragma once
// CEs1Call: family base of the OpenGL ES 1.1 call classes. Every ES 1.1
// record starts with the GL error that the recorded call raised (a GLenum at
// its recorded width); the base reads it into the call's recorded-error
// holder, sets the family byte 2 and lists the family tag "ES1".
//
// XXXYYYPointer<Base>: the base of the client-array pointer calls
// (glColorPointer, glNormalPointer, ...; the extension family puts it in
// front of its own base for glMatrixIndexPointerOES and glWeightPointerOES).
// Their record ends with the recorded array address; replay hands
// pointerPlayback to the live library, which only stores it until a draw
// re-points the array at the recorded vertex data.
#include "calls/api_call.h"
#include "calls/call_info.h"
#include "calls/value_types.h"

class CTrace;
class Es1ContextState;

class CEs1Call : public CApiCall {
 public:
  static constexpr u8 kFamilyByte = 2;
  static constexpr const char* kFamilyTag = "ES1";

  explicit CEs1Call(CTrace* trace);

  // SetCall, the family tag and the recorded error; a leaf lists its return
  // value and parameters after this.
  void ListParams(CCallInfo* visitor, int withData) override;

  // Applies the call's recorded effect to the tracked ES 1.1 state; the
  // default changes nothing. The classes whose row in es1_calls.def has the
  // state flag set override it.
  virtual bool UpdateState(Es1ContextState& state);
};

template <class Base>
class XXXYYYPointer : public Base {
 public:
  explicit XXXYYYPointer(CTrace* trace) : Base(trace) {}

  // Read after the row's own members: the recorded address, the last field
  // of the record; the live library gets the same value.
  void ReadTail(CTrace& trace) {
    pointer.Read(trace);
    pointerPlayback.value = pointer.value;
  }
  void ListTail(CCallInfo* visitor, int withData) {
    visitor->AddParameter("pointer", &pointer, 0);
    if (withData) visitor->AddParameter("pointerPlayback", &pointerPlayback, 1);
  }

  TPointer pointerPlayback;
  TPointer pointer;
};

#pragma once
// CEs1Call: family base of the OpenGL ES 1.1 call classes (family byte 2,
// tag "ES1", the ES 1.1 tracker Es1ContextState).
//
// XXXYYYPointer<Base>: the base of the client-array pointer calls
// (glColorPointer, glNormalPointer, ...; the extension family puts it in
// front of its own base for glMatrixIndexPointerOES and glWeightPointerOES).
// Their record ends with the recorded array address; replay hands
// pointerPlayback to the live library, which only stores it until a draw
// re-points the array at the recorded vertex data.
#include "calls/gl_family_call.h"
#include "calls/value_types.h"

class CTrace;
class Es1ContextState;

inline constexpr char kEs1FamilyTag[] = "ES1";

class CEs1Call : public TGlFamilyCall<2, kEs1FamilyTag, Es1ContextState> {
 public:
  using TGlFamilyCall::TGlFamilyCall;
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

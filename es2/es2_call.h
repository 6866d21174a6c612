#pragma once
// CEs2Call: family base of the OpenGL ES 2.0 call classes (family byte 4,
// tag "ES2", the ES 2.0/3.0 tracker ContextState).
#include "calls/gl_family_call.h"

class CTrace;
class ContextState;

inline constexpr char kEs2FamilyTag[] = "ES2";

class CEs2Call : public TGlFamilyCall<4, kEs2FamilyTag, ContextState> {
 public:
  using TGlFamilyCall::TGlFamilyCall;
};

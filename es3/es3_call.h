#pragma once
// CEs3Call: family base of the OpenGL ES 3.0 call classes (family byte 4,
// the ES 2.0 one: both families update the one ES 2.0/3.0 tracker
// ContextState; tag "ES3").
#include "calls/gl_family_call.h"

class CTrace;
class ContextState;

inline constexpr char kEs3FamilyTag[] = "ES3";

class CEs3Call : public TGlFamilyCall<4, kEs3FamilyTag, ContextState> {
 public:
  using TGlFamilyCall::TGlFamilyCall;
};

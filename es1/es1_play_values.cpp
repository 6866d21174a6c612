// The ES 1.1 vector, plane and matrix arguments (the VIA helpers of
// es1/es1_play.h): the library reads as many values as the parameter name
// says, so fewer recorded ones refuse the call, and a plane or matrix
// recorded behind a null pointer has none to give.
#include "base/log.h"
#include "es1/es1_messages.h"
#include "es1/es1_play.h"

namespace text = qv::es1_play_text;

namespace {

// The parameter vector a call reads: its value count comes from the name.
qv::client::ENamedVector VectorOf(Es1Id id) {
  using V = qv::client::ENamedVector;
  switch (id) {
    case Es1Id::glFogfv: case Es1Id::glFogxv: return V::kFog;
    case Es1Id::glLightModelfv: case Es1Id::glLightModelxv: return V::kLightModel;
    case Es1Id::glLightfv: case Es1Id::glLightxv: return V::kLight;
    case Es1Id::glMaterialfv: case Es1Id::glMaterialxv: return V::kMaterial;
    case Es1Id::glPointParameterfv: case Es1Id::glPointParameterxv: return V::kPointParameter;
    case Es1Id::glTexEnvfv: case Es1Id::glTexEnviv: case Es1Id::glTexEnvxv: return V::kTexEnv;
    default: return V::kEs1TexParameter;  // glTexParameter*v
  }
}

}  // namespace

namespace qv::es1play {

u32 WantedValues(const SEs1Play& play, GLenum pname) { return qv::client::NamedValues(VectorOf(play.id), pname); }

void ReportTooFewValues(const SEs1Play& play, u64 held, u32 wanted, GLenum pname) {
  qv::LogMessage(text::kTooFewValues, play.ApiName(), static_cast<unsigned long long>(held), wanted, pname);
}

void ReportNoValues(const SEs1Play& play) { qv::LogMessage(text::kNoValues, play.ApiName()); }

}  // namespace qv::es1play

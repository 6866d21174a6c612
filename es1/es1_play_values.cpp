// Replay of the ES 1.1 calls with vector, plane and matrix arguments: the
// library reads as many values as the parameter name says, so fewer
// recorded ones refuse the call, and a plane or matrix recorded behind a
// null pointer has none to give.
#include <array>
#include <type_traits>

#include "base/log.h"
#include "es1/es1_messages.h"
#include "es1/es1_play.h"

using namespace qv::es1play;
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

// The recorded values of a vector call in a zero-padded local of the
// largest length any name reads (qv::client::PadNamedValues); not ok
// (reported) when they are fewer than the name reads.
template <class T>
struct SValues {
  std::array<T, qv::client::kMostNamedValues> local{};
  bool ok = false;
};
template <class Array>
auto Values(SEs1Play& play, Array& params, GLenum pname) {
  SValues<std::remove_cv_t<std::remove_pointer_t<decltype(params.GetValues())>>> v;
  const u32 wanted = qv::client::NamedValues(VectorOf(play.id), pname);
  v.ok = qv::client::PadNamedValues(params.GetValues(), params.ElementCount(), wanted, v.local);
  if (!v.ok)
    qv::LogMessage(text::kTooFewValues, play.ApiName(), static_cast<unsigned long long>(params.ElementCount()),
                   wanted, pname);
  return v;
}

// A plane or matrix recorded behind a null pointer has no values to give.
template <class Fixed>
auto* FixedValues(SEs1Play& play, Fixed& block) {
  if (block.pointer.IsNull()) {
    qv::LogMessage(text::kNoValues, play.ApiName());
    return decltype(block.GetValues())(nullptr);
  }
  return block.GetValues();
}

// The entry points below are asked for (under the call's own name, which is
// the entry's) once the values are known to be there.

// (pname, params) and (light / face / target, pname, params).
template <class Args, class R, class... P>
EPlay Vector(SEs1Play& play, R (*entry)(P...)) {
  const auto v = Values(play, play.Arg<Args::params>(), play.Value<Args::pname>());
  if (!v.ok) return EPlay::kFailed;
  const auto fn = Need(entry, play.ApiName());
  if constexpr (sizeof...(P) == 2) {
    fn(play.Value<Args::pname>(), v.local.data());
  } else {
    fn(play.Value<static_cast<typename Args::Pos>(0)>(), play.Value<Args::pname>(), v.local.data());
  }
  return EPlay::kCheck;
}

// (plane, equation).
template <class Args, class R, class... P>
EPlay Plane(SEs1Play& play, R (*entry)(P...)) {
  const auto* v = FixedValues(play, play.Arg<Args::equation>());
  if (!v) return EPlay::kFailed;
  Need(entry, play.ApiName())(play.Value<Args::plane>(), v);
  return EPlay::kCheck;
}

// (m).
template <class Args, class R, class... P>
EPlay Matrix(SEs1Play& play, R (*entry)(P...)) {
  const auto* v = FixedValues(play, play.Arg<Args::m>());
  if (!v) return EPlay::kFailed;
  Need(entry, play.ApiName())(v);
  return EPlay::kCheck;
}

}  // namespace

namespace qv::es1play {

using A = Es1Args;

EPlay Play(SEs1Play& play, A::glFogfv) { return Vector<A::glFogfv>(play, play.host.core.glFogfv); }
EPlay Play(SEs1Play& play, A::glFogxv) { return Vector<A::glFogxv>(play, play.host.core.glFogxv); }
EPlay Play(SEs1Play& play, A::glLightModelfv) { return Vector<A::glLightModelfv>(play, play.host.core.glLightModelfv); }
EPlay Play(SEs1Play& play, A::glLightModelxv) { return Vector<A::glLightModelxv>(play, play.host.core.glLightModelxv); }
EPlay Play(SEs1Play& play, A::glPointParameterfv) {
  return Vector<A::glPointParameterfv>(play, play.host.core.glPointParameterfv);
}
EPlay Play(SEs1Play& play, A::glPointParameterxv) {
  return Vector<A::glPointParameterxv>(play, play.host.core.glPointParameterxv);
}
EPlay Play(SEs1Play& play, A::glLightfv) { return Vector<A::glLightfv>(play, play.host.core.glLightfv); }
EPlay Play(SEs1Play& play, A::glLightxv) { return Vector<A::glLightxv>(play, play.host.core.glLightxv); }
EPlay Play(SEs1Play& play, A::glMaterialfv) { return Vector<A::glMaterialfv>(play, play.host.core.glMaterialfv); }
EPlay Play(SEs1Play& play, A::glMaterialxv) { return Vector<A::glMaterialxv>(play, play.host.core.glMaterialxv); }
EPlay Play(SEs1Play& play, A::glTexEnvfv) { return Vector<A::glTexEnvfv>(play, play.host.core.glTexEnvfv); }
EPlay Play(SEs1Play& play, A::glTexEnviv) { return Vector<A::glTexEnviv>(play, play.host.core.glTexEnviv); }
EPlay Play(SEs1Play& play, A::glTexEnvxv) { return Vector<A::glTexEnvxv>(play, play.host.core.glTexEnvxv); }
EPlay Play(SEs1Play& play, A::glTexParameterfv) {
  return Vector<A::glTexParameterfv>(play, play.host.core.glTexParameterfv);
}
EPlay Play(SEs1Play& play, A::glTexParameteriv) {
  return Vector<A::glTexParameteriv>(play, play.host.core.glTexParameteriv);
}
EPlay Play(SEs1Play& play, A::glTexParameterxv) {
  return Vector<A::glTexParameterxv>(play, play.host.core.glTexParameterxv);
}

EPlay Play(SEs1Play& play, A::glClipPlanef) { return Plane<A::glClipPlanef>(play, play.host.core.glClipPlanef); }
EPlay Play(SEs1Play& play, A::glClipPlanex) { return Plane<A::glClipPlanex>(play, play.host.core.glClipPlanex); }

EPlay Play(SEs1Play& play, A::glLoadMatrixf) { return Matrix<A::glLoadMatrixf>(play, play.host.core.glLoadMatrixf); }
EPlay Play(SEs1Play& play, A::glLoadMatrixx) { return Matrix<A::glLoadMatrixx>(play, play.host.core.glLoadMatrixx); }
EPlay Play(SEs1Play& play, A::glMultMatrixf) { return Matrix<A::glMultMatrixf>(play, play.host.core.glMultMatrixf); }
EPlay Play(SEs1Play& play, A::glMultMatrixx) { return Matrix<A::glMultMatrixx>(play, play.host.core.glMultMatrixx); }

}  // namespace qv::es1play

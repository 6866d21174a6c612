#pragma once
// The ES 3.0 replay (its play policy kEs3FamilyPlay, trace/call_families.h).
//
// An ES 3.0 call runs on the context and name tables of the trace's ES 2.0
// calls, so it is played as an SEs2Play on the ES 2.0 holder, with its own
// arguments by name (Es3Args), the ES 3.0 entry points beside it, and the
// hand-written ES 2.0 cases' helpers (es2/es2_play.h); object names go by
// the ES 3.0 rules below (TEs3Names). Each VIA row of es3/es3_calls.def is
// played by the helper it names (below, or es2/es2_play.h), each CUSTOM row
// by its function Play(SEs3Play&, Es3Args::<function>), written by name in
// es3_play_uploads.cpp (textures, buffers, transform feedback),
// es3_play_objects.cpp (lists, framebuffer clears, renderbuffers, sampler
// vectors, syncs), es3_play_shaders.cpp (uniforms, attributes, programs)
// and es3_play_draw.cpp (the draws).
#include "base/log.h"
#include "es2/es2_play.h"
#include "es3/es3_calls.h"
#include "es3/es3_host.h"
#include "es3/es3_messages.h"

namespace qv::es3play {

// The ES 3.0 rules for object names of kind K: the ES 2.0 tables and
// unknown names, but a bind makes nothing live and a delete keeps the
// names' entries: a later bind of one then fails in the library, as it did
// in the application.
template <EObjectKind K>
struct TEs3Names : qv::es2play::TEs2Names<K> {
  static constexpr SNameRules kRules{.unknown = ObjectNameMaps::kUnknown<K>, .zeroStays = true, .forget = false};
};

struct SEs3Play : qv::es2play::SEs2Play {
  SEs3CoreTable& gl;

  template <EObjectKind K>
  using Names = TEs3Names<K>;
};

#define QV_CT_TABLE "es3/es3_calls.def"
#define QV_CT_EXPAND(...) QV_CT_ROW_PLAY_DECLARE(SEs3Play, Es3Args, __VA_ARGS__)
#include "calls/call_table_expand.inc"

// The values of an array the call reads `need` of; null, reported, when
// fewer were recorded (the library would read past them).
template <class Array>
auto* NeedValues(SEs3Play& play, Array& values, u32 need) {
  using Values = decltype(values.GetValues());
  if (values.ElementCount() < need) {
    qv::LogMessage(es3_play_text::kShortArray, play.ApiName(), static_cast<unsigned long long>(values.ElementCount()),
                   need);
    return Values{nullptr};
  }
  return values.GetValues();
}

// ---- The shared helpers of the VIA rows ----

// The ES 3.0 uniform arrays (glUniform{1-4}uiv, glUniformMatrix{2x3,...}fv)
// count scalars, Scalars to a group.
template <u32 Scalars>
struct TScalarUniforms {
  template <class Args, class Fn>
  static EPlay Play(SEs3Play& play, Fn fn) {
    return qv::es2play::UniformArray<Args>(play, fn, Scalars);
  }
};

// glVertexAttribI4iv / uiv: four values of the live attribute.
template <class Args, class Fn>
EPlay AttribI4Vector(SEs3Play& play, Fn fn) {
  const auto* v = NeedValues(play, play.Get<Args::v>(), 4);
  if (!v) return EPlay::kFailed;
  fn(qv::es2play::LiveAttrib(play.Value<Args::index>()), v);
  return EPlay::kCheck;
}

// glClearBuffer{i,ui,f}v: four values for a colour buffer, one for depth or
// stencil.
template <class Args, class Fn>
EPlay ClearBuffer(SEs3Play& play, Fn fn) {
  const GLenum buffer = play.Value<Args::buffer>();
  const auto* v = NeedValues(play, play.Get<Args::value>(), buffer == GL_COLOR ? 4 : 1);
  if (!v) return EPlay::kFailed;
  fn(buffer, play.Value<Args::drawbuffer>(), v);
  return EPlay::kCheck;
}

// glSamplerParameter{i,f}v: the border colour reads four values, every
// other name one.
template <class Args, class Fn>
EPlay SamplerVector(SEs3Play& play, Fn fn) {
  const GLenum pname = play.Value<Args::pname>();
  const u32 wanted = qv::client::NamedValues(qv::client::ENamedVector::kTexParameter, pname);
  const auto* v = NeedValues(play, play.Get<Args::param>(), wanted);
  if (!v) return EPlay::kFailed;
  fn(ObjectNameMaps::Live<EObjectKind::kSampler>(play.Value<Args::sampler>()), pname, v);
  return EPlay::kCheck;
}

// The upload calls: the recorded block, a zero-padded copy of it, or null
// for none; false when the copy would be unreasonably large.
template <auto Block>
bool Upload(SEs3Play& play, u64 needed, qv::client::SUpload& upload) {
  auto& block = play.Get<Block>();
  return upload.Take(play.ApiName(), block.data.get(), block.size, qv::client::NeededBytes(needed));
}

}  // namespace qv::es3play

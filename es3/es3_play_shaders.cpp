// Replay of the ES 3.0 uniforms, integer attributes and program calls:
// recorded locations, attribute indexes and program names become live ones
// through ObjectNameMaps; arrays are passed only as far as they were
// recorded.
#include <GLES3/gl3.h>

#include <vector>

#include "es2/object_name_maps.h"
#include "es3/es3_play.h"

using namespace qv::es2play;
using namespace qv::es3play;
using A = Es3Args;

namespace {

// glVertexAttribI4iv / uiv: four values of the live attribute.
template <class Args, class Fn>
EPlay AttribVector(SEs3Play& play, Fn fn) {
  const auto* v = NeedValues(play, play.Get<Args::v>(), 4);
  if (!v) return EPlay::kFailed;
  fn(LiveAttrib(play.Value<Args::index>()), v);
  return EPlay::kCheck;
}

}  // namespace

namespace qv::es3play {

// ---- Uniforms: the ES 3.0 arrays count scalars ----

EPlay Play(SEs3Play& play, A::glUniformMatrix2x3fv) {
  return UniformArray<A::glUniformMatrix2x3fv>(play, play.gl.glUniformMatrix2x3fv, 6);
}
EPlay Play(SEs3Play& play, A::glUniformMatrix3x2fv) {
  return UniformArray<A::glUniformMatrix3x2fv>(play, play.gl.glUniformMatrix3x2fv, 6);
}
EPlay Play(SEs3Play& play, A::glUniformMatrix2x4fv) {
  return UniformArray<A::glUniformMatrix2x4fv>(play, play.gl.glUniformMatrix2x4fv, 8);
}
EPlay Play(SEs3Play& play, A::glUniformMatrix4x2fv) {
  return UniformArray<A::glUniformMatrix4x2fv>(play, play.gl.glUniformMatrix4x2fv, 8);
}
EPlay Play(SEs3Play& play, A::glUniformMatrix3x4fv) {
  return UniformArray<A::glUniformMatrix3x4fv>(play, play.gl.glUniformMatrix3x4fv, 12);
}
EPlay Play(SEs3Play& play, A::glUniformMatrix4x3fv) {
  return UniformArray<A::glUniformMatrix4x3fv>(play, play.gl.glUniformMatrix4x3fv, 12);
}
EPlay Play(SEs3Play& play, A::glUniform1uiv) {
  return UniformArray<A::glUniform1uiv>(play, play.gl.glUniform1uiv, 1);
}
EPlay Play(SEs3Play& play, A::glUniform2uiv) {
  return UniformArray<A::glUniform2uiv>(play, play.gl.glUniform2uiv, 2);
}
EPlay Play(SEs3Play& play, A::glUniform3uiv) {
  return UniformArray<A::glUniform3uiv>(play, play.gl.glUniform3uiv, 3);
}
EPlay Play(SEs3Play& play, A::glUniform4uiv) {
  return UniformArray<A::glUniform4uiv>(play, play.gl.glUniform4uiv, 4);
}
EPlay Play(SEs3Play& play, A::glUniform1ui) {
  return Uniform<A::glUniform1ui>(play, play.gl.glUniform1ui);
}
EPlay Play(SEs3Play& play, A::glUniform2ui) {
  return Uniform<A::glUniform2ui>(play, play.gl.glUniform2ui);
}
EPlay Play(SEs3Play& play, A::glUniform3ui) {
  return Uniform<A::glUniform3ui>(play, play.gl.glUniform3ui);
}
EPlay Play(SEs3Play& play, A::glUniform4ui) {
  return Uniform<A::glUniform4ui>(play, play.gl.glUniform4ui);
}

// ---- Programs ----

EPlay Play(SEs3Play& play, A::glProgramBinary) {
  using Args = A::glProgramBinary;
  ProgramNameRecord* program = Program(play, play.Value<Args::program>());
  if (!program) return EPlay::kFailed;
  const GLsizei length = play.Value<Args::length>();
  qv::client::SUpload upload;
  if (!Upload<Args::binary>(play, qv::client::NonNegative(length), upload)) return EPlay::kFailed;
  // Without recorded bytes there is nothing the library may read.
  play.gl.glProgramBinary(program->liveName, play.Value<Args::binaryFormat>(), upload.bytes,
                          upload.bytes ? length : 0);
  return EPlay::kCheck;
}

// ---- Attributes ----

EPlay Play(SEs3Play& play, A::glVertexAttribIPointer) {
  using Args = A::glVertexAttribIPointer;
  const GLuint index = LiveAttrib(play.Value<Args::index>());
  play.gl.glVertexAttribIPointer(index, play.Value<Args::size>(), play.Value<Args::type>(),
                                 play.Value<Args::stride>(),
                                 qv::client::AttribPointerForLibrary(play.host, index, play.Value<Args::pointer>()));
  return EPlay::kCheck;
}

EPlay Play(SEs3Play& play, A::glVertexAttribI4i) {
  return Attrib<A::glVertexAttribI4i>(play, play.gl.glVertexAttribI4i);
}
EPlay Play(SEs3Play& play, A::glVertexAttribI4ui) {
  return Attrib<A::glVertexAttribI4ui>(play, play.gl.glVertexAttribI4ui);
}
EPlay Play(SEs3Play& play, A::glVertexAttribDivisor) {
  return Attrib<A::glVertexAttribDivisor>(play, play.gl.glVertexAttribDivisor);
}
EPlay Play(SEs3Play& play, A::glVertexAttribI4iv) {
  return AttribVector<A::glVertexAttribI4iv>(play, play.gl.glVertexAttribI4iv);
}
EPlay Play(SEs3Play& play, A::glVertexAttribI4uiv) {
  return AttribVector<A::glVertexAttribI4uiv>(play, play.gl.glVertexAttribI4uiv);
}

}  // namespace qv::es3play

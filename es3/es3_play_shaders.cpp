// Replay of the ES 3.0 uniform blocks, integer attribute pointers and
// program calls: recorded block indexes, attribute indexes and program names
// become live ones through ObjectNameMaps. The uniforms and the other
// attribute calls are VIA rows (es3/es3_play.h).
#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <vector>

#include "es2/object_name_maps.h"
#include "es3/es3_play.h"

using namespace qv::es2play;
using namespace qv::es3play;
using A = Es3Args;
using M = ObjectNameMaps;

namespace {

// The block queries run for the library's own checks, their answers
// dropped: a name is asked into this much room, and a block of more
// uniforms than this is no block a program has.
constexpr size_t kBlockNameScratch = 256;
constexpr GLint kMostBlockUniforms = 1 << 16;

// The calls naming a uniform block of a program by its recorded index:
// fn(live program, live block index). A block the live program lacks gets
// no call: there is nothing to bind or ask.
template <class Args, class Fn>
EPlay WithBlock(SEs3Play& play, Fn&& fn) {
  ProgramNameRecord* program = Program(play, play.Value<Args::program>());
  if (!program) return EPlay::kFailed;
  const GLuint index = M::GetLiveUniformBlockIndex(program->liveName, play.Value<Args::uniformBlockIndex>());
  if (index != GL_INVALID_INDEX) fn(program->liveName, index);
  return EPlay::kCheck;
}

}  // namespace

namespace qv::es3play {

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

// ---- Uniform blocks, by name ----

EPlay Play(SEs3Play& play, A::glGetUniformBlockIndex) {
  using Args = A::glGetUniformBlockIndex;
  ProgramNameRecord* program = Program(play, play.Value<Args::program>());
  if (!program) return EPlay::kFailed;
  const GLuint live = play.gl.glGetUniformBlockIndex(program->liveName, play.Get<Args::uniformBlockName>().CStr());
  // A name the recording did not find has no index to stand for.
  const u32 recorded = play.Returned<TGLuint>();
  if (recorded != GL_INVALID_INDEX) M::SetUniformBlockIndex(program->liveName, recorded, live);
  return EPlay::kCheck;
}

EPlay Play(SEs3Play& play, A::glUniformBlockBinding) {
  using Args = A::glUniformBlockBinding;
  return WithBlock<Args>(play, [&](GLuint program, GLuint index) {
    play.gl.glUniformBlockBinding(program, index, play.Value<Args::uniformBlockBinding>());
  });
}

EPlay Play(SEs3Play& play, A::glGetActiveUniformBlockiv) {
  using Args = A::glGetActiveUniformBlockiv;
  return WithBlock<Args>(play, [&](GLuint program, GLuint index) {
    const GLenum pname = play.Value<Args::pname>();
    // The index list holds one value per uniform of the block.
    GLint values = 1;
    if (pname == GL_UNIFORM_BLOCK_ACTIVE_UNIFORM_INDICES)
      play.gl.glGetActiveUniformBlockiv(program, index, GL_UNIFORM_BLOCK_ACTIVE_UNIFORMS, &values);
    if (values > kMostBlockUniforms) return;
    std::vector<GLint> answer(static_cast<size_t>(std::max(values, 1)));
    play.gl.glGetActiveUniformBlockiv(program, index, pname, answer.data());
  });
}

EPlay Play(SEs3Play& play, A::glGetActiveUniformBlockName) {
  using Args = A::glGetActiveUniformBlockName;
  return WithBlock<Args>(play, [&](GLuint program, GLuint index) {
    std::array<GLchar, kBlockNameScratch> name{};
    GLsizei length = 0;
    const GLsizei bufSize = std::min(play.Value<Args::bufSize>(), static_cast<GLsizei>(name.size()));
    play.gl.glGetActiveUniformBlockName(program, index, bufSize, &length, name.data());
  });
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

}  // namespace qv::es3play

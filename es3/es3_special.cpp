// Replay of the hand-written ES 3.0 calls other than the draws: uploads,
// name lists, uniforms, attributes, samplers, syncs and programs. Recorded
// names, locations and attribute indexes go through ObjectNameMaps; arrays
// are passed only as far as they were recorded.
#include <GLES3/gl3.h>
#include <GLES3/gl32.h>  // GL_TEXTURE_BORDER_COLOR: Mesa's contexts are ES 3.2

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/log.h"
#include "es2/object_name_maps.h"
#include "es3/es3_play.h"
#include "es3/es3_messages.h"
#include "playback/playback.h"

using namespace qv::es2play;
using namespace qv::es3play;
using A = Es3Args;
using M = ObjectNameMaps;
namespace text = qv::es3_play_text;

namespace {

// The values of an array the call reads `need` of; null, reported, when
// fewer were recorded (the library would read past them).
template <class Array>
auto* NeedValues(SEs3Play& play, Array& values, u32 need) {
  using Values = decltype(values.GetValues());
  if (values.ElementCount() < need) {
    qv::LogMessage(text::kShortArray, play.ApiName(), static_cast<unsigned long long>(values.ElementCount()), need);
    return Values{nullptr};
  }
  return values.GetValues();
}

// glDrawBuffers, glInvalidate(Sub)Framebuffer, glDeleteQueries: at most
// the recorded values, and never a null list.
template <auto List>
auto ListOf(SEs3Play& play, GLsizei& n) {
  using Args = decltype(ArgsOf(List));
  auto& list = play.Get<List>();
  static const std::remove_pointer_t<decltype(list.GetValues())> kNone{};
  n = static_cast<GLsizei>(NamesToWalk(play.Value<static_cast<typename Args::Pos>(0)>(), list));
  return n ? list.GetValues() : &kNone;
}

// The upload calls: the recorded block, a zero-padded copy of it, or null
// for none; false when the copy would be unreasonably large.
template <auto Block>
bool Upload(SEs3Play& play, u64 needed, std::vector<u8>& padded, const void*& bytes) {
  auto& block = play.Get<Block>();
  const i64 want = static_cast<i64>(std::min<u64>(needed, u64(INT64_MAX)));
  return UploadBlock(play, block.data.get(), block.size, want, padded, bytes);
}

template <class Args>
u64 ImageBytes(SEs3Play& play) {
  return Es3ImageBytes(play, play.Value<Args::width>(), play.Value<Args::height>(), play.Value<Args::depth>(),
                       play.Value<Args::format>(), play.Value<Args::type>());
}

template <class Args>
u64 ImageSize(SEs3Play& play) {
  const GLsizei size = play.Value<Args::imageSize>();
  return size > 0 ? static_cast<u64>(size) : 0;
}

// glVertexAttribI4iv / uiv: four values of the live attribute.
template <class Args, class Fn>
u32 AttribVector(SEs3Play& play, Fn fn) {
  const auto* v = NeedValues(play, play.Get<Args::v>(), 4);
  if (!v) return 0;
  fn(LiveAttrib(play.Value<Args::index>()), v);
  return kGoOn;
}

// glClearBuffer{i,ui,f}v: four values for a colour buffer, one for depth or
// stencil.
template <class Args, class Fn>
u32 ClearBuffer(SEs3Play& play, Fn fn) {
  const GLenum buffer = play.Value<Args::buffer>();
  const auto* v = NeedValues(play, play.Get<Args::value>(), buffer == GL_COLOR ? 4 : 1);
  if (!v) return 0;
  fn(buffer, play.Value<Args::drawbuffer>(), v);
  return kGoOn;
}

// glSamplerParameter{i,f}v: the border colour reads four values, every
// other name one.
template <class Args, class Fn>
u32 SamplerVector(SEs3Play& play, Fn fn) {
  const GLenum pname = play.Value<Args::pname>();
  const auto* v = NeedValues(play, play.Get<Args::param>(), TexParameterValues(pname));
  if (!v) return 0;
  fn(M::GetLiveSampler(play.Value<Args::sampler>()), pname, v);
  return kGoOn;
}

// The calls naming one object by its recorded name (argument K), the rest
// as recorded.
template <auto K, class R, class... P>
u32 WithLiveName(SEs3Play& play, R (*fn)(P...), u32 (*live)(u32)) {
  InvokeWithLive<decltype(ArgsOf(K)), K>(fn, live(play.Value<K>()), play.info);
  return kGoOn;
}

// The calls naming a program by its recorded name.
template <class Args, class R, class... P>
u32 WithProgram(SEs3Play& play, R (*fn)(P...)) {
  ProgramNameRecord* program = Program(play, play.Value<Args::program>());
  if (!program) return 0;
  InvokeWithLive<Args, Args::program>(fn, program->liveName, play.info);
  return kGoOn;
}

// False, printed, for a volume level larger than the library's limits:
// drivers may abort on such a size, even without pixels.
template <class Args>
bool VolumeAllowed(SEs3Play& play) {
  return VolumeSizeAllowed(play.host, play.ApiName(), play.Value<Args::target>(), play.Value<Args::width>(),
                           play.Value<Args::height>(), play.Value<Args::depth>());
}

// The live fence of a recorded sync; false when the trace names a sync that
// has none (no live call: nothing is pending that it could wait for or
// delete).
bool LiveSync(SEs3Play&, u64 recorded, GLsync& live) {
  live = reinterpret_cast<GLsync>(M::ClaimSync(recorded));
  return recorded == 0 || live != nullptr;
}

}  // namespace

namespace qv::es3play {

u64 Es3ImageBytes(SEs2Play& play, i32 width, i32 height, i32 depth, u32 format, u32 type) {
  return UnpackedImageBytes(width, height, depth, format, type, LiveUnpack(play.host));
}

u32 PlayEs3Special(SEs3Play& play, Es3Id id) {
  SEs3CoreTable& gl = play.gl;
  SEs2CoreTable& es2 = play.host.core;
  std::vector<u8> padded;
  const void* bytes = nullptr;
  GLsizei n = 0;
  switch (id) {
    // ---- Uploads ----
    case Es3Id::glTexStorage2D:
      if (!TextureSizeAllowed(play.host, play.ApiName(), play.Value<A::glTexStorage2D::target>(),
                              play.Value<A::glTexStorage2D::width>(), play.Value<A::glTexStorage2D::height>()))
        return 0;
      qv::InvokeRecorded<A::glTexStorage2D>(gl.glTexStorage2D, play.info);
      break;
    case Es3Id::glTexStorage3D:
      if (!VolumeAllowed<A::glTexStorage3D>(play)) return 0;
      qv::InvokeRecorded<A::glTexStorage3D>(gl.glTexStorage3D, play.info);
      break;
    case Es3Id::glTexImage3D:
      if (!VolumeAllowed<A::glTexImage3D>(play)) return 0;
      if (!Upload<A::glTexImage3D::pixels>(play, ImageBytes<A::glTexImage3D>(play), padded, bytes)) return 0;
      InvokeWithLive<A::glTexImage3D, A::glTexImage3D::pixels>(gl.glTexImage3D, bytes, play.info);
      break;
    case Es3Id::glTexSubImage3D:
      if (!Upload<A::glTexSubImage3D::pixels>(play, ImageBytes<A::glTexSubImage3D>(play), padded, bytes)) return 0;
      InvokeWithLive<A::glTexSubImage3D, A::glTexSubImage3D::pixels>(gl.glTexSubImage3D, bytes, play.info);
      break;
    case Es3Id::glCompressedTexImage3D:
      if (!VolumeAllowed<A::glCompressedTexImage3D>(play)) return 0;
      if (!Upload<A::glCompressedTexImage3D::data>(play, ImageSize<A::glCompressedTexImage3D>(play), padded, bytes))
        return 0;
      InvokeWithLive<A::glCompressedTexImage3D, A::glCompressedTexImage3D::data>(gl.glCompressedTexImage3D, bytes,
                                                                                play.info);
      break;
    case Es3Id::glCompressedTexSubImage3D:
      if (!Upload<A::glCompressedTexSubImage3D::data>(play, ImageSize<A::glCompressedTexSubImage3D>(play), padded,
                                                      bytes))
        return 0;
      InvokeWithLive<A::glCompressedTexSubImage3D, A::glCompressedTexSubImage3D::data>(gl.glCompressedTexSubImage3D,
                                                                                      bytes, play.info);
      break;
    case Es3Id::glProgramBinary: {
      using Args = A::glProgramBinary;
      ProgramNameRecord* program = Program(play, play.Value<Args::program>());
      if (!program) return 0;
      const GLsizei length = play.Value<Args::length>();
      if (!Upload<Args::binary>(play, length > 0 ? u64(length) : 0, padded, bytes)) return 0;
      // Without recorded bytes there is nothing the library may read.
      gl.glProgramBinary(program->liveName, play.Value<Args::binaryFormat>(), bytes, bytes ? length : 0);
      break;
    }
    case Es3Id::glEndTransformFeedback: {
      // Transform feedback is not run live: the buffer gets the recorded result.
      SDataPtr& result = play.Get<A::glEndTransformFeedback::tfbuffer>();
      GLint usage = 0;
      Need(es2.glGetBufferParameteriv, "glGetBufferParameteriv")(GL_TRANSFORM_FEEDBACK_BUFFER, GL_BUFFER_USAGE,
                                                                 &usage);
      Need(es2.glBufferData, "glBufferData")(GL_TRANSFORM_FEEDBACK_BUFFER, GLsizeiptr{result.size},
                                             result.data.get(), static_cast<GLenum>(usage));
      break;
    }

    // ---- Lists ----
    case Es3Id::glDeleteQueries: {
      // Queries are never made live: the recorded names go as they are.
      const GLuint* ids = ListOf<A::glDeleteQueries::ids>(play, n);
      if (n) gl.glDeleteQueries(n, ids);
      break;
    }
    case Es3Id::glDrawBuffers: {
      const GLenum* bufs = ListOf<A::glDrawBuffers::bufs>(play, n);
      gl.glDrawBuffers(n, bufs);
      break;
    }
    case Es3Id::glInvalidateFramebuffer: {
      const GLenum* list = ListOf<A::glInvalidateFramebuffer::attachments>(play, n);
      gl.glInvalidateFramebuffer(play.Value<A::glInvalidateFramebuffer::target>(), n, list);
      break;
    }
    case Es3Id::glInvalidateSubFramebuffer: {
      using Args = A::glInvalidateSubFramebuffer;
      const GLenum* list = ListOf<Args::attachments>(play, n);
      gl.glInvalidateSubFramebuffer(play.Value<Args::target>(), n, list, play.Value<Args::x>(), play.Value<Args::y>(),
                                    play.Value<Args::width>(), play.Value<Args::height>());
      break;
    }
    // The deletes keep their table entries: a later bind of the name then
    // fails in the library, as it did in the application.
    case Es3Id::glGenVertexArrays:
      GenNames<A::glGenVertexArrays::arrays>(play, gl.glGenVertexArrays, M::SetVertexArray);
      break;
    case Es3Id::glDeleteVertexArrays:
      DeleteNames<A::glDeleteVertexArrays::arrays>(play, gl.glDeleteVertexArrays, M::GetLiveVertexArray, nullptr);
      break;
    case Es3Id::glGenSamplers:
      GenNames<A::glGenSamplers::samplers>(play, gl.glGenSamplers, M::SetSampler);
      break;
    case Es3Id::glDeleteSamplers:
      DeleteNames<A::glDeleteSamplers::samplers>(play, gl.glDeleteSamplers, M::GetLiveSampler, nullptr);
      break;

    // ---- Uniforms: the ES 3.0 arrays count scalars ----
    case Es3Id::glUniformMatrix2x3fv: UniformArray<A::glUniformMatrix2x3fv>(play, gl.glUniformMatrix2x3fv, 6); break;
    case Es3Id::glUniformMatrix3x2fv: UniformArray<A::glUniformMatrix3x2fv>(play, gl.glUniformMatrix3x2fv, 6); break;
    case Es3Id::glUniformMatrix2x4fv: UniformArray<A::glUniformMatrix2x4fv>(play, gl.glUniformMatrix2x4fv, 8); break;
    case Es3Id::glUniformMatrix4x2fv: UniformArray<A::glUniformMatrix4x2fv>(play, gl.glUniformMatrix4x2fv, 8); break;
    case Es3Id::glUniformMatrix3x4fv: UniformArray<A::glUniformMatrix3x4fv>(play, gl.glUniformMatrix3x4fv, 12); break;
    case Es3Id::glUniformMatrix4x3fv: UniformArray<A::glUniformMatrix4x3fv>(play, gl.glUniformMatrix4x3fv, 12); break;
    case Es3Id::glUniform1uiv: UniformArray<A::glUniform1uiv>(play, gl.glUniform1uiv, 1); break;
    case Es3Id::glUniform2uiv: UniformArray<A::glUniform2uiv>(play, gl.glUniform2uiv, 2); break;
    case Es3Id::glUniform3uiv: UniformArray<A::glUniform3uiv>(play, gl.glUniform3uiv, 3); break;
    case Es3Id::glUniform4uiv: UniformArray<A::glUniform4uiv>(play, gl.glUniform4uiv, 4); break;
    case Es3Id::glUniform1ui: Uniform<A::glUniform1ui>(play, gl.glUniform1ui); break;
    case Es3Id::glUniform2ui: Uniform<A::glUniform2ui>(play, gl.glUniform2ui); break;
    case Es3Id::glUniform3ui: Uniform<A::glUniform3ui>(play, gl.glUniform3ui); break;
    case Es3Id::glUniform4ui: Uniform<A::glUniform4ui>(play, gl.glUniform4ui); break;
    case Es3Id::glUniformBlockBinding: return WithProgram<A::glUniformBlockBinding>(play, gl.glUniformBlockBinding);
    case Es3Id::glProgramParameteri: return WithProgram<A::glProgramParameteri>(play, gl.glProgramParameteri);

    // ---- Attributes ----
    case Es3Id::glVertexAttribIPointer: {
      using Args = A::glVertexAttribIPointer;
      const GLuint index = LiveAttrib(play.Value<Args::index>());
      gl.glVertexAttribIPointer(index, play.Value<Args::size>(), play.Value<Args::type>(), play.Value<Args::stride>(),
                                AttribPointerForLibrary(play.host, index, play.Value<Args::pointer>()));
      break;
    }
    case Es3Id::glVertexAttribI4i: Attrib<A::glVertexAttribI4i>(play, gl.glVertexAttribI4i); break;
    case Es3Id::glVertexAttribI4ui: Attrib<A::glVertexAttribI4ui>(play, gl.glVertexAttribI4ui); break;
    case Es3Id::glVertexAttribDivisor: Attrib<A::glVertexAttribDivisor>(play, gl.glVertexAttribDivisor); break;
    case Es3Id::glVertexAttribI4iv: return AttribVector<A::glVertexAttribI4iv>(play, gl.glVertexAttribI4iv);
    case Es3Id::glVertexAttribI4uiv: return AttribVector<A::glVertexAttribI4uiv>(play, gl.glVertexAttribI4uiv);

    // ---- Buffers, framebuffers, vertex arrays, samplers ----
    // The player's copy of an element buffer follows what these do to it.
    case Es3Id::glMapBufferRange: {
      using Args = A::glMapBufferRange;
      qv::InvokeRecorded<Args>(gl.glMapBufferRange, play.info);
      // Nothing is written through the mapping on replay; only an
      // invalidating one leaves the contents undefined.
      if (play.Value<Args::access>() & (GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT))
        M::ForgetElementBytes(BoundBuffer(play.host.core, play.Value<Args::target>()));
      break;
    }
    case Es3Id::glCopyBufferSubData: {
      using Args = A::glCopyBufferSubData;
      qv::InvokeRecorded<Args>(gl.glCopyBufferSubData, play.info);
      const i64 readOffset = play.Value<Args::readOffset>(), writeOffset = play.Value<Args::writeOffset>();
      const i64 size = play.Value<Args::size>();
      if (readOffset >= 0 && writeOffset >= 0 && size >= 0)
        M::CopyElementBytes(BoundBuffer(play.host.core, play.Value<Args::readTarget>()),
                            BoundBuffer(play.host.core, play.Value<Args::writeTarget>()), u64(readOffset),
                            u64(writeOffset), u64(size));
      break;
    }
    case Es3Id::glClearBufferiv: return ClearBuffer<A::glClearBufferiv>(play, gl.glClearBufferiv);
    case Es3Id::glClearBufferuiv: return ClearBuffer<A::glClearBufferuiv>(play, gl.glClearBufferuiv);
    case Es3Id::glClearBufferfv: return ClearBuffer<A::glClearBufferfv>(play, gl.glClearBufferfv);
    case Es3Id::glRenderbufferStorageMultisample: {
      using Args = A::glRenderbufferStorageMultisample;
      GLsizei samples = play.Value<Args::samples>();
      GLint most = 0;
      Need(es2.glGetIntegerv, "glGetIntegerv")(GL_MAX_SAMPLES, &most);
      // Mesa refuses more samples than it has; fewer keeps the render target.
      if (most > 0 && samples > most) {
        qv::LogMessage(text::kSamplesClamped, samples, most);
        samples = most;
      }
      InvokeWithLive<Args, Args::samples>(gl.glRenderbufferStorageMultisample, samples, play.info);
      break;
    }
    case Es3Id::glFramebufferTextureLayer:
      return WithLiveName<A::glFramebufferTextureLayer::texture>(play, gl.glFramebufferTextureLayer, M::GetLiveTexture);
    case Es3Id::glBindBufferRange:
      return WithLiveName<A::glBindBufferRange::buffer>(play, gl.glBindBufferRange, M::GetLiveBuffer);
    case Es3Id::glBindBufferBase:
      return WithLiveName<A::glBindBufferBase::buffer>(play, gl.glBindBufferBase, M::GetLiveBuffer);
    case Es3Id::glBindVertexArray:
      return WithLiveName<A::glBindVertexArray::array>(play, gl.glBindVertexArray, M::GetLiveVertexArray);
    case Es3Id::glBindSampler:
      return WithLiveName<A::glBindSampler::sampler>(play, gl.glBindSampler, M::GetLiveSampler);
    case Es3Id::glSamplerParameteri:
      return WithLiveName<A::glSamplerParameteri::sampler>(play, gl.glSamplerParameteri, M::GetLiveSampler);
    case Es3Id::glSamplerParameterf:
      return WithLiveName<A::glSamplerParameterf::sampler>(play, gl.glSamplerParameterf, M::GetLiveSampler);
    case Es3Id::glSamplerParameteriv: return SamplerVector<A::glSamplerParameteriv>(play, gl.glSamplerParameteriv);
    case Es3Id::glSamplerParameterfv: return SamplerVector<A::glSamplerParameterfv>(play, gl.glSamplerParameterfv);

    // ---- Syncs ----
    case Es3Id::glFenceSync: {
      using Args = A::glFenceSync;
      const GLsync live = gl.glFenceSync(play.Value<Args::condition>(), play.Value<Args::flags>());
      if (!live) break;
      if (const uintptr_t dropped = M::AddUnclaimedSync(reinterpret_cast<uintptr_t>(live)))
        gl.glDeleteSync(reinterpret_cast<GLsync>(dropped));
      break;
    }
    case Es3Id::glDeleteSync: {
      const u64 recorded = play.Value<A::glDeleteSync::sync>();
      GLsync live = nullptr;
      if (!LiveSync(play, recorded, live)) break;
      gl.glDeleteSync(live);
      // A handle the recorder hands out again claims the next fence.
      M::RemoveSync(recorded);
      break;
    }
    case Es3Id::glClientWaitSync: {
      using Args = A::glClientWaitSync;
      GLsync live = nullptr;
      if (!LiveSync(play, play.Value<Args::sync>(), live)) break;
      gl.glClientWaitSync(live, play.Value<Args::flags>(), play.Value<Args::timeout>());
      break;
    }
    case Es3Id::glWaitSync: {
      using Args = A::glWaitSync;
      GLsync live = nullptr;
      if (!LiveSync(play, play.Value<Args::sync>(), live)) break;
      // The only timeout glWaitSync accepts.
      gl.glWaitSync(live, play.Value<Args::flags>(), GL_TIMEOUT_IGNORED);
      break;
    }
    default:
      return kNotInGroup;
  }
  return kGoOn;
}

}  // namespace qv::es3play

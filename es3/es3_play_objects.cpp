// Replay of the ES 3.0 calls on objects that differ from their rows: lists,
// renderbuffers and syncs (the framebuffer clears and sampler vectors are
// VIA rows, es3/es3_play.h). Recorded names go through ObjectNameMaps; lists
// are passed only as far as they were recorded.
#include <GLES3/gl3.h>
#include <GLES3/gl32.h>  // GL_TEXTURE_BORDER_COLOR: Mesa's contexts are ES 3.2

#include <cstdint>
#include <type_traits>

#include "base/log.h"
#include "es2/object_name_maps.h"
#include "es3/es3_play.h"

using namespace qv::es2play;
using namespace qv::es3play;
using A = Es3Args;
using M = ObjectNameMaps;
namespace text = qv::es3_play_text;

namespace {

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

// The live fence of a recorded sync; false when the trace names a sync that
// has none (no live call: nothing is pending that it could wait for or
// delete).
bool LiveSync(u64 recorded, GLsync& live) {
  live = reinterpret_cast<GLsync>(M::ClaimSync(recorded));
  return recorded == 0 || live != nullptr;
}

}  // namespace

namespace qv::es3play {

// ---- Lists ----

EPlay Play(SEs3Play& play, A::glDeleteQueries) {
  // Queries are never made live: the recorded names go as they are.
  GLsizei n = 0;
  const GLuint* ids = ListOf<A::glDeleteQueries::ids>(play, n);
  if (n) play.gl.glDeleteQueries(n, ids);
  return EPlay::kCheck;
}

EPlay Play(SEs3Play& play, A::glDrawBuffers) {
  GLsizei n = 0;
  const GLenum* bufs = ListOf<A::glDrawBuffers::bufs>(play, n);
  play.gl.glDrawBuffers(n, bufs);
  return EPlay::kCheck;
}

EPlay Play(SEs3Play& play, A::glInvalidateFramebuffer) {
  GLsizei n = 0;
  const GLenum* list = ListOf<A::glInvalidateFramebuffer::attachments>(play, n);
  play.gl.glInvalidateFramebuffer(play.Value<A::glInvalidateFramebuffer::target>(), n, list);
  return EPlay::kCheck;
}

EPlay Play(SEs3Play& play, A::glInvalidateSubFramebuffer) {
  using Args = A::glInvalidateSubFramebuffer;
  GLsizei n = 0;
  const GLenum* list = ListOf<Args::attachments>(play, n);
  play.gl.glInvalidateSubFramebuffer(play.Value<Args::target>(), n, list, play.Value<Args::x>(),
                                     play.Value<Args::y>(), play.Value<Args::width>(), play.Value<Args::height>());
  return EPlay::kCheck;
}

// ---- Renderbuffers ----

EPlay Play(SEs3Play& play, A::glRenderbufferStorageMultisample) {
  using Args = A::glRenderbufferStorageMultisample;
  GLsizei samples = play.Value<Args::samples>();
  GLint most = 0;
  Need(play.host.core.glGetIntegerv, "glGetIntegerv")(GL_MAX_SAMPLES, &most);
  // Mesa refuses more samples than it has; fewer keeps the render target.
  if (most > 0 && samples > most) {
    qv::LogMessage(text::kSamplesClamped, samples, most);
    samples = most;
  }
  InvokeWithLive<Args, Args::samples>(play.gl.glRenderbufferStorageMultisample, samples, play.info);
  return EPlay::kCheck;
}

// ---- Syncs ----

EPlay Play(SEs3Play& play, A::glFenceSync) {
  using Args = A::glFenceSync;
  const GLsync live = play.gl.glFenceSync(play.Value<Args::condition>(), play.Value<Args::flags>());
  if (!live) return EPlay::kCheck;
  if (const uintptr_t dropped = M::AddUnclaimedSync(reinterpret_cast<uintptr_t>(live)))
    play.gl.glDeleteSync(reinterpret_cast<GLsync>(dropped));
  return EPlay::kCheck;
}

EPlay Play(SEs3Play& play, A::glDeleteSync) {
  const u64 recorded = play.Value<A::glDeleteSync::sync>();
  GLsync live = nullptr;
  if (!LiveSync(recorded, live)) return EPlay::kCheck;
  play.gl.glDeleteSync(live);
  // A handle the recorder hands out again claims the next fence.
  M::RemoveSync(recorded);
  return EPlay::kCheck;
}

EPlay Play(SEs3Play& play, A::glClientWaitSync) {
  using Args = A::glClientWaitSync;
  GLsync live = nullptr;
  if (!LiveSync(play.Value<Args::sync>(), live)) return EPlay::kCheck;
  play.gl.glClientWaitSync(live, play.Value<Args::flags>(), play.Value<Args::timeout>());
  return EPlay::kCheck;
}

EPlay Play(SEs3Play& play, A::glWaitSync) {
  using Args = A::glWaitSync;
  GLsync live = nullptr;
  if (!LiveSync(play.Value<Args::sync>(), live)) return EPlay::kCheck;
  // The only timeout glWaitSync accepts.
  play.gl.glWaitSync(live, play.Value<Args::flags>(), GL_TIMEOUT_IGNORED);
  return EPlay::kCheck;
}

}  // namespace qv::es3play

// Replay of glBindFramebuffer, whose recorded name may be the recorder's
// mark for its window framebuffer, and of glViewport.
#include "calls/replay_context.h"
#include "es2/es2_calls.h"
#include "es2/es2_play.h"
#include "es2/object_name_maps.h"

using namespace qv::es2play;
using A = Es2Args;

namespace {

// Compared in the framebuffer bind, where it selects the player's m_defaultFramebuffer in place of
// a map lookup.
constexpr u32 kDefaultFramebufferMark = 0xFFFFFFFFu;

}  // namespace

namespace qv::es2play {

#define GL(fn) Need(play.host.core.fn, #fn)
using M = ObjectNameMaps;

EPlay Play(SEs2Play& play, A::glBindFramebuffer) {  // the recorder's mark for its window framebuffer
  using Framebuffers = SEs2Play::Names<EObjectKind::kFramebuffer>;
  const u32 recorded = play.Value<A::glBindFramebuffer::framebuffer>();
  u32 live =
      recorded == kDefaultFramebufferMark ? play.player.m_defaultFramebuffer : Framebuffers::Live(play, recorded);
  qv::MakeLiveOnBind<Framebuffers>(play, recorded, live, [&] { return GL(glGenFramebuffers); });
  GL(glBindFramebuffer)(play.Value<A::glBindFramebuffer::target>(), live);
  M::m_viewportChanged = 1;
  return EPlay::kCheck;
}

EPlay Play(SEs2Play& play, A::glViewport) {
  using Args = A::glViewport;
  const GLint x = play.Value<Args::x>(), y = play.Value<Args::y>();
  const GLsizei w = play.Value<Args::width>(), h = play.Value<Args::height>();
  M::m_viewportChanged = 1;
  M::SetRecordedViewport(x, y, w, h);
  GL(glViewport)(x, y, w, h);
  return EPlay::kCheck;
}

#undef GL

}  // namespace qv::es2play

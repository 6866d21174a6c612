// Replay of buffers, textures, framebuffers, renderbuffers and the viewport:
// recorded names go through ObjectNameMaps, and a name bound before it was
// generated gets a live object on the spot.
#include <cmath>
#include <memory>

#include "es2/es2_calls.h"
#include "es2/es2_play.h"
#include "es2/object_name_maps.h"
#include "playback/playback.h"

#include "egl/egl_object_maps.h"

using namespace qv::es2play;
using A = Es2Args;

namespace {

constexpr u32 kDefaultFramebufferMark = 0xFFFFFFFFu;

using LookUpFn = u32 (*)(u32);
using SetFn = void (*)(u32, u32);
using GenFn = void(GL_APIENTRYP)(GLsizei, GLuint*);

// The live name of a recorded one, made with gen when the maps lack it.
u32 LiveOrNew(u32 recorded, u32 live, u32 unknown, GenFn gen, SetFn set) {
  if (live != unknown) return live;
  GLuint made = 0;
  gen(1, &made);
  set(recorded, made);
  return made;
}

}  // namespace

void ApplyPendingViewportRescale(CPlayback& player, SEs2Host& host) {
  if (!ObjectNameMaps::m_viewportChanged) return;
  ObjectNameMaps::m_viewportChanged = 0;
  // Also called from the ES 3.0 draws: reports nothing, throws nothing.
  if (!host.core.glGetIntegerv || !host.core.glViewport) return;
  GLint bound = 0;
  host.core.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  i32 liveWidth = -1, liveHeight = -1, recordedWidth = -1, recordedHeight = -1;
  EGLDisplay display = nullptr;
  SyncWindowGeometry(liveWidth, liveHeight, recordedWidth, recordedHeight, display);
  if (static_cast<u32>(bound) != player.m_defaultFramebuffer) return;
  if (recordedWidth == liveWidth && recordedHeight == liveHeight) return;
  // A size of 0 would divide by zero or collapse the viewport.
  if (recordedWidth <= 0 || recordedHeight <= 0 || liveWidth <= 0 || liveHeight <= 0) return;
  i32 v[4];
  if (!ObjectNameMaps::GetRecordedViewport(v)) return;
  const double sx = static_cast<double>(liveWidth) / recordedWidth;
  const double sy = static_cast<double>(liveHeight) / recordedHeight;
  auto toInt = [](double d) {
    d = std::trunc(d);
    if (d > 2147483647.0) return i32{2147483647};
    if (d < -2147483648.0) return i32{-2147483647 - 1};
    return static_cast<i32>(d);
  };
  host.core.glViewport(toInt(sx * v[0]), toInt(sy * v[1]),
                       toInt(static_cast<double>(v[2]) / recordedWidth * liveWidth),
                       toInt(static_cast<double>(v[3]) / recordedHeight * liveHeight));
}

namespace qv::es2play {

#define GL(fn) Need(play.host.core.fn, #fn)
using M = ObjectNameMaps;

EPlay Play(SEs2Play& play, A::glBindBuffer) {
  const u32 recorded = play.Value<A::glBindBuffer::buffer>();
  const u32 live = LiveOrNew(recorded, M::Live<EObjectKind::kBuffer>(recorded), M::kUnknownName, GL(glGenBuffers), M::Set<EObjectKind::kBuffer>);
  GL(glBindBuffer)(play.Value<A::glBindBuffer::target>(), live);
  return EPlay::kCheck;
}

EPlay Play(SEs2Play& play, A::glBindRenderbuffer) {
  const u32 recorded = play.Value<A::glBindRenderbuffer::renderbuffer>();
  const u32 live = LiveOrNew(recorded, M::Live<EObjectKind::kRenderbuffer>(recorded), M::kUnknownName, GL(glGenRenderbuffers),
                             M::Set<EObjectKind::kRenderbuffer>);
  GL(glBindRenderbuffer)(play.Value<A::glBindRenderbuffer::target>(), live);
  return EPlay::kCheck;
}

EPlay Play(SEs2Play& play, A::glBindTexture) {  // texture 0 is the default texture
  const u32 recorded = play.Value<A::glBindTexture::texture>();
  u32 live = M::Live<EObjectKind::kTexture>(recorded);
  if (recorded != 0 && live == 0) live = LiveOrNew(recorded, 0, 0, GL(glGenTextures), M::Set<EObjectKind::kTexture>);
  GL(glBindTexture)(play.Value<A::glBindTexture::target>(), live);
  return EPlay::kCheck;
}

EPlay Play(SEs2Play& play, A::glBindFramebuffer) {  // the recorder's mark for its window framebuffer
  const u32 recorded = play.Value<A::glBindFramebuffer::framebuffer>();
  u32 live =
      recorded == kDefaultFramebufferMark ? play.player.m_defaultFramebuffer : M::Live<EObjectKind::kFramebuffer>(recorded);
  live = LiveOrNew(recorded, live, M::kUnknownName, GL(glGenFramebuffers), M::Set<EObjectKind::kFramebuffer>);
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

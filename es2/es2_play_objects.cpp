// Replay of glBindFramebuffer, whose recorded name may be the recorder's
// mark for its window framebuffer, and of the viewport.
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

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

namespace {

constexpr GLenum kFramebufferBinding = 0x8CA6;
constexpr u32 kDefaultFramebufferMark = 0xFFFFFFFFu;

using LookUpFn = u32 (*)(u32);
using SetFn = void (*)(u32, u32);
using RemoveFn = void (*)(u32);
using GenFn = void(GL_APIENTRYP)(GLsizei, GLuint*);
using DeleteFn = void(GL_APIENTRYP)(GLsizei, const GLuint*);

// glGen*: one live name per recorded name, at most as many as were recorded.
void GenNames(SEs2Play& play, GenFn gen, SetFn set) {
  SGLuintArray& names = play.P<SGLuintArray>(1);
  const u32 n = NamesToWalk(play.S(0), names);
  if (n == 0) return;
  auto live = std::make_unique<GLuint[]>(n);
  gen(static_cast<GLsizei>(n), live.get());
  for (u32 i = 0; i < n; ++i) set(names.elements[i].value, live[i]);
}

// glDelete*: forget each recorded name and delete the live ones.
void DeleteNames(SEs2Play& play, DeleteFn del, LookUpFn lookUp, RemoveFn remove) {
  SGLuintArray& names = play.P<SGLuintArray>(1);
  const u32 n = NamesToWalk(play.S(0), names);
  if (n == 0) return;
  auto live = std::make_unique<GLuint[]>(n);
  for (u32 i = 0; i < n; ++i) {
    const u32 recorded = names.elements[i].value;
    live[i] = lookUp(recorded);
    remove(recorded);
  }
  del(static_cast<GLsizei>(n), live.get());
}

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
  host.core.glGetIntegerv(kFramebufferBinding, &bound);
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

u32 PlayEs2Objects(SEs2Play& play, u32 id) {
  SEs2CoreTable& h = play.host.core;
  using M = ObjectNameMaps;
#define GL(fn) Need(h.fn, #fn)
  switch (id) {
    case 2004: {  // glBindBuffer
      const u32 recorded = play.U(1);
      const u32 live = LiveOrNew(recorded, M::GetLiveBuffer(recorded), M::kUnknownName, GL(glGenBuffers),
                                 M::SetBuffer);
      GL(glBindBuffer)(play.E(0), live);
      break;
    }
    case 2006: {  // glBindRenderbuffer
      const u32 recorded = play.U(1);
      const u32 live = LiveOrNew(recorded, M::GetLiveRenderbuffer(recorded), M::kUnknownName,
                                 GL(glGenRenderbuffers), M::SetRenderbuffer);
      GL(glBindRenderbuffer)(play.E(0), live);
      break;
    }
    case 2007: {  // glBindTexture: texture 0 is the default texture
      const u32 recorded = play.U(1);
      u32 live = M::GetLiveTexture(recorded);
      if (recorded != 0 && live == 0) live = LiveOrNew(recorded, 0, 0, GL(glGenTextures), M::SetTexture);
      GL(glBindTexture)(play.E(0), live);
      break;
    }
    case 2005: {  // glBindFramebuffer: the recorder's mark for its window framebuffer
      const u32 recorded = play.U(1);
      u32 live = recorded == kDefaultFramebufferMark ? play.player.m_defaultFramebuffer
                                                     : M::GetLiveFramebuffer(recorded);
      live = LiveOrNew(recorded, live, M::kUnknownName, GL(glGenFramebuffers), M::SetFramebuffer);
      GL(glBindFramebuffer)(play.E(0), live);
      M::m_viewportChanged = 1;
      break;
    }
    case 2050: GenNames(play, GL(glGenBuffers), M::SetBuffer); break;
    case 2052: GenNames(play, GL(glGenFramebuffers), M::SetFramebuffer); break;
    case 2053: GenNames(play, GL(glGenRenderbuffers), M::SetRenderbuffer); break;
    case 2054: {
      // A texture that a bind already created is not generated again; then
      // none of the list is.
      SGLuintArray& names = play.P<SGLuintArray>(1);
      if (NamesToWalk(play.S(0), names) == 0) break;
      if (M::GetLiveTexture(names.elements[0].value) == 0) GenNames(play, GL(glGenTextures), M::SetTexture);
      break;
    }
    case 2029: DeleteNames(play, GL(glDeleteBuffers), M::GetLiveBuffer, M::RemoveBuffer); break;
    case 2030: DeleteNames(play, GL(glDeleteFramebuffers), M::GetLiveFramebuffer, M::RemoveFramebuffer); break;
    case 2031: DeleteNames(play, GL(glDeleteTextures), M::GetLiveTexture, M::RemoveTexture); break;
    case 2033:
      DeleteNames(play, GL(glDeleteRenderbuffers), M::GetLiveRenderbuffer, M::RemoveRenderbuffer);
      break;
    case 2047:
      GL(glFramebufferRenderbuffer)(play.E(0), play.E(1), play.E(2), M::GetLiveRenderbuffer(play.U(3)));
      break;
    case 2048:
      GL(glFramebufferTexture2D)(play.E(0), play.E(1), play.E(2), M::GetLiveTexture(play.U(3)), play.I(4));
      break;
    case 2142: {
      const GLint x = play.I(0), y = play.I(1);
      const GLsizei w = play.S(2), hgt = play.S(3);
      M::m_viewportChanged = 1;
      M::SetRecordedViewport(x, y, w, hgt);
      GL(glViewport)(x, y, w, hgt);
      break;
    }
    default:
      return 0;
  }
#undef GL
  return kGoOn;
}

}  // namespace qv::es2play

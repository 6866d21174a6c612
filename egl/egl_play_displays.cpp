// Replay of the EGL calls on displays and contexts: the recorded display,
// config and context handles become live ones, and a display brought up
// marks the context ready for the ES families.
#include <vector>

#include "calls/replay_context.h"
#include "egl/egl_dispatch.h"
#include "egl/egl_play.h"
#include "playback/native_windows.h"
#include "trace/call_families.h"

namespace qv::eglplay {

EPlay Play(SEglPlay& play, EglArgs::eglGetDisplay) {
  const uintptr_t native = GetOrCreateNativeDisplay(
      play.player.m_windowSystem, Recorded<EglArgs::eglGetDisplay::NativeDisplayType>(play.info));
  const EGLDisplay live = play.host.core.eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(native));
  EglObjectMaps::SetDisplay(RecordedReturn<TEGLDisplay>(play.info), live, native);
  return EPlay::kCheck;
}

EPlay Play(SEglPlay& play, EglArgs::eglInitialize) {
  play.host.core.eglInitialize(LiveDisplay<EglArgs::eglInitialize::dpy>(play.info), nullptr, nullptr);
  EglContextReady = 1;
  return EPlay::kCheck;
}

EPlay Play(SEglPlay& play, EglArgs::eglTerminate) {
  const EGLDisplay d = LiveDisplay<EglArgs::eglTerminate::dpy>(play.info);
  play.host.core.eglTerminate(d);
  // Its surfaces, contexts and configs are gone; the recorded display
  // stays mapped, so a later eglInitialize brings the same display up.
  EglObjectMaps::RemoveDisplayObjects(d);
  EglContextReady = 0;
  ClearFamilyNameMaps();
  return EPlay::kCheck;
}

EPlay Play(SEglPlay& play, EglArgs::eglCreateContext) {
  using A = EglArgs::eglCreateContext;
  SEglCoreTable& core = play.host.core;
  const EGLDisplay d = LiveDisplay<A::dpy>(play.info);
  const std::vector<EGLint> configList = Attribs<A::attrib_list_config>(play.info);
  const EGLConfig cfg = GetLiveConfig(d, Recorded<A::config>(play.info), AttribsOrNull(configList));
  const EGLContext share = EglObjectMaps::GetLiveContext(d, Recorded<A::share_context>(play.info));
  core.eglInitialize(d, nullptr, nullptr);
  EglContextReady = 1;
  const std::vector<EGLint> contextList = Attribs<A::attrib_list_contex>(play.info);
  // Cleared first, so the after-call check sees this creation's own error.
  core.eglGetError();
  const EGLContext ctx = core.eglCreateContext(d, cfg, share, AttribsOrNull(contextList));
  EglObjectMaps::SetContext(d, RecordedReturn<TEGLContext>(play.info), ctx);
  return EPlay::kCheck;
}

EPlay Play(SEglPlay& play, EglArgs::eglMakeCurrent) {
  using A = EglArgs::eglMakeCurrent;
  SEglHost& host = play.host;
  CReplayContext& player = play.player;
  const EGLDisplay d = LiveDisplay<A::dpy>(play.info);
  const EGLSurface draw = EglObjectMaps::GetLiveSurface(d, Recorded<A::draw>(play.info));
  const EGLSurface read = EglObjectMaps::GetLiveSurface(d, Recorded<A::read>(play.info));
  const EGLContext ctx = EglObjectMaps::GetLiveContext(d, Recorded<A::ctx>(play.info));
  const EGLBoolean made = host.core.eglMakeCurrent(d, draw, read, ctx);
  // The call's own error decides, before anything else can take it.
  const bool ok = player.m_checkErrors ? CheckEglError(player) : true;
  const EPlay result = ok ? EPlay::kPlayed : EPlay::kFailed;
  if (made != EGL_TRUE) {
    // Without error checks too: nothing became current to sync or size.
    DropPendingError(host);
    return result;
  }
  if (!ok || ctx == EGL_NO_CONTEXT) return result;
  if (player.m_sync) host.core.eglSwapInterval(d, 0);
  // Whatever the swap interval and each size query leave is printed; the
  // call's result is already decided.
  CheckEglError(player);
  const i32 width = QuerySize(host, d, read, EGL_WIDTH);
  CheckEglError(player);
  const i32 height = QuerySize(host, d, read, EGL_HEIGHT);
  CheckEglError(player);
  EglObjectMaps::MakeSurfaceCurrent(d, Recorded<A::read>(play.info), width, height);
  return EPlay::kPlayed;
}

EPlay Play(SEglPlay& play, EglArgs::eglSwapInterval) {
  using A = EglArgs::eglSwapInterval;
  // Under --sync the interval stays 0.
  if (!play.player.m_sync)
    play.host.core.eglSwapInterval(LiveDisplay<A::dpy>(play.info), qv::Arg<A::interval>(play.info).value);
  return EPlay::kCheck;
}

EPlay Play(SEglPlay& play, EglArgs::eglWaitNative) {
  // The recorded engine named the recording platform's.
  play.host.core.eglWaitNative(EGL_CORE_NATIVE_ENGINE);
  DropPendingError(play.host);
  return EPlay::kPlayed;
}

}  // namespace qv::eglplay

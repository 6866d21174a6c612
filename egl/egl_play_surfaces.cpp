// Replay of the EGL calls on surfaces: a recorded window becomes a native
// window of the player's own, and the live window size is handed to the
// geometry the draws rescale their viewports by.
#include <vector>

#include "base/log.h"
#include "calls/replay_context.h"
#include "egl/egl_dispatch.h"
#include "egl/egl_messages.h"
#include "egl/egl_play.h"
#include "playback/native_windows.h"

namespace text = qv::egl_text;

namespace qv::eglplay {

namespace {

// eglBindTexImage, eglReleaseTexImage: the recorded surface's live one.
template <class A, class F>
EPlay TexImage(SEglPlay& play, F entry) {
  const EGLDisplay d = LiveDisplay<A::dpy>(play.info);
  // A surface that is not mapped goes to the library as EGL_NO_SURFACE, and kCheck leaves the
  // resulting error to the after-call check.
  entry(d, EglObjectMaps::GetLiveSurface(d, Recorded<A::surface>(play.info)), qv::Arg<A::buffer>(play.info).value);
  return EPlay::kCheck;
}

}  // namespace

i32 QuerySize(SEglHost& host, EGLDisplay display, EGLSurface surface, EGLint attribute) {
  EGLint size = 0;
  const EGLBoolean ok = host.core.eglQuerySurface(display, surface, attribute, &size);
  return ok == EGL_TRUE ? size : -1;
}

EPlay Play(SEglPlay& play, EglArgs::eglCreateWindowSurface) {
  using A = EglArgs::eglCreateWindowSurface;
  SEglHost& host = play.host;
  const CGenCallInfo& info = play.info;
  const EGLDisplay d = LiveDisplay<A::dpy>(info);
  // EGL lets a display be initialised again without effect, so this matters only when the display
  // is not up yet, for instance after eglTerminate.
  host.core.eglInitialize(d, nullptr, nullptr);
  EglContextReady = 1;
  const u64 recordedSurface = RecordedReturn<TEGLSurface>(info);
  // A recorded surface that is already live is kept, so replaying its creation again makes no
  // second one. A failed creation was stored as EGL_NO_SURFACE, which reads as not mapped, so in
  // that case the call is tried again.
  if (EglObjectMaps::GetLiveSurface(d, recordedSurface) != EGL_NO_SURFACE) {
    // kPlayed skips the after-call check, so an error left by eglInitialize has to be taken here.
    DropPendingError(host);
    return EPlay::kPlayed;
  }
  const std::vector<EGLint> configList = Attribs<A::attrib_list_config>(info);
  const EGLConfig cfg = GetLiveConfig(d, Recorded<A::config>(info), AttribsOrNull(configList));
  const SEglNativeWindowDesc& desc = qv::Arg<A::win>(info);
  const uintptr_t win = GetOrCreateNativeWindow(play.player.m_windowSystem, &desc);

  // Empties what initialisation and config matching left behind, so the error read after the
  // creation is the creation's own.
  host.core.eglGetError();
  // The recorded attrib_list is not passed: it named the recording
  // platform's surface options.
  const EGLSurface s = host.core.eglCreateWindowSurface(d, cfg, static_cast<EGLNativeWindowType>(win), nullptr);
  // This read takes the error away from any later check, so it is logged here and the result is
  // decided from the surface handle instead.
  const EGLint e = host.core.eglGetError();
  if (e != EGL_SUCCESS) {
    qv::LogError(text::kWindowSurfaceError, static_cast<unsigned long>(static_cast<u32>(e)),
                 static_cast<int>(play.call.GetCallId()));
  }
  if (s != EGL_NO_SURFACE) {
    // A failed query gives -1, which SetSurfaceSizes turns into 0 unless the other side is 1. Each
    // error is dropped straight away so that it is not blamed on a later call.
    const i32 w = QuerySize(host, d, s, EGL_WIDTH);
    DropPendingError(host);
    const i32 h = QuerySize(host, d, s, EGL_HEIGHT);
    DropPendingError(host);
    EglObjectMaps::SetSurfaceSizes(d, recordedSurface, w, h, static_cast<i32>(desc.width),
                                   static_cast<i32>(desc.height));
  }
  EglObjectMaps::SetSurface(d, recordedSurface, s);
  // A surface that could not be made fails the call; its error is printed.
  return s != EGL_NO_SURFACE || !play.player.m_checkErrors ? EPlay::kPlayed : EPlay::kFailed;
}

EPlay Play(SEglPlay& play, EglArgs::eglCreatePbufferSurface) {
  using A = EglArgs::eglCreatePbufferSurface;
  const EGLDisplay d = LiveDisplay<A::dpy>(play.info);
  const std::vector<EGLint> surfaceDesc = Attribs<A::SurfaceDesc>(play.info);  // always empty
  const EGLConfig cfg = GetLiveConfig(d, Recorded<A::config>(play.info), AttribsOrNull(surfaceDesc));
  const std::vector<EGLint> list = Attribs<A::attrib_list>(play.info);
  const EGLSurface s = play.host.core.eglCreatePbufferSurface(d, cfg, AttribsOrNull(list));
  // No sizes are stored for a pbuffer. MakeSurfaceCurrent then treats its recorded size as equal
  // to its live one, so its viewports are not rescaled.
  EglObjectMaps::SetSurface(d, RecordedReturn<TEGLSurface>(play.info), s);
  return EPlay::kCheck;
}

// Nothing is created or mapped, so later calls that name this surface look it up as
// EGL_NO_SURFACE. With no live call made there is no error to check, hence kPlayed.
EPlay Play(SEglPlay&, EglArgs::eglCreatePixmapSurface) {
  qv::LogWarning("%s", text::kPixmapsUnsupported);
  return EPlay::kPlayed;
}

EPlay Play(SEglPlay&, EglArgs::eglCreatePbufferFromClientBuffer) {
  qv::LogWarning("%s", text::kClientPbuffersUnsupported);
  return EPlay::kPlayed;
}

EPlay Play(SEglPlay&, EglArgs::eglCopyBuffers) {
  qv::LogWarning("%s", text::kCopyBuffersSkipped);
  return EPlay::kPlayed;
}

// The live library is not queried. The recorded answer serves only to correct a window size that
// was recorded with a side of 1.
EPlay Play(SEglPlay& play, EglArgs::eglQuerySurface) {
  using A = EglArgs::eglQuerySurface;
  const EGLDisplay d = LiveDisplay<A::dpy>(play.info);
  const u64 surface = Recorded<A::surface>(play.info);
  const SSurfaceSizes* sizes = EglObjectMaps::FindSurfaceSizes(d, surface);
  // The correction can take two calls. A window recorded as 1 x 1 becomes 1280 x 1 after a width
  // query that recorded 1280; the height is still 1, so a height query that recorded 720 completes
  // it to 1280 x 720.
  if (sizes && (sizes->recordedWidth == 1 || sizes->recordedHeight == 1)) {
    // The recording application reported its window size wrongly; the
    // queried size is the real one.
    qv::LogMessage("%s", text::kInvalidScreenSize);
    // The side not asked about keeps its value, as do both sides when the attribute is something
    // else or no value was recorded.
    i32 rw = sizes->recordedWidth, rh = sizes->recordedHeight;
    const EGLint attribute = qv::Arg<A::attribute>(play.info).value;
    const int* first = qv::Arg<A::value>(play.info).GetValues();
    if (first != nullptr) {
      if (attribute == EGL_WIDTH) rw = *first;
      if (attribute == EGL_HEIGHT) rh = *first;
    }
    EglObjectMaps::RecordSurfaceSize(d, surface, rw, rh);
  }
  return EPlay::kCheck;
}

EPlay Play(SEglPlay& play, EglArgs::eglSwapBuffers) {
  using A = EglArgs::eglSwapBuffers;
  const EGLDisplay d = LiveDisplay<A::dpy>(play.info);
  const u64 surface = Recorded<A::surface>(play.info);
  play.host.core.eglSwapBuffers(d, EglObjectMaps::GetLiveSurface(d, surface));
  // Later recorders note the window's size at each swap: a resized window.
  if (const auto* sized = dynamic_cast<const CEgl_eglSwapBuffers_v10*>(&play.call)) {
    // Only this layout carries the two members; for other layouts the cast gives null and the
    // sizes stay as they are.
    const i32 width = static_cast<i32>(sized->m_width.value), height = static_cast<i32>(sized->m_height.value);
    // Both sides must be positive, so a swap noted as 0 x 0 does not wipe the kept size. The new
    // size is taken after the swap and so applies to the draws that follow it.
    if (width > 0 && height > 0) EglObjectMaps::RecordSurfaceSize(d, surface, width, height);
  }
  return EPlay::kCheck;
}

EPlay Play(SEglPlay& play, EglArgs::eglBindTexImage) {
  // The live entry point is passed in as a value, which lets bind and release share one body.
  return TexImage<EglArgs::eglBindTexImage>(play, play.host.core.eglBindTexImage);
}

EPlay Play(SEglPlay& play, EglArgs::eglReleaseTexImage) {
  return TexImage<EglArgs::eglReleaseTexImage>(play, play.host.core.eglReleaseTexImage);
}

EPlay Play(SEglPlay& play, EglArgs::eglSurfaceAttrib) {
  using A = EglArgs::eglSurfaceAttrib;
  const EGLDisplay d = LiveDisplay<A::dpy>(play.info);
  // Only the two handles are translated; the attribute and its value go to the library as
  // recorded.
  play.host.core.eglSurfaceAttrib(d, EglObjectMaps::GetLiveSurface(d, Recorded<A::surface>(play.info)),
                                  qv::Arg<A::attribute>(play.info).value, qv::Arg<A::value>(play.info).value);
  return EPlay::kCheck;
}

}  // namespace qv::eglplay

#include "egl/egl_dispatch.h"

#include <EGL/egl.h>

#include <vector>

#include "base/log.h"
#include "calls/call_info.h"
#include "calls/egl_value_types.h"
#include "egl/egl_calls.h"
#include "egl/egl_config.h"
#include "egl/egl_host.h"
#include "egl/egl_messages.h"
#include "egl/egl_object_maps.h"
#include "playback/family_dispatch.h"
#include "trace/call_families.h"
#include "playback/native_windows.h"
#include "playback/playback.h"
#include "trace/trace_data.h"

namespace text = qv::egl_text;

u8 EglContextReady = 0;

namespace {

// Stand-in size for a live surface that reports 1 x 1.
constexpr i32 kFallbackWidth = 640;
constexpr i32 kFallbackHeight = 480;

// A recorded handle of argument k as a map key (recorded 32 bits, high 0).
template <typename T>
u64 Recorded(const CGenCallInfo& info, size_t k) {
  return RecordedKey(static_cast<u64>(info.Param<T>(k).value));
}

template <typename T>
u64 RecordedReturn(const CGenCallInfo& info) {
  auto* value = dynamic_cast<T*>(info.GetReturnValue());
  return value ? RecordedKey(static_cast<u64>(value->value)) : 0;
}

EGLDisplay LiveDisplay(const CGenCallInfo& info) {
  return EglObjectMaps::GetLiveDisplay(Recorded<TEGLDisplay>(info, 0));
}

std::vector<EGLint> Attribs(const CGenCallInfo& info, size_t k) {
  return BoundedAttribList(info.Param<SEglAttribList>(k));
}

bool EndCheck(CPlayback& player) { return player.m_checkErrors ? CheckEglError(player) : true; }

// Paths without the end check take the error their calls left, so the next
// call is not blamed with it.
void DropPendingError() { GetEglHost()->core.eglGetError(); }

// One size of a live surface; -1 (keep the remembered size) when the query
// fails. Drains the query's error.
i32 QuerySize(EGLDisplay display, EGLSurface surface, EGLint attribute) {
  SEglHost* host = GetEglHost();
  EGLint size = 0;
  const EGLBoolean ok = host->core.eglQuerySurface(display, surface, attribute, &size);
  host->core.eglGetError();
  return ok == EGL_TRUE ? size : -1;
}

void StoreLiveSize(i32 width, i32 height, i32 recordedWidth, i32 recordedHeight, EGLDisplay display) {
  // Some platforms report 1 x 1 for a window they have not sized yet.
  if (width == 1 || height == 1) {
    width = kFallbackWidth;
    height = kFallbackHeight;
  }
  SyncWindowGeometry(width, height, recordedWidth, recordedHeight, display);
}

bool PlayCreateWindowSurface(CPlayback& player, CApiCall& call, const CGenCallInfo& info) {
  SEglHost* host = GetEglHost();
  const EGLDisplay d = LiveDisplay(info);
  host->core.eglInitialize(d, nullptr, nullptr);
  EglContextReady = 1;
  const u64 recordedSurface = RecordedReturn<TEGLSurface>(info);
  if (EglObjectMaps::GetLiveSurface(d, recordedSurface) != EGL_NO_SURFACE) {
    DropPendingError();
    return true;
  }
  const std::vector<EGLint> configList = Attribs(info, 4);
  const EGLConfig cfg = GetLiveConfig(d, Recorded<TuintType<4>>(info, 1), AttribsOrNull(configList));
  const auto& desc = info.Param<SEglNativeWindowDesc>(2);
  const uintptr_t win = GetOrCreateNativeWindow(&player.m_windowCallbacks, &desc);

  host->core.eglGetError();
  // The recorded attrib_list is not passed: it named the recording
  // platform's surface options.
  const EGLSurface s = host->core.eglCreateWindowSurface(d, cfg, static_cast<EGLNativeWindowType>(win), nullptr);
  const EGLint e = host->core.eglGetError();
  if (e != EGL_SUCCESS) {
    qv::LogError(text::kWindowSurfaceError, static_cast<unsigned long>(static_cast<u32>(e)),
                 static_cast<int>(call.GetCallId()));
  }
  i32 w = -1;
  i32 h = -1;
  if (s != EGL_NO_SURFACE) {
    w = QuerySize(d, s, EGL_WIDTH);
    h = QuerySize(d, s, EGL_HEIGHT);
  }
  StoreLiveSize(w, h, static_cast<i32>(desc.width), static_cast<i32>(desc.height), d);
  EglObjectMaps::SetSurface(d, recordedSurface, s);
  // A surface that could not be made fails the call; its error is printed.
  return s != EGL_NO_SURFACE || !player.m_checkErrors;
}

bool PlayMakeCurrent(CPlayback& player, const CGenCallInfo& info) {
  SEglHost* host = GetEglHost();
  const EGLDisplay d = LiveDisplay(info);
  const EGLSurface draw = EglObjectMaps::GetLiveSurface(d, Recorded<TEGLSurface>(info, 1));
  const EGLSurface read = EglObjectMaps::GetLiveSurface(d, Recorded<TEGLSurface>(info, 2));
  const EGLContext ctx = EglObjectMaps::GetLiveContext(d, Recorded<TEGLContext>(info, 3));
  const EGLBoolean made = host->core.eglMakeCurrent(d, draw, read, ctx);
  // The call's own error decides, before anything else can take it.
  const bool ok = EndCheck(player);
  if (made != EGL_TRUE) {
    // Without error checks too: nothing became current to sync or size.
    DropPendingError();
    return ok;
  }
  if (!ok || ctx == EGL_NO_CONTEXT) return ok;
  if (player.m_sync) {
    host->core.eglSwapInterval(d, 0);
    host->core.eglGetError();
  }
  StoreLiveSize(QuerySize(d, read, EGL_WIDTH), QuerySize(d, read, EGL_HEIGHT), -1, -1, d);
  return true;
}

bool PlayQuerySurface(CPlayback& player, const CGenCallInfo& info) {
  const EGLDisplay d = LiveDisplay(info);
  i32 lw = -1, lh = -1, rw = -1, rh = -1;
  EGLDisplay rd = EGL_NO_DISPLAY;
  SyncWindowGeometry(lw, lh, rw, rh, rd);
  if (d == rd && (rw == 1 || rh == 1)) {
    // The recording application reported its window size wrongly; the
    // queried size is the real one.
    qv::LogMessage("%s", text::kInvalidScreenSize);
    const EGLint attribute = info.Param<TEGLintEnum>(2).value;
    auto& values = info.Param<SEglIntEnumArray>(3);
    const int* first = values.GetValues();
    if (first != nullptr) {
      if (attribute == EGL_WIDTH) rw = *first;
      if (attribute == EGL_HEIGHT) rh = *first;
    }
    SyncWindowGeometry(lw, lh, rw, rh, rd);
  }
  return EndCheck(player);
}

}  // namespace

bool PlayEglCallInfo(CPlayback& player, CApiCall& call, CGenCallInfo& info) {
  // A call that failed when recorded counts as played and is not replayed.
  if (auto* error = dynamic_cast<TEGLintEnum*>(info.GetError()); error && error->value != EGL_SUCCESS) {
    return true;
  }
  if (player.m_checkErrors) player.m_currentCallName = call.GetApiName();

  SEglHost* host = GetEglHost();
  switch (call.GetCallId()) {
    case 1001:  // eglChooseConfig: configs are matched where they are used
      return EndCheck(player);
    case 1002:
      qv::LogWarning("%s", text::kCopyBuffersSkipped);
      return true;
    case 1003: {  // eglCreateContext
      const EGLDisplay d = LiveDisplay(info);
      const std::vector<EGLint> configList = Attribs(info, 4);
      const EGLConfig cfg = GetLiveConfig(d, Recorded<TuintType<4>>(info, 1), AttribsOrNull(configList));
      const EGLContext share = EglObjectMaps::GetLiveContext(d, Recorded<TEGLContext>(info, 2));
      host->core.eglInitialize(d, nullptr, nullptr);
      EglContextReady = 1;
      const std::vector<EGLint> contextList = Attribs(info, 3);
      // Cleared first, so the end check sees this creation's own error.
      host->core.eglGetError();
      const EGLContext ctx = host->core.eglCreateContext(d, cfg, share, AttribsOrNull(contextList));
      EglObjectMaps::SetContext(d, RecordedReturn<TEGLContext>(info), ctx);
      return EndCheck(player);
    }
    case 1004: {  // eglCreatePbufferSurface
      const EGLDisplay d = LiveDisplay(info);
      const std::vector<EGLint> surfaceDesc = Attribs(info, 3);  // always empty
      const EGLConfig cfg = GetLiveConfig(d, Recorded<TuintType<4>>(info, 1), AttribsOrNull(surfaceDesc));
      const std::vector<EGLint> list = Attribs(info, 2);
      const EGLSurface s = host->core.eglCreatePbufferSurface(d, cfg, AttribsOrNull(list));
      EglObjectMaps::SetSurface(d, RecordedReturn<TEGLSurface>(info), s);
      return EndCheck(player);
    }
    case 1005:
      qv::LogWarning("%s", text::kPixmapsUnsupported);
      return true;
    case 1006:
      return PlayCreateWindowSurface(player, call, info);
    case 1007: {  // eglDestroyContext
      const EGLDisplay d = LiveDisplay(info);
      const u64 recorded = Recorded<TEGLContext>(info, 1);
      host->core.eglDestroyContext(d, EglObjectMaps::GetLiveContext(d, recorded));
      EglObjectMaps::RemoveContext(d, recorded);
      return EndCheck(player);
    }
    case 1008: {  // eglDestroySurface
      const EGLDisplay d = LiveDisplay(info);
      const u64 recorded = Recorded<TEGLSurface>(info, 1);
      host->core.eglDestroySurface(d, EglObjectMaps::GetLiveSurface(d, recorded));
      EglObjectMaps::RemoveSurface(d, recorded);
      return EndCheck(player);
    }
    case 1009:  // queries of the recording's state: nothing to replay
    case 1010:
    case 1011:
    case 1012:
    case 1013:
    case 1015:
    case 1016:
      return true;
    case 1014: {  // eglGetDisplay
      const uintptr_t native =
          GetOrCreateNativeDisplay(&player.m_windowCallbacks, Recorded<TEGLNativeDisplayType>(info, 0));
      const EGLDisplay live = host->core.eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(native));
      EglObjectMaps::SetDisplay(RecordedReturn<TEGLDisplay>(info), live, native);
      return EndCheck(player);
    }
    case 1017:  // eglInitialize
      host->core.eglInitialize(LiveDisplay(info), nullptr, nullptr);
      EglContextReady = 1;
      return EndCheck(player);
    case 1018:
      return PlayMakeCurrent(player, info);
    case 1019:
    case 1020:
      return EndCheck(player);
    case 1021:
      return PlayQuerySurface(player, info);
    case 1022: {  // eglSwapBuffers
      const EGLDisplay d = LiveDisplay(info);
      host->core.eglSwapBuffers(d, EglObjectMaps::GetLiveSurface(d, Recorded<TEGLSurface>(info, 1)));
      return EndCheck(player);
    }
    case 1023: {  // eglTerminate
      const EGLDisplay d = LiveDisplay(info);
      host->core.eglTerminate(d);
      // Its surfaces, contexts and configs are gone; the recorded display
      // stays mapped, so a later eglInitialize brings the same display up.
      EglObjectMaps::RemoveDisplayObjects(d);
      EglContextReady = 0;
      ClearFamilyNameMaps();
      return EndCheck(player);
    }
    case 1024:
      host->core.eglWaitGL();
      return EndCheck(player);
    case 1025:
      // The recorded engine named the recording platform's.
      host->core.eglWaitNative(EGL_CORE_NATIVE_ENGINE);
      DropPendingError();
      return true;
    case 1026: {
      const EGLDisplay d = LiveDisplay(info);
      host->core.eglBindTexImage(d, EglObjectMaps::GetLiveSurface(d, Recorded<TEGLSurface>(info, 1)),
                            info.Param<TEGLintEnum>(2).value);
      return EndCheck(player);
    }
    case 1027: {
      const EGLDisplay d = LiveDisplay(info);
      host->core.eglReleaseTexImage(d, EglObjectMaps::GetLiveSurface(d, Recorded<TEGLSurface>(info, 1)),
                               info.Param<TEGLintEnum>(2).value);
      return EndCheck(player);
    }
    case 1028: {
      const EGLDisplay d = LiveDisplay(info);
      host->core.eglSurfaceAttrib(d, EglObjectMaps::GetLiveSurface(d, Recorded<TEGLSurface>(info, 1)),
                             info.Param<TEGLintEnum>(2).value, info.Param<TEGLintEnum>(3).value);
      return EndCheck(player);
    }
    case 1029:  // eglSwapInterval: under --sync the interval stays 0
      if (!player.m_sync) host->core.eglSwapInterval(LiveDisplay(info), info.Param<TintType<1>>(1).value);
      return EndCheck(player);
    case 1030:
      host->core.eglBindAPI(info.Param<TEGLenum>(0).value);
      return EndCheck(player);
    case 1031:
      qv::LogWarning("%s", text::kClientPbuffersUnsupported);
      return true;
    case 1032:
      return true;
    case 1033:
      host->core.eglReleaseThread();
      return EndCheck(player);
    case 1034:
      host->core.eglWaitClient();
      return EndCheck(player);
    default:
      qv::LogMessage("%s", text::kUnknownCall);
      return false;
  }
}

u32 PlayEglCall(CPlayback* player, SCallEntry* entry) {
  if (player == nullptr || entry == nullptr || entry->m_call == nullptr) return 0;
  CGenCallInfo* info = entry->GetCallInfo();
  if (info == nullptr) return 0;
  return PlayEglCallInfo(*player, *entry->m_call, *info) ? 1 : 0;
}

/*
 * Replays recorded EGL calls on the live library. PlayEglCall unwraps a trace entry for
 * PlayEglCallInfo, which passes over calls that failed when recorded and picks a path by the play
 * kind in the call table: no action, an error check, a host call with the recorded arguments, or
 * PlayCustom. The custom path turns recorded handles into live ones through EglObjectMaps and
 * stores the objects it creates under their recorded return values, so a creation must be replayed
 * before the calls that use its handle. EndCheck turns a pending live error into a failed call;
 * some paths drain the error instead.
 */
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

// A recorded handle argument as a map key (recorded 32 bits, high 0).
template <auto K>
u64 Recorded(const CGenCallInfo& info) {
  return RecordedKey(static_cast<u64>(qv::Arg<K>(info).value));
}

// T is the wrapper type the caller expects for the return value. A missing return value, or one of
// another type, gives key 0.
template <typename T>
u64 RecordedReturn(const CGenCallInfo& info) {
  auto* value = dynamic_cast<T*>(info.GetReturnValue());
  return value ? RecordedKey(static_cast<u64>(value->value)) : 0;
}

template <auto K>
EGLDisplay LiveDisplay(const CGenCallInfo& info) {
  return EglObjectMaps::GetLiveDisplay(Recorded<K>(info));
}

// Callers hold the vector in a local because AttribsOrNull returns a pointer into it, which must
// stay valid through the host call.
template <auto K>
std::vector<EGLint> Attribs(const CGenCallInfo& info) {
  return BoundedAttribList(qv::Arg<K>(info));
}

// With checks off this returns true without calling eglGetError, so an error stays pending. Code
// that must see only its own error therefore clears the state first.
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
    // One side of 1 is enough to replace both: 1 x 720 becomes 640 x 480. Two sizes of -1 from
    // failed queries pass through unchanged.
    width = kFallbackWidth;
    height = kFallbackHeight;
  }
  SyncWindowGeometry(width, height, recordedWidth, recordedHeight, display);
}

// Prepares the display, config and native window, creates the surface, then hands its live size
// and the recorded size to the window geometry. Success is judged by the returned surface and not
// by EndCheck, because the error has already been consumed by then.
bool PlayCreateWindowSurface(CPlayback& player, CApiCall& call, const CGenCallInfo& info) {
  using A = EglArgs::eglCreateWindowSurface;
  SEglHost* host = GetEglHost();
  const EGLDisplay d = LiveDisplay<A::dpy>(info);
  // The config and surface calls below need an initialised display. Repeating this on a display
  // that is already up does no harm to it, and the null pointers skip the version numbers.
  host->core.eglInitialize(d, nullptr, nullptr);
  EglContextReady = 1;
  const u64 recordedSurface = RecordedReturn<TEGLSurface>(info);
  // A recorded surface that already has a live one keeps it; neither a second window nor a second
  // surface is made.
  if (EglObjectMaps::GetLiveSurface(d, recordedSurface) != EGL_NO_SURFACE) {
    DropPendingError();
    return true;
  }
  const std::vector<EGLint> configList = Attribs<A::attrib_list_config>(info);
  const EGLConfig cfg = GetLiveConfig(d, Recorded<A::config>(info), AttribsOrNull(configList));
  const SEglNativeWindowDesc& desc = qv::Arg<A::win>(info);
  const uintptr_t win = GetOrCreateNativeWindow(&player.m_windowCallbacks, &desc);

  // The steps above may have left an error. Clearing it makes the one read below belong to
  // eglCreateWindowSurface alone.
  host->core.eglGetError();
  // The recorded attrib_list is not passed: it named the recording
  // platform's surface options.
  const EGLSurface s = host->core.eglCreateWindowSurface(d, cfg, static_cast<EGLNativeWindowType>(win), nullptr);
  // Taken at once, since QuerySize drains the error state.
  const EGLint e = host->core.eglGetError();
  if (e != EGL_SUCCESS) {
    qv::LogError(text::kWindowSurfaceError, static_cast<unsigned long>(static_cast<u32>(e)),
                 static_cast<int>(call.GetCallId()));
  }
  // Without a surface both stay -1, so the remembered live size is kept.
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

// Makes the mapped surfaces and context current, then refreshes the live window size from the read
// surface.
bool PlayMakeCurrent(CPlayback& player, const CGenCallInfo& info) {
  using A = EglArgs::eglMakeCurrent;
  SEglHost* host = GetEglHost();
  const EGLDisplay d = LiveDisplay<A::dpy>(info);
  const EGLSurface draw = EglObjectMaps::GetLiveSurface(d, Recorded<A::draw>(info));
  const EGLSurface read = EglObjectMaps::GetLiveSurface(d, Recorded<A::read>(info));
  const EGLContext ctx = EglObjectMaps::GetLiveContext(d, Recorded<A::ctx>(info));
  const EGLBoolean made = host->core.eglMakeCurrent(d, draw, read, ctx);
  // The call's own error decides, before anything else can take it.
  const bool ok = EndCheck(player);
  if (made != EGL_TRUE) {
    // Without error checks too: nothing became current to sync or size.
    DropPendingError();
    // With checks on, ok is false if EndCheck found an error; with checks off the call counts as
    // played.
    return ok;
  }
  // When the context is being released, there is no swap interval to set and no surface to
  // measure.
  if (!ok || ctx == EGL_NO_CONTEXT) return ok;
  if (player.m_sync) {
    // eglSwapInterval acts on what is current, so it has to follow eglMakeCurrent. An interval of
    // 0 lets swaps go ahead without waiting for the display refresh.
    host->core.eglSwapInterval(d, 0);
    host->core.eglGetError();
  }
  // The -1 pair leaves the remembered recorded size alone; only the live size is updated.
  StoreLiveSize(QuerySize(d, read, EGL_WIDTH), QuerySize(d, read, EGL_HEIGHT), -1, -1, d);
  return true;
}

// Makes no live surface query. It uses the recorded answer to correct a recorded window size that
// has a side of 1. Starting from 1 x 1, a width query that returned 1920 stores 1920 x 1, a height
// query that returned 1080 then stores 1920 x 1080, and later queries change nothing.
bool PlayQuerySurface(CPlayback& player, const CGenCallInfo& info) {
  using A = EglArgs::eglQuerySurface;
  const EGLDisplay d = LiveDisplay<A::dpy>(info);
  i32 lw = -1, lh = -1, rw = -1, rh = -1;
  EGLDisplay rd = EGL_NO_DISPLAY;
  // Called with -1 sizes and no display, this only reads: the remembered values come back through
  // the arguments.
  SyncWindowGeometry(lw, lh, rw, rh, rd);
  // The correction applies only when the call names the display that the geometry was stored for.
  if (d == rd && (rw == 1 || rh == 1)) {
    // The recording application reported its window size wrongly; the
    // queried size is the real one.
    qv::LogMessage("%s", text::kInvalidScreenSize);
    const EGLint attribute = qv::Arg<A::attribute>(info).value;
    const int* first = qv::Arg<A::value>(info).GetValues();
    // Without a recorded output value, the sizes go back just as they were read.
    if (first != nullptr) {
      if (attribute == EGL_WIDTH) rw = *first;
      if (attribute == EGL_HEIGHT) rh = *first;
    }
    SyncWindowGeometry(lw, lh, rw, rh, rd);
  }
  return EndCheck(player);
}

// eglBindTexImage, eglReleaseTexImage: the recorded surface's live one.
template <class A, class F>
bool PlayTexImage(CPlayback& player, F entry, const CGenCallInfo& info) {
  const EGLDisplay d = LiveDisplay<A::dpy>(info);
  // A supplies the argument names and entry the host function, so binding and releasing share this
  // body.
  entry(d, EglObjectMaps::GetLiveSurface(d, Recorded<A::surface>(info)), qv::Arg<A::buffer>(info).value);
  return EndCheck(player);
}

bool Unknown() {
  qv::LogMessage("%s", text::kUnknownCall);
  return false;
}

// The calls of play kind CUSTOM.
bool PlayCustom(CPlayback& player, SEglHost* host, CApiCall& call, const CGenCallInfo& info) {
  // The cases that only log a warning return true without a live call, so playback goes on past
  // them.
  switch (static_cast<EglId>(call.GetCallId())) {
    case EglId::eglCopyBuffers:
      qv::LogWarning("%s", text::kCopyBuffersSkipped);
      return true;
    case EglId::eglCreateContext: {
      using A = EglArgs::eglCreateContext;
      const EGLDisplay d = LiveDisplay<A::dpy>(info);
      const std::vector<EGLint> configList = Attribs<A::attrib_list_config>(info);
      const EGLConfig cfg = GetLiveConfig(d, Recorded<A::config>(info), AttribsOrNull(configList));
      const EGLContext share = EglObjectMaps::GetLiveContext(d, Recorded<A::share_context>(info));
      host->core.eglInitialize(d, nullptr, nullptr);
      EglContextReady = 1;
      const std::vector<EGLint> contextList = Attribs<A::attrib_list_contex>(info);
      // Cleared first, so the end check sees this creation's own error.
      host->core.eglGetError();
      const EGLContext ctx = host->core.eglCreateContext(d, cfg, share, AttribsOrNull(contextList));
      // Stored before the error check, so the mapping is written even when the check then fails
      // the call.
      EglObjectMaps::SetContext(d, RecordedReturn<TEGLContext>(info), ctx);
      return EndCheck(player);
    }
    case EglId::eglCreatePbufferSurface: {
      using A = EglArgs::eglCreatePbufferSurface;
      const EGLDisplay d = LiveDisplay<A::dpy>(info);
      const std::vector<EGLint> surfaceDesc = Attribs<A::SurfaceDesc>(info);  // always empty
      const EGLConfig cfg = GetLiveConfig(d, Recorded<A::config>(info), AttribsOrNull(surfaceDesc));
      const std::vector<EGLint> list = Attribs<A::attrib_list>(info);
      // Unlike a window surface's list, this one is passed on: a pbuffer has no native window to
      // take its size from, so the size comes from the attributes.
      const EGLSurface s = host->core.eglCreatePbufferSurface(d, cfg, AttribsOrNull(list));
      EglObjectMaps::SetSurface(d, RecordedReturn<TEGLSurface>(info), s);
      return EndCheck(player);
    }
    // Nothing is stored for the recorded surface handle, as no live surface exists for it.
    case EglId::eglCreatePixmapSurface:
      qv::LogWarning("%s", text::kPixmapsUnsupported);
      return true;
    case EglId::eglCreateWindowSurface:
      return PlayCreateWindowSurface(player, call, info);
    case EglId::eglDestroyContext: {
      using A = EglArgs::eglDestroyContext;
      const EGLDisplay d = LiveDisplay<A::dpy>(info);
      const u64 recorded = Recorded<A::ctx>(info);
      // The live handle is looked up while it is still mapped. The mapping goes afterwards even if
      // the live call fails, so a recorded handle value that is used again starts afresh.
      host->core.eglDestroyContext(d, EglObjectMaps::GetLiveContext(d, recorded));
      EglObjectMaps::RemoveContext(d, recorded);
      return EndCheck(player);
    }
    case EglId::eglDestroySurface: {
      using A = EglArgs::eglDestroySurface;
      const EGLDisplay d = LiveDisplay<A::dpy>(info);
      const u64 recorded = Recorded<A::surface>(info);
      // Same order as for a context: look up, destroy, then unmap.
      host->core.eglDestroySurface(d, EglObjectMaps::GetLiveSurface(d, recorded));
      EglObjectMaps::RemoveSurface(d, recorded);
      return EndCheck(player);
    }
    case EglId::eglGetDisplay: {
      const uintptr_t native = GetOrCreateNativeDisplay(
          &player.m_windowCallbacks, Recorded<EglArgs::eglGetDisplay::NativeDisplayType>(info));
      const EGLDisplay live = host->core.eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(native));
      // This is the mapping that LiveDisplay reads for later calls, so eglGetDisplay has to be
      // replayed before them. The native display is kept with it.
      EglObjectMaps::SetDisplay(RecordedReturn<TEGLDisplay>(info), live, native);
      return EndCheck(player);
    }
    case EglId::eglInitialize:
      host->core.eglInitialize(LiveDisplay<EglArgs::eglInitialize::dpy>(info), nullptr, nullptr);
      EglContextReady = 1;
      return EndCheck(player);
    case EglId::eglMakeCurrent:
      return PlayMakeCurrent(player, info);
    case EglId::eglQuerySurface:
      return PlayQuerySurface(player, info);
    case EglId::eglSwapBuffers: {
      using A = EglArgs::eglSwapBuffers;
      const EGLDisplay d = LiveDisplay<A::dpy>(info);
      host->core.eglSwapBuffers(d, EglObjectMaps::GetLiveSurface(d, Recorded<A::surface>(info)));
      return EndCheck(player);
    }
    case EglId::eglTerminate: {
      const EGLDisplay d = LiveDisplay<EglArgs::eglTerminate::dpy>(info);
      host->core.eglTerminate(d);
      // Its surfaces, contexts and configs are gone; the recorded display
      // stays mapped, so a later eglInitialize brings the same display up.
      EglObjectMaps::RemoveDisplayObjects(d);
      EglContextReady = 0;
      ClearFamilyNameMaps();
      return EndCheck(player);
    }
    case EglId::eglWaitNative:
      // The recorded engine named the recording platform's.
      host->core.eglWaitNative(EGL_CORE_NATIVE_ENGINE);
      // The result does not count here: an error is dropped and the call passes even with checks
      // on.
      DropPendingError();
      return true;
    case EglId::eglBindTexImage:
      return PlayTexImage<EglArgs::eglBindTexImage>(player, host->core.eglBindTexImage, info);
    case EglId::eglReleaseTexImage:
      return PlayTexImage<EglArgs::eglReleaseTexImage>(player, host->core.eglReleaseTexImage, info);
    case EglId::eglSurfaceAttrib: {
      using A = EglArgs::eglSurfaceAttrib;
      const EGLDisplay d = LiveDisplay<A::dpy>(info);
      host->core.eglSurfaceAttrib(d, EglObjectMaps::GetLiveSurface(d, Recorded<A::surface>(info)),
                                  qv::Arg<A::attribute>(info).value, qv::Arg<A::value>(info).value);
      return EndCheck(player);
    }
    case EglId::eglSwapInterval: {
      using A = EglArgs::eglSwapInterval;
      // Under --sync the interval stays 0.
      if (!player.m_sync) host->core.eglSwapInterval(LiveDisplay<A::dpy>(info), qv::Arg<A::interval>(info).value);
      return EndCheck(player);
    }
    case EglId::eglCreatePbufferFromClientBuffer:
      qv::LogWarning("%s", text::kClientPbuffersUnsupported);
      return true;
    default:
      return Unknown();
  }
}

// The calls of play kind RECORDED: the host call made from the recorded
// arguments.
void PlayRecorded(SEglHost& host, EglId id, const CGenCallInfo& info) {
  switch (id) {
// Each RECORDED row of the call table becomes one case. The row's name has to exist as an EglId
// value, an EglArgs type and a member of the host's core table, or the build fails.
#define QV_EGL_RECORDED(fn)                                 \
  case EglId::fn:                                           \
    qv::InvokeRecorded<EglArgs::fn>(host.core.fn, info);    \
    return;
#define QV_CT_TABLE "egl/egl_calls.def"
#define QV_CT_EXPAND(...) QV_CT_ROW_RECORDED(QV_EGL_RECORDED, __VA_ARGS__)
#include "calls/call_table_expand.inc"
#undef QV_EGL_RECORDED
    default:
      return;
  }
}

}  // namespace

// The order matters: recorded failures leave first, then the call name is set for error messages,
// then the host is loaded, and only then is the play kind acted on.
bool PlayEglCallInfo(CPlayback& player, CApiCall& call, CGenCallInfo& info) {
  // A call that failed when recorded counts as played and is not replayed.
  if (auto* error = dynamic_cast<TEGLintEnum*>(info.GetError()); error && error->value != EGL_SUCCESS) {
    // Replaying such a call could raise a new live error or create an object the application never
    // received.
    return true;
  }
  // CheckEglError prints this name, so it is set only when checks are on.
  if (player.m_checkErrors) player.m_currentCallName = call.GetApiName();

  // The holder is loaded before any call is looked at, replayed or not.
  SEglHost* host = GetEglHost();
  const SCallRow* row = qv::FirstCallRow(EglCallRows(), call.GetCallId());
  // An id with no row in the table is treated as kFailed and ends in Unknown, which logs it and
  // returns false.
  switch (row ? row->play : ECallPlay::kFailed) {
    case ECallPlay::kSilent:
      return true;
    case ECallPlay::kChecked:
      // Makes no host call of its own; it only reports an error that is still pending.
      return EndCheck(player);
    case ECallPlay::kRecorded:
      PlayRecorded(*host, static_cast<EglId>(row->id), info);
      return EndCheck(player);
    case ECallPlay::kCustom:
      return PlayCustom(player, host, call, info);
    case ECallPlay::kFailed:
      break;
  }
  return Unknown();
}

// A missing player, entry, call or description gives 0, the same value as a failed replay.
u32 PlayEglCall(CPlayback* player, SCallEntry* entry) {
  if (player == nullptr || entry == nullptr || entry->m_call == nullptr) return 0;
  CGenCallInfo* info = entry->GetCallInfo();
  if (info == nullptr) return 0;
  return PlayEglCallInfo(*player, *entry->m_call, *info) ? 1 : 0;
}

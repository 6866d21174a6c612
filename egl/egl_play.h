#pragma once
// The EGL replay: one call being replayed, the shared helpers of the VIA
// rows of egl/egl_calls.def (below) and the hand-written functions of the
// CUSTOM rows, written by name in
// egl_play_displays.cpp (displays, contexts, the current context) and
// egl_play_surfaces.cpp (surfaces). Recorded displays, configs, surfaces and
// contexts become live ones through EglObjectMaps and the config matching.
#include <EGL/egl.h>

#include <vector>

#include "calls/call_info.h"
#include "calls/call_table.h"
#include "egl/egl_calls.h"
#include "egl/egl_config.h"
#include "egl/egl_host.h"
#include "egl/egl_object_maps.h"

class CApiCall;
class CReplayContext;

namespace qv::eglplay {

// One call being replayed; arguments by name, typed from the call's row:
//   qv::Arg<EglArgs::eglSwapInterval::interval>(play.info).value
struct SEglPlay {
  CReplayContext& player;
  CApiCall& call;
  CGenCallInfo& info;
  SEglHost& host;
};

#define QV_CT_TABLE "egl/egl_calls.def"
#define QV_CT_EXPAND(...) QV_CT_ROW_PLAY_DECLARE(SEglPlay, EglArgs, __VA_ARGS__)
#include "calls/call_table_expand.inc"

// A recorded handle argument as a map key (recorded 32 bits, high 0).
template <auto K>
u64 Recorded(const CGenCallInfo& info) {
  return RecordedKey(static_cast<u64>(qv::Arg<K>(info).value));
}

// The recorded return value of type T as a map key; 0 without one.
template <typename T>
u64 RecordedReturn(const CGenCallInfo& info) {
  auto* value = dynamic_cast<T*>(info.GetReturnValue());
  return value ? RecordedKey(static_cast<u64>(value->value)) : 0;
}

template <auto K>
EGLDisplay LiveDisplay(const CGenCallInfo& info) {
  return EglObjectMaps::GetLiveDisplay(Recorded<K>(info));
}

template <auto K>
std::vector<EGLint> Attribs(const CGenCallInfo& info) {
  return BoundedAttribList(qv::Arg<K>(info));
}

// The live handles of a per-display kind of recorded handle.
template <class Handle>
struct TLiveHandles;
template <>
struct TLiveHandles<TEGLContext> {
  static constexpr auto live = EglObjectMaps::GetLiveContext;
  static constexpr auto forget = EglObjectMaps::RemoveContext;
};
template <>
struct TLiveHandles<TEGLSurface> {
  static constexpr auto live = EglObjectMaps::GetLiveSurface;
  static constexpr auto forget = EglObjectMaps::RemoveSurface;
};

// eglDestroyContext, eglDestroySurface (VIA rows): the live object of the
// recorded handle (dpy, handle) names is destroyed, and the handle
// forgotten.
template <class A, class Destroy>
EPlay DestroyLive(SEglPlay& play, Destroy destroy) {
  constexpr auto kHandle = static_cast<typename A::Pos>(1);
  using Handles = TLiveHandles<qv::TArgType<kHandle>>;
  const EGLDisplay d = LiveDisplay<A::dpy>(play.info);
  const u64 recorded = Recorded<kHandle>(play.info);
  destroy(d, Handles::live(d, recorded));
  Handles::forget(d, recorded);
  return EPlay::kCheck;
}

// Paths without the after-call check take the error their calls left, so
// the next call is not blamed with it.
inline void DropPendingError(SEglHost& host) { host.core.eglGetError(); }

// One size of a live surface; -1 (keep the remembered size) when the query
// fails. The query's error is left to the caller.
i32 QuerySize(SEglHost& host, EGLDisplay display, EGLSurface surface, EGLint attribute);

}  // namespace qv::eglplay

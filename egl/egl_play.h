#pragma once
// The EGL replay: one call being replayed and the hand-written functions of
// the CUSTOM rows of egl/egl_calls.def, written by name in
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

// eglDestroyContext, eglDestroySurface: the live object of the recorded
// handle at argument Handle is destroyed, and the handle forgotten.
template <auto Handle, class Live, class Destroy>
EPlay DestroyLive(SEglPlay& play, Destroy destroy, Live (*live)(EGLDisplay, u64), void (*forget)(EGLDisplay, u64)) {
  using A = decltype(ArgsOf(Handle));
  const EGLDisplay d = LiveDisplay<A::dpy>(play.info);
  const u64 recorded = Recorded<Handle>(play.info);
  destroy(d, live(d, recorded));
  forget(d, recorded);
  return EPlay::kCheck;
}

// Paths without the after-call check take the error their calls left, so
// the next call is not blamed with it.
inline void DropPendingError(SEglHost& host) { host.core.eglGetError(); }

// One size of a live surface; -1 (keep the remembered size) when the query
// fails. The query's error is left to the caller.
i32 QuerySize(SEglHost& host, EGLDisplay display, EGLSurface surface, EGLint attribute);

}  // namespace qv::eglplay

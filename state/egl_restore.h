#pragma once
// Puts the live EGL library into the state an EGL snapshot records, before
// the analysis player draws a frame: displays, window surfaces and contexts
// the snapshot has and the player's tracker lacks are made (and entered in
// the EGL handle maps under their recorded handles), those only the tracker
// knows are destroyed, and the snapshot's context is made current.
#include "base/types.h"

struct SEglState;
struct WindowSystemCallbacks;

namespace qv::egl_restore_text {
// A live object the snapshot needs could not be made (error format).
inline constexpr const char* kSurfaceFailed = "EGL restore: eglCreateWindowSurface failed (0x%x) for surface %llu";
inline constexpr const char* kContextFailed = "EGL restore: eglCreateContext failed (0x%x) for context %llu";
inline constexpr const char* kMakeCurrentFailed = "EGL restore: eglMakeCurrent failed (0x%x) for context %llu";
}  // namespace qv::egl_restore_text

struct SEglRestoreOutcome {
  // A surface or context could not be made, or not be made current: the
  // frame cannot be drawn as recorded.
  bool failed = false;
  // The context made current was made by this restore and shares its objects
  // with no context that survived it: the live ES objects are all gone.
  bool freshContext = false;
};

// saved: the frame's snapshot; current: the player's tracker, describing
// what the live library holds. A record whose object could not be made is
// removed from saved, and a current display that is terminated clears
// saved's current display, so saved describes the live library afterwards.
// Windows and native displays come through the player's callbacks. The
// frame number is not used. Exceptions of the config matching pass on.
SEglRestoreOutcome RestoreEglState(SEglState& saved, u32 frame, const SEglState& current,
                                   WindowSystemCallbacks* callbacks);

#pragma once
// Tracked EGL state: which displays, window surfaces and contexts exist at a
// point of the trace and which are current, always by their recorded handles
// (the recorded 32 bits widened to 64, as the EGL handle maps key them). The
// loader copies it into per-frame snapshots; the analysis player restores a
// snapshot onto the live library and then follows the calls it plays.
#include <vector>

#include "base/types.h"
#include "state/state_table.h"

// An attribute list as the application passed it: name/value pairs and the
// EGL_NONE that ends them, bounded by the recorded values (BoundedAttribList,
// egl/egl_config.h). Empty for a list that was not recorded.
using TEglAttribCopy = std::vector<i32>;

struct SEglContextRecord {
  u64 context = 0;
  u64 display = 0;
  u64 config = 0;
  u64 shareContext = 0;
  TEglAttribCopy contextAttribs;
  TEglAttribCopy configAttribs;  // finds an equivalent live config
};

struct SEglDisplayRecord {
  u64 display = 0;
  u64 nativeDisplay = 0;
  i32 swapInterval = 1;
  u8 initialized = 0;
};

struct SEglWindowRecord {
  u64 handle = 0;
  u32 width = 0;
  u32 height = 0;
};

struct SEglWindowSurfaceRecord {
  u64 surface = 0;
  u64 display = 0;
  u64 config = 0;
  TEglAttribCopy surfaceAttribs;
  TEglAttribCopy configAttribs;
  SEglWindowRecord window;
};

// Tables keep insertion order except that an erase moves the last record
// into the hole; the restore walks them in this order. Copies share their
// records (state/state_table.h): the loader copies the tracker every frame.
using TEglContextTable = qv::state::TStateTable<u64, SEglContextRecord>;
using TEglDisplayTable = qv::state::TStateTable<u64, SEglDisplayRecord>;
using TEglSurfaceTable = qv::state::TStateTable<u64, SEglWindowSurfaceRecord>;

struct SEglState {
  // The analysis player restores ES state only when a display was current.
  bool HasCurrentDisplay() const { return m_currentDisplay != 0; }
  // EGL_CONTEXT_CLIENT_VERSION of the current context as recorded; 1, EGL's
  // default, when its list does not give one or no context is current.
  i32 CurrentClientVersion() const;

  TEglContextTable m_contexts;
  TEglDisplayTable m_displays;
  TEglSurfaceTable m_windowSurfaces;
  // Recorded handles of the last eglMakeCurrent (0 when none).
  u64 m_currentContext = 0;
  u64 m_currentDisplay = 0;
  u64 m_drawSurface = 0;
  u64 m_readSurface = 0;
  u32 m_boundApi = 0;  // EGLenum of the last eglBindAPI
};

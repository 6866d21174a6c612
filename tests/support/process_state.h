#pragma once
// The player's process-wide state put back as a fresh process has it, for
// tests and fuzz targets that play several traces in one process: the EGL
// maps, the native window and display tables, every family's name tables and
// the EGL context-ready flag. The fake host's own state is fake_reset's.
// Header-only, so the fuzz targets use it without the test support library.
#include "egl/egl_dispatch.h"
#include "egl/egl_object_maps.h"
#include "playback/native_windows.h"
#include "trace/call_families.h"

namespace qv::test {

inline void ResetPlayerProcessState() {
  EglObjectMaps::ResetForTesting();
  GetNativeWindowCache().windows.Clear();
  GetNativeWindowCache().displays.Clear();
  ClearFamilyNameMaps();
  EglContextReady = 0;
}

}  // namespace qv::test

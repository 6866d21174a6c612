#pragma once
// Recorded EGL handles -> the live handles that replaced them, and the window
// geometry the GL dispatchers rescale the viewport by. EglObjectMaps has no
// data of its own: the player holds one as its way to the process-wide
// tables. Recorded handles are 64-bit keys (the recorded 32 bits, high word
// 0); live handles are held at native width.
#include <EGL/egl.h>

#include <cstdint>

#include "base/types.h"
#include "base/keyed_table.h"

// live display -> (recorded handle -> live handle)
using SEglHandleTable = TKeyedTable<SKeyedNodeLive>;
using SEglPerDisplayTable = TKeyedTable<TKeyedNode<uintptr_t, SEglHandleTable>>;

// The sizes of one window surface: the size recorded for its window (at
// creation, or by a swap that records one) and its live size.
struct SSurfaceSizes {
  i32 liveWidth = 0, liveHeight = 0, recordedWidth = 0, recordedHeight = 0;
};

// Exchanges the remembered geometry: for each size, -1 receives the
// remembered value and any other value is stored; for the display, 0
// receives the remembered one and any other is stored. Every argument holds
// the current value afterwards.
void SyncWindowGeometry(i32& liveWidth, i32& liveHeight, i32& recordedWidth, i32& recordedHeight,
                        EGLDisplay& display);

class EglObjectMaps {
 public:
  static void SyncWindowGeometry(i32& liveWidth, i32& liveHeight, i32& recordedWidth,
                                 i32& recordedHeight, EGLDisplay& display) {
    ::SyncWindowGeometry(liveWidth, liveHeight, recordedWidth, recordedHeight, display);
  }

  // Lookups give 0 (EGL_NO_*) for a recorded 0 or anything not mapped, and
  // insert nothing.
  static EGLDisplay GetLiveDisplay(u64 recordedDisplay);
  static void SetDisplay(u64 recordedDisplay, EGLDisplay liveDisplay, uintptr_t nativeDisplay);
  // Forgets the display, its native display and its surfaces, contexts and
  // configs.
  static void RemoveDisplay(u64 recordedDisplay);
  static uintptr_t GetNativeDisplay(EGLDisplay liveDisplay);

  static EGLSurface GetLiveSurface(EGLDisplay liveDisplay, u64 recordedSurface);
  static void SetSurface(EGLDisplay liveDisplay, u64 recordedSurface, EGLSurface liveSurface);
  // Forgets the surface and its sizes.
  static void RemoveSurface(EGLDisplay liveDisplay, u64 recordedSurface);

  // Each window surface keeps its own sizes: an application may draw to
  // windows of different sizes in turn. Making one current hands its sizes
  // to the window geometry, which every family's viewport rescale reads.
  // Live sizes are as queried, -1 for a failed query; a live 1 x 1 counts
  // as 640 x 480, since some platforms report it for a window they have not
  // sized yet.
  //
  // A window surface made live for a recorded window: a recorded side of -1
  // takes the current surface's; a live side not known counts as 0, which
  // leaves the rescale off.
  static void SetSurfaceSizes(EGLDisplay liveDisplay, u64 recordedSurface, i32 liveWidth, i32 liveHeight,
                              i32 recordedWidth, i32 recordedHeight);
  // Null for a surface without sizes of its own (a pbuffer, or none).
  static const SSurfaceSizes* FindSurfaceSizes(EGLDisplay liveDisplay, u64 recordedSurface);
  // The surface made current, at its live size now (a side not known keeps
  // the size kept). A surface without sizes of its own was made at the size
  // it asked for: it counts as recorded at its live size, so nothing
  // rescales.
  static void MakeSurfaceCurrent(EGLDisplay liveDisplay, u64 recordedSurface, i32 liveWidth, i32 liveHeight);
  // A size recorded for a surface after its creation: the surface keeps it,
  // and the geometry takes it while the surface is current.
  static void RecordSurfaceSize(EGLDisplay liveDisplay, u64 recordedSurface, i32 width, i32 height);

  static EGLContext GetLiveContext(EGLDisplay liveDisplay, u64 recordedContext);
  static void SetContext(EGLDisplay liveDisplay, u64 recordedContext, EGLContext liveContext);
  static void RemoveContext(EGLDisplay liveDisplay, u64 recordedContext);

  // Forgets every surface (with its sizes), context and config of the
  // display: after eglTerminate the live library hands out new configs, and
  // an old one is EGL_BAD_CONFIG. The display's own mapping stays.
  static void RemoveDisplayObjects(EGLDisplay liveDisplay);

  // The config cache of the config matching (egl_config.h); false when the
  // pair was never matched.
  static bool FindConfig(EGLDisplay liveDisplay, u64 recordedConfig, EGLConfig* liveConfig);
  static void SetConfig(EGLDisplay liveDisplay, u64 recordedConfig, EGLConfig liveConfig);

  // Tests: forget every mapping and the geometry.
  static void ResetForTesting();
  // Tests: number of recorded handles mapped on a display.
  static i32 SurfaceCount(EGLDisplay liveDisplay);
  static i32 ContextCount(EGLDisplay liveDisplay);
  static i32 ConfigCount(EGLDisplay liveDisplay);
};

// A recorded handle as a map key: the recorded 32 bits, high word 0.
inline u64 RecordedKey(u64 recordedValue) { return recordedValue & 0xffffffffu; }

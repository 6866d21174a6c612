#pragma once
// The EGL play dispatcher: replays one recorded EGL call (1001-1034) on the
// live library, mapping recorded displays, configs, surfaces and contexts to
// live ones through EglObjectMaps and the config matching. Its play policy
// is kEglFamilyPlay (trace/call_families.h).
#include "base/types.h"

// 1 once a live display has been initialised (eglInitialize, eglCreateContext,
// eglCreateWindowSurface, or the EGL state restore); 0 after eglTerminate.
// The ES 2.0 and ES 3.0 calls are refused while it is 0.
extern u8 EglContextReady;

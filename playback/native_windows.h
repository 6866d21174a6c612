#pragma once
// Live windows and native displays behind the handles a trace recorded. One
// live window per recorded window handle, created on first use at the
// recorded size; one live native display per recorded display. Live handles
// are held at native width: an X window id or a display pointer is never
// squeezed into 32 bits.
#include <cstdint>

#include "base/types.h"
#include "base/keyed_table.h"
#include "playback/playback_messages.h"

struct SEglNativeWindowDesc;   // calls/: recorded window handle, width, height
struct SEglNativeWindowDesc6;  // record version 6: width and height come first

// The player's way to the windowing service, in slot order.
struct WindowSystemCallbacks {
  uintptr_t (*openDisplay)();                                      // native display
  uintptr_t (*createWindow)(i32 width, i32 height, const char* title);  // 0 on failure
  void (*destroyWindow)(uintptr_t window);
  u32 (*processEvents)(uintptr_t window, u32 value);
};

// Recorded handle (widened to 64 bits without sign) -> live handle. A failed
// creation is cached as 0 so it is not retried.
struct NativeWindowCache {
  TKeyedTable<SKeyedNodeLive> windows;
  TKeyedTable<SKeyedNodeLive> displays;
};
// The process-wide tables (tests inspect and empty them).
NativeWindowCache& GetNativeWindowCache();

void InitWindowSystemCallbacks(WindowSystemCallbacks* callbacks);

// Longest side of a created window. Mesa's llvmpipe renders up to 16384 and
// crashes drawing into a 32767 x 32767 window; a window is made before any
// context that could be asked GL_MAX_VIEWPORT_DIMS exists. A capped window
// reads as a live size other than the recorded one, which the viewport
// rescale already follows.
inline constexpr i32 kMostWindowSide = 16384;

// The live window for the description's recorded handle, else a new one of the
// recorded width and height (each at most kMostWindowSide, said once) titled
// "QuorvanePlayback"; 0 when creation failed.
// The native display is accepted for callers that have one; windows are all
// made on the windowing service's one context.
uintptr_t GetOrCreateNativeWindow(WindowSystemCallbacks* callbacks, const SEglNativeWindowDesc* desc,
                                  uintptr_t nativeDisplay = 0);
uintptr_t GetOrCreateNativeWindow(WindowSystemCallbacks* callbacks, const SEglNativeWindowDesc6* desc,
                                  uintptr_t nativeDisplay = 0);
uintptr_t GetOrCreateNativeWindow(WindowSystemCallbacks* callbacks, u64 recordedWindow, i32 width,
                                  i32 height);

// The live native display cached for the recorded one, else the open-display
// callback's result, cached.
uintptr_t GetOrCreateNativeDisplay(WindowSystemCallbacks* callbacks, u64 recordedDisplay);

// The process-events callback for every cached window with 0, then once for
// window 0; always 1.
u32 PumpWindowEvents(WindowSystemCallbacks* callbacks);

// The implementations InitWindowSystemCallbacks installs.
uintptr_t OnOpenDisplay();
uintptr_t OnCreateWindow(i32 width, i32 height, const char* title);
void OnDestroyWindow(uintptr_t window);
u32 OnProcessEvents(uintptr_t window, u32 value);

/*
 * Maps window and display handles recorded in a trace to live ones, creating each on its first
 * lookup through a table of callbacks. A lookup searches the process-wide cache, calls the
 * callback on a miss and stores the result, zero included. The callbacks defined at the end talk
 * to the windowing service and share one context. That context is created by the open-display
 * callback, so a display lookup has to come before the first window is made.
 */
#include "playback/native_windows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/log.h"
#include "calls/egl_value_types.h"
#include "platform/ostrel/ostrel.h"

namespace {

// Usage bits the service is asked for on every window.
constexpr int kWindowUsage = 0x26;
constexpr int kWindowBuffers = 2;

// Created by the first display lookup; windows need it, and it is kept for
// the life of the process.
ostrel_context_t g_windowContext = nullptr;

}  // namespace

// The function-local static is built on the first call, so no other static initializer can reach
// the tables too early.
NativeWindowCache& GetNativeWindowCache() {
  static NativeWindowCache cache;
  return cache;
}

void InitWindowSystemCallbacks(WindowSystemCallbacks* callbacks) {
  callbacks->openDisplay = OnOpenDisplay;
  callbacks->createWindow = OnCreateWindow;
  callbacks->destroyWindow = OnDestroyWindow;
  callbacks->processEvents = OnProcessEvents;
}

uintptr_t GetOrCreateNativeWindow(WindowSystemCallbacks* callbacks, u64 recordedWindow, i32 width,
                                  i32 height) {
  auto& windows = GetNativeWindowCache().windows;
  // Find returns a pointer, which tells a cached 0 (an earlier failure) from a handle not seen
  // yet.
  if (const uintptr_t* live = windows.Find(recordedWindow)) return *live;
  // Returns before anything is cached, so a later call with a usable callback can still create the
  // window.
  if (callbacks == nullptr || callbacks->createWindow == nullptr) return 0;
  // Only the upper bound is enforced, per side: 20000 x 600 becomes 16384 x 600, while a zero or
  // negative side passes through to the callback unchanged.
  if (width > kMostWindowSide || height > kMostWindowSide) {
    const i32 cappedWidth = std::min(width, kMostWindowSide), cappedHeight = std::min(height, kMostWindowSide);
    static bool said = false;
    if (!said) qv::LogMessage(qv::window_text::kWindowCapped, width, height, cappedWidth, cappedHeight);
    said = true;
    width = cappedWidth;
    height = cappedHeight;
  }
  const uintptr_t window = callbacks->createWindow(width, height, qv::window_text::kWindowTitle);
  // Cached also when 0, so a failed creation is not retried.
  windows.FindOrInsert(recordedWindow) = window;
  return window;
}

// Recorded sizes are u32; one above INT32_MAX reads as negative and so skips
// the size property, like any other size that is not positive.
uintptr_t GetOrCreateNativeWindow(WindowSystemCallbacks* callbacks, const SEglNativeWindowDesc* desc,
                                  uintptr_t nativeDisplay) {
  if (desc == nullptr) return 0;
  return GetOrCreateNativeWindow(callbacks, static_cast<u64>(desc->handle.value), static_cast<i32>(desc->width),
                                 static_cast<i32>(desc->height));
}

uintptr_t GetOrCreateNativeWindow(WindowSystemCallbacks* callbacks, const SEglNativeWindowDesc6* desc,
                                  uintptr_t nativeDisplay) {
  if (desc == nullptr) return 0;
  return GetOrCreateNativeWindow(callbacks, static_cast<u64>(desc->handle.value),
                                 static_cast<i32>(desc->Width()), static_cast<i32>(desc->Height()));
}

uintptr_t GetOrCreateNativeDisplay(WindowSystemCallbacks* callbacks, u64 recordedDisplay) {
  auto& displays = GetNativeWindowCache().displays;
  if (const uintptr_t* live = displays.Find(recordedDisplay)) return *live;
  if (callbacks == nullptr || callbacks->openDisplay == nullptr) return 0;
  const uintptr_t display = callbacks->openDisplay();
  // OnOpenDisplay returns 0 even on success, so 0 is an ordinary cached value here. Once stored,
  // this recorded display never triggers the callback again.
  displays.FindOrInsert(recordedDisplay) = display;
  return display;
}

u32 PumpWindowEvents(WindowSystemCallbacks* callbacks) {
  if (callbacks == nullptr || callbacks->processEvents == nullptr) return 1;
  // Windows whose creation failed are still in the table, so the callback can receive 0 here too.
  for (const SKeyedNodeLive* node : GetNativeWindowCache().windows) callbacks->processEvents(node->value, 0);
  callbacks->processEvents(0, 0);
  return 1;
}

uintptr_t OnOpenDisplay() {
  // The context is created once and shared. After a failure it stays null, and the next call, made
  // for a recorded display not cached yet, tries again.
  if (g_windowContext == nullptr && ostrel_create_context(&g_windowContext, 0) != 0) {
    std::perror(qv::window_text::kCreateContext);
    g_windowContext = nullptr;
  }
  // Every recorded display becomes EGL_DEFAULT_DISPLAY.
  return 0;
}

uintptr_t OnCreateWindow(i32 width, i32 height, const char* title) {
  ostrel_window_t window = 0;
  if (ostrel_create_window(&window, g_windowContext) != 0) {
    std::perror(qv::window_text::kCreateWindow);
    return 0;
  }
  if (title != nullptr) {
    // The property call takes an int length, so a longer title is cut at INT32_MAX.
    const size_t length = std::strlen(title);
    ostrel_set_window_property_cv(window, OSTREL_PROPERTY_ID_STRING,
                                  length > 0x7fffffff ? 0x7fffffff : static_cast<int>(length), title);
  }
  bool ok = true;
  if (width > 0 && height > 0) {
    const int size[2] = {width, height};
    if (ostrel_set_window_property_iv(window, OSTREL_PROPERTY_SIZE, size) != 0) {
      std::perror(qv::window_text::kSetSize);
      ok = false;
    }
  }
  // Each step runs only if the previous ones succeeded; buffers come last, after size and usage
  // are set.
  if (ok) {
    const int usage[1] = {kWindowUsage};
    if (ostrel_set_window_property_iv(window, OSTREL_PROPERTY_USAGE, usage) != 0) {
      std::perror(qv::window_text::kSetUsage);
      ok = false;
    }
  }
  if (ok && ostrel_create_window_buffers(window, kWindowBuffers) != 0) {
    std::perror(qv::window_text::kCreateBuffers);
    ok = false;
  }
  if (!ok) {
    // Never hand EGL a window that is half set up or gone.
    ostrel_destroy_window(window);
    return 0;
  }
  return window;
}

// Leaves the cache alone: an entry holding this handle would still be returned by later lookups.
void OnDestroyWindow(uintptr_t window) {
  if (window != 0) ostrel_destroy_window(window);
}

u32 OnProcessEvents(uintptr_t window, u32 value) { return 1; }

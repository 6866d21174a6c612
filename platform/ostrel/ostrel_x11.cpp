#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ostrel/ostrel.h"

struct ostrel_context {
  Display* display = nullptr;
  struct Entry {
    Window id;
    int usage;
  };
  std::vector<Entry> windows;
};

namespace {

constexpr unsigned kDefaultWidth = 640;
constexpr unsigned kDefaultHeight = 480;
// X carries sizes in 16 bits: a larger value wraps, 0 is BadValue.
constexpr int kMaxSize = 32767;
constexpr size_t kMaxTitle = 255;
constexpr int kMaxBuffers = 8;

// Kept while windows live: closing the connection would destroy them under
// EGL's feet, so it stays open for the process.
ostrel_context* g_context = nullptr;
XErrorHandler g_previousHandler = nullptr;
unsigned char g_lastError = 0;

// Xlib's default handler exits the process; errors on our connection are
// recorded instead and turned into a failed result after the sync.
int OnXError(Display* display, XErrorEvent* event) {
  if (g_context != nullptr && display == g_context->display) {
    if (g_lastError == 0) g_lastError = event->error_code;
    return 0;
  }
  return g_previousHandler != nullptr ? g_previousHandler(display, event) : 0;
}

int Fail(int error) {
  errno = error;
  return -1;
}

// Waits until the server has handled every request so far; a failure of any
// of them is reported here, not later on some other call.
int SyncAndCheck() {
  XSync(g_context->display, False);
  const unsigned char code = g_lastError;
  g_lastError = 0;
  if (code == 0) return 0;
  return Fail(code == BadAlloc ? ENOMEM : EINVAL);
}

ostrel_context::Entry* FindWindow(ostrel_window_t window) {
  if (g_context == nullptr || window == 0) return nullptr;
  auto& list = g_context->windows;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& w) { return w.id == window; });
  return it == list.end() ? nullptr : &*it;
}

}  // namespace

int ostrel_create_context(ostrel_context_t* context, int flags) {
  if (context == nullptr || flags != 0) return Fail(EINVAL);
  if (g_context == nullptr) {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || name[0] == '\0') return Fail(EDESTADDRREQ);
    Display* display = XOpenDisplay(name);
    if (display == nullptr) return Fail(ECONNREFUSED);
    g_context = new ostrel_context;
    g_context->display = display;
    g_previousHandler = XSetErrorHandler(OnXError);
  }
  *context = g_context;
  return 0;
}

int ostrel_create_window(ostrel_window_t* window, ostrel_context_t context) {
  if (window == nullptr || context == nullptr || context != g_context) return Fail(EINVAL);
  Display* display = context->display;
  const int screen = DefaultScreen(display);
  g_lastError = 0;
  const Window id = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, kDefaultWidth,
                                        kDefaultHeight, 0, BlackPixel(display, screen),
                                        BlackPixel(display, screen));
  // The id is allocated by the client: only the server's answer says the
  // window exists, and Mesa crashes on an id that does not.
  if (id == 0) return Fail(ENOMEM);
  if (SyncAndCheck() != 0) return -1;
  context->windows.push_back({id, 0});
  *window = id;
  return 0;
}

int ostrel_set_window_property_cv(ostrel_window_t window, int property, int length, const char* text) {
  if (FindWindow(window) == nullptr) return Fail(EINVAL);
  if (property != OSTREL_PROPERTY_ID_STRING || length < 0 || (text == nullptr && length > 0)) {
    return Fail(EINVAL);
  }
  // The text need not be terminated within length; copy at most that much.
  const size_t limit = std::min(static_cast<size_t>(length), kMaxTitle);
  const std::string title(text != nullptr ? text : "", text != nullptr ? strnlen(text, limit) : 0);
  g_lastError = 0;
  XStoreName(g_context->display, window, title.c_str());
  return SyncAndCheck();
}

int ostrel_set_window_property_iv(ostrel_window_t window, int property, const int* values) {
  auto* entry = FindWindow(window);
  if (entry == nullptr || values == nullptr) return Fail(EINVAL);
  switch (property) {
    case OSTREL_PROPERTY_SIZE: {
      const int width = values[0];
      const int height = values[1];
      if (width < 1 || width > kMaxSize || height < 1 || height > kMaxSize) return Fail(EINVAL);
      g_lastError = 0;
      XResizeWindow(g_context->display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
      return SyncAndCheck();
    }
    case OSTREL_PROPERTY_USAGE:
      // Nothing on X corresponds to it; EGL decides how the window is drawn.
      entry->usage = values[0];
      return 0;
    default:
      return Fail(EINVAL);
  }
}

int ostrel_create_window_buffers(ostrel_window_t window, int count) {
  if (FindWindow(window) == nullptr || count < 1 || count > kMaxBuffers) return Fail(EINVAL);
  // The buffers themselves belong to EGL's surface; the window only has to
  // be shown.
  g_lastError = 0;
  XMapWindow(g_context->display, window);
  return SyncAndCheck();
}

int ostrel_destroy_window(ostrel_window_t window) {
  if (FindWindow(window) == nullptr) return Fail(EINVAL);
  auto& list = g_context->windows;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& w) { return w.id == window; }),
             list.end());
  g_lastError = 0;
  XDestroyWindow(g_context->display, window);
  return SyncAndCheck();
}

/*
 * Checks how recorded window and display handles are turned into live ones, first against a fake
 * windowing service and then against the real one on X11. A lookup goes through a process-wide
 * table: a new recorded handle makes the table call the service through its callbacks, and a known
 * one returns the stored result. The fake tests look at what reaches the callbacks, while the X11
 * tests inspect the windows over a second connection to the server. Since the tables outlive a
 * test, the fixtures clear them first. The X11 tests are skipped without a display, and a final
 * death test covers the missing server in a fresh process.
 */
#include "playback/native_windows.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calls/egl_value_types.h"
#include "platform/ostrel/ostrel.h"

// Last: Xlib's macros (None, Bool, Status) clash with the headers above.
#include <EGL/egl.h>
#include <X11/Xlib.h>

namespace {

// Callbacks that record what the tables ask of the windowing service and
// hand out live handles above 4 GiB, so a squeezed handle shows.
struct FakeService {
  struct Create {
    i32 width;
    i32 height;
    std::string title;
  };
  std::vector<Create> creates;
  std::vector<uintptr_t> pumped;
  int opens = 0;
  // Makes createWindow return 0; the attempt is still noted in creates.
  bool failCreate = false;
};
// The callbacks capture nothing, so they reach the running test's fake through this pointer. It is
// set only between SetUp and TearDown.
FakeService* g_fake = nullptr;
// The lower 32 bits are zero, so a handle cut to 32 bits loses this whole base and fails the
// comparison.
constexpr uintptr_t kLiveBase = static_cast<uintptr_t>(0x00000001'00000000ull);

WindowSystemCallbacks FakeCallbacks() {
  WindowSystemCallbacks cb{};
  // Displays count up from base + 0x100 and windows from base + 1, so in these small tests one
  // cannot pass for the other.
  cb.openDisplay = [] { return kLiveBase + 0x100 + static_cast<uintptr_t>(g_fake->opens++); };
  cb.createWindow = [](i32 w, i32 h, const char* title) -> uintptr_t {
    g_fake->creates.push_back({w, h, title != nullptr ? title : ""});
    // The request has already been added, so the first window is base + 1.
    return g_fake->failCreate ? 0 : kLiveBase + g_fake->creates.size();
  };
  cb.destroyWindow = [](uintptr_t) {};
  cb.processEvents = [](uintptr_t window, u32) -> u32 {
    g_fake->pumped.push_back(window);
    return 1;
  };
  return cb;
}

class NativeWindowTables : public testing::Test {
 protected:
  void SetUp() override {
    // The table is shared by the whole process; an entry left by another test would answer for the
    // same recorded handle without calling the fake.
    GetNativeWindowCache().windows.Clear();
    GetNativeWindowCache().displays.Clear();
    g_fake = &fake;
    callbacks = FakeCallbacks();
  }
  void TearDown() override { g_fake = nullptr; }

  SEglNativeWindowDesc Desc(u64 handle, u32 width, u32 height) {
    SEglNativeWindowDesc desc;
    // The cast follows the type of the field, so the helper does not depend on its width.
    desc.handle.value = static_cast<decltype(desc.handle.value)>(handle);
    desc.width = width;
    desc.height = height;
    return desc;
  }

  FakeService fake;
  WindowSystemCallbacks callbacks{};
};

TEST_F(NativeWindowTables, SameRecordedHandleSharesOneWindow) {
  const auto a = Desc(7, 320, 200);
  const auto b = Desc(9, 640, 480);
  const uintptr_t first = GetOrCreateNativeWindow(&callbacks, &a);
  EXPECT_EQ(GetOrCreateNativeWindow(&callbacks, &a), first);
  const uintptr_t second = GetOrCreateNativeWindow(&callbacks, &b);
  EXPECT_EQ(first, kLiveBase + 1);  // the live handle comes back whole
  EXPECT_EQ(second, kLiveBase + 2);
  ASSERT_EQ(fake.creates.size(), 2u);
  EXPECT_EQ(fake.creates[0].width, 320);
  EXPECT_EQ(fake.creates[0].height, 200);
  EXPECT_EQ(fake.creates[0].title, "QuorvanePlayback");

  // Each of the three callback calls returns 1, yet the result is 1, so the answers are not added
  // up. The last call passes 0, after the cached windows in order of creation.
  EXPECT_EQ(PumpWindowEvents(&callbacks), 1u);
  EXPECT_EQ(fake.pumped, (std::vector<uintptr_t>{first, second, 0}));
}

TEST_F(NativeWindowTables, FailedCreationIsCachedAsZero) {
  fake.failCreate = true;
  const auto a = Desc(7, 100, 100);
  EXPECT_EQ(GetOrCreateNativeWindow(&callbacks, &a), 0u);
  // The service would succeed now, but the failure is stored under handle 7 like any other result.
  // The single entry in creates shows that it was not asked again.
  fake.failCreate = false;
  EXPECT_EQ(GetOrCreateNativeWindow(&callbacks, &a), 0u);
  EXPECT_EQ(fake.creates.size(), 1u);
}

TEST_F(NativeWindowTables, RecordedSizesReachTheServiceAsSigned) {
  // A u32 width above INT32_MAX arrives negative, so the size is skipped.
  const auto wide = Desc(1, 0x80000000u, 10);
  GetOrCreateNativeWindow(&callbacks, &wide);
  ASSERT_EQ(fake.creates.size(), 1u);
  EXPECT_LT(fake.creates[0].width, 0);

  // The longer form of the descriptor carries its size in the first two fields, width before
  // height.
  SEglNativeWindowDesc6 six;
  six.handle.value = 2;
  six.fields[0] = 50;
  six.fields[1] = 60;
  GetOrCreateNativeWindow(&callbacks, &six);
  ASSERT_EQ(fake.creates.size(), 2u);
  EXPECT_EQ(fake.creates[1].width, 50);
  EXPECT_EQ(fake.creates[1].height, 60);
}

TEST_F(NativeWindowTables, SidesBeyondWhatTheLibraryRendersAreCappedAndSaidOnce) {
  testing::internal::CaptureStdout();
  // The three requests cover both sides too large, one side too large with the other left alone,
  // and a side exactly at the limit, which passes unchanged. Only the first prints a message, so
  // 20000 must not appear.
  GetOrCreateNativeWindow(&callbacks, 1, 32767, 32767);
  GetOrCreateNativeWindow(&callbacks, 2, 20000, 300);
  GetOrCreateNativeWindow(&callbacks, 3, kMostWindowSide, 200);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(fake.creates.size(), 3u);
  EXPECT_EQ(fake.creates[0].width, kMostWindowSide);
  EXPECT_EQ(fake.creates[0].height, kMostWindowSide);
  EXPECT_EQ(fake.creates[1].width, kMostWindowSide);
  EXPECT_EQ(fake.creates[1].height, 300);
  EXPECT_EQ(fake.creates[2].width, kMostWindowSide);
  EXPECT_NE(out.find("Window of 32767 x 32767 is larger than the library renders; created at 16384 x 16384"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("20000"), std::string::npos) << "said once: " << out;
}

TEST_F(NativeWindowTables, RecordedKeysKeepAllBits) {
  // The two keys share their lower 32 bits, so a table that kept only those would return the same
  // window for both.
  EXPECT_NE(GetOrCreateNativeWindow(&callbacks, 0x00000000'00000007ull, 1, 1),
            GetOrCreateNativeWindow(&callbacks, 0x00000001'00000007ull, 1, 1));
  const uintptr_t d1 = GetOrCreateNativeDisplay(&callbacks, 0x00000000'00000001ull);
  const uintptr_t d2 = GetOrCreateNativeDisplay(&callbacks, 0x00000001'00000001ull);
  EXPECT_NE(d1, d2);
  EXPECT_EQ(GetOrCreateNativeDisplay(&callbacks, 0x00000000'00000001ull), d1);
  EXPECT_EQ(d1, kLiveBase + 0x100);
  // Three lookups but two opens: the repeated first key was answered from the table.
  EXPECT_EQ(fake.opens, 2);
}

// ---- The real service on X (Xvfb under scripts/test.sh) ----

class X11Windows : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* name = getenv("DISPLAY");
    // A connection of the tests' own, separate from the service's, so it sees only what has really
    // reached the server.
    if (name != nullptr && name[0] != '\0') s_x = XOpenDisplay(name);
    if (s_x != nullptr) {
      // Other test processes share the server and destroy their windows at
      // any time; a lookup that meets one must not end this process. The
      // service chains to this handler for connections other than its own.
      XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
      InitWindowSystemCallbacks(&s_callbacks);
      GetOrCreateNativeDisplay(&s_callbacks, 1);  // creates the service context
    }
  }
  static void TearDownTestSuite() {
    if (s_x != nullptr) XCloseDisplay(s_x);
    s_x = nullptr;
  }
  void SetUp() override {
    // Skipping in SetUp also keeps the test body from running, so the tests below can use s_x
    // without checking it.
    if (s_x == nullptr) GTEST_SKIP() << "no X display";
    GetNativeWindowCache().windows.Clear();
  }

  // Whether any top-level window carries this title.
  static bool TitledWindowExists(const std::string& wanted) {
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    bool found = false;
    // Looks only at direct children of the root, so it relies on no window manager putting windows
    // into frames, as under a bare Xvfb.
    XQueryTree(s_x, DefaultRootWindow(s_x), &root, &parent, &children, &n);
    for (unsigned i = 0; i < n && !found; ++i) {
      char* title = nullptr;
      // A window of another process may vanish after the list was read. The call then returns 0
      // and the search moves on.
      if (XFetchName(s_x, children[i], &title) != 0 && title != nullptr) {
        found = wanted == title;
        XFree(title);
      }
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  static Display* s_x;
  static WindowSystemCallbacks s_callbacks;
};
Display* X11Windows::s_x = nullptr;
WindowSystemCallbacks X11Windows::s_callbacks{};

// The service answers 0 whatever was recorded, and as a native display 0 is EGL_DEFAULT_DISPLAY.
TEST_F(X11Windows, EveryDisplayIsTheDefaultDisplay) {
  EXPECT_EQ(GetOrCreateNativeDisplay(&s_callbacks, 0x1234), 0u);
  EXPECT_EQ(GetOrCreateNativeDisplay(&s_callbacks, 0x00000001'00000000ull), 0u);
}

TEST_F(X11Windows, WindowsGetTheirSizeOrTheDefault) {
  struct Case {
    i32 width, height;
    bool created;
    int expectWidth, expectHeight;
  };
  // If either side is zero or negative, the whole size falls back to 640 x 480, so 0 x 300 does
  // not keep its 300. A side of 32768 or more is refused instead, even when the other side is
  // fine.
  const Case cases[] = {
      {320, 200, true, 320, 200},   {1, 1, true, 1, 1},          {0, 0, true, 640, 480},
      {0, 300, true, 640, 480},     {-5, 100, true, 640, 480},   {40000, 10, false, 0, 0},
      {10, 70000, false, 0, 0},     {32768, 32768, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    // A title of its own, to look for the window after a refusal.
    const std::string title = "qv-size-" + std::to_string(getpid()) + "-" + std::to_string(c.width) + "x" +
                              std::to_string(c.height);
    testing::internal::CaptureStderr();
    // Called directly and not through the table, which would cap large sides before the service
    // could refuse them.
    const uintptr_t window = OnCreateWindow(c.width, c.height, title.c_str());
    const std::string err = testing::internal::GetCapturedStderr();
    if (!c.created) {
      EXPECT_EQ(window, 0u);
      EXPECT_NE(err.find("ostrel_set_window_property_iv(OSTREL_PROPERTY_SIZE): Invalid argument"),
                std::string::npos)
          << err;
      // The refused window was destroyed, not left behind.
      EXPECT_FALSE(TitledWindowExists(title));
      continue;
    }
    ASSERT_NE(window, 0u) << err;
    XWindowAttributes attrs{};
    // Asked over the second connection, so this succeeds only if the service's requests have
    // reached the server by the time it returns.
    ASSERT_NE(XGetWindowAttributes(s_x, window, &attrs), 0);
    EXPECT_EQ(attrs.width, c.expectWidth);
    EXPECT_EQ(attrs.height, c.expectHeight);
    EXPECT_EQ(attrs.map_state, IsViewable);
    EXPECT_TRUE(TitledWindowExists(title));
    OnDestroyWindow(window);
    EXPECT_FALSE(TitledWindowExists(title));
  }
}

TEST_F(X11Windows, SameRecordedHandleMakesOneXWindow) {
  // Static because the callback below captures nothing and still has to count.
  static int creates = 0;
  WindowSystemCallbacks counting = s_callbacks;
  counting.createWindow = [](i32 w, i32 h, const char* title) {
    ++creates;
    return OnCreateWindow(w, h, title);
  };
  const uintptr_t w = GetOrCreateNativeWindow(&counting, 0x51, 0, 0);
  ASSERT_NE(w, 0u);
  // The size plays no part in the lookup: the recorded handle alone decides, so 100 x 100 is
  // ignored.
  EXPECT_EQ(GetOrCreateNativeWindow(&counting, 0x51, 100, 100), w);
  const uintptr_t other = GetOrCreateNativeWindow(&counting, 0x52, 0, 0);
  EXPECT_NE(other, 0u);
  EXPECT_NE(other, w);
  EXPECT_EQ(creates, 2);
  char* title = nullptr;
  ASSERT_NE(XFetchName(s_x, w, &title), 0);
  EXPECT_STREQ(title, "QuorvanePlayback");
  XFree(title);
}

TEST_F(X11Windows, TitleIsABoundedCopy) {
  ostrel_window_t w = 0;
  ostrel_context_t context = nullptr;
  ASSERT_EQ(ostrel_create_context(&context, 0), 0);
  ASSERT_EQ(ostrel_create_window(&w, context), 0);
  struct Case {
    int length;
    const char* text;
    int result;
    const char* title;  // null: unchanged from the row before
  };
  const char unterminated[4] = {'A', 'B', 'C', 'D'};
  // The length is an upper bound: 3 cuts "ABCDEF" to "ABC", while 1000 stops at the end of
  // "short". A negative length or null text is refused with EINVAL.
  const Case cases[] = {
      {3, "ABCDEF", 0, "ABC"},
      {1000, "short", 0, "short"},
      {4, unterminated, 0, "ABCD"},  // not read past length
      {0, "", 0, ""},
      {-1, "x", -1, nullptr},
      {5, nullptr, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    errno = 0;
    EXPECT_EQ(ostrel_set_window_property_cv(w, OSTREL_PROPERTY_ID_STRING, c.length, c.text), c.result);
    if (c.result != 0) {
      EXPECT_EQ(errno, EINVAL);
      continue;
    }
    char* title = nullptr;
    XFetchName(s_x, w, &title);
    // Xlib may give no string at all for an empty title, so null is compared as "".
    EXPECT_STREQ(title != nullptr ? title : "", c.title);
    if (title != nullptr) XFree(title);
  }
  EXPECT_EQ(ostrel_set_window_property_cv(w, 21, 1, "x"), -1);
  EXPECT_EQ(ostrel_destroy_window(w), 0);
}

TEST_F(X11Windows, DeadOrForeignWindowIdsFailWithoutXErrors) {
  ostrel_context_t context = nullptr;
  ASSERT_EQ(ostrel_create_context(&context, 0), 0);
  ostrel_window_t w = 0;
  ASSERT_EQ(ostrel_create_window(&w, context), 0);
  ASSERT_EQ(ostrel_destroy_window(w), 0);
  const int size[2] = {10, 10};
  const int usage[1] = {0x26};
  // One id that existed and was destroyed, one this test never received, and zero. The calls below
  // must all answer -1 for them.
  for (ostrel_window_t id : {w, static_cast<ostrel_window_t>(0x7ffffff0), static_cast<ostrel_window_t>(0)}) {
    SCOPED_TRACE(id);
    errno = 0;
    EXPECT_EQ(ostrel_set_window_property_iv(id, OSTREL_PROPERTY_SIZE, size), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(ostrel_set_window_property_iv(id, OSTREL_PROPERTY_USAGE, usage), -1);
    EXPECT_EQ(ostrel_set_window_property_cv(id, OSTREL_PROPERTY_ID_STRING, 1, "x"), -1);
    EXPECT_EQ(ostrel_create_window_buffers(id, 2), -1);
    EXPECT_EQ(ostrel_destroy_window(id), -1);
  }
  ostrel_window_t none = 0;
  EXPECT_EQ(ostrel_create_window(&none, nullptr), -1);
  EXPECT_EQ(none, 0u);
  EXPECT_EQ(ostrel_create_context(&context, 1), -1);  // flags must be 0
}

// Mesa's EGL takes the window as its native window: the point of the layer.
TEST_F(X11Windows, MesaCreatesAWindowSurfaceOnIt) {
  // The native display passed below is 0, which tells Mesa nothing about the platform, so it is
  // named here.
  setenv("EGL_PLATFORM", "x11", 1);
  void* egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
  if (egl == nullptr) GTEST_SKIP() << "no libEGL.so.1";
// The signature comes from the EGL header and the function from the opened library. The trailing
// underscore keeps the local variable from hiding the declared function of the same name.
#define QV_EGL(name) auto name##_ = reinterpret_cast<decltype(&::name)>(dlsym(egl, #name))
  QV_EGL(eglGetDisplay);
  QV_EGL(eglInitialize);
  QV_EGL(eglChooseConfig);
  QV_EGL(eglCreateWindowSurface);
  QV_EGL(eglDestroySurface);
  QV_EGL(eglGetError);
#undef QV_EGL
  ASSERT_NE(eglGetDisplay_, nullptr);
  const uintptr_t nativeDisplay = GetOrCreateNativeDisplay(&s_callbacks, 0x99);
  EGLDisplay dpy = eglGetDisplay_(reinterpret_cast<EGLNativeDisplayType>(nativeDisplay));
  ASSERT_NE(dpy, EGL_NO_DISPLAY);
  ASSERT_TRUE(eglInitialize_(dpy, nullptr, nullptr));
  const EGLint attrs[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RED_SIZE,  8, EGL_GREEN_SIZE, 8,
                          EGL_BLUE_SIZE,    8,              EGL_ALPHA_SIZE, 8, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint n = 0;
  ASSERT_TRUE(eglChooseConfig_(dpy, attrs, &config, 1, &n));
  ASSERT_EQ(n, 1);

  const uintptr_t window = GetOrCreateNativeWindow(&s_callbacks, 0x77, 200, 100);
  ASSERT_NE(window, 0u);
  EGLSurface surface = eglCreateWindowSurface_(dpy, config, static_cast<EGLNativeWindowType>(window), nullptr);
  // The streamed part is evaluated only when the check fails, so eglGetError is not called after a
  // success.
  EXPECT_NE(surface, EGL_NO_SURFACE) << std::hex << eglGetError_();
  if (surface != EGL_NO_SURFACE) eglDestroySurface_(dpy, surface);
  // Not terminated: Mesa unloads its driver on eglTerminate and leaves an
  // allocation behind that LeakSanitizer then reports from an unknown module.
}

// Without an X server the context fails with a reported errno, and windows
// then fail cleanly instead of reaching EGL.
TEST(X11WindowsNoServer, CreationFailsWithReportedErrno) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, no context yet
  // A display number nobody serves.
  int free = 4242;
  while (access(("/tmp/.X11-unix/X" + std::to_string(free)).c_str(), F_OK) == 0) ++free;
  const std::string unserved = ":" + std::to_string(free);
  struct Case {
    const char* display;  // null: unset
    const char* message;
  };
  // An unset DISPLAY and a server that does not answer must be told apart by their error text.
  const Case cases[] = {
      {nullptr, "ostrel_create_context: Destination address required"},
      {unserved.c_str(), "ostrel_create_context: Connection refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display != nullptr ? c.display : "unset");
    // Exit code 0 requires both handles to be 0. The pattern also wants the messages in order: the
    // context fails first, then the window request still reaches the service and is refused for
    // lack of one.
    EXPECT_EXIT(
        {
          if (c.display != nullptr) {
            setenv("DISPLAY", c.display, 1);
          } else {
            unsetenv("DISPLAY");
          }
          WindowSystemCallbacks cb{};
          InitWindowSystemCallbacks(&cb);
          const uintptr_t display = GetOrCreateNativeDisplay(&cb, 1);
          const uintptr_t window = GetOrCreateNativeWindow(&cb, 1, 100, 100);
          exit(display == 0 && window == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), std::string(c.message) + ".*ostrel_create_window: Invalid argument");
  }
}

}  // namespace

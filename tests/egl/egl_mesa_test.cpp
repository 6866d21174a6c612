// Replays written EGL traces on the machine's Mesa under X (Xvfb in the test
// script): the recorded bring-up opens a live window, every frame's swap is
// replayed, and what Mesa refuses is reported as a failed call.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "egl/egl_dispatch.h"
#include "egl/egl_host.h"
#include "egl/egl_object_maps.h"
#include "egl/egl_window_trace.h"
#include "playback/native_windows.h"
#include "playback/playback.h"
#include "support/egl_records.h"
#include "support/played_trace.h"
#include "support/trace_writer.h"
#include "support/process_state.h"

namespace qv::test {
namespace {

class EglOnMesa : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Mesa unloads its driver on eglTerminate, and LeakSanitizer then blames
    // the driver's last allocations on an unknown module: keep it loaded.
    for (const char* driver : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "swrast_dri.so"}) {
      if (dlopen(driver, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL) != nullptr) break;
    }
  }

  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') GTEST_SKIP() << "no X display";
    setenv("EGL_PLATFORM", "x11", 1);
    ResetPlayerProcessState();
    m_writer.Header().typeSizes = DefaultTypeSizes();
  }

  TraceWriter& Add(const SEglRecord& record) { return m_writer.Record(record.id, record.payload); }

  void BringUp(u32 surface = kSurface, u32 context = kContext) { AddBringUp(m_writer, m_egl, surface, context); }

  // Frames ending in eglSwapBuffers. frameBody adds the frame's own calls
  // before its swap: the ES 2.0 replay tests give each frame a clear colour
  // there and check it with the frame capture.
  void Frames(u32 count, u32 surface = kSurface) { AddFrames(m_writer, m_egl, count, m_frameBody, surface); }

  // Writes, loads and plays the trace; the console output.
  std::string Play() { return PlayWrittenTrace(m_writer, "egl_mesa.qvt"); }

  static std::pair<i32, i32> LiveSize() {
    i32 lw = -1, lh = -1, rw = -1, rh = -1;
    EGLDisplay d = EGL_NO_DISPLAY;
    SyncWindowGeometry(lw, lh, rw, rh, d);
    return {lw, lh};
  }

  TraceWriter m_writer;
  EglRecordBuilder m_egl{kCurrentVersion, DefaultTypeSizes()};
  FrameBody m_frameBody;
};

TEST_F(EglOnMesa, BringUpOpensAWindowAndEverySwapIsReplayed) {
  BringUp();
  Frames(4);
  const std::string out = Play();
  EXPECT_EQ(CountOf(out, "Error call:"), 0u) << out;
  EXPECT_EQ(CountOf(out, "EGL Error Code"), 0u) << out;
  EXPECT_EQ(CountOf(out, "eglSwapBuffers"), 4u);
  EXPECT_EQ(EglContextReady, 1);
  // The live surface is the window made at the recorded size.
  EXPECT_EQ(LiveSize(), std::make_pair(static_cast<i32>(kWidth), static_cast<i32>(kHeight)));
  const EGLDisplay d = EglObjectMaps::GetLiveDisplay(kDpy);
  ASSERT_NE(d, EGL_NO_DISPLAY);
  const EGLSurface s = EglObjectMaps::GetLiveSurface(d, kSurface);
  ASSERT_NE(s, EGL_NO_SURFACE);
  EGLint width = 0;
  EXPECT_TRUE(GetEglHost()->core.eglQuerySurface(d, s, EGL_WIDTH, &width));
  EXPECT_EQ(width, static_cast<EGLint>(kWidth));
}

// Mesa makes new configs when a display is initialised again; the old ones
// are EGL_BAD_CONFIG, so the recorded config must be matched anew.
TEST_F(EglOnMesa, TerminateAndInitialiseAgainMatchesTheConfigAgain) {
  BringUp();
  Frames(1);
  Add(m_egl.MakeCurrent(kDpy, 0, 0, 0));
  Add(m_egl.Terminate(kDpy));
  BringUp(0x21, 0x31);
  Frames(2, 0x21);
  const std::string out = Play();
  EXPECT_EQ(CountOf(out, "Error call:"), 0u) << out;
  EXPECT_EQ(CountOf(out, "EGL Error Code"), 0u) << out;
  EXPECT_EQ(EglContextReady, 1);
}

// Mesa allows one window surface per window at a time: a second recorded
// surface on the same recorded window fails (EGL_BAD_ALLOC) while the first
// lives, and the first keeps presenting.
TEST_F(EglOnMesa, TwoSurfacesOnOneRecordedWindowAsMesaAllows) {
  BringUp();
  Add(m_egl.CreateWindowSurface(0x22, kDpy, kConfig, {kWindow, kWidth, kHeight}, {}, kRgba8WindowConfig));
  Frames(2);
  // Once the first is gone the second can be made.
  Add(m_egl.MakeCurrent(kDpy, 0, 0, 0));
  Add(m_egl.DestroySurface(kDpy, kSurface));
  Add(m_egl.CreateWindowSurface(0x23, kDpy, kConfig, {kWindow, kWidth, kHeight}, {}, kRgba8WindowConfig));
  Add(m_egl.MakeCurrent(kDpy, 0x23, 0x23, kContext));
  Frames(1, 0x23);
  const std::string out = Play();
  EXPECT_EQ(CountOf(out, "Error call:eglCreateWindowSurface"), 1u) << out;
  EXPECT_EQ(CountOf(out, "eglCreateWindowSurface EGL Error Code: 0x3003"), 1u) << out;
  EXPECT_EQ(CountOf(out, "Error call:"), 1u) << out;
}

}  // namespace
}  // namespace qv::test

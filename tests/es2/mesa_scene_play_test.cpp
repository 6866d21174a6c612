// The sample scene replayed in-process on the machine's Mesa, in an X
// window (Xvfb under scripts/test.sh): the drawn pixels are read back just
// before each eglSwapBuffers is played. Each test plays its own trace with
// its own recorded window and expects a process of its own (as ctest runs
// them): the EGL objects of one trace stay mapped after it.
#include <GLES2/gl2.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/kvet_string.h"
#include "egl/egl_calls.h"
#include "egl/egl_object_maps.h"
#include "es2/es2_host.h"
#include "es2/es2_messages.h"
#include "es2/object_name_maps.h"
#include "playback/playback.h"
#include "support/call_id.h"
#include "support/es2_sample_scene.h"
#include "trace/call_families.h"
#include "trace/trace_data.h"
#include "trace/trace_reader.h"
#include "calls/api_call.h"

namespace {

using qv::test::IdNumber;
using qv::test::SampleColour;
using qv::test::SSampleOptions;

struct SFramePixels {
  std::vector<SampleColour> colours;  // at the probe points, in probe order
  GLint viewport[4] = {};
};

struct SProbe {
  float x, y;
};
// Bottom-left, bottom-right, top-left, top-right of the left quad, the
// right quad's middle and the background.
constexpr SProbe kProbes[] = {{-0.7f, -0.5f}, {-0.3f, -0.5f}, {-0.7f, 0.5f}, {-0.3f, 0.5f}, {0.5f, 0.0f}, {0.0f, 0.95f}};

i32 g_windowScale = 1;
uintptr_t (*g_createWindow)(i32, i32, const char*) = nullptr;
// Makes the live window a multiple of the recorded size.
uintptr_t ScaledWindow(i32 width, i32 height, const char* title) {
  return g_createWindow(width * g_windowScale, height * g_windowScale, title);
}

class MesaScene : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    setenv("EGL_PLATFORM", "x11", 0);
  }

  // Plays the trace call by call; reads the probes before every swap.
  std::vector<SFramePixels> Play(SSampleOptions options, i32 windowScale = 1, bool expectPlayed = true) {
    options.terminate = false;
    std::string name = std::string("sample_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
      if (c == '/') c = '_';
    const std::string path = qv::test::TempTracePath(name);
    EXPECT_TRUE(qv::test::WriteEs2SampleTrace(path, options));
    CTraceReader reader;
    EXPECT_EQ(reader.OpenTrace(CKvetString(path.c_str()), true), kTraceOk);
    CTraceData* data = reader.GetTraceData();
    std::vector<SFramePixels> frames;
    struct SClose {
      CTraceReader& r;
      ~SClose() { r.Close(); }
    } close{reader};
    if (!data) return frames;
    CPlayback player;
    player.SetTraceData(data);
    g_windowScale = windowScale;
    g_createWindow = player.m_windowCallbacks.createWindow;
    player.m_windowCallbacks.createWindow = ScaledWindow;
    ClearObjectNameMaps();
    // Every case's trace names the same recorded surface; without a fresh
    // map a case would draw into the window the previous case made.
    EglObjectMaps::ResetForTesting();
    const i32 width = options.windowWidth * windowScale, height = options.windowHeight * windowScale;
    for (u32 n = 1; n <= data->GetCallCount(); ++n) {
      SCallEntry* entry = data->GetCallEntry(n);
      if (!entry) break;
      if (entry->m_call->GetId() == IdNumber(EglId::eglSwapBuffers)) frames.push_back(ReadProbes(width, height));
      player.m_currentCallNumber = n;
      const u32 played = player.PlayCall(entry, 1);
      if (expectPlayed) { EXPECT_NE(played, 0u) << entry->m_call->GetApiName() << " (call " << n << ")"; }
    }
    return frames;
  }

  static SFramePixels ReadProbes(i32 width, i32 height) {
    SEs2Host* host = GetEs2Host();
    SFramePixels out;
    for (const SProbe& p : kProbes) {
      const auto at = qv::test::SamplePixel(p.x, p.y, width, height);
      GLubyte px[4] = {};
      host->core.glReadPixels(at[0], at[1], 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
      out.colours.push_back({px[0], px[1], px[2]});
    }
    host->core.glGetIntegerv(GL_VIEWPORT, out.viewport);
    return out;
  }

  static void ExpectNear(const SampleColour& got, const SampleColour& want) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 2) << "channel " << c;
  }
};

// Version 14 records name each block's attribute; 13 gives them in attribute
// order only.
class MesaSceneVersions : public MesaScene, public ::testing::WithParamInterface<unsigned> {};

TEST_P(MesaSceneVersions, EveryFrameShowsTextureBufferClientArraysAndItsTint) {
  SSampleOptions options;
  options.traceVersion = GetParam();
  options.windowHandle = 0x90 + GetParam();
  const auto frames = Play(options);
  ASSERT_EQ(frames.size(), static_cast<size_t>(options.frames));
  for (size_t f = 0; f < frames.size(); ++f) {
    SCOPED_TRACE("frame " + std::to_string(f + 1));
    const auto& c = frames[f].colours;
    ExpectNear(c[0], qv::test::kSampleBottomLeft);
    ExpectNear(c[1], qv::test::kSampleBottomRight);
    ExpectNear(c[2], qv::test::kSampleTopLeft);
    ExpectNear(c[3], qv::test::kSampleTopRight);
    ExpectNear(c[4], qv::test::SampleTint(static_cast<int>(f)));
    ExpectNear(c[5], qv::test::kSampleClear);
  }
}

INSTANTIATE_TEST_SUITE_P(RecordVersions, MesaSceneVersions, ::testing::Values(13u, 14u));

TEST_F(MesaScene, AWindowOfAnotherSizeRescalesTheViewportOncePerFrame) {
  SSampleOptions options;
  options.windowHandle = 0x9A;
  const auto frames = Play(options, 2);
  ASSERT_EQ(frames.size(), static_cast<size_t>(options.frames));
  for (size_t f = 0; f < frames.size(); ++f) {
    SCOPED_TRACE("frame " + std::to_string(f + 1));
    // Scaled from the recorded viewport, not from the already scaled one.
    EXPECT_EQ(frames[f].viewport[2], options.windowWidth * 2);
    EXPECT_EQ(frames[f].viewport[3], options.windowHeight * 2);
    ExpectNear(frames[f].colours[0], qv::test::kSampleBottomLeft);
    ExpectNear(frames[f].colours[3], qv::test::kSampleTopRight);
    ExpectNear(frames[f].colours[4], qv::test::SampleTint(static_cast<int>(f)));
  }
}

TEST_F(MesaScene, ALinkFailurePrintsItsStatusLine) {
  SSampleOptions options;
  options.frames = 1;
  options.brokenLink = true;
  options.windowHandle = 0x9B;
  ::testing::internal::CaptureStdout();
  Play(options, 1, false);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("QUORVANE(M) Playback Link Status: 0 <Link Program: "), std::string::npos) << out;
  EXPECT_NE(out.find("Shaders("), std::string::npos);
  EXPECT_NE(out.find("     \n Log: "), std::string::npos);
}

// Mesa reads by its ES 3.2 state and aborts on a texture past its limit:
// the hostile records are refused or padded and every frame still shows the
// scene.
TEST_F(MesaScene, HostileRecordsAreRefusedAndEveryFrameIsStillDrawn) {
  SSampleOptions options;
  options.frames = 2;
  options.hostileRecords = true;
  options.windowHandle = 0x9C;
  ::testing::internal::CaptureStdout();
  const std::vector<SFramePixels> frames = Play(options, 1, false);  // the refused calls count as failed
  const std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(frames.size(), 2u) << out;
  for (size_t f = 0; f < frames.size(); ++f) {
    SCOPED_TRACE(f);
    const std::vector<SampleColour>& c = frames[f].colours;
    ExpectNear(c[0], qv::test::kSampleBottomLeft);
    ExpectNear(c[3], qv::test::kSampleTopRight);
    ExpectNear(c[4], qv::test::SampleTint(static_cast<int>(f)));
  }
  for (const char* line : {"glDrawArrays: first is -4; not drawn", "the element buffer holds 6 bytes",
                           "is larger than the library's limit", "0x1004 reads 4 values, 1 were recorded",
                           "replayed from a zero-padded copy"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
}

}  // namespace

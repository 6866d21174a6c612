// The front end and the basic player over a written EGL + ES 2.0 trace,
// replayed on the fake host: the log lines and what reached the libraries
// agree, frames in the skip range and disabled calls are not replayed.
#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "es2/es2_calls.h"
#include "support/egl_records.h"
#include "support/es2_records.h"
#include "support/played_trace.h"
#include "support/trace_writer.h"
#include "tests/fakes/fake_host.h"

using namespace qv::test;

namespace {

constexpr u32 kDisplay = 1, kConfig = 0x10, kSurface = 0x20, kContext = 0x30;
constexpr int kSetupCalls = 6;
constexpr int kCallsPerFrame = 3;  // glClearColor, glClear, eglSwapBuffers

// Frame f (1-based) clears with red f / 10. Call numbers: the set-up is
// 1..6 in frame 1, then frame f holds 7 + 3 (f - 1) .. 9 + 3 (f - 1).
TraceWriter FourFrames(std::vector<u32> disabled) {
  TraceHeader header;
  header.typeSizes = Host64TypeSizes();
  header.disabledCalls = std::move(disabled);
  TraceWriter trace(header);
  EglRecordBuilder egl(kCurrentVersion, Host64TypeSizes());
  auto add = [&](const SEglRecord& r) { trace.Record(r.id, r.payload); };
  add(egl.GetDisplay(kDisplay, 0));
  add(egl.Initialize(kDisplay));
  add(egl.ChooseConfig(kDisplay, kRgba8WindowConfig, kConfig));
  add(egl.CreateWindowSurface(kSurface, kDisplay, kConfig, {0x99, 320, 240}, {}, kRgba8WindowConfig));
  add(egl.CreateContext(kContext, kDisplay, kConfig, 0, kEs2ContextAttribs, kRgba8WindowConfig));
  add(egl.MakeCurrent(kDisplay, kSurface, kSurface, kContext));
  for (int f = 1; f <= 4; ++f) {
    const float red = static_cast<float>(f) / 10.0f;
    trace.Record(Es2Id::glClearColor, Es2Payload()
                                      .Float(kEsGLclampf, red)
                                      .Float(kEsGLclampf, 0.0f)
                                      .Float(kEsGLclampf, 0.0f)
                                      .Float(kEsGLclampf, 1.0f)
                                      .Payload());
    trace.Record(Es2Id::glClear, Es2Payload().Scalar(kEsGLbitfield, GL_COLOR_BUFFER_BIT).Payload());
    add(egl.SwapBuffers(kDisplay, kSurface, static_cast<u32>(f)));
  }
  return trace;
}

u32 FrameCall(int frame, int k) { return static_cast<u32>(kSetupCalls + kCallsPerFrame * (frame - 1) + k); }

std::string PlayTrace(const TraceWriter& trace, i32 rangeStart, i32 rangeEnd) {
  return PlayWrittenTrace(trace, "player_fake_test.trace", 1, rangeStart, rangeEnd);
}

std::vector<double> ClearReds() {
  std::vector<double> reds;
  for (const FakeCall* call : fake::Calls("glClearColor")) reds.push_back(call->args[0].f);
  return reds;
}

class PlayerOnFakeHost : public testing::Test {
 protected:
  void SetUp() override { fake_reset(); }
};

TEST_F(PlayerOnFakeHost, SkipRangeAndDisabledCallsAreNotReplayed) {
  // Frame 2 skipped; frame 3's glClearColor disabled (logged, not replayed).
  const std::string out = PlayTrace(FourFrames({FrameCall(3, 1)}), 2, 2);

  EXPECT_EQ(CountOf(out, "Frame(P): 1 "), static_cast<size_t>(kSetupCalls + kCallsPerFrame)) << out;
  EXPECT_EQ(CountOf(out, "Frame(P): 2 "), 0u);
  EXPECT_EQ(CountOf(out, "Frame(P): 3 "), static_cast<size_t>(kCallsPerFrame));
  EXPECT_EQ(CountOf(out, "Frame(P): 4 "), static_cast<size_t>(kCallsPerFrame));
  EXPECT_EQ(CountOf(out, "Error call:"), 0u) << out;
  EXPECT_EQ(CountOf(out, "Aborting"), 0u);

  const std::vector<double> reds = ClearReds();
  ASSERT_EQ(reds.size(), 2u);
  EXPECT_FLOAT_EQ(static_cast<float>(reds[0]), 0.1f);
  EXPECT_FLOAT_EQ(static_cast<float>(reds[1]), 0.4f);
  EXPECT_EQ(fake::Calls("glClear").size(), 3u);
  EXPECT_EQ(fake::Calls("eglSwapBuffers").size(), 3u);
}

TEST_F(PlayerOnFakeHost, InvalidRangePlaysEveryFrame) {
  const std::string out = PlayTrace(FourFrames({}), 3, 9);
  EXPECT_EQ(CountOf(out, "Disabling SkipFrameRange. Range is not valid.  3-9"), 1u) << out;
  EXPECT_EQ(ClearReds().size(), 4u);
  EXPECT_EQ(fake::Calls("eglSwapBuffers").size(), 4u);
}

// A live error after a call makes it count as not played; playback goes on.
TEST_F(PlayerOnFakeHost, LiveErrorIsReportedAndPlaybackGoesOn) {
  // Every replayed ES 2.0 call checks glGetError once; the first glClear's
  // check is the first after the set-up (the default framebuffer read and
  // glClearColor come before it).
  fake_push_gl_error(GL_NO_ERROR);  // glClearColor of frame 1
  fake_push_gl_error(GL_INVALID_OPERATION);  // glClear of frame 1
  const std::string out = PlayTrace(FourFrames({}), -1, -1);
  EXPECT_EQ(CountOf(out, "Error call:glClear " + std::to_string(IdNumber(Es2Id::glClear))), 1u) << out;
  EXPECT_EQ(CountOf(out, "PlayCall Error: Unrecognized/Error call"), 1u);
  EXPECT_EQ(fake::Calls("eglSwapBuffers").size(), 4u);
}

}  // namespace

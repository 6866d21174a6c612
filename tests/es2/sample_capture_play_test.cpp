// The bundled sample as a person runs it: the player executable on Mesa in
// an X window, its frames written by the frame-capture wrapper.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/es2_sample_scene.h"
#include "support/frame_image.h"
#include "support/subprocess.h"

namespace {

using namespace qv::test;

Rgb ToRgb(const SampleColour& c) {
  return {static_cast<u8>(c[0]), static_cast<u8>(c[1]), static_cast<u8>(c[2])};
}

TEST(SampleCapture, EveryCapturedFrameShowsTheScene) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  const std::string player = PlaybackExecutable();
  if (player.empty()) GTEST_SKIP() << "no player in this build";
  const SSampleOptions options;
  const std::string trace = TempTracePath("capture_sample.qvt");
  ASSERT_TRUE(WriteEs2SampleTrace(trace, options));
  const std::string dir = TempTracePath("capture_frames");
  std::filesystem::create_directories(dir);

  auto env = CaptureEnvironment(dir);
  // The sample ends with eglTerminate, on which Mesa unloads its driver; an
  // instrumented player would then report the driver's own allocations.
  env["ASAN_OPTIONS"] = "detect_leaks=0";
  const ProcessResult run = RunProcess({player, trace}, env);
  ASSERT_TRUE(run.started) << run.err;
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.find("Error call:"), std::string::npos) << run.out;

  const auto frames = CapturedFrames(dir);
  ASSERT_EQ(frames.size(), static_cast<size_t>(options.frames)) << run.out << run.err;
  for (int f = 0; f < options.frames; ++f) {
    SCOPED_TRACE("frame " + std::to_string(f + 1));
    std::string error;
    const std::optional<FrameImage> image = FrameImage::Load(CaptureFramePath(dir, static_cast<unsigned>(f)), &error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->Width(), options.windowWidth);
    ASSERT_EQ(image->Height(), options.windowHeight);
    // FrameImage counts rows from the top, NDC from the bottom.
    auto near = [&](float x, float y, const SampleColour& want) {
      const auto at = SamplePixel(x, y, image->Width(), image->Height());
      const int row = image->Height() - 1 - at[1];
      const Rgb got = image->Pixel(at[0], row);
      return ::testing::AssertionResult(image->Near(at[0], row, ToRgb(want)))
             << "at (" << x << ", " << y << "): " << int(got.r) << "," << int(got.g) << "," << int(got.b);
    };
    EXPECT_TRUE(near(-0.7f, -0.5f, kSampleBottomLeft));
    EXPECT_TRUE(near(-0.3f, -0.5f, kSampleBottomRight));
    EXPECT_TRUE(near(-0.7f, 0.5f, kSampleTopLeft));
    EXPECT_TRUE(near(-0.3f, 0.5f, kSampleTopRight));
    EXPECT_TRUE(near(0.5f, 0.0f, SampleTint(f)));
    EXPECT_TRUE(near(0.0f, 0.95f, kSampleClear));
  }
}

}  // namespace

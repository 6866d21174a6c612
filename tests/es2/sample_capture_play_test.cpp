// The bundled sample as a person runs it: the player executable on Mesa in
// an X window, its frames written by the frame-capture wrapper.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/capture_play.h"
#include "support/es2_sample_scene.h"
#include "support/frame_image.h"

namespace {

using namespace qv::test;

// Each channel is cast to u8, so values have to lie within 0 to 255.
Rgb ToRgb(const SampleColour& c) {
  return {static_cast<u8>(c[0]), static_cast<u8>(c[1]), static_cast<u8>(c[2])};
}

TEST(SampleCapture, EveryCapturedFrameShowsTheScene) {
  if (const std::string why = CapturePlaySkipReason(); !why.empty()) GTEST_SKIP() << why;
  const SSampleOptions options;
  const std::string trace = TempTracePath("capture_sample.qvt");
  ASSERT_TRUE(WriteEs2SampleTrace(trace, options));
  const SCapturePlay play = PlayCaptured(trace, "capture_frames");
  const ProcessResult& run = play.run;
  // A failed ASSERT inside a helper returns only from that helper; this wrapper ends the test
  // before it looks for frames.
  ASSERT_NO_FATAL_FAILURE(ExpectCleanPlay(run));

  const auto frames = CapturedFrames(play.dir);
  ASSERT_EQ(frames.size(), static_cast<size_t>(options.frames)) << run.out << run.err;
  for (int f = 0; f < options.frames; ++f) {
    SCOPED_TRACE("frame " + std::to_string(f + 1));
    std::string error;
    // Frame files are counted from 0, while the trace message counts from 1.
    const std::optional<FrameImage> image = FrameImage::Load(CaptureFramePath(play.dir, static_cast<unsigned>(f)), &error);
    ASSERT_TRUE(image) << error;
    // The probe positions are computed from the image's own size, so a wrongly sized image could
    // still match unless the size is checked first.
    ASSERT_EQ(image->Width(), options.windowWidth);
    ASSERT_EQ(image->Height(), options.windowHeight);
    // FrameImage counts rows from the top, NDC from the bottom.
    auto near = [&](float x, float y, const SampleColour& want) {
      const auto at = SamplePixel(x, y, image->Width(), image->Height());
      // At a height of 100, y 0 from the bottom is row 99 from the top.
      const int row = image->Height() - 1 - at[1];
      const Rgb got = image->Pixel(at[0], row);
      // Wrapped in an AssertionResult so that a failure shows the probe point and the colour found
      // there.
      return ::testing::AssertionResult(image->Near(at[0], row, ToRgb(want)))
             << "at (" << x << ", " << y << "): " << int(got.r) << "," << int(got.g) << "," << int(got.b);
    };
    EXPECT_TRUE(near(-0.7f, -0.5f, kSampleBottomLeft));
    EXPECT_TRUE(near(-0.3f, -0.5f, kSampleBottomRight));
    EXPECT_TRUE(near(-0.7f, 0.5f, kSampleTopLeft));
    EXPECT_TRUE(near(-0.3f, 0.5f, kSampleTopRight));
    // The only probe whose expected colour is taken from the frame index.
    EXPECT_TRUE(near(0.5f, 0.0f, SampleTint(f)));
    EXPECT_TRUE(near(0.0f, 0.95f, kSampleClear));
  }
}

}  // namespace

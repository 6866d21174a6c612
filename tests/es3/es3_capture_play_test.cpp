// An ES 3.0 scene as a person runs it: the player executable on Mesa in an X
// window, its frames written by the frame-capture wrapper. Two instanced
// quads from a vertex array object (their offsets rewritten after a mapped
// range is unmapped) and one quad from client arrays, all sampling layer 1
// of a 3D texture through a sampler object; a fence is waited on every frame.
#include <array>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/capture_play.h"
#include "support/es3_scene.h"
#include "support/frame_image.h"

namespace {

using namespace qv::test;

Rgb ToRgb(const std::array<int, 3>& c) {
  return {static_cast<u8>(c[0]), static_cast<u8>(c[1]), static_cast<u8>(c[2])};
}

// The scene as it stands, and with the client quad split by the primitive
// restart index, which names no vertex and so asks no client data.
class Es3Capture : public testing::TestWithParam<bool> {};

TEST_P(Es3Capture, VertexArrayInstancesVolumeTextureAndFenceRenderTheScene) {
  if (const std::string why = CapturePlaySkipReason(); !why.empty()) GTEST_SKIP() << why;
  const std::string trace = TempTracePath("capture_es3.qvt");
  SEs3SceneOptions options;
  options.primitiveRestart = GetParam();
  ASSERT_TRUE(WriteEs3Scene(trace, options));
  const SCapturePlay play = PlayCaptured(trace, "capture_es3_frames");
  const ProcessResult& run = play.run;
  ASSERT_NO_FATAL_FAILURE(ExpectCleanPlay(run));
  EXPECT_EQ(run.out.find("not drawn"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("OGLES2 Error"), std::string::npos) << run.out;

  const auto frames = CapturedFrames(play.dir);
  ASSERT_EQ(frames.size(), static_cast<size_t>(options.frames)) << run.out << run.err;
  for (unsigned f = 0; f < unsigned(options.frames); ++f) {
    const Rgb green = ToRgb(kEs3SceneQuads), clear = ToRgb(kEs3SceneClear);
    SCOPED_TRACE("frame " + std::to_string(f + 1));
    std::string error;
    const std::optional<FrameImage> image = FrameImage::Load(CaptureFramePath(play.dir, f), &error);
    ASSERT_TRUE(image) << error;
    auto near = [&](float x, float y, const Rgb& want) { return NearAtNdc(*image, x, y, want); };
    EXPECT_TRUE(near(-0.5f, 0.0f, green)) << "instance 0, moved up by the upload after the unmap";
    EXPECT_TRUE(near(0.5f, 0.0f, green)) << "instance 1";
    EXPECT_TRUE(near(-0.5f, -0.7f, clear)) << "where the offsets first put them";
    EXPECT_TRUE(near(0.0f, 0.75f, green)) << "the client-array quad";
    EXPECT_TRUE(near(0.0f, 0.0f, clear));
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, Es3Capture, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "PrimitiveRestart" : "Plain";
                         });

}  // namespace

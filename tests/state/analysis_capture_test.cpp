// Frames rendered by the analysis player on Mesa, read back through the
// frame-capture wrapper: any frame, alone or in any order, matches the same
// frame of sequential playback pixel for pixel.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/es1_frames_scene.h"
#include "support/es1_state_scenes.h"
#include "support/es2_frames_scene.h"
#include "support/es2_sample_scene.h"
#include "support/es2_state_scenes.h"
#include "support/es3_frames_scene.h"
#include "support/frame_image.h"
#include "support/subprocess.h"

namespace {

using namespace qv::test;

std::string AnalyseFramesExecutable() {
#ifdef QV_ANALYSE_FRAMES_EXE
  return QV_ANALYSE_FRAMES_EXE;
#else
  return std::string();
#endif
}

// Frames that make everything they draw with; the ES 2.0 sample scene, whose
// frames draw with the program, texture and buffer of frame 1 and set a
// uniform of their own; an ES 1.1 scene that draws with the texture,
// light, enables and matrix stack of earlier frames; and an ES 3.0 scene
// that draws only with ES 3.0 draws from the vertex array and volume texture
// of frame 1, whose layer frame 2 rewrites. Then one scene for each kind of
// state the restore brings back (support/es2_state_scenes.h,
// support/es1_state_scenes.h).
enum class EScene {
  kSelfContained,
  kSample,
  kEs1,
  kEs3,
  kDisabledCall,
  kDefaultFramebuffer,
  kVersion8,
  kBlendAndLine,
  kConstantAttrib,
  kArrayBuffer,
  kOesVertexArray,
  kDetachedShaders,
  kTextureStorage,
  kGeneratedMipmap,
  kEs1Framebuffer,
  kEs1VertexArray,
  kEs1SubImage,
  kEs1GenerateMipmap,
  kEs1ClipPlane,
};

// A scene: its test's name, its trace of `frames` frames, and the order in
// which one process analyses them.
struct SScene {
  EScene scene;
  const char* name;
  int frames;
  std::vector<int> order;
  bool (*write)(const std::string& path, int frames);
};

const std::vector<SScene>& Scenes() {
  static const std::vector<SScene> kScenes = {
      {EScene::kSelfContained, "SelfContained", 5, {5, 2, 5, 1, 5},
       [](const std::string& path, int frames) {
         SFramesSceneOptions options;
         options.frames = frames;
         return WriteEs2FramesScene(path, options);
       }},
      {EScene::kSample, "Sample", 5, {5, 2, 5, 1, 5},
       [](const std::string& path, int frames) {
         SSampleOptions options;
         options.frames = frames;
         options.terminate = false;
         return WriteEs2SampleTrace(path, options);
       }},
      {EScene::kEs1, "Es1", 5, {5, 2, 5, 1, 5}, WriteEs1FramesScene},
      {EScene::kEs3, "Es3", 5, {5, 2, 5, 1, 5}, WriteEs3FramesScene},
      {EScene::kDisabledCall, "DisabledCall", 3, {3, 1, 3}, WriteDisabledCallScene},
      {EScene::kDefaultFramebuffer, "DefaultFramebuffer", 3, {3, 1, 3}, WriteDefaultFramebufferScene},
      {EScene::kVersion8, "Version8", 3, {3, 1, 3}, WriteVersion8Scene},
      {EScene::kBlendAndLine, "BlendEquationAndLineWidth", 3, {3, 1, 3}, WriteBlendAndLineScene},
      {EScene::kConstantAttrib, "ConstantAttributes", 3, {3, 1, 3}, WriteConstantAttribScene},
      {EScene::kArrayBuffer, "ArrayBufferBoundBeforeVertexArray", 3, {3, 1, 3}, WriteArrayBufferScene},
      {EScene::kOesVertexArray, "OesVertexArrays", 3, {3, 1, 3}, WriteOesVertexArrayScene},
      {EScene::kDetachedShaders, "ShadersDetachedAfterTheLink", 3, {3, 1, 3}, WriteDetachedShadersScene},
      {EScene::kTextureStorage, "TextureStorage", 3, {3, 1, 3}, WriteTextureStorageScene},
      {EScene::kGeneratedMipmap, "GeneratedMipmaps", 3, {3, 1, 3}, WriteGeneratedMipmapScene},
  };
  return kScenes;
}

const SScene& SceneOf(EScene scene) {
  for (const SScene& row : Scenes())
    if (row.scene == scene) return row;
  return Scenes().front();
}

class AnalysisCapture : public testing::TestWithParam<EScene> {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    if (PlaybackExecutable().empty()) GTEST_SKIP() << "no player in this build";
    m_trace = TempTracePath("analysis_frames.qvt");
    ASSERT_TRUE(Scene().write(m_trace, Scene().frames));
  }

  static const SScene& Scene() { return SceneOf(GetParam()); }

  // The frames one run captured, in swap order.
  std::vector<FrameImage> Run(const std::vector<std::string>& argv, const std::string& name) {
    const std::string dir = TempTracePath(name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto env = CaptureEnvironment(dir);
    env["ASAN_OPTIONS"] = "detect_leaks=0";  // Mesa's driver on eglTerminate
    const ProcessResult run = RunProcess(argv, env);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("Error call:"), std::string::npos) << run.out << run.err;
    EXPECT_EQ(run.out.find("Render Failed"), std::string::npos) << run.out;
    std::vector<FrameImage> images;
    for (const std::string& path : CapturedFrames(dir)) {
      std::string error;
      std::optional<FrameImage> image = FrameImage::Load(path, &error);
      EXPECT_TRUE(image) << error;
      if (image) images.push_back(std::move(*image));
    }
    return images;
  }

  static testing::AssertionResult Same(const FrameImage& got, const FrameImage& want) {
    if (got.Width() != want.Width() || got.Height() != want.Height())
      return testing::AssertionFailure() << "size " << got.Width() << "x" << got.Height();
    for (int y = 0; y < want.Height(); ++y) {
      for (int x = 0; x < want.Width(); ++x) {
        if (!(got.Pixel(x, y) == want.Pixel(x, y))) return testing::AssertionFailure() << "differs at " << x << "," << y;
      }
    }
    return testing::AssertionSuccess();
  }

  std::string m_trace;
};

TEST_P(AnalysisCapture, EachFrameAloneAndInAnyOrderMatchesSequentialPlayback) {
  const std::vector<FrameImage> sequential = Run({PlaybackExecutable(), m_trace}, "analysis_sequential");
  const int frames = Scene().frames;
  ASSERT_EQ(sequential.size(), static_cast<size_t>(frames));
  // The frames differ from each other, so a stale frame cannot pass.
  for (int f = 1; f < frames; ++f) EXPECT_FALSE(Same(sequential[f], sequential[f - 1]));
  if (GetParam() == EScene::kEs3) {
    // The layer-2 quad: blue in frame 1, yellow once frame 2's 5_6_5
    // sub-image is in, which the alone frames 3-5 then get from the restore.
    auto layer2 = [&](int f) { return sequential[size_t(f)].Pixel(72, 44 - 3 * f); };
    EXPECT_EQ(layer2(0), (Rgb{0, 0, 255}));
    for (int f = 1; f < frames; ++f) EXPECT_EQ(layer2(f), (Rgb{255, 255, 0})) << f;
  }

  for (int f = 1; f <= frames; ++f) {
    SCOPED_TRACE("--frame=" + std::to_string(f));
    const std::vector<FrameImage> alone =
        Run({PlaybackExecutable(), m_trace, "--frame=" + std::to_string(f)}, "analysis_alone");
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_TRUE(Same(alone[0], sequential[f - 1]));
  }

  const std::string analyse = AnalyseFramesExecutable();
  ASSERT_FALSE(analyse.empty());
  const std::vector<int>& order = Scene().order;
  std::vector<std::string> argv = {analyse, m_trace};
  for (int f : order) argv.push_back(std::to_string(f));
  const std::vector<FrameImage> shuffled = Run(argv, "analysis_order");
  ASSERT_EQ(shuffled.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE("position " + std::to_string(i) + ", frame " + std::to_string(order[i]));
    EXPECT_TRUE(Same(shuffled[i], sequential[static_cast<size_t>(order[i] - 1)]));
  }
}

std::vector<EScene> SceneIds() {
  std::vector<EScene> ids;
  for (const SScene& row : Scenes()) ids.push_back(row.scene);
  return ids;
}

INSTANTIATE_TEST_SUITE_P(Scenes, AnalysisCapture, testing::ValuesIn(SceneIds()),
                         [](const testing::TestParamInfo<EScene>& info) {
                           return std::string(SceneOf(info.param).name);
                         });

}  // namespace

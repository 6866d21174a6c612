// The frame-capture wrapper on real Mesa: one image per swap, at the
// surface's size, with the cleared colour; forwarding only when not asked.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/frame_image.h"
#include "support/subprocess.h"
#include "support/temp_files.h"

namespace qv::test {
namespace {

// Runs the probe program in a child process under a capture environment, then loads the images it
// left in a temporary directory and compares size and colour. The probe's exit code carries its
// own checks, so tests assert it before looking at images. Each test gets its own directory from
// SetUp, and TearDown empties and removes it. The last two tests need no display: they exercise
// the image loader and the process runner that the capture tests rely on.
class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    dir = MakeTempDirectory("qv_capture_");
  }
  void TearDown() override {
    // An empty dir means SetUp skipped before making one; TearDown still runs then.
    if (dir.empty()) return;
    for (const std::string& f : CapturedFrames(dir)) std::remove(f.c_str());
    // last.png is not among the captured frames, so it is removed by name. rmdir only succeeds on
    // an empty directory.
    std::remove((dir + "/last.png").c_str());
    rmdir(dir.c_str());
  }
  // The mode must come before the size, as the probe looks for it only in its first argument:
  // "--fbo", "96", "64", then the colours. env is taken by value because an entry is added to it.
  ProcessResult Probe(const std::vector<std::string>& colours, std::map<std::string, std::string> env,
                      const char* mode = nullptr) {
    std::vector<std::string> argv = {QV_CAPTURE_PROBE};
    if (mode != nullptr) argv.push_back(mode);
    argv.insert(argv.end(), {"96", "64"});
    argv.insert(argv.end(), colours.begin(), colours.end());
    // Mesa and Xlib keep allocations until exit; the probe's leaks are not ours.
    env["ASAN_OPTIONS"] = "detect_leaks=0";
    return RunProcess(argv, env, 60);
  }
  std::string dir;
};

TEST_F(CaptureTest, OneImagePerSwapWithTheClearedColour) {
  const ProcessResult run = Probe({"255,0,0", "0,255,0", "0,0,255", "10,120,200"}, CaptureEnvironment(dir));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The player's built-in name resolved to the wrapper, not the system EGL.
  EXPECT_NE(run.out.find(CaptureLibraryDir() + "/libEGL.so"), std::string::npos) << run.out;

  const Rgb expected[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 120, 200}};
  // Checks for missing and surplus images alike, before the loop opens them by index.
  ASSERT_EQ(CapturedFrames(dir).size(), std::size(expected));
  for (unsigned i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    std::string error;
    const std::optional<FrameImage> frame = FrameImage::Load(CaptureFramePath(dir, i), &error);
    ASSERT_TRUE(frame) << error;
    EXPECT_EQ(frame->Width(), 96);
    EXPECT_EQ(frame->Height(), 64);
    // Two opposite corners and the centre; in a 96x64 image the last pixel is 95,63.
    for (const auto& [x, y] : {std::pair{0, 0}, {95, 63}, {48, 32}}) {
      EXPECT_TRUE(frame->Near(x, y, expected[i])) << x << "," << y;
    }
  }
}

// An ES 1.1 context, and a framebuffer object bound at the swap: the
// capture reads the window's frame and leaves the binding as it was.
TEST_F(CaptureTest, Es1ContextAndBoundFramebuffer) {
  for (const char* mode : {"--es1", "--fbo"}) {
    SCOPED_TRACE(mode);
    // Both modes share one directory, so frames of the first must go before the second is counted.
    for (const std::string& f : CapturedFrames(dir)) std::remove(f.c_str());
    const ProcessResult run = Probe({"0,255,0", "255,0,255"}, CaptureEnvironment(dir), mode);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(CapturedFrames(dir).size(), 2u);
    const std::optional<FrameImage> last = FrameImage::Load(CaptureFramePath(dir, 1));
    ASSERT_TRUE(last);
    // Magenta is the second colour, so it differs from the first frame's green and from the black
    // in the bound framebuffer. The point 50,20 also lies outside that 16x16 framebuffer.
    EXPECT_TRUE(last->Near(50, 20, {255, 0, 255}));
  }
}

TEST_F(CaptureTest, LastFrameFileAsPng) {
  std::map<std::string, std::string> env = CaptureEnvironment(dir);
  // With the directory variable gone, the single file is the only output asked for. It must hold
  // the second colour, blue, after two swaps.
  env.erase("QV_CAPTURE_DIR");
  env["QV_CAPTURE_FILE"] = dir + "/last.png";
  const ProcessResult run = Probe({"255,0,0", "0,0,255"}, env);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(CapturedFrames(dir).empty());
  std::string error;
  const std::optional<FrameImage> frame = FrameImage::Load(dir + "/last.png", &error);
  ASSERT_TRUE(frame) << error;
  EXPECT_EQ(frame->Width(), 96);
  EXPECT_TRUE(frame->Near(5, 5, {0, 0, 255}));
}

TEST_F(CaptureTest, ForwardsOnlyWhenNotAsked) {
  std::map<std::string, std::string> env = CaptureEnvironment(dir);
  env.erase("QV_CAPTURE_DIR");
  const ProcessResult run = Probe({"255,0,0"}, env);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(CapturedFrames(dir).empty());
}

TEST(FrameImageTest, RejectsMalformedFiles) {
  const std::string dir = MakeTempDirectory("qv_frame_");
  const std::string path = dir + "/f.ppm";
  // Each case breaks one thing. A 2x2 image needs 12 bytes but gets 11; a depth of 65535 takes two
  // bytes per sample, so its 6 bytes are complete and the depth itself must be refused. The PNG
  // case gives its length, 16, for the signature, chunk length and chunk type, with a chunk length
  // far beyond the data.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"short pixels", std::string("P6\n2 2\n255\n") + std::string(11, '\0')},
      {"depth 65535", std::string("P6\n1 1\n65535\n") + std::string(6, '\0')},
      {"zero width", std::string("P6\n0 1\n255\n")},
      {"unknown magic", std::string("GIF89a")},
      {"png chunk past end", std::string("\x89PNG\r\n\x1a\n\x7f\xff\xff\xffIHDR", 16)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The temporary stream closes at the end of the statement, so the bytes are on file before
    // Load reads them. Opening it truncates what the previous case wrote.
    std::ofstream(path, std::ios::binary) << c.bytes;
    std::string error;
    EXPECT_FALSE(FrameImage::Load(path, &error));
    EXPECT_FALSE(error.empty());
  }
  std::ofstream(path, std::ios::binary) << std::string("P6\n# comment\n2 1\n255\n") << std::string("\x01\x02\x03\x04\x05\x06", 6);
  const std::optional<FrameImage> ok = FrameImage::Load(path);
  ASSERT_TRUE(ok);
  // Pixel 1 starts at byte 3 of the data, giving 4,5,6. In an image two pixels wide, x = 2 is
  // outside and reads as a default Rgb.
  EXPECT_EQ(ok->Pixel(1, 0), (Rgb{4, 5, 6}));
  EXPECT_EQ(ok->Pixel(2, 0), Rgb{});
  std::remove(path.c_str());
  rmdir(dir.c_str());
}

TEST(SubprocessTest, CollectsOutputStatusAndEnvironment) {
  const ProcessResult r = RunProcess({"/bin/sh", "-c", "echo out; echo \"$QV_X\" >&2; exit 3"}, {{"QV_X", "set"}});
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.out, "out\n");
  EXPECT_EQ(r.err, "set\n");
  // The limit of 0.2 seconds expires long before the sleep ends, and the child is reported as
  // ended by signal 9, SIGKILL.
  const ProcessResult slow = RunProcess({"/bin/sleep", "10"}, {}, 0.2);
  EXPECT_TRUE(slow.timedOut);
  EXPECT_EQ(slow.signal, 9);
}

}  // namespace
}  // namespace qv::test

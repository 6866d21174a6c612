#pragma once
// A trace played by the player executable on Mesa in an X window, its
// frames written by the frame-capture wrapper (tests/capture), and the
// checks every such play shares.
//
//   if (const std::string why = CapturePlaySkipReason(); !why.empty()) GTEST_SKIP() << why;
//   const SCapturePlay play = PlayCaptured(trace, "scene_frames");
//   ASSERT_NO_FATAL_FAILURE(ExpectCleanPlay(play.run));
//   EXPECT_TRUE(NearAtNdc(*image, -0.5f, 0.0f, {255, 0, 0}));
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/frame_image.h"
#include "support/subprocess.h"
#include "support/trace_writer.h"

namespace qv::test {

// Why a captured play cannot run here (no X display, no player in the
// build); empty when it can.
inline std::string CapturePlaySkipReason() {
  if (!std::getenv("DISPLAY")) return "no X display";
  if (PlaybackExecutable().empty()) return "no player in this build";
  return {};
}

struct SCapturePlay {
  std::string dir;  // the frames the wrapper wrote
  ProcessResult run;
};

// Plays the trace file with the wrapper writing into a new directory,
// TempTracePath(dirName).
inline SCapturePlay PlayCaptured(const std::string& trace, const std::string& dirName) {
  SCapturePlay play;
  play.dir = TempTracePath(dirName);
  std::filesystem::create_directories(play.dir);
  auto env = CaptureEnvironment(play.dir);
  // The scenes end with eglTerminate, on which Mesa unloads its driver; an
  // instrumented player would then report the driver's own allocations.
  env["ASAN_OPTIONS"] = "detect_leaks=0";
  play.run = RunProcess({PlaybackExecutable(), trace}, env);
  return play;
}

// The player started (else fatal), exited with 0 and, playing with checks
// on, left no call in error.
inline void ExpectCleanPlay(const ProcessResult& run) {
  ASSERT_TRUE(run.started) << run.err;
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.find("Error call:"), std::string::npos) << run.out;
}

// The pixel at (x, y) in normalised device coordinates (y up, where the
// frame counts rows from the top) is near `want`.
inline ::testing::AssertionResult NearAtNdc(const FrameImage& image, float x, float y, const Rgb& want) {
  const int px = static_cast<int>((x + 1.0f) * 0.5f * image.Width());
  const int row = image.Height() - 1 - static_cast<int>((y + 1.0f) * 0.5f * image.Height());
  const Rgb got = image.Pixel(px, row);
  return ::testing::AssertionResult(image.Near(px, row, want))
         << "at (" << x << ", " << y << "): " << int(got.r) << "," << int(got.g) << "," << int(got.b);
}

}  // namespace qv::test

#pragma once
// Frames written by the frame-capture wrapper (tests/capture): reading them
// back, and the environment that makes the player load the wrapper.
//
//   const std::string dir = ...;  // an empty directory of the test's own
//   ProcessResult run = RunProcess({PlaybackExecutable(), trace}, CaptureEnvironment(dir));
//   std::optional<FrameImage> frame = FrameImage::Load(CaptureFramePath(dir, 0));
//   EXPECT_TRUE(frame->Near(10, 10, {255, 0, 0}));
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/types.h"

namespace qv::test {

struct Rgb {
  u8 r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// An 8-bit RGB image read from a binary PPM (P6) or a PNG as the wrapper
// writes it (RGB, stored deflate blocks).
class FrameImage {
 public:
  // Empty when the file is missing or not in one of those forms; `error`
  // then says why.
  static std::optional<FrameImage> Load(const std::string& path, std::string* error = nullptr);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // y = 0 is the top row, as on screen (GL's row 0 is the bottom one).
  // Outside the image: black.
  Rgb Pixel(int x, int y) const;
  // Every channel within `tolerance` of `expected`.
  bool Near(int x, int y, Rgb expected, int tolerance = 2) const;

 private:
  int m_width = 0;
  int m_height = 0;
  std::vector<u8> m_rgb;
};

// The image of the index-th eglSwapBuffers (0-based) in a capture directory
// (frame_000000.ppm, or .png with QV_CAPTURE_FORMAT=png: whichever exists).
std::string CaptureFramePath(const std::string& dir, unsigned index);
// Every frame image in the directory, sorted by swap.
std::vector<std::string> CapturedFrames(const std::string& dir);

// Where the build put the wrapper libEGL.so, and the host-library directory
// (the built-in names linked to the system's libraries).
std::string CaptureLibraryDir();
std::string HostLibraryDir();
// LD_LIBRARY_PATH=<wrapper dir>:<host-library dir>, QV_CAPTURE_DIR=captureDir,
// EGL_PLATFORM=x11: the player's dlopen("libEGL.so") gets the wrapper, its
// other libraries the system's.
std::map<std::string, std::string> CaptureEnvironment(const std::string& captureDir);

}  // namespace qv::test

// The player itself, run with the frame-capture wrapper in front of Mesa's
// libEGL: a written EGL trace presents every recorded frame, each at the size
// of the window the trace recorded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <GLES2/gl2.h>

#include "egl/egl_window_trace.h"
#include "es2/es2_calls.h"
#include "support/egl_records.h"
#include "support/es2_records.h"
#include "support/frame_image.h"
#include "support/subprocess.h"
#include "support/trace_writer.h"
#include "support/temp_files.h"

namespace qv::test {
namespace {

class EglCapturedFrames : public testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') GTEST_SKIP() << "no X display";
    if (PlaybackExecutable().empty()) GTEST_SKIP() << "no player in this build";
    m_writer.Header().typeSizes = DefaultTypeSizes();
  }

  // Display, initialise, config, window surface, context, make current, then
  // the frames. frameBody adds a frame's own calls before its swap: the ES 2.0
  // replay gives each frame a clear colour there, and checkFrame checks the
  // captured image of that frame.
  void WriteTrace(u32 frames) {
    AddBringUp(m_writer, m_egl);
    AddFrames(m_writer, m_egl, frames, m_frameBody);
  }

  // Plays the trace in the player with the capture wrapper; the frames'
  // image files, in swap order.
  std::vector<std::string> PlayCaptured(ProcessResult* result) {
    const std::string trace = TempTracePath("egl_capture.qvt");
    EXPECT_TRUE(m_writer.WriteFile(trace));
    m_dir = MakeTempDirectory("qv_egl_frames_");
    *result = RunProcess({PlaybackExecutable(), trace}, CaptureEnvironment(m_dir));
    return CapturedFrames(m_dir);
  }

  void TearDown() override {
    if (!m_dir.empty()) {
      for (const std::string& f : CapturedFrames(m_dir)) std::remove(f.c_str());
      rmdir(m_dir.c_str());
    }
  }

  TraceWriter m_writer;
  EglRecordBuilder m_egl{kCurrentVersion, DefaultTypeSizes()};
  FrameBody m_frameBody;
  std::function<void(const FrameImage&, u32 frame)> m_checkFrame;
  std::string m_dir;
};

TEST_F(EglCapturedFrames, EveryFrameIsPresentedAtTheRecordedWindowSize) {
  constexpr u32 kFrames = 4;
  WriteTrace(kFrames);
  ProcessResult run;
  const std::vector<std::string> frames = PlayCaptured(&run);
  ASSERT_TRUE(run.started) << run.err;
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.find("Error call:"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("EGL Error Code"), std::string::npos) << run.out;
  ASSERT_EQ(frames.size(), kFrames) << run.out << run.err;
  for (u32 f = 0; f < kFrames; ++f) {
    SCOPED_TRACE(f);
    std::string error;
    std::optional<FrameImage> image = FrameImage::Load(frames[f], &error);
    ASSERT_TRUE(image.has_value()) << error;
    EXPECT_EQ(image->Width(), static_cast<int>(kWidth));
    EXPECT_EQ(image->Height(), static_cast<int>(kHeight));
    if (m_checkFrame) m_checkFrame(*image, f + 1);
  }
}

// Each frame clears to a colour of its own; the capture of each swap shows
// that frame's colour, so no swap presents a stale or a later frame.
TEST_F(EglCapturedFrames, EachFrameShowsItsOwnClearColour) {
  const Rgb colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
  m_frameBody = [&](TraceWriter& trace, u32 frame) {
    const Rgb& c = colours[frame - 1];
    trace.Record(Es2Id::glClearColor, Es2Payload(0, DefaultTypeSizes())
                           .Float(kEsGLclampf, c.r / 255.0f)
                           .Float(kEsGLclampf, c.g / 255.0f)
                           .Float(kEsGLclampf, c.b / 255.0f)
                           .Float(kEsGLclampf, 1.0f)
                           .Payload());
    trace.Record(Es2Id::glClear,
                 Es2Payload(0, DefaultTypeSizes()).Scalar(kEsGLbitfield, GL_COLOR_BUFFER_BIT).Payload());
  };
  WriteTrace(std::size(colours));
  ProcessResult run;
  const std::vector<std::string> frames = PlayCaptured(&run);
  ASSERT_TRUE(run.started) << run.err;
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.find("Error call:"), std::string::npos) << run.out;
  ASSERT_EQ(frames.size(), std::size(colours)) << run.out << run.err;
  for (size_t f = 0; f < frames.size(); ++f) {
    SCOPED_TRACE(f);
    std::optional<FrameImage> image = FrameImage::Load(frames[f]);
    ASSERT_TRUE(image.has_value());
    for (auto [x, y] : {std::pair{0, 0}, {static_cast<int>(kWidth) / 2, static_cast<int>(kHeight) / 2},
                        {static_cast<int>(kWidth) - 1, static_cast<int>(kHeight) - 1}}) {
      const Rgb p = image->Pixel(x, y);
      EXPECT_TRUE(image->Near(x, y, colours[f])) << x << "," << y << ": " << int(p.r) << " " << int(p.g) << " "
                                                  << int(p.b);
    }
  }
}

}  // namespace
}  // namespace qv::test

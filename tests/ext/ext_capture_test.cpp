// Extension calls played by the player executable on Mesa (ES 1.1 in an X
// window), the frame written by the capture wrapper: a quad whose vertex
// buffer gets its positions only through glMapBufferOES/glUnmapBufferOES.
// (Mesa's ES 1.1 names GL_OES_vertex_array_object, but its entry points
// raise GL_INVALID_OPERATION there: the vertex-array replay is covered on
// the fake host.)
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/egl_records.h"
#include "support/es2_records.h"
#include "support/frame_image.h"
#include "support/subprocess.h"
#include "support/trace_writer.h"

namespace {

using namespace qv::test;

constexpr u32 kDisplay = 1, kConfig = 0x10, kSurface = 0x20, kContext = 0x30;
constexpr u32 kBuffer = 7;
constexpr int kWidth = 160, kHeight = 120;

std::vector<u8> FloatBytes(std::initializer_list<float> values) {
  std::vector<u8> out(values.size() * sizeof(float));
  std::memcpy(out.data(), std::data(values), out.size());
  return out;
}

class ExtScene {
 public:
  ExtScene() : m_trace(Header()), m_egl(kCurrentVersion, Host64TypeSizes()) {}

  void Add(const SEglRecord& record) { m_trace.Record(record.id, record.payload); }
  void Add(u16 id, const RecordWriter& w) { m_trace.Record(id, w.Payload()); }
  static RecordWriter Gl() { return Es2Payload(); }
  static RecordWriter Ext() { return Es2Payload().Scalar(kEsGLubyte, 1); }

  Bytes Build() {
    const AttribWords config = {EGL_RED_SIZE,     8, EGL_GREEN_SIZE,      8, EGL_BLUE_SIZE, 8,
                                EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT, EGL_NONE};
    Add(m_egl.GetDisplay(kDisplay, 0));
    Add(m_egl.Initialize(kDisplay));
    Add(m_egl.ChooseConfig(kDisplay, config, kConfig));
    Add(m_egl.CreateWindowSurface(kSurface, kDisplay, kConfig, {0x99, kWidth, kHeight}, {}, config));
    Add(m_egl.CreateContext(kContext, kDisplay, kConfig, 0, {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE}, config));
    Add(m_egl.MakeCurrent(kDisplay, kSurface, kSurface, kContext));
    Add(3144, Gl().SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLsizei, kWidth)
                  .SignedScalar(kEsGLsizei, kHeight));
    Add(3010, Gl().Float(kEsGLclampf, 0.2f).Float(kEsGLclampf, 0.2f).Float(kEsGLclampf, 0.2f).Float(kEsGLclampf, 1));
    Add(3009, Gl().Scalar(kEsGLbitfield, GL_COLOR_BUFFER_BIT));

    Add(3053, Gl().SignedScalar(kEsGLsizei, 1).Array(0x5000, kEsGLuint, 1, {kBuffer}));
    Add(3004, Gl().Scalar(kEsGLenum, GL_ARRAY_BUFFER).Scalar(kEsGLuint, kBuffer));
    // Uploaded as zeros (a quad of no area); the mapped writes place it.
    const std::vector<u8> zeros(8 * sizeof(float), 0);
    Add(3007, Gl().Scalar(kEsGLenum, GL_ARRAY_BUFFER).SignedScalar(kEsGLsizeiptr, i64(zeros.size()))
                  .DataBlock(0x6000, zeros).Scalar(kEsGLenum, GL_DYNAMIC_DRAW));
    Add(4004, Ext().Pointer(0x6100).Scalar(kEsGLenum, GL_ARRAY_BUFFER).Scalar(kEsGLenum, GL_WRITE_ONLY_OES));
    // The recorded block is longer than the buffer: only the buffer's
    // bytes are written.
    std::vector<u8> left = FloatBytes({-0.9f, -0.8f, -0.1f, -0.8f, -0.9f, 0.8f, -0.1f, 0.8f});
    const std::vector<u8> surplus = FloatBytes({0.9f, 0.9f, 0.9f, 0.9f});
    left.insert(left.end(), surplus.begin(), surplus.end());
    Add(4005, Ext().Scalar(kEsGLboolean, 1).Scalar(kEsGLenum, GL_ARRAY_BUFFER).DataBlock(0x6100, left));
    Add(3039, Gl().Scalar(kEsGLenum, GL_VERTEX_ARRAY));
    Add(3143, Gl().SignedScalar(kEsGLint, 2).Scalar(kEsGLenum, GL_FLOAT).SignedScalar(kEsGLsizei, 0).Pointer(0));

    Add(3018, Gl().Float(kEsGLfloat, 1).Float(kEsGLfloat, 0).Float(kEsGLfloat, 0).Float(kEsGLfloat, 1));
    Add(3036, Es2DrawArrays(GL_TRIANGLE_STRIP, 0, 4, {}, true));
    Add(m_egl.SwapBuffers(kDisplay, kSurface, 1));
    Add(m_egl.MakeCurrent(kDisplay, 0, 0, 0));
    Add(m_egl.Terminate(kDisplay));
    return m_trace.Build();
  }

 private:
  static TraceHeader Header() {
    TraceHeader header;
    header.typeSizes = Host64TypeSizes();
    header.version = kCurrentVersion;
    return header;
  }
  TraceWriter m_trace;
  EglRecordBuilder m_egl;
};

TEST(ExtCapture, BytesWrittenThroughAMappedBufferDrawTheQuad) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  const std::string player = PlaybackExecutable();
  if (player.empty()) GTEST_SKIP() << "no player in this build";
  const std::string trace = TempTracePath("ext_scene.qvt");
  ASSERT_TRUE(TraceWriter::WriteBytes(trace, ExtScene().Build()));
  const std::string dir = TempTracePath("ext_frames");
  std::filesystem::create_directories(dir);
  auto env = CaptureEnvironment(dir);
  env["ASAN_OPTIONS"] = "detect_leaks=0";  // Mesa unloads its driver on eglTerminate
  const ProcessResult run = RunProcess({player, trace}, env);
  ASSERT_TRUE(run.started) << run.err;
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Every extension call is checked after it ran: none left an error, and
  // Mesa's ES 1.1 has the extension.
  EXPECT_EQ(run.out.find("Error call:"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("not available"), std::string::npos) << run.out;

  ASSERT_EQ(CapturedFrames(dir).size(), 1u) << run.out << run.err;
  std::string error;
  const std::optional<FrameImage> image = FrameImage::Load(CaptureFramePath(dir, 0), &error);
  ASSERT_TRUE(image) << error;
  auto near = [&](float x, float y, Rgb want) {
    const int px = static_cast<int>((x + 1) * 0.5f * kWidth);
    const int row = kHeight - 1 - static_cast<int>((y + 1) * 0.5f * kHeight);
    const Rgb got = image->Pixel(px, row);
    return ::testing::AssertionResult(image->Near(px, row, want))
           << "at (" << x << ", " << y << "): " << int(got.r) << "," << int(got.g) << "," << int(got.b);
  };
  EXPECT_TRUE(near(-0.5f, 0.0f, {255, 0, 0}));
  EXPECT_TRUE(near(-0.8f, -0.7f, {255, 0, 0}));
  EXPECT_TRUE(near(0.5f, 0.0f, {51, 51, 51}));
}

}  // namespace

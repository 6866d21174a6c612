// Extension calls played by the player executable on Mesa (ES 1.1 in an X
// window), the frame written by the capture wrapper: a quad whose vertex
// buffer gets its positions only through glMapBufferOES/glUnmapBufferOES.
// (Mesa's ES 1.1 names GL_OES_vertex_array_object, but its entry points
// raise GL_INVALID_OPERATION there: the vertex-array replay is shown on
// ES 2.0, ext_vertex_array_capture_test.cpp.)
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ext/ext_calls.h"
#include "support/capture_play.h"
#include "support/es1_window_trace.h"
#include "support/es2_records.h"
#include "support/frame_image.h"
#include "support/trace_writer.h"

namespace {

using namespace qv::test;

constexpr u32 kBuffer = 7;
constexpr int kWidth = Es1WindowTrace::kWidth, kHeight = Es1WindowTrace::kHeight;

class ExtScene : public Es1WindowTrace {
 public:
  static RecordWriter Ext() { return Es2Payload().Scalar(kEsGLubyte, 1); }

  Bytes Build() {
    Begin();
    Add(Es1Id::glClear, Gl().Scalar(kEsGLbitfield, GL_COLOR_BUFFER_BIT));

    Add(Es1Id::glGenBuffers, Gl().SignedScalar(kEsGLsizei, 1).Array(0x5000, kEsGLuint, 1, {kBuffer}));
    Add(Es1Id::glBindBuffer, Gl().Scalar(kEsGLenum, GL_ARRAY_BUFFER).Scalar(kEsGLuint, kBuffer));
    // Uploaded as zeros (a quad of no area); the mapped writes place it.
    const std::vector<u8> zeros(8 * sizeof(float), 0);
    Add(Es1Id::glBufferData, Gl().Scalar(kEsGLenum, GL_ARRAY_BUFFER).SignedScalar(kEsGLsizeiptr, i64(zeros.size()))
                  .DataBlock(0x6000, zeros).Scalar(kEsGLenum, GL_DYNAMIC_DRAW));
    Add(ExtId::glMapBufferOES,
        Ext().Pointer(0x6100).Scalar(kEsGLenum, GL_ARRAY_BUFFER).Scalar(kEsGLenum, GL_WRITE_ONLY_OES));
    // The recorded block is longer than the buffer: only the buffer's
    // bytes are written.
    std::vector<u8> left = BytesOf<float>({-0.9f, -0.8f, -0.1f, -0.8f, -0.9f, 0.8f, -0.1f, 0.8f});
    const std::vector<u8> surplus = BytesOf<float>({0.9f, 0.9f, 0.9f, 0.9f});
    left.insert(left.end(), surplus.begin(), surplus.end());
    Add(ExtId::glUnmapBufferOES,
        Ext().Scalar(kEsGLboolean, 1).Scalar(kEsGLenum, GL_ARRAY_BUFFER).DataBlock(0x6100, left));
    Add(Es1Id::glEnableClientState, Gl().Scalar(kEsGLenum, GL_VERTEX_ARRAY));
    Add(Es1Id::glVertexPointer,
        Gl().SignedScalar(kEsGLint, 2).Scalar(kEsGLenum, GL_FLOAT).SignedScalar(kEsGLsizei, 0).Pointer(0));

    Add(Es1Id::glColor4f, Gl().Float(kEsGLfloat, 1).Float(kEsGLfloat, 0).Float(kEsGLfloat, 0).Float(kEsGLfloat, 1));
    Add(Es1Id::glDrawArrays, Es2DrawArrays(GL_TRIANGLE_STRIP, 0, 4, {}, true));
    return End();
  }
};

TEST(ExtCapture, BytesWrittenThroughAMappedBufferDrawTheQuad) {
  if (const std::string why = CapturePlaySkipReason(); !why.empty()) GTEST_SKIP() << why;
  const std::string trace = TempTracePath("ext_scene.qvt");
  ASSERT_TRUE(TraceWriter::WriteBytes(trace, ExtScene().Build()));
  const SCapturePlay play = PlayCaptured(trace, "ext_frames");
  const ProcessResult& run = play.run;
  // Every extension call is checked after it ran: none left an error, and
  // Mesa's ES 1.1 has the extension.
  ASSERT_NO_FATAL_FAILURE(ExpectCleanPlay(run));
  EXPECT_EQ(run.out.find("not available"), std::string::npos) << run.out;

  ASSERT_EQ(CapturedFrames(play.dir).size(), 1u) << run.out << run.err;
  std::string error;
  const std::optional<FrameImage> image = FrameImage::Load(CaptureFramePath(play.dir, 0), &error);
  ASSERT_TRUE(image) << error;
  auto near = [&](float x, float y, Rgb want) { return NearAtNdc(*image, x, y, want); };
  EXPECT_TRUE(near(-0.5f, 0.0f, {255, 0, 0}));
  EXPECT_TRUE(near(-0.8f, -0.7f, {255, 0, 0}));
  EXPECT_TRUE(near(0.5f, 0.0f, {51, 51, 51}));
}

}  // namespace

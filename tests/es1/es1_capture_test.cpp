// An ES 1.1 scene played by the player executable on Mesa in an X window,
// its frame written by the frame-capture wrapper: a lit, textured quad and
// a coloured one, every array from client memory.
#include <GLES/gl.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/capture_play.h"
#include "support/es1_window_trace.h"
#include "support/es2_records.h"
#include "support/frame_image.h"
#include "support/trace_writer.h"

namespace {

using namespace qv::test;

constexpr u32 kTexture = 5;
constexpr int kWidth = Es1WindowTrace::kWidth, kHeight = Es1WindowTrace::kHeight;
constexpr u64 kVertexAddress = 0x7000, kNormalAddress = 0x7100, kUvAddress = 0x7200, kColourAddress = 0x7300;

class Es1Scene : public Es1WindowTrace {
 public:
  void Enum1(Es1Id id, u32 v) { Add(id, Gl().Scalar(kEsGLenum, v)); }
  void Vector(Es1Id id, u32 first, u32 pname, std::vector<float> v) {
    Add(id, Gl().Scalar(kEsGLenum, first).Scalar(kEsGLenum, pname).FloatArray(0x5000, static_cast<u32>(v.size()), v));
  }
  void Pointer(Es1Id id, i32 size, u64 address) {
    RecordWriter w = Gl();
    if (size) w.SignedScalar(kEsGLint, size);
    Add(id, w.Scalar(kEsGLenum, GL_FLOAT).SignedScalar(kEsGLsizei, 0).Pointer(address));
  }

  Bytes Build() {
    Begin();
    Enum1(Es1Id::glMatrixMode, GL_MODELVIEW);
    Add(Es1Id::glLoadIdentity, Gl());

    // A 2x2 texture: red, green / blue, white from the bottom left.
    Add(Es1Id::glGenTextures, Gl().SignedScalar(kEsGLsizei, 1).Array(0x5000, kEsGLuint, 1, {kTexture}));
    Add(Es1Id::glBindTexture, Gl().Scalar(kEsGLenum, GL_TEXTURE_2D).Scalar(kEsGLuint, kTexture));
    for (u32 pname : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER})
      Add(Es1Id::glTexParameteri, Gl().Scalar(kEsGLenum, GL_TEXTURE_2D).Scalar(kEsGLenum, pname)
          .SignedScalar(kEsGLint, GL_NEAREST));
    const std::vector<u8> texels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    Add(Es1Id::glTexImage2D, Es2TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0x8000,
                                           texels, 4));

    // Light from +x: only the recorded normals (+x) make the quad fully
    // lit; the default normal (+z) would leave it at the ambient 0.2.
    Enum1(Es1Id::glEnable, GL_LIGHTING);
    Enum1(Es1Id::glEnable, GL_LIGHT0);
    Vector(Es1Id::glLightfv, GL_LIGHT0, GL_POSITION, {1, 0, 0, 0});
    Vector(Es1Id::glLightfv, GL_LIGHT0, GL_DIFFUSE, {1, 1, 1, 1});
    Vector(Es1Id::glMaterialfv, GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, {1, 1, 1, 1});

    Add(Es1Id::glClear, Gl().Scalar(kEsGLbitfield, GL_COLOR_BUFFER_BIT));
    // Left quad: lit and textured, positions, normals and coordinates from
    // client memory.
    Enum1(Es1Id::glEnable, GL_TEXTURE_2D);
    for (u32 cap : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY}) Enum1(Es1Id::glEnableClientState, cap);
    Pointer(Es1Id::glVertexPointer, 2, kVertexAddress);
    Pointer(Es1Id::glNormalPointer, 0, kNormalAddress);
    Pointer(Es1Id::glTexCoordPointer, 2, kUvAddress);
    const std::vector<u8> left = BytesOf<float>({-0.9f, -0.8f, -0.1f, -0.8f, -0.9f, 0.8f, -0.1f, 0.8f});
    const std::vector<u8> normals = BytesOf<float>({1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0});
    const std::vector<u8> uv = BytesOf<float>({0, 0, 1, 0, 0, 1, 1, 1});
    Add(Es1Id::glDrawArrays, Es2DrawArrays(GL_TRIANGLE_STRIP, 0, 4,
                            {{kVertexAddress, left, 2}, {kNormalAddress, normals, 1}, {kUvAddress, uv, 6}}, true));

    // Right quad: unlit, untextured, yellow from a colour array, drawn
    // with client indices.
    Enum1(Es1Id::glDisable, GL_LIGHTING);
    Enum1(Es1Id::glDisable, GL_TEXTURE_2D);
    Enum1(Es1Id::glDisableClientState, GL_NORMAL_ARRAY);
    Enum1(Es1Id::glDisableClientState, GL_TEXTURE_COORD_ARRAY);
    Enum1(Es1Id::glEnableClientState, GL_COLOR_ARRAY);
    Pointer(Es1Id::glColorPointer, 4, kColourAddress);
    const std::vector<u8> right = BytesOf<float>({0.1f, -0.8f, 0.9f, -0.8f, 0.1f, 0.8f, 0.9f, 0.8f});
    std::vector<float> yellow;
    for (int v = 0; v < 4; ++v) yellow.insert(yellow.end(), {1, 1, 0, 1});
    const std::vector<u8> colours = BytesOf<float>(yellow);
    const std::vector<u8> indices = {0, 0, 1, 0, 2, 0, 2, 0, 1, 0, 3, 0};
    Add(Es1Id::glDrawElements, Es2DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 0x7400, indices, 0x7400,
                              {{kVertexAddress, right, 2}, {kColourAddress, colours, 0}}, true));
    return End();
  }
};

TEST(Es1Capture, LitTexturedSceneFromClientArrays) {
  if (const std::string why = CapturePlaySkipReason(); !why.empty()) GTEST_SKIP() << why;
  const std::string trace = TempTracePath("es1_scene.qvt");
  ASSERT_TRUE(TraceWriter::WriteBytes(trace, Es1Scene().Build()));
  const SCapturePlay play = PlayCaptured(trace, "es1_frames");
  const ProcessResult& run = play.run;
  // A draw that left an error would fail its call.
  ASSERT_NO_FATAL_FAILURE(ExpectCleanPlay(run));
  EXPECT_EQ(run.out.find("not drawn"), std::string::npos) << run.out;

  ASSERT_EQ(CapturedFrames(play.dir).size(), 1u) << run.out << run.err;
  std::string error;
  const std::optional<FrameImage> image = FrameImage::Load(CaptureFramePath(play.dir, 0), &error);
  ASSERT_TRUE(image) << error;
  ASSERT_EQ(image->Width(), kWidth);
  auto near = [&](float x, float y, Rgb want) { return NearAtNdc(*image, x, y, want); };
  EXPECT_TRUE(near(-0.7f, -0.5f, {255, 0, 0}));
  EXPECT_TRUE(near(-0.3f, -0.5f, {0, 255, 0}));
  EXPECT_TRUE(near(-0.7f, 0.5f, {0, 0, 255}));
  EXPECT_TRUE(near(-0.3f, 0.5f, {255, 255, 255}));
  EXPECT_TRUE(near(0.5f, 0.0f, {255, 255, 0}));
  EXPECT_TRUE(near(0.0f, 0.95f, {51, 51, 51}));
}

}  // namespace

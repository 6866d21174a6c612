// OES vertex arrays played by the player executable on Mesa in an X window,
// the frames written by the capture wrapper. Two arrays hold different
// buffer-backed set-ups (one interleaved buffer; one buffer of two blocks
// with an element buffer), and each frame draws only by binding them.
//
// Recorded on ES 2.0: Mesa's ES 1.1 context names GL_OES_vertex_array_object,
// yet its glGenVertexArraysOES and glBindVertexArrayOES (fetched through
// eglGetProcAddress) raise GL_INVALID_OPERATION, even for binding 0. Its ES
// 2.0 context (3.2 given) names the extension and runs them.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "es2/es2_calls.h"
#include "ext/ext_call.h"
#include "ext/ext_calls.h"
#include "support/egl_records.h"
#include "support/es2_records.h"
#include "support/frame_image.h"
#include "support/subprocess.h"
#include "support/trace_writer.h"

namespace {

using namespace qv::test;

// These values are free to choose, but the record that creates an object and the records that use
// it must agree on them.
constexpr u32 kDisplay = 1, kConfig = 0x10, kSurface = 0x20, kContext = 0x30;
// Shaders and programs share one set of names in GL, so the three values must differ.
constexpr u32 kVertexShader = 1, kFragmentShader = 2, kProgram = 3;
constexpr u32 kPos = 0, kColour = 1;
// Recorded names the live library will not hand out first, so a replay that
// passed them unchanged would bind objects that do not exist.
constexpr u32 kInterleaved = 21, kBlocks = 22, kIndices = 23;
constexpr u32 kLeftArray = 11, kRightArray = 12;
constexpr int kWidth = 160, kHeight = 120;
// The clear colour must match the 0.2 that Clear records: 0.2 * 255 = 51.
constexpr Rgb kClear{51, 51, 51}, kLeftColour{255, 0, 0}, kRightColour{0, 255, 0};

constexpr const char* kVertexSource =
    "attribute vec2 aPos;\n"
    "attribute vec3 aColour;\n"
    "varying vec3 vColour;\n"
    "void main() { vColour = aColour; gl_Position = vec4(aPos, 0.0, 1.0); }\n";
constexpr const char* kFragmentSource =
    "precision mediump float;\n"
    "varying vec3 vColour;\n"
    "void main() { gl_FragColor = vec4(vColour, 1.0); }\n";

// Writes the whole trace in playing order: EGL set-up, program, the two vertex arrays, two frames,
// clean-up. Records pile up in m_trace as the helpers are called, so Build is meant to be called
// once per object.
class VertexArrayScene {
 public:
  // The trace header and the EGL record builder are given the same version and type sizes, because
  // the header tells the player how to read the payloads.
  VertexArrayScene() : m_trace(Header()), m_egl(kCurrentVersion, Host64TypeSizes()) {}

  Bytes Build() {
    Add(m_egl.GetDisplay(kDisplay, 0));
    Add(m_egl.Initialize(kDisplay));
    Add(m_egl.BindAPI(EGL_OPENGL_ES_API));
    Add(m_egl.CreateWindowSurface(kSurface, kDisplay, kConfig, {0x99, kWidth, kHeight}, {}, kRgba8WindowConfig));
    Add(m_egl.CreateContext(kContext, kDisplay, kConfig, 0, kEs2ContextAttribs, kRgba8WindowConfig));
    Add(m_egl.MakeCurrent(kDisplay, kSurface, kSurface, kContext));
    Gl(Es2Id::glViewport, Es2Payload().SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 0)
                              .SignedScalar(kEsGLsizei, kWidth).SignedScalar(kEsGLsizei, kHeight));
    // The program in use is context state and not part of a vertex array, so setting it once here
    // serves both frames.
    Program();

    Gl(Es2Id::glGenBuffers, Es2Payload().SignedScalar(kEsGLsizei, 3)
                                .Array(0x5000, kEsGLuint, 3, {kInterleaved, kBlocks, kIndices}));
    Ext(ExtId::glGenVertexArraysOES, ExtPayload().SignedScalar(kEsGLsizei, 2)
                                         .Array(0x5100, kEsGLenum, 2, {kLeftArray, kRightArray}));

    // Left quad: position and colour interleaved in one buffer.
    BindArray(kLeftArray);
    std::vector<float> left;
    // With y in the outer loop the corners come out as lower left, lower right, upper left, upper
    // right, which is the order a triangle strip needs to fill the quad.
    for (float y : {-0.8f, 0.8f})
      for (float x : {-0.9f, -0.1f}) left.insert(left.end(), {x, y, 1, 0, 0});
    // The upload leaves the buffer bound, and the attribute calls below depend on that:
    // glVertexAttribPointer ties the attribute to the array buffer bound at that moment.
    Upload(GL_ARRAY_BUFFER, kInterleaved, BytesOf<float>(left));
    // A vertex is 2 position and 3 colour floats, so the stride is 20 bytes and the colour starts
    // at byte 8.
    constexpr i32 kStride = 5 * sizeof(float);
    Attribute(kPos, 2, kStride, 0);
    Attribute(kColour, 3, kStride, 2 * sizeof(float));

    // Right quad: positions then colours, tightly packed, drawn by index.
    BindArray(kRightArray);
    // Eight position floats come first and twelve colour floats are added after them, so the
    // colour block starts at byte 32.
    std::vector<float> right = {0.1f, -0.8f, 0.9f, -0.8f, 0.1f, 0.8f, 0.9f, 0.8f};
    for (int v = 0; v < 4; ++v) right.insert(right.end(), {0, 1, 0});
    Upload(GL_ARRAY_BUFFER, kBlocks, BytesOf<float>(right));
    // Stride 0 means tightly packed: 8 bytes from one position to the next, and 12 for the colours
    // below.
    Attribute(kPos, 2, 0, 0);
    Attribute(kColour, 3, 0, 8 * sizeof(float));
    // Two triangles, 0-1-2 and 2-1-3, share the diagonal between corners 1 and 2.
    const GLushort indices[] = {0, 1, 2, 2, 1, 3};
    // The element buffer binding belongs to the bound vertex array, so this upload must happen
    // while the right array is bound. Binding the array again later brings the indices back.
    Upload(GL_ELEMENT_ARRAY_BUFFER, kIndices, BytesOf<GLushort>(indices));

    // Array 0 is bound first so that nothing after this changes the right array. The array buffer
    // binding is not part of a vertex array and needs its own reset. From here on, the draws can
    // get their buffers only from the arrays they bind.
    BindArray(0);
    Gl(Es2Id::glBindBuffer, Es2Payload().Scalar(kEsGLenum, GL_ARRAY_BUFFER).Scalar(kEsGLuint, 0));

    // Frame 1: the left array alone. Frame 2: the right one, then the left
    // one again, whose set-up the right one's must have left alone.
    Clear();
    BindArray(kLeftArray);
    DrawLeft();
    BindArray(0);
    Add(m_egl.SwapBuffers(kDisplay, kSurface, 1));

    Clear();
    BindArray(kRightArray);
    // The index pointer 0 is an offset into the element buffer that came back with the right
    // array. If that binding were lost, this draw would have no indices to use.
    Gl(Es2Id::glDrawElements, Es2DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 0, {}, 0, {}, true));
    BindArray(kLeftArray);
    DrawLeft();
    BindArray(0);
    Add(m_egl.SwapBuffers(kDisplay, kSurface, 2));

    // The arrays are deleted while the context is still current, since GL calls need one; the next
    // record releases it.
    Ext(ExtId::glDeleteVertexArraysOES, ExtPayload().SignedScalar(kEsGLsizei, 2)
                                            .Array(0x5200, kEsGLuint, 2, {kLeftArray, kRightArray}));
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
  // Extension records carry the target API byte after the common head, which plain ES 2.0 records
  // do not have. The call's own fields follow it.
  static RecordWriter ExtPayload() { return Es2Payload().Scalar(kEsGLubyte, CExtCall::kEs2Api); }

  void Add(const SEglRecord& record) { m_trace.Record(record.id, record.payload); }
  void Gl(Es2Id id, const RecordWriter& w) { m_trace.Record(static_cast<u16>(id), w.Payload()); }
  void Ext(ExtId id, const RecordWriter& w) { m_trace.Record(static_cast<u16>(id), w.Payload()); }

  void Program() {
    Gl(Es2Id::glCreateShader, Es2Payload().Scalar(kEsGLuint, kVertexShader).Scalar(kEsGLenum, GL_VERTEX_SHADER));
    Gl(Es2Id::glShaderSource, Es2ShaderSource(kVertexShader, 1, 0x4000, {{0x4100, kVertexSource}}, {}));
    Gl(Es2Id::glCompileShader, Es2Payload().Scalar(kEsGLuint, kVertexShader));
    Gl(Es2Id::glCreateShader, Es2Payload().Scalar(kEsGLuint, kFragmentShader).Scalar(kEsGLenum, GL_FRAGMENT_SHADER));
    Gl(Es2Id::glShaderSource, Es2ShaderSource(kFragmentShader, 1, 0x4200, {{0x4300, kFragmentSource}}, {}));
    Gl(Es2Id::glCompileShader, Es2Payload().Scalar(kEsGLuint, kFragmentShader));
    Gl(Es2Id::glCreateProgram, Es2Payload().Scalar(kEsGLuint, kProgram));
    for (u32 shader : {kVertexShader, kFragmentShader})
      Gl(Es2Id::glAttachShader, Es2Payload().Scalar(kEsGLuint, kProgram).Scalar(kEsGLuint, shader));
    // Attribute locations take effect at link time, so both bindings must come before
    // glLinkProgram. They make the indices used by Attribute match the names in the vertex shader.
    Gl(Es2Id::glBindAttribLocation,
       Es2Payload().Scalar(kEsGLuint, kProgram).Scalar(kEsGLuint, kPos).String(0x6000, "aPos"));
    Gl(Es2Id::glBindAttribLocation,
       Es2Payload().Scalar(kEsGLuint, kProgram).Scalar(kEsGLuint, kColour).String(0x6100, "aColour"));
    Gl(Es2Id::glLinkProgram, Es2Payload().Scalar(kEsGLuint, kProgram));
    Gl(Es2Id::glUseProgram, Es2Payload().Scalar(kEsGLuint, kProgram));
  }

  void BindArray(u32 name) { Ext(ExtId::glBindVertexArrayOES, ExtPayload().Scalar(kEsGLuint, name)); }

  // Leaves the buffer bound to `target`, which the Attribute calls after it need. The recorded
  // data address is spread by buffer name, 0x8500 for buffer 21 and 0x8600 for 22, so the blocks,
  // none longer than 80 bytes, do not overlap.
  void Upload(GLenum target, u32 buffer, const std::vector<u8>& bytes) {
    Gl(Es2Id::glBindBuffer, Es2Payload().Scalar(kEsGLenum, target).Scalar(kEsGLuint, buffer));
    Gl(Es2Id::glBufferData, Es2Payload().Scalar(kEsGLenum, target).SignedScalar(kEsGLsizeiptr, i64(bytes.size()))
                                .DataBlock(0x7000 + buffer * 0x100, bytes).Scalar(kEsGLenum, GL_STATIC_DRAW));
  }

  // Both calls change the bound vertex array, and `offset` counts bytes into the bound array
  // buffer, so BindArray and Upload have to come first.
  void Attribute(u32 index, i32 size, i32 stride, u64 offset) {
    Gl(Es2Id::glEnableVertexAttribArray, Es2Payload().Scalar(kEsGLuint, index));
    Gl(Es2Id::glVertexAttribPointer, Es2Payload().Scalar(kEsGLuint, index).SignedScalar(kEsGLint, size)
                                         .Scalar(kEsGLenum, GL_FLOAT).Scalar(kEsGLboolean, 0)
                                         .SignedScalar(kEsGLsizei, stride).Pointer(offset));
  }

  void Clear() {
    Gl(Es2Id::glClearColor, Es2Payload().Float(kEsGLclampf, 0.2f).Float(kEsGLclampf, 0.2f)
                                .Float(kEsGLclampf, 0.2f).Float(kEsGLclampf, 1));
    Gl(Es2Id::glClear, Es2Payload().Scalar(kEsGLbitfield, GL_COLOR_BUFFER_BIT));
  }

  void DrawLeft() { Gl(Es2Id::glDrawArrays, Es2DrawArrays(GL_TRIANGLE_STRIP, 0, 4, {}, true)); }

  TraceWriter m_trace;
  EglRecordBuilder m_egl;
};

TEST(ExtVertexArrayCapture, EachBoundArrayDrawsWithItsOwnBuffers) {
  // Without a display or a player the test cannot run at all, so it is skipped and not failed.
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  const std::string player = PlaybackExecutable();
  if (player.empty()) GTEST_SKIP() << "no player in this build";
  const std::string trace = TempTracePath("ext_vertex_arrays.qvt");
  ASSERT_TRUE(TraceWriter::WriteBytes(trace, VertexArrayScene().Build()));
  const std::string dir = TempTracePath("ext_vertex_array_frames");
  std::filesystem::create_directories(dir);
  auto env = CaptureEnvironment(dir);
  env["ASAN_OPTIONS"] = "detect_leaks=0";  // Mesa unloads its driver on eglTerminate
  const ProcessResult run = RunProcess({player, trace}, env);
  ASSERT_TRUE(run.started) << run.err;
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The output is searched as well as the exit code, so a call the player reports with an error,
  // or as not available, fails the test even if the frames look right.
  EXPECT_EQ(run.out.find("Error call:"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("not available"), std::string::npos) << run.out;

  // One frame is expected for each of the two swaps. The test stops here otherwise, as the loop
  // below loads both images.
  ASSERT_EQ(CapturedFrames(dir).size(), 2u) << run.out << run.err;
  struct SExpected {
    float x, y;
    Rgb frame1, frame2;
  };
  // Points are in clip space: the centre and a spot near a corner of each quad, and one point
  // above both that must keep the clear colour. The right quad's points expect that colour in
  // frame 1, where only the left array is drawn.
  const SExpected points[] = {{-0.5f, 0.0f, kLeftColour, kLeftColour},
                              {-0.8f, -0.7f, kLeftColour, kLeftColour},
                              {0.5f, 0.0f, kClear, kRightColour},
                              {0.8f, 0.7f, kClear, kRightColour},
                              {0.0f, 0.95f, kClear, kClear}};
  for (unsigned f = 0; f < 2; ++f) {
    SCOPED_TRACE("frame " + std::to_string(f + 1));
    std::string error;
    const std::optional<FrameImage> image = FrameImage::Load(CaptureFramePath(dir, f), &error);
    ASSERT_TRUE(image) << error;
    for (const SExpected& p : points) {
      // Maps -1..1 to pixels: x = -0.5 gives 0.25 * 160 = column 40.
      const int px = static_cast<int>((p.x + 1) * 0.5f * kWidth);
      // GL counts y upwards and the image counts rows downwards, hence the flip: y = 0 gives 119 -
      // 60 = row 59.
      const int row = kHeight - 1 - static_cast<int>((p.y + 1) * 0.5f * kHeight);
      const Rgb want = f == 0 ? p.frame1 : p.frame2;
      const Rgb got = image->Pixel(px, row);
      // The comparison goes through Near and not through equality; `got` is read only for the
      // failure message.
      EXPECT_TRUE(image->Near(px, row, want))
          << "at (" << p.x << ", " << p.y << "): " << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
  }
}

}  // namespace

// Scenes as real programs draw them, played by the player executable on Mesa
// in X windows, their frames written by the frame-capture wrapper: one row
// per way a program's frames came out wrong.
#include <EGL/egl.h>
#include <GLES/gl.h>
#include <GLES3/gl3.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "es1/es1_calls.h"
#include "es2/es2_calls.h"
#include "es3/es3_calls.h"
#include "support/capture_play.h"
#include "support/egl_records.h"
#include "support/es2_program_calls.h"
#include "support/es2_records.h"
#include "support/frame_image.h"
#include "support/record_writer.h"
#include "support/trace_writer.h"

namespace {

using namespace qv::test;

constexpr u32 kDisplay = 1, kConfig = 0x10, kContext = 0x30;
constexpr u64 kVertexAddress = 0x7000;
// A quad over the whole viewport, as a strip.
const std::vector<float> kWholeQuad = {-1, -1, 1, -1, -1, 1, 1, 1};

const AttribWords kEs1Config = {EGL_RED_SIZE,     8, EGL_GREEN_SIZE,      8, EGL_BLUE_SIZE, 8,
                                EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT, EGL_NONE};
const AttribWords kEs3Config = {EGL_RED_SIZE,     8, EGL_GREEN_SIZE,      8, EGL_BLUE_SIZE, 8,
                                EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};

RecordWriter Gl() { return Es2Payload(); }

// A trace on one display and context, with windows of its own.
class SceneTrace {
 public:
  SceneTrace(i32 clientVersion, const AttribWords& config) : m_config(config), m_clientVersion(clientVersion) {
    Add(m_egl.GetDisplay(kDisplay, 0));
    Add(m_egl.Initialize(kDisplay));
  }
  // A window surface for a recorded window of width x height.
  void Window(u32 surface, u64 window, u32 width, u32 height) {
    Add(m_egl.CreateWindowSurface(surface, kDisplay, kConfig, {window, width, height}, {}, m_config));
  }
  void MakeCurrent(u32 surface) {
    if (!m_context) {
      Add(m_egl.CreateContext(kContext, kDisplay, kConfig, 0, {EGL_CONTEXT_CLIENT_VERSION, m_clientVersion, EGL_NONE},
                              m_config));
      m_context = true;
    }
    Add(m_egl.MakeCurrent(kDisplay, surface, surface, kContext));
  }
  void Add(FamilyCallId auto id, const RecordWriter& w) { m_trace.Record(id, w.Payload()); }
  void Swap(u32 surface) { Add(m_egl.SwapBuffers(kDisplay, surface, ++m_frames)); }
  void Viewport(FamilyCallId auto id, i32 width, i32 height) {
    Add(id, Gl().SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLsizei, width)
                .SignedScalar(kEsGLsizei, height));
  }
  Bytes Build() const { return m_trace.Build(); }

  // ES 2.0 and 3.0: a program of the two sources, in use.
  void Program(const char* vertexSource, const char* fragmentSource) {
    for (const SEs2Call& c : Es2ProgramCalls(kProgram, 1, vertexSource, 2, fragmentSource)) Add(c.id, c.payload);
  }
  // ES 2.0 and 3.0: a client-side array at attribute index.
  void ClientArray(u32 index, i32 size, u32 type, u64 address) {
    Add(Es2Id::glVertexAttribPointer, Gl().Scalar(kEsGLuint, index).SignedScalar(kEsGLint, size)
                                          .Scalar(kEsGLenum, type).Scalar(kEsGLboolean, 0)
                                          .SignedScalar(kEsGLsizei, 0).Pointer(address));
    Add(Es2Id::glEnableVertexAttribArray, Gl().Scalar(kEsGLuint, index));
  }
  void Clear(float r, float g, float b) {
    Add(Es2Id::glClearColor, Gl().Float(kEsGLclampf, r).Float(kEsGLclampf, g).Float(kEsGLclampf, b)
                                 .Float(kEsGLclampf, 1));
    Add(Es2Id::glClear, Gl().Scalar(kEsGLbitfield, GL_COLOR_BUFFER_BIT));
  }

  static constexpr u32 kProgram = 3;

 private:
  void Add(const SEglRecord& r) { m_trace.Record(r.id, r.payload); }

  TraceWriter m_trace{[] {
    TraceHeader header;
    header.typeSizes = Host64TypeSizes();
    return header;
  }()};
  EglRecordBuilder m_egl{kCurrentVersion, Host64TypeSizes()};
  AttribWords m_config;
  i32 m_clientVersion;
  bool m_context = false;
  u32 m_frames = 0;
};

// The frame a capture directory holds for swap `index`.
std::optional<FrameImage> Frame(const SCapturePlay& play, unsigned index) {
  std::string error;
  std::optional<FrameImage> image = FrameImage::Load(CaptureFramePath(play.dir, index), &error);
  EXPECT_TRUE(image) << error;
  return image;
}

// Plays the trace bytes as a file of its own; the capture directory is named
// after it.
SCapturePlay PlayScene(const Bytes& trace, const std::string& name) {
  const std::string path = TempTracePath(name + ".qvt");
  EXPECT_TRUE(TraceWriter::WriteBytes(path, trace));
  return PlayCaptured(path, name + "_frames");
}

// Every pixel of two frames alike.
::testing::AssertionResult SameFrame(const FrameImage& got, const FrameImage& want) {
  if (got.Width() != want.Width() || got.Height() != want.Height())
    return ::testing::AssertionFailure() << got.Width() << " x " << got.Height() << " against " << want.Width()
                                         << " x " << want.Height();
  for (int y = 0; y < got.Height(); ++y)
    for (int x = 0; x < got.Width(); ++x)
      if (!got.Near(x, y, want.Pixel(x, y)))
        return ::testing::AssertionFailure() << "differs first at (" << x << ", " << y << ")";
  return ::testing::AssertionSuccess();
}

// ---- Two windows of different sizes, drawn in turn (ES 1.1) ----

struct SWindow {
  u32 surface;
  u64 window;
  i32 side;
  float red, green;  // the quad's colour
};
const SWindow kSmallWindow{0x20, 0x98, 150, 1, 0};
const SWindow kLargeWindow{0x21, 0x99, 300, 0, 1};

// Each window's frame: cleared blue, a quad over its whole viewport.
Bytes TwoWindowScene(const std::vector<SWindow>& windows) {
  SceneTrace trace(1, kEs1Config);
  for (const SWindow& w : windows) trace.Window(w.surface, w.window, u32(w.side), u32(w.side));
  for (const SWindow& w : windows) {
    trace.MakeCurrent(w.surface);
    trace.Viewport(Es1Id::glViewport, w.side, w.side);
    trace.Add(Es1Id::glClearColor, Gl().Float(kEsGLclampf, 0).Float(kEsGLclampf, 0).Float(kEsGLclampf, 1)
                                       .Float(kEsGLclampf, 1));
    trace.Add(Es1Id::glClear, Gl().Scalar(kEsGLbitfield, GL_COLOR_BUFFER_BIT));
    trace.Add(Es1Id::glColor4f, Gl().Float(kEsGLfloat, w.red).Float(kEsGLfloat, w.green).Float(kEsGLfloat, 0)
                                    .Float(kEsGLfloat, 1));
    trace.Add(Es1Id::glEnableClientState, Gl().Scalar(kEsGLenum, GL_VERTEX_ARRAY));
    trace.Add(Es1Id::glVertexPointer, Gl().SignedScalar(kEsGLint, 2).Scalar(kEsGLenum, GL_FLOAT)
                                          .SignedScalar(kEsGLsizei, 0).Pointer(kVertexAddress));
    constexpr int kVertexKind = 2;
    trace.Add(Es1Id::glDrawArrays,
              Es2DrawArrays(GL_TRIANGLE_STRIP, 0, 4, {{kVertexAddress, BytesOf<float>(kWholeQuad), kVertexKind}},
                            true));
    trace.Swap(w.surface);
  }
  return trace.Build();
}

// Each window's frame is the frame of the same window drawn alone.
void CheckTwoWindows(const SCapturePlay& play) {
  const SWindow alone[] = {kSmallWindow, kLargeWindow};
  for (unsigned i = 0; i < 2; ++i) {
    SCOPED_TRACE(alone[i].side);
    const SCapturePlay single = PlayScene(TwoWindowScene({alone[i]}), "two_windows_alone_" + std::to_string(i));
    ASSERT_NO_FATAL_FAILURE(ExpectCleanPlay(single.run));
    const std::optional<FrameImage> want = Frame(single, 0), got = Frame(play, i);
    ASSERT_TRUE(want && got);
    EXPECT_EQ(got->Width(), alone[i].side);
    EXPECT_TRUE(NearAtNdc(*want, 0.9f, 0.9f, {u8(alone[i].red * 255), u8(alone[i].green * 255), 0}));
    EXPECT_TRUE(SameFrame(*got, *want));
  }
}

// ---- ES 3.0 scenes in one window ----

constexpr u32 kEs3Surface = 0x20;
constexpr int kEs3Side = 64;
constexpr const char* kPositionShader =
    "#version 300 es\n"
    "layout(location = 0) in vec2 aPos;\n"
    "void main() { gl_Position = vec4(aPos, 0.0, 1.0); }\n";
const Rgb kGreen{0, 255, 0};

// An ES 3.0 context current on one window, its viewport the window's,
// cleared blue, the program made of the sources in use, a whole-viewport
// quad at attribute 0 in client memory; draw() adds the frame's draw.
Bytes Es3Scene(const char* vertexSource, const char* fragmentSource, const std::function<void(SceneTrace&)>& setUp,
               const std::function<void(SceneTrace&)>& draw) {
  SceneTrace trace(3, kEs3Config);
  trace.Window(kEs3Surface, 0x9A, kEs3Side, kEs3Side);
  trace.MakeCurrent(kEs3Surface);
  trace.Viewport(Es2Id::glViewport, kEs3Side, kEs3Side);
  trace.Program(vertexSource, fragmentSource);
  trace.ClientArray(0, 2, GL_FLOAT, kVertexAddress);
  setUp(trace);
  trace.Clear(0, 0, 1);
  draw(trace);
  trace.Swap(kEs3Surface);
  return trace.Build();
}

// The quad covers the window in the colour the scene's shader makes when
// the replay gave it what the program recorded.
void CheckCovered(const SCapturePlay& play, const Rgb& want) {
  const std::optional<FrameImage> frame = Frame(play, 0);
  ASSERT_TRUE(frame);
  for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, std::pair{-0.9f, -0.9f}, std::pair{0.9f, 0.9f}})
    EXPECT_TRUE(NearAtNdc(*frame, x, y, want));
}

// glDrawRangeElements with an end past the recorded vertices, every index
// inside them: GL allows a loose end.
Bytes LooseRangeScene() {
  constexpr const char* kGreenShader =
      "#version 300 es\n"
      "precision mediump float;\n"
      "out vec4 colour;\n"
      "void main() { colour = vec4(0.0, 1.0, 0.0, 1.0); }\n";
  return Es3Scene(kPositionShader, kGreenShader, [](SceneTrace&) {}, [](SceneTrace& trace) {
    constexpr u64 kIndexAddress = 0x7300;
    const std::vector<u8> indices = BytesOf<u16>({0, 1, 2, 3});
    trace.Add(Es3Id::glDrawRangeElements,
              Gl().Scalar(kEsGLenum, GL_TRIANGLE_STRIP).SignedScalar(kEsGLsizei, 4).Scalar(kEsGLenum, GL_UNSIGNED_SHORT)
                  .DataBlock(kIndexAddress, indices).Pointer(kIndexAddress)
                  .DataBlock(kVertexAddress, BytesOf<float>(kWholeQuad))
                  .Scalar(kEsGLenum, GL_TRIANGLE_STRIP).Scalar(kEsGLuint, 0).Scalar(kEsGLuint, 1000)
                  .SignedScalar(kEsGLsizei, 4).Scalar(kEsGLenum, GL_UNSIGNED_SHORT));
  });
}

// An integer colour attribute from client memory, drawn by an ES 2.0
// glDrawArrays on the ES 3.0 context: green only when the shader reads the
// recorded integers.
Bytes IntegerColourScene() {
  constexpr const char* kVertexShader =
      "#version 300 es\n"
      "layout(location = 0) in vec2 aPos;\n"
      "layout(location = 1) in uvec4 aColour;\n"
      "flat out uvec4 vColour;\n"
      "void main() { vColour = aColour; gl_Position = vec4(aPos, 0.0, 1.0); }\n";
  constexpr const char* kFragmentShader =
      "#version 300 es\n"
      "precision mediump float;\n"
      "flat in uvec4 vColour;\n"
      "out vec4 colour;\n"
      "void main() { colour = vColour == uvec4(128u, 64u, 0u, 255u) ? vec4(0, 1, 0, 1) : vec4(1, 0, 0, 1); }\n";
  constexpr u64 kColourAddress = 0x7100;
  const auto setUp = [](SceneTrace& trace) {
    trace.Add(Es3Id::glVertexAttribIPointer, Gl().Scalar(kEsGLuint, 1).SignedScalar(kEsGLint, 4)
                                                 .Scalar(kEsGLenum, GL_UNSIGNED_BYTE).SignedScalar(kEsGLsizei, 0)
                                                 .Pointer(kColourAddress));
    trace.Add(Es2Id::glEnableVertexAttribArray, Gl().Scalar(kEsGLuint, 1));
  };
  return Es3Scene(kVertexShader, kFragmentShader, setUp, [](SceneTrace& trace) {
    std::vector<u8> colours;
    for (int v = 0; v < 4; ++v) colours.insert(colours.end(), {128, 64, 0, 255});
    trace.Add(Es2Id::glDrawArrays, Es2DrawArrays(GL_TRIANGLE_STRIP, 0, 4,
                                                 {{kVertexAddress, BytesOf<float>(kWholeQuad), 0},
                                                  {kColourAddress, colours, 1}},
                                                 true));
  });
}

// Two uniform blocks the recording driver numbered the other way round
// from Mesa here (which numbers Second 0): binding 0 holds First's data,
// binding 1 Second's, and the colour is right only when each block reads
// its own.
Bytes SwappedBlocksScene() {
  constexpr const char* kFragmentShader =
      "#version 300 es\n"
      "precision mediump float;\n"
      "uniform First { vec4 a; };\n"
      "uniform Second { vec4 b; };\n"
      "out vec4 colour;\n"
      "void main() { colour = vec4(a.r, a.g, b.b, 1.0); }\n";
  const auto setUp = [](SceneTrace& trace) {
    constexpr u32 kProgram = SceneTrace::kProgram;
    const struct {
      const char* name;
      u32 recordedIndex, buffer, binding;
      std::vector<float> data;
    } blocks[] = {{"First", 0, 10, 0, {0, 1, 0, 0}}, {"Second", 1, 11, 1, {1, 0, 1, 0}}};
    for (const auto& b : blocks) {
      trace.Add(Es3Id::glGetUniformBlockIndex,
                Gl().Scalar(kEsGLuint, b.recordedIndex).Scalar(kEsGLuint, kProgram).String(0x6000, b.name));
      trace.Add(Es3Id::glUniformBlockBinding,
                Gl().Scalar(kEsGLuint, kProgram).Scalar(kEsGLuint, b.recordedIndex).Scalar(kEsGLuint, b.binding));
      trace.Add(Es2Id::glBindBuffer, Gl().Scalar(kEsGLenum, GL_UNIFORM_BUFFER).Scalar(kEsGLuint, b.buffer));
      trace.Add(Es2Id::glBufferData, Gl().Scalar(kEsGLenum, GL_UNIFORM_BUFFER).SignedScalar(kEsGLsizeiptr, 16)
                                         .DataBlock(0x6100, BytesOf<float>(b.data)).Scalar(kEsGLenum, GL_STATIC_DRAW));
      trace.Add(Es3Id::glBindBufferBase,
                Gl().Scalar(kEsGLenum, GL_UNIFORM_BUFFER).Scalar(kEsGLuint, b.binding).Scalar(kEsGLuint, b.buffer));
    }
  };
  return Es3Scene(kPositionShader, kFragmentShader, setUp, [](SceneTrace& trace) {
    trace.Add(Es2Id::glDrawArrays,
              Es2DrawArrays(GL_TRIANGLE_STRIP, 0, 4, {{kVertexAddress, BytesOf<float>(kWholeQuad), 0}}, true));
  });
}

// ---- The table ----

struct SScene {
  const char* name;
  std::function<Bytes()> build;
  unsigned frames;
  std::function<void(const SCapturePlay&)> check;
};

const SScene kScenes[] = {
    {"TwoWindowsOfDifferentSizes", [] { return TwoWindowScene({kSmallWindow, kLargeWindow}); }, 2, CheckTwoWindows},
    {"RangeDrawWithItsEndPastTheData", LooseRangeScene, 1, [](const SCapturePlay& p) { CheckCovered(p, kGreen); }},
    {"IntegerColourThroughAnEs2DrawOnAnEs3Context", IntegerColourScene, 1,
     [](const SCapturePlay& p) { CheckCovered(p, kGreen); }},
    {"UniformBlocksNumberedTheOtherWayRound", SwappedBlocksScene, 1,
     [](const SCapturePlay& p) { CheckCovered(p, {0, 255, 255}); }},
};

void PrintTo(const SScene& scene, std::ostream* out) { *out << scene.name; }

class ProgramScene : public testing::TestWithParam<SScene> {};

TEST_P(ProgramScene, FramesComeOutAsTheProgramDrewThem) {
  if (const std::string why = CapturePlaySkipReason(); !why.empty()) GTEST_SKIP() << why;
  const SScene& scene = GetParam();
  const SCapturePlay play = PlayScene(scene.build(), std::string("scene_") + scene.name);
  ASSERT_NO_FATAL_FAILURE(ExpectCleanPlay(play.run));
  EXPECT_EQ(play.run.out.find("not drawn"), std::string::npos) << play.run.out;
  EXPECT_EQ(play.run.out.find("OGLES2 Error"), std::string::npos) << play.run.out;
  ASSERT_EQ(CapturedFrames(play.dir).size(), scene.frames) << play.run.out << play.run.err;
  scene.check(play);
}

INSTANTIATE_TEST_SUITE_P(Scenes, ProgramScene, testing::ValuesIn(kScenes),
                         [](const testing::TestParamInfo<SScene>& info) { return std::string(info.param.name); });

}  // namespace

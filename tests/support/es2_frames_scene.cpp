/*
 * Records EGL start-up once and then, for each frame, a full cycle of making a program, drawing
 * with it and deleting it. Because the names are freed at the end of a frame, the next one can
 * record the same shader and program names again. The two colour functions are pure functions of
 * the frame index and also feed the recorded calls, so a test can work out the expected pixels
 * from them. The picture repeats after 30 frames, as clear colours cycle by six and triangles by
 * five.
 */
#include "support/es2_frames_scene.h"

#include <GLES2/gl2.h>

#include <vector>

#include "es2/es2_calls.h"
#include "support/egl_records.h"
#include "support/es2_records.h"
#include "support/record_writer.h"

namespace qv::test {
namespace {

constexpr u32 kDisplay = 1, kConfig = 0x10, kSurface = 0x20, kContext = 0x30;
constexpr u64 kWindow = 0x77;
constexpr u32 kVertexShader = 1, kFragmentShader = 2, kProgram = 3;
// Locations as the recorded queries returned them; the enable, pointer, uniform and draw records
// must quote the same numbers.
constexpr i32 kPosLocation = 4, kColourLocation = 6;
constexpr u64 kPositionsAddress = 0x7000;

constexpr const char* kVertexSource =
    "attribute vec2 aPos;\n"
    "void main() { gl_Position = vec4(aPos, 0.0, 1.0); }\n";
constexpr const char* kFragmentSource =
    "precision mediump float;\n"
    "uniform vec4 uColour;\n"
    "void main() { gl_FragColor = uColour; }\n";

RecordWriter Gl() { return Es2Payload(); }

// Maps a 0 to 255 channel to GL's 0 to 1 range, for example 200 to about 0.784.
float Unit(int channel) { return static_cast<float>(channel) / 255.0f; }

}  // namespace

// The remainder keeps the channels within 0 to 255: frame 0 gives (0, 200, 90), frame 5 gives
// (200, 50, 90), and frame 6 starts over.
SceneColour FramesSceneClear(int frame) {
  return {40 * (frame % 6), 200 - 30 * (frame % 6), 90};
}

// Frame 7, for example, takes entry 2, blue.
SceneColour FramesSceneTriangle(int frame) {
  static constexpr SceneColour kColours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}};
  return kColours[static_cast<unsigned>(frame) % 5];
}

// With options.frames 0 the trace ends after the context is made current.
Bytes BuildEs2FramesScene(const SFramesSceneOptions& options) {
  TraceHeader header;
  header.typeSizes = Host64TypeSizes();
  TraceWriter trace(header);
  EglRecordBuilder egl(header.version, Host64TypeSizes());
  auto add = [&](const SEglRecord& r) { trace.Record(r.id, r.payload); };
  auto gl = [&](Es2Id id, const RecordWriter& w) { trace.Record(id, w.Payload()); };

  add(egl.GetDisplay(kDisplay, 0));
  add(egl.Initialize(kDisplay));
  add(egl.BindAPI(EGL_OPENGL_ES_API));
  add(egl.CreateWindowSurface(kSurface, kDisplay, kConfig,
                              {kWindow, static_cast<u32>(options.windowWidth), static_cast<u32>(options.windowHeight)},
                              {}, kRgba8WindowConfig));
  add(egl.CreateContext(kContext, kDisplay, kConfig, 0, kEs2ContextAttribs, kRgba8WindowConfig));
  add(egl.MakeCurrent(kDisplay, kSurface, kSurface, kContext));

  for (int f = 0; f < options.frames; ++f) {
    // Set again in each frame so that a frame played alone does not depend on an earlier one.
    gl(Es2Id::glViewport, Gl().SignedScalar(kEsGLint, 0)
                 .SignedScalar(kEsGLint, 0)
                 .SignedScalar(kEsGLsizei, options.windowWidth)
                 .SignedScalar(kEsGLsizei, options.windowHeight));
    // A call's return value is recorded ahead of its parameters, so the new shader's name comes
    // before its type. The program and location calls below follow the same order.
    gl(Es2Id::glCreateShader, Gl().Scalar(kEsGLuint, kVertexShader).Scalar(kEsGLenum, GL_VERTEX_SHADER));
    gl(Es2Id::glShaderSource, Es2ShaderSource(kVertexShader, 1, 0x4000, {{0x4100, kVertexSource}}, {}));
    gl(Es2Id::glCompileShader, Gl().Scalar(kEsGLuint, kVertexShader));
    gl(Es2Id::glCreateShader, Gl().Scalar(kEsGLuint, kFragmentShader).Scalar(kEsGLenum, GL_FRAGMENT_SHADER));
    gl(Es2Id::glShaderSource, Es2ShaderSource(kFragmentShader, 1, 0x4200, {{0x4300, kFragmentSource}}, {}));
    gl(Es2Id::glCompileShader, Gl().Scalar(kEsGLuint, kFragmentShader));
    gl(Es2Id::glCreateProgram, Gl().Scalar(kEsGLuint, kProgram));
    gl(Es2Id::glAttachShader, Gl().Scalar(kEsGLuint, kProgram).Scalar(kEsGLuint, kVertexShader));
    gl(Es2Id::glAttachShader, Gl().Scalar(kEsGLuint, kProgram).Scalar(kEsGLuint, kFragmentShader));
    gl(Es2Id::glLinkProgram, Gl().Scalar(kEsGLuint, kProgram));
    gl(Es2Id::glUseProgram, Gl().Scalar(kEsGLuint, kProgram));
    gl(Es2Id::glGetAttribLocation,
       Gl().SignedScalar(kEsGLint, kPosLocation).Scalar(kEsGLuint, kProgram).String(0x6000, "aPos"));
    gl(Es2Id::glGetUniformLocation,
       Gl().SignedScalar(kEsGLint, kColourLocation).Scalar(kEsGLuint, kProgram).String(0x6100, "uColour"));

    const SceneColour clear = FramesSceneClear(f);
    gl(Es2Id::glClearColor, Gl().Float(kEsGLclampf, Unit(clear[0]))
                 .Float(kEsGLclampf, Unit(clear[1]))
                 .Float(kEsGLclampf, Unit(clear[2]))
                 .Float(kEsGLclampf, 1.0f));
    gl(Es2Id::glClear, Gl().Scalar(kEsGLbitfield, GL_COLOR_BUFFER_BIT));

    // A triangle that moves right frame by frame.
    const float x = -0.8f + 0.3f * static_cast<float>(f % 5);
    // The left corner x goes -0.8, -0.5, -0.2, 0.1, 0.4 and starts again; at 0.4 the right corner
    // is at 0.9, still inside the window.
    const float positions[] = {x, -0.6f, x + 0.5f, -0.6f, x + 0.25f, 0.6f};
    const std::vector<u8> bytes = BytesOf<float>(positions);
    // With no buffer bound, the pointer recorded below is a client address and not an offset into
    // a buffer.
    gl(Es2Id::glBindBuffer, Gl().Scalar(kEsGLenum, GL_ARRAY_BUFFER).Scalar(kEsGLuint, 0));
    gl(Es2Id::glEnableVertexAttribArray, Gl().Scalar(kEsGLuint, kPosLocation));
    gl(Es2Id::glVertexAttribPointer, Gl().Scalar(kEsGLuint, kPosLocation)
                 .SignedScalar(kEsGLint, 2)
                 .Scalar(kEsGLenum, GL_FLOAT)
                 .Scalar(kEsGLboolean, 0)
                 .SignedScalar(kEsGLsizei, 0)
                 .Pointer(kPositionsAddress));
    const SceneColour tri = FramesSceneTriangle(f);
    gl(Es2Id::glUniform4f, Gl().SignedScalar(kEsGLint, kColourLocation)
                 .Float(kEsGLfloat, Unit(tri[0]))
                 .Float(kEsGLfloat, Unit(tri[1]))
                 .Float(kEsGLfloat, Unit(tri[2]))
                 .Float(kEsGLfloat, 1.0f));
    // The block's address repeats the one given to glVertexAttribPointer, and its kind is the
    // attribute location.
    gl(Es2Id::glDrawArrays, Es2DrawArrays(GL_TRIANGLES, 0, 3, {{kPositionsAddress, bytes, kPosLocation}}, true));
    // Everything goes again, so the next frame may make it anew.
    for (u32 shader : {kVertexShader, kFragmentShader}) {
      // GL keeps a deleted shader alive while it is attached, so detaching first lets the name go
      // at once.
      gl(Es2Id::glDetachShader, Gl().Scalar(kEsGLuint, kProgram).Scalar(kEsGLuint, shader));
      gl(Es2Id::glDeleteShader, Gl().Scalar(kEsGLuint, shader));
    }
    // A program in use would merely be marked for deletion, so it is made non-current before the
    // delete.
    gl(Es2Id::glUseProgram, Gl().Scalar(kEsGLuint, 0));
    gl(Es2Id::glDeleteProgram, Gl().Scalar(kEsGLuint, kProgram));
    // Frame numbers in the swap records start at 1, while f and the colour functions start at 0.
    add(egl.SwapBuffers(kDisplay, kSurface, static_cast<u32>(f + 1)));
  }
  return trace.Build();
}

bool WriteEs2FramesScene(const std::string& path, const SFramesSceneOptions& options) {
  return TraceWriter::WriteBytes(path, BuildEs2FramesScene(options));
}

}  // namespace qv::test

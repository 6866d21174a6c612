/*
 * Records the calls of a small ES 3.0 program as a trace instead of making them: EGL records and
 * GL payloads are appended to one TraceWriter, so the order of the statements is the order of the
 * trace. What comes before the frame loop is recorded once and belongs to the first frame, because
 * the first swap ends the loop's first pass. The loop relies on state the setup leaves behind: the
 * program in use, the volume bound on texture unit 0, the unpack alignment and the clear colour.
 */
#include "support/es3_frames_scene.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <cstring>
#include <vector>

#include "es2/es2_calls.h"
#include "es3/es3_calls.h"
#include "support/egl_records.h"
#include "support/es2_records.h"
#include "support/es3_scene.h"

namespace qv::test {
namespace {

constexpr u32 kDisplay = 1, kConfig = 0x10, kSurface = 0x20, kContext = 0x30;
// Shaders and programs share one set of names in GL, so 1, 2 and 3 must stay distinct; textures,
// vertex arrays and buffers are each numbered apart.
constexpr u32 kVs = 1, kFs = 2, kProgram = 3, kTexture = 9, kVao = 6, kQuadBuffer = 7, kIndexBuffer = 8;
// The trace gives these as the results of glGetUniformLocation, and the glUniform records must use
// the same numbers.
constexpr i32 kOffsetLocation = 5, kLayerLocation = 8, kVolumeLocation = 11;
constexpr int kWidth = 96, kHeight = 64;

constexpr const char* kVertexSource =
    "#version 300 es\n"
    "layout(location = 0) in vec2 aPos;\n"
    "uniform vec2 uOffset;\n"
    "void main() { gl_Position = vec4(aPos * 0.3 + uOffset, 0.0, 1.0); }\n";
// Adding 0.5 aims at the middle of a layer: layer 2 gives 2.5 / 4 = 0.625. ES 3.0 has no default
// precision for sampler3D, so the shader would not compile without its precision line.
constexpr const char* kFragmentSource =
    "#version 300 es\n"
    "precision mediump float;\n"
    "precision mediump sampler3D;\n"
    "uniform sampler3D uVolume;\n"
    "uniform float uLayer;\n"
    "out vec4 colour;\n"
    "void main() { colour = texture(uVolume, vec3(0.5, 0.5, (uLayer + 0.5) / 4.0)); }\n";

RecordWriter Gl() { return Es2Payload(); }

}  // namespace

// With frames at 0 or below the trace holds the setup alone, with no clear, draw or swap.
Bytes BuildEs3FramesScene(int frames) {
  TraceHeader header;
  header.typeSizes = Host64TypeSizes();
  TraceWriter trace(header);
  const auto gl = [&](FamilyCallId auto id, const RecordWriter& w) { trace.Record(id, w.Payload()); };
  const auto egl = [&](const SEglRecord& r) { trace.Record(r.id, r.payload); };
  // The builder takes the header's own version, because the layout of EGL records such as
  // eglMakeCurrent depends on it.
  EglRecordBuilder e(header.version, Host64TypeSizes());
  egl(e.GetDisplay(kDisplay, 0));
  egl(e.Initialize(kDisplay));
  egl(e.ChooseConfig(kDisplay, kEs3WindowConfig, kConfig));
  egl(e.CreateWindowSurface(kSurface, kDisplay, kConfig, {0x9E5, u32(kWidth), u32(kHeight)}, {}, kEs3WindowConfig));
  egl(e.CreateContext(kContext, kDisplay, kConfig, 0, {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE}, kEs3WindowConfig));
  egl(e.MakeCurrent(kDisplay, kSurface, kSurface, kContext));
  gl(Es2Id::glViewport, Gl().SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLsizei, kWidth)
                            .SignedScalar(kEsGLsizei, kHeight));

  gl(Es2Id::glCreateShader, Gl().Scalar(kEsGLuint, kVs).Scalar(kEsGLenum, GL_VERTEX_SHADER));
  gl(Es2Id::glShaderSource, Es2ShaderSource(kVs, 1, 0x4000, {{0x4100, kVertexSource}}, {}));
  gl(Es2Id::glCompileShader, Gl().Scalar(kEsGLuint, kVs));
  gl(Es2Id::glCreateShader, Gl().Scalar(kEsGLuint, kFs).Scalar(kEsGLenum, GL_FRAGMENT_SHADER));
  gl(Es2Id::glShaderSource, Es2ShaderSource(kFs, 1, 0x4200, {{0x4300, kFragmentSource}}, {}));
  gl(Es2Id::glCompileShader, Gl().Scalar(kEsGLuint, kFs));
  gl(Es2Id::glCreateProgram, Gl().Scalar(kEsGLuint, kProgram));
  gl(Es2Id::glAttachShader, Gl().Scalar(kEsGLuint, kProgram).Scalar(kEsGLuint, kVs));
  gl(Es2Id::glAttachShader, Gl().Scalar(kEsGLuint, kProgram).Scalar(kEsGLuint, kFs));
  gl(Es2Id::glLinkProgram, Gl().Scalar(kEsGLuint, kProgram));
  gl(Es2Id::glUseProgram, Gl().Scalar(kEsGLuint, kProgram));
  const auto location = [&](i32 recorded, const char* name, u64 address) {
    gl(Es2Id::glGetUniformLocation,
       Gl().SignedScalar(kEsGLint, recorded).Scalar(kEsGLuint, kProgram).String(address, name));
  };
  location(kOffsetLocation, "uOffset", 0x4400);
  location(kLayerLocation, "uLayer", 0x4500);
  location(kVolumeLocation, "uVolume", 0x4600);
  gl(Es2Id::glUniform1i, Gl().SignedScalar(kEsGLint, kVolumeLocation).SignedScalar(kEsGLint, 0));

  // Four layers of three RGB pixels, rows of 9 bytes at alignment 1: red,
  // green, blue, white.
  gl(Es2Id::glBindTexture, Gl().Scalar(kEsGLenum, GL_TEXTURE_3D).Scalar(kEsGLuint, kTexture));
  // At the default alignment of 4 each 9-byte row would be stepped as 12, so GL would want 3 * 12
  // + 9 = 45 bytes where the volume has 36.
  gl(Es2Id::glPixelStorei, Gl().Scalar(kEsGLenum, GL_UNPACK_ALIGNMENT).SignedScalar(kEsGLint, 1));
  std::vector<u8> volume;
  for (const std::array<u8, 3>& c : {std::array<u8, 3>{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}})
    for (int x = 0; x < 3; ++x) volume.insert(volume.end(), c.begin(), c.end());
  gl(Es3Id::glTexImage3D, Gl().Scalar(kEsGLenum, GL_TEXTURE_3D).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, GL_RGB)
                               .SignedScalar(kEsGLsizei, 3).SignedScalar(kEsGLsizei, 1).SignedScalar(kEsGLsizei, 4)
                               .SignedScalar(kEsGLint, 0).Scalar(kEsGLenum, GL_RGB).Scalar(kEsGLenum, GL_UNSIGNED_BYTE)
                               .DataBlock(0x5000, volume));
  // The default minifying filter wants mipmaps, and with level 0 alone the texture would be
  // incomplete and sample as black.
  for (u32 pname : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER})
    gl(Es2Id::glTexParameteri,
       Gl().Scalar(kEsGLenum, GL_TEXTURE_3D).Scalar(kEsGLenum, pname).SignedScalar(kEsGLint, GL_NEAREST));

  gl(Es3Id::glGenVertexArrays, Gl().SignedScalar(kEsGLsizei, 1).Array(0x5200, kEsGLuint, 1, {kVao}));
  // The attribute pointer, its enable and the element buffer binding are stored in the bound
  // vertex array, so it is bound before they are set.
  gl(Es3Id::glBindVertexArray, Gl().Scalar(kEsGLuint, kVao));
  const auto buffer = [&](u32 target, u32 name, const std::vector<u8>& bytes) {
    gl(Es2Id::glBindBuffer, Gl().Scalar(kEsGLenum, target).Scalar(kEsGLuint, name));
    gl(Es2Id::glBufferData, Gl().Scalar(kEsGLenum, target).SignedScalar(kEsGLsizeiptr, i64(bytes.size()))
                                .DataBlock(0x6000, bytes).Scalar(kEsGLenum, GL_STATIC_DRAW));
  };
  // In strip order the corners give the triangles 0 1 2 and 1 2 3, which together fill the square.
  buffer(GL_ARRAY_BUFFER, kQuadBuffer, BytesOf<float>({-1, -1, 1, -1, -1, 1, 1, 1}));
  gl(Es2Id::glVertexAttribPointer, Gl().Scalar(kEsGLuint, 0).SignedScalar(kEsGLint, 2).Scalar(kEsGLenum, GL_FLOAT)
                                       .Scalar(kEsGLboolean, 0).SignedScalar(kEsGLsizei, 0).Pointer(0));
  gl(Es2Id::glEnableVertexAttribArray, Gl().Scalar(kEsGLuint, 0));
  buffer(GL_ELEMENT_ARRAY_BUFFER, kIndexBuffer, BytesOf<u16>({0, 1, 2, 3}));
  // The vertex array is released while its element buffer is still bound; unbinding that buffer
  // first would remove the indices from it.
  gl(Es3Id::glBindVertexArray, Gl().Scalar(kEsGLuint, 0));
  gl(Es2Id::glBindBuffer, Gl().Scalar(kEsGLenum, GL_ARRAY_BUFFER).Scalar(kEsGLuint, 0));
  gl(Es3Id::glDrawBuffers, Gl().SignedScalar(kEsGLsizei, 1).Array(0x5300, kEsGLenum, 1, {GL_BACK}));
  gl(Es2Id::glClearColor,
     Gl().Float(kEsGLclampf, 0.2f).Float(kEsGLclampf, 0.1f).Float(kEsGLclampf, 0.3f).Float(kEsGLclampf, 1));

  for (int f = 0; f < frames; ++f) {
    // f counts from 0, so this is the second frame. The upload comes before the draws, so that
    // frame already shows yellow, and the layer keeps it in later frames; with fewer than two
    // frames it stays blue.
    if (f == 1) {
      // Layer 2 becomes yellow, recorded in another type than the image's.
      const u16 yellow = 0xFFE0;
      std::vector<u8> sub;
      // The low byte goes first, as a little-endian host stores a 16-bit pixel: E0 FF three times,
      // 6 bytes.
      for (int x = 0; x < 3; ++x) sub.insert(sub.end(), {u8(yellow & 0xFF), u8(yellow >> 8)});
      gl(Es3Id::glTexSubImage3D, Gl().Scalar(kEsGLenum, GL_TEXTURE_3D).SignedScalar(kEsGLint, 0)
                                      .SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 2)
                                      .SignedScalar(kEsGLsizei, 3).SignedScalar(kEsGLsizei, 1)
                                      .SignedScalar(kEsGLsizei, 1).Scalar(kEsGLenum, GL_RGB)
                                      .Scalar(kEsGLenum, GL_UNSIGNED_SHORT_5_6_5).DataBlock(0x5400, sub));
    }
    gl(Es2Id::glClear, Gl().Scalar(kEsGLbitfield, GL_COLOR_BUFFER_BIT));
    gl(Es3Id::glBindVertexArray, Gl().Scalar(kEsGLuint, kVao));
    // The first quad moves right and the second up by 0.1 a frame. At f = 3 the first is centred
    // on x = -0.2 and, with the shader's scale of 0.3, spans -0.5 to 0.1.
    const float shift = 0.1f * float(f);
    gl(Es2Id::glUniform2f, Gl().SignedScalar(kEsGLint, kOffsetLocation).Float(kEsGLfloat, -0.5f + shift)
                               .Float(kEsGLfloat, 0.2f));
    // The remainder keeps the layer within 0 to 3: f = 5 samples layer 1, green.
    gl(Es2Id::glUniform1f, Gl().SignedScalar(kEsGLint, kLayerLocation).Float(kEsGLfloat, float(f % 4)));
    gl(Es3Id::glDrawArraysInstanced, Gl().Scalar(kEsGLenum, GL_TRIANGLE_STRIP).SignedScalar(kEsGLint, 0)
                                          .SignedScalar(kEsGLsizei, 4).SignedScalar(kEsGLsizei, 1));
    // A draw uses the uniform values current when it is issued, so these replace the first quad's
    // only after its draw is recorded.
    gl(Es2Id::glUniform2f, Gl().SignedScalar(kEsGLint, kOffsetLocation).Float(kEsGLfloat, 0.5f)
                               .Float(kEsGLfloat, -0.4f + shift));
    gl(Es2Id::glUniform1f, Gl().SignedScalar(kEsGLint, kLayerLocation).Float(kEsGLfloat, 2.0f));
    // The empty block and null pointer mean that no client indices are recorded: the draw reads
    // from offset 0 of the vertex array's element buffer.
    gl(Es3Id::glDrawElementsInstanced, Gl().Scalar(kEsGLenum, GL_TRIANGLE_STRIP).SignedScalar(kEsGLsizei, 4)
                                            .Scalar(kEsGLenum, GL_UNSIGNED_SHORT).SignedScalar(kEsGLsizei, 1)
                                            .DataBlock(0, {}).Pointer(0));
    gl(Es3Id::glBindVertexArray, Gl().Scalar(kEsGLuint, 0));
    egl(e.SwapBuffers(kDisplay, kSurface, u32(f + 1)));
  }
  return trace.Build();
}

bool WriteEs3FramesScene(const std::string& path, int frames) {
  return TraceWriter::WriteBytes(path, BuildEs3FramesScene(frames));
}

}  // namespace qv::test

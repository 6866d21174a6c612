/*
 * Builds a trace in which every frame draws the same picture: two instanced quads from a vertex
 * array and one quad from client memory, all sampling the green layer of a volume texture. The
 * setup records EGL, the program, the texture with its sampler and the buffers once, and the loop
 * adds the clear, the draws, a fence and the swap for each frame. Records are appended in
 * statement order to one TraceWriter, so a call that depends on a binding must stay behind it. The
 * options set the window size and frame count, and can shorten two data blocks or add a primitive
 * restart.
 */
#include "support/es3_scene.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <cstring>
#include <vector>

#include "es2/es2_calls.h"
#include "es3/es3_calls.h"
#include "support/egl_records.h"
#include "support/es2_records.h"

namespace qv::test {
namespace {

constexpr u32 kDisplay = 1, kConfig = 0x10, kSurface = 0x20, kContext = 0x30;
constexpr u32 kVs = 1, kFs = 2, kProgram = 3, kTexture = 4, kSampler = 5, kVao = 6;
constexpr u32 kQuadBuffer = 7, kOffsetBuffer = 8, kIndexBuffer = 9;
// Client addresses as the trace records them: the draw's data blocks carry the same numbers as the
// pointers, which ties the bytes to the arrays.
constexpr u64 kClientPositions = 0x7000, kClientIndices = 0x7300;


// aOffset comes from a buffer for the instanced quads. The client-memory draw has no array enabled
// for location 1 and gets that attribute's constant value, (0, 0) by default.
constexpr const char* kVertexSource =
    "#version 300 es\n"
    "layout(location = 0) in vec2 aPos;\n"
    "layout(location = 1) in vec2 aOffset;\n"
    "void main() { gl_Position = vec4(aPos * 0.4 + aOffset, 0.0, 1.0); }\n";
// With two layers, 0.75 is the middle of layer 1: (1 + 0.5) / 2. uVolume is never set, so it keeps
// its initial value 0, the unit the texture is bound on.
constexpr const char* kFragmentSource =
    "#version 300 es\n"
    "precision mediump float;\n"
    "precision mediump sampler3D;\n"
    "uniform sampler3D uVolume;\n"
    "out vec4 colour;\n"
    "void main() { colour = texture(uVolume, vec3(0.5, 0.5, 0.75)); }\n";

RecordWriter Gl() { return Es2Payload(); }

}  // namespace

// Name and value pairs ended by EGL_NONE. The list is shared with the other ES 3.0 scene, so a
// change here alters the config both of them record.
const AttribWords kEs3WindowConfig = {EGL_RED_SIZE,     8, EGL_GREEN_SIZE,      8, EGL_BLUE_SIZE,       8,
                                      EGL_ALPHA_SIZE,   8, EGL_SURFACE_TYPE,    EGL_WINDOW_BIT,
                                      EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};

Bytes BuildEs3Scene(const SEs3SceneOptions& options) {
  TraceHeader header;
  header.typeSizes = Host64TypeSizes();
  TraceWriter trace(header);
  const auto add = [&](FamilyCallId auto id, const RecordWriter& w) { trace.Record(id, w.Payload()); };
  const auto addEgl = [&](const SEglRecord& r) { trace.Record(r.id, r.payload); };
  EglRecordBuilder egl(header.version, Host64TypeSizes());
  addEgl(egl.GetDisplay(kDisplay, 0));
  addEgl(egl.Initialize(kDisplay));
  addEgl(egl.ChooseConfig(kDisplay, kEs3WindowConfig, kConfig));
  addEgl(egl.CreateWindowSurface(kSurface, kDisplay, kConfig, {0x9E3, static_cast<u32>(options.windowWidth), static_cast<u32>(options.windowHeight)}, {}, kEs3WindowConfig));
  addEgl(egl.CreateContext(kContext, kDisplay, kConfig, 0, {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE},
                           kEs3WindowConfig));
  addEgl(egl.MakeCurrent(kDisplay, kSurface, kSurface, kContext));
  add(Es2Id::glViewport,
      Gl().SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLsizei, options.windowWidth)
                .SignedScalar(kEsGLsizei, options.windowHeight));

  // Program.
  add(Es2Id::glCreateShader, Gl().Scalar(kEsGLuint, kVs).Scalar(kEsGLenum, GL_VERTEX_SHADER));
  add(Es2Id::glShaderSource, Es2ShaderSource(kVs, 1, 0x4000, {{0x4100, kVertexSource}}, {}));
  add(Es2Id::glCompileShader, Gl().Scalar(kEsGLuint, kVs));
  add(Es2Id::glCreateShader, Gl().Scalar(kEsGLuint, kFs).Scalar(kEsGLenum, GL_FRAGMENT_SHADER));
  add(Es2Id::glShaderSource, Es2ShaderSource(kFs, 1, 0x4200, {{0x4300, kFragmentSource}}, {}));
  add(Es2Id::glCompileShader, Gl().Scalar(kEsGLuint, kFs));
  add(Es2Id::glCreateProgram, Gl().Scalar(kEsGLuint, kProgram));
  add(Es2Id::glAttachShader, Gl().Scalar(kEsGLuint, kProgram).Scalar(kEsGLuint, kVs));
  add(Es2Id::glAttachShader, Gl().Scalar(kEsGLuint, kProgram).Scalar(kEsGLuint, kFs));
  add(Es2Id::glLinkProgram, Gl().Scalar(kEsGLuint, kProgram));
  add(Es2Id::glUseProgram, Gl().Scalar(kEsGLuint, kProgram));

  // A 1 x 1 x 2 volume: red, then green; layer 1 is sampled. Its own
  // filter wants mipmaps: only the sampler makes it complete.
  add(Es2Id::glBindTexture, Gl().Scalar(kEsGLenum, GL_TEXTURE_3D).Scalar(kEsGLuint, kTexture));
  // The sizes ask for 1 * 1 * 2 pixels of 4 bytes, 8 in all. With shortBlocks the block holds only
  // the red layer's 4 bytes while the size arguments stay as they are.
  add(Es3Id::glTexImage3D,
      Gl().Scalar(kEsGLenum, GL_TEXTURE_3D).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, GL_RGBA8)
                .SignedScalar(kEsGLsizei, 1).SignedScalar(kEsGLsizei, 1).SignedScalar(kEsGLsizei, 2)
                .SignedScalar(kEsGLint, 0).Scalar(kEsGLenum, GL_RGBA).Scalar(kEsGLenum, GL_UNSIGNED_BYTE)
                .DataBlock(0x5000, options.shortBlocks ? std::vector<u8>{255, 0, 0, 255}
                                                          : std::vector<u8>{255, 0, 0, 255, 0, 255, 0, 255}));
  add(Es3Id::glGenSamplers, Gl().SignedScalar(kEsGLsizei, 1).Array(0x5100, kEsGLuint, 1, {kSampler}));
  for (u32 pname : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER})
    add(Es3Id::glSamplerParameteri,
        Gl().Scalar(kEsGLuint, kSampler).Scalar(kEsGLenum, pname).SignedScalar(kEsGLint, GL_NEAREST));
  // The first argument is the index of the unit, 0, and not the enum GL_TEXTURE0. While bound, the
  // sampler's filters are used in place of the texture's own.
  add(Es3Id::glBindSampler, Gl().Scalar(kEsGLenum, 0).Scalar(kEsGLuint, kSampler));

  // The vertex array: a quad, an offset a quad (divisor 1) and the indices.
  add(Es3Id::glGenVertexArrays, Gl().SignedScalar(kEsGLsizei, 1).Array(0x5200, kEsGLuint, 1, {kVao}));
  add(Es3Id::glBindVertexArray, Gl().Scalar(kEsGLuint, kVao));
  // Leaves the buffer bound to its target, which the attribute pointers and the mapping below rely
  // on.
  const auto buffer = [&](u32 target, u32 name, const std::vector<u8>& bytes) {
    add(Es2Id::glBindBuffer, Gl().Scalar(kEsGLenum, target).Scalar(kEsGLuint, name));
    add(Es2Id::glBufferData,
        Gl().Scalar(kEsGLenum, target).SignedScalar(kEsGLsizeiptr, i64(bytes.size())).DataBlock(0x6000, bytes)
                  .Scalar(kEsGLenum, GL_STATIC_DRAW));
  };
  // The attribute takes whichever buffer is bound to GL_ARRAY_BUFFER at this moment, so each call
  // must directly follow the upload of its own buffer. Stride 0 means tightly packed pairs of
  // floats.
  const auto pointer = [&](u32 index) {
    add(Es2Id::glVertexAttribPointer,
        Gl().Scalar(kEsGLuint, index).SignedScalar(kEsGLint, 2).Scalar(kEsGLenum, GL_FLOAT)
                  .Scalar(kEsGLboolean, 0).SignedScalar(kEsGLsizei, 0).Pointer(0));
    add(Es2Id::glEnableVertexAttribArray, Gl().Scalar(kEsGLuint, index));
  };
  buffer(GL_ARRAY_BUFFER, kQuadBuffer, BytesOf<float>({-1, -1, 1, -1, -1, 1, 1, 1}));
  pointer(0);
  // Below the probes at first: the offsets are rewritten after the unmap.
  buffer(GL_ARRAY_BUFFER, kOffsetBuffer, BytesOf<float>({-0.5f, -0.5f, 0.5f, -0.5f}));
  pointer(1);
  // Divisor 1 moves the offset on once an instance instead of once a vertex: instance 0 takes the
  // first pair, instance 1 the second.
  add(Es3Id::glVertexAttribDivisor, Gl().Scalar(kEsGLuint, 1).Scalar(kEsGLuint, 1));
  buffer(GL_ELEMENT_ARRAY_BUFFER, kIndexBuffer, BytesOf<u16>({0, 1, 2, 3}));
  // A mapped range left mapped would refuse the upload that follows.
  add(Es3Id::glMapBufferRange,
      Gl().Scalar(kEsGLenum, GL_ARRAY_BUFFER).SignedScalar(kEsGLintptr, 0).SignedScalar(kEsGLsizeiptr, 16)
                .Scalar(kEsGLbitfield, GL_MAP_WRITE_BIT));
  // The offset buffer is still the one bound here, since the index upload used the other target.
  add(Es3Id::glUnmapBuffer, Gl().Scalar(kEsGLenum, GL_ARRAY_BUFFER));
  // Replaces all 16 bytes, two pairs of floats. With the shader's scale of 0.4 the quads now span
  // y -0.4 to 0.4, one from x -0.9 to -0.1 and the other from 0.1 to 0.9.
  add(Es2Id::glBufferSubData,
      Gl().Scalar(kEsGLenum, GL_ARRAY_BUFFER).SignedScalar(kEsGLintptr, 0).SignedScalar(kEsGLsizeiptr, 16)
                .DataBlock(0x6100, BytesOf<float>({-0.5f, 0, 0.5f, 0})));
  add(Es3Id::glBindVertexArray, Gl().Scalar(kEsGLuint, 0));
  // With a buffer still bound, the client address given to glVertexAttribPointer in the loop would
  // be taken as an offset into it.
  add(Es2Id::glBindBuffer, Gl().Scalar(kEsGLenum, GL_ARRAY_BUFFER).Scalar(kEsGLuint, 0));

  add(Es2Id::glClearColor,
      Gl().Float(kEsGLclampf, 0.2f).Float(kEsGLclampf, 0.2f).Float(kEsGLclampf, 0.2f).Float(kEsGLclampf, 1));
  // Scaled by 0.4 this spans x -0.1 to 0.1 and y 0.6 to 0.9, clear of the instanced quads, which
  // end at y 0.4.
  std::vector<u8> topQuad = BytesOf<float>({-0.25f, 1.5f, 0.25f, 1.5f, -0.25f, 2.25f, 0.25f, 2.25f});
  // 8 of the 32 bytes remain, the first corner alone, while the indices still name corners 0 to 3.
  if (options.shortBlocks) topQuad.resize(8);
  // 0xFFFF ends one strip and starts the next, so 0 1 2 and 1 2 3 cover the same two triangles as
  // the single strip 0 1 2 3.
  const std::vector<u8> topIndices = options.primitiveRestart ? BytesOf<u16>({0, 1, 2, 0xFFFF, 1, 2, 3})
                                                              : BytesOf<u16>({0, 1, 2, 3});
  // An index takes 2 bytes, so the count is 14 / 2 = 7 with the restart, which counts as an index,
  // and 4 without.
  const i32 topCount = static_cast<i32>(topIndices.size() / 2);
  // Stays enabled for every frame; the instanced draw is unaffected because its indices hold no
  // 0xFFFF.
  if (options.primitiveRestart) add(Es2Id::glEnable, Gl().Scalar(kEsGLenum, GL_PRIMITIVE_RESTART_FIXED_INDEX));
  for (int f = 0; f < options.frames; ++f) {
    add(Es2Id::glClear, Gl().Scalar(kEsGLbitfield, GL_COLOR_BUFFER_BIT));
    // Two instances from the vertex array, indices in its element buffer.
    add(Es3Id::glBindVertexArray, Gl().Scalar(kEsGLuint, kVao));
    add(Es3Id::glDrawElementsInstanced, Gl().Scalar(kEsGLenum, GL_TRIANGLE_STRIP).SignedScalar(kEsGLsizei, 4)
                  .Scalar(kEsGLenum, GL_UNSIGNED_SHORT).SignedScalar(kEsGLsizei, 2).DataBlock(0, {}).Pointer(0));
    // One quad from client memory, outside any vertex array.
    add(Es3Id::glBindVertexArray, Gl().Scalar(kEsGLuint, 0));
    add(Es2Id::glVertexAttribPointer, Gl().Scalar(kEsGLuint, 0).SignedScalar(kEsGLint, 2).Scalar(kEsGLenum, GL_FLOAT)
                  .Scalar(kEsGLboolean, 0).SignedScalar(kEsGLsizei, 0).Pointer(kClientPositions));
    add(Es2Id::glEnableVertexAttribArray, Gl().Scalar(kEsGLuint, 0));
    // GL reads client arrays at the draw, so this record carries both the indices and the
    // positions. The range 0 to 3 names the four corners.
    add(Es3Id::glDrawRangeElements, Gl().Scalar(kEsGLenum, GL_TRIANGLE_STRIP).SignedScalar(kEsGLsizei, topCount)
                  .Scalar(kEsGLenum, GL_UNSIGNED_SHORT).DataBlock(kClientIndices, topIndices)
                  .Pointer(kClientIndices).DataBlock(kClientPositions, topQuad)
                  .Scalar(kEsGLenum, GL_TRIANGLE_STRIP).Scalar(kEsGLuint, 0).Scalar(kEsGLuint, 3)
                  .SignedScalar(kEsGLsizei, topCount).Scalar(kEsGLenum, GL_UNSIGNED_SHORT));
    // The fence: its handle is not recorded, the waits name 0xF0.
    add(Es3Id::glFenceSync, Gl().Scalar(kEsGLenum, GL_SYNC_GPU_COMMANDS_COMPLETE).Scalar(kEsGLbitfield, 0));
    // The flush bit makes sure the fence reaches the GPU before the wait; the timeout is in
    // nanoseconds, here one second.
    add(Es3Id::glClientWaitSync,
        Gl().Pointer(0xF0).Scalar(kEsGLbitfield, GL_SYNC_FLUSH_COMMANDS_BIT).Scalar(kEsGLuint64, 1000000000));
    add(Es3Id::glWaitSync, Gl().Pointer(0xF0).Scalar(kEsGLbitfield, 0).Scalar(kEsGLuint64, 0xFFFFFFFFu));
    // Deleting the fence in the frame that made it lets the next frame use the same handle again.
    add(Es3Id::glDeleteSync, Gl().Pointer(0xF0));
    addEgl(egl.SwapBuffers(kDisplay, kSurface, static_cast<u32>(f + 1)));
  }
  return trace.Build();
}


bool WriteEs3Scene(const std::string& path, const SEs3SceneOptions& options) {
  return TraceWriter::WriteBytes(path, BuildEs3Scene(options));
}

}  // namespace qv::test

/*
 * Builds the trace in memory in one pass: small lambdas pair a call id with its payload and append
 * both to a single TraceWriter, so source order is call order. EGL comes up first, then the GL
 * state that the frame loop relies on without setting it again, then the loop itself. Calls placed
 * after a frame's draw take effect from the next frame on, which is how state is carried across a
 * swap.
 */
#include "support/es1_frames_scene.h"

#include <GLES/gl.h>

#include <vector>

#include "es1/es1_calls.h"
#include "support/egl_records.h"
#include "support/es2_records.h"
#include "support/record_writer.h"

namespace qv::test {
namespace {

constexpr u32 kDisplay = 1, kConfig = 0x10, kSurface = 0x20, kContext = 0x30, kTexture = 5;
constexpr int kWidth = 96, kHeight = 64;
// Recorded client addresses: a pointer call names one, and the draw's data block with the same
// address supplies the bytes.
constexpr u64 kVertexAddress = 0x7000, kNormalAddress = 0x7100, kUvAddress = 0x7200;

RecordWriter Gl() { return Es2Payload(); }

}  // namespace

// With frames 0 the trace holds the set-up alone, without a swap. It takes at least four frames to
// record both the push and its pop.
Bytes BuildEs1FramesScene(int frames) {
  TraceHeader header;
  header.typeSizes = Host64TypeSizes();
  TraceWriter trace(header);
  // The builder gets the header's version because the layouts of MakeCurrent and SwapBuffers
  // depend on it.
  EglRecordBuilder egl(header.version, Host64TypeSizes());
  auto add = [&](const SEglRecord& r) { trace.Record(r.id, r.payload); };
  auto gl = [&](Es1Id id, const RecordWriter& w) { trace.Record(id, w.Payload()); };
  auto enumCall = [&](Es1Id id, u32 value) { gl(id, Gl().Scalar(kEsGLenum, value)); };
  auto vector = [&](Es1Id id, u32 first, u32 pname, std::vector<float> v) {
    gl(id, Gl().Scalar(kEsGLenum, first).Scalar(kEsGLenum, pname).FloatArray(0x5000, static_cast<u32>(v.size()), v));
  };
  // A size of 0 leaves that parameter out, as glNormalPointer has none.
  auto pointer = [&](Es1Id id, i32 size, u64 address) {
    RecordWriter w = Gl();
    if (size) w.SignedScalar(kEsGLint, size);
    gl(id, w.Scalar(kEsGLenum, GL_FLOAT).SignedScalar(kEsGLsizei, 0).Pointer(address));
  };

  const AttribWords config = {EGL_RED_SIZE,     8, EGL_GREEN_SIZE,      8, EGL_BLUE_SIZE, 8,
                              EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT, EGL_NONE};
  add(egl.GetDisplay(kDisplay, 0));
  add(egl.Initialize(kDisplay));
  add(egl.CreateWindowSurface(kSurface, kDisplay, kConfig, {0x98, kWidth, kHeight}, {}, config));
  add(egl.CreateContext(kContext, kDisplay, kConfig, 0, {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE}, config));
  add(egl.MakeCurrent(kDisplay, kSurface, kSurface, kContext));
  gl(Es1Id::glViewport, Gl().SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLsizei, kWidth)
                    .SignedScalar(kEsGLsizei, kHeight));
  gl(Es1Id::glClearColor,
     Gl().Float(kEsGLclampf, 0.2f).Float(kEsGLclampf, 0.2f).Float(kEsGLclampf, 0.3f).Float(kEsGLclampf, 1));
  enumCall(Es1Id::glMatrixMode, GL_MODELVIEW);
  gl(Es1Id::glLoadIdentity, Gl());
  gl(Es1Id::glGenTextures, Gl().SignedScalar(kEsGLsizei, 1).Array(0x5000, kEsGLuint, 1, {kTexture}));
  gl(Es1Id::glBindTexture, Gl().Scalar(kEsGLenum, GL_TEXTURE_2D).Scalar(kEsGLuint, kTexture));
  // GL's default minifying filter needs mipmaps; with level 0 alone uploaded, the texture would be
  // incomplete without this.
  for (u32 pname : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER})
    gl(Es1Id::glTexParameteri,
       Gl().Scalar(kEsGLenum, GL_TEXTURE_2D).Scalar(kEsGLenum, pname).SignedScalar(kEsGLint, GL_NEAREST));
  const std::vector<u8> texels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  gl(Es1Id::glTexImage2D,
     Es2TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0x8000, texels, 4));
  for (u32 cap : {GL_LIGHTING, GL_LIGHT0, GL_TEXTURE_2D}) enumCall(Es1Id::glEnable, cap);
  // A w of 0 makes the light directional, shining from +x. GL transforms the position by the
  // modelview of this moment, still the identity, so the later translations do not move it.
  vector(Es1Id::glLightfv, GL_LIGHT0, GL_POSITION, {1, 0, 0, 0});
  vector(Es1Id::glLightfv, GL_LIGHT0, GL_DIFFUSE, {1, 1, 1, 1});
  vector(Es1Id::glMaterialfv, GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, {1, 1, 1, 1});
  for (u32 array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY}) {
    enumCall(Es1Id::glEnableClientState, array);
  }
  pointer(Es1Id::glVertexPointer, 2, kVertexAddress);
  pointer(Es1Id::glNormalPointer, 0, kNormalAddress);
  pointer(Es1Id::glTexCoordPointer, 2, kUvAddress);

  const std::vector<u8> quad = BytesOf<float>({-0.4f, -0.6f, 0.4f, -0.6f, -0.4f, 0.6f, 0.4f, 0.6f});
  const std::vector<u8> normals = BytesOf<float>({1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0});
  const std::vector<u8> uv = BytesOf<float>({0, 0, 1, 0, 0, 1, 1, 1});
  for (int f = 0; f < frames; ++f) {
    // The matrix popped here is replaced by glLoadIdentity below, so what carries over from the
    // push is the stack depth.
    if (f == 3) gl(Es1Id::glPopMatrix, Gl());
    gl(Es1Id::glClear, Gl().Scalar(kEsGLbitfield, GL_COLOR_BUFFER_BIT));
    gl(Es1Id::glLoadIdentity, Gl());
    // The offset runs from -0.5 at f = 0 to 0.5 at f = 4, where the quad spans x 0.1 to 0.9.
    gl(Es1Id::glTranslatef,
       Gl().Float(kEsGLfloat, -0.5f + 0.25f * static_cast<float>(f)).Float(kEsGLfloat, 0).Float(kEsGLfloat, 0));
    gl(Es1Id::glDrawArrays, Es2DrawArrays(GL_TRIANGLE_STRIP, 0, 4,
                                  {{kVertexAddress, quad, 2}, {kNormalAddress, normals, 1}, {kUvAddress, uv, 6}}, true));
    if (f == 1) gl(Es1Id::glPushMatrix, Gl());
    if (f == 2) vector(Es1Id::glLightfv, GL_LIGHT0, GL_DIFFUSE, {1, 0.5f, 0.5f, 1});
    add(egl.SwapBuffers(kDisplay, kSurface, static_cast<u32>(f + 1)));
  }
  return trace.Build();
}

bool WriteEs1FramesScene(const std::string& path, int frames) {
  return TraceWriter::WriteBytes(path, BuildEs1FramesScene(frames));
}

}  // namespace qv::test

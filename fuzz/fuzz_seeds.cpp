// Writes the fuzzer's seed corpus: small valid traces of every header layout,
// with markers, threads, render-state records and header lists.
#include <EGL/egl.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <GLES2/gl2ext.h>

#include <cstdio>
#include <string>

#include "egl/egl_calls.h"
#include "es1/es1_calls.h"
#include "es2/es2_calls.h"
#include "ext/ext_calls.h"
#include "support/trace_writer.h"
#if QV_HAVE_SAMPLE_SCENE

#include "support/egl_records.h"
#include "support/es2_records.h"
#include "support/es2_sample_scene.h"
#include "support/es3_scene.h"
#endif

using namespace qv::test;

namespace {

Bytes CallPayload(std::uint8_t family, std::uint32_t error) {
  Bytes payload{family, 0, 1};
  TraceWriter::PutU32(payload, error);
  return payload;
}

TraceWriter Basic(std::uint32_t version) {
  TraceHeader header;
  header.version = version;
  if (version == 7) header.typeSizes.resize(27);
  TraceWriter w(header);
  w.Thread(1);
  w.Marker();
  w.Record(EglId::eglChooseConfig, CallPayload(1, 0));
  w.Marker();
  w.Record(Es2Id::glActiveTexture, CallPayload(4, GL_INVALID_OPERATION));
  w.Record(EglId::eglSwapBuffers, CallPayload(1, 0));
  w.Record(Es1Id::glActiveTexture, CallPayload(2, 0));
  w.Thread(2);
  w.Record(ExtId::glDiscardFramebufferEXT, CallPayload(5, 0));
  return w;
}

#if QV_HAVE_SAMPLE_SCENE
// A window and a current ES 1.1 context.
void Es1Context(TraceWriter& w, EglRecordBuilder& egl) {
  const AttribWords config = {EGL_RED_SIZE, 8, EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_NONE};
  for (const SEglRecord& r : {egl.GetDisplay(1, 0), egl.Initialize(1), egl.ChooseConfig(1, config, 0x10),
                              egl.CreateWindowSurface(0x20, 1, 0x10, {0x99, 64, 48}, {}, config),
                              egl.CreateContext(0x30, 1, 0x10, 0, {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE}, config),
                              egl.MakeCurrent(1, 0x20, 0x20, 0x30)})
    w.Record(r.id, r.payload);
}

// ES 1.1 client arrays and draws of both block layouts (kinds from 14), on
// an ES 1.1 context.
Bytes Es1Draws(std::uint32_t version) {
  TraceHeader header;
  header.typeSizes = Host64TypeSizes();
  header.version = version;
  TraceWriter w(header);
  EglRecordBuilder egl(version, Host64TypeSizes());
  Es1Context(w, egl);
  const bool kinds = version >= 14;
  const std::vector<std::uint8_t> floats(48, 0x3f);
  w.Record(Es1Id::glEnableClientState, Es2Payload().Scalar(kEsGLenum, GL_VERTEX_ARRAY).Payload());
  w.Record(Es1Id::glEnableClientState, Es2Payload().Scalar(kEsGLenum, GL_COLOR_ARRAY).Payload());
  w.Record(Es1Id::glVertexPointer,
           Es2Payload().SignedScalar(kEsGLint, 3).Scalar(kEsGLenum, GL_FLOAT).SignedScalar(kEsGLsizei, 0)
               .Pointer(0x7000).Payload());
  w.Record(Es1Id::glColorPointer,
           Es2Payload().SignedScalar(kEsGLint, 4).Scalar(kEsGLenum, GL_FLOAT).SignedScalar(kEsGLsizei, 0)
               .Pointer(0x7100).Payload());
  w.Record(Es1Id::glDrawArrays,
           Es2DrawArrays(GL_TRIANGLES, 0, 3, {{0x7100, floats, 0}, {0x7000, floats, 2}}, kinds).Payload());
  w.Record(Es1Id::glDrawElements,
           Es2DrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 0x7200, {0, 0, 1, 0, 2, 0}, 0x7200,
                                 {{0x7100, floats, 0}, {0x7000, floats, 2}}, kinds).Payload());
  const SEglRecord swap = egl.SwapBuffers(1, 0x20, 1);
  w.Record(swap.id, swap.payload);
  return w.Build();
}

// Extension records on both APIs after an ES 1.1 context: OES framebuffer
// names made, bound and deleted (a count above the names, a 0 among them),
// a discard, an unmap with a block, vertex arrays, an IMG call and a
// fixed-point call.
Bytes ExtensionCalls() {
  TraceHeader header;
  header.typeSizes = Host64TypeSizes();
  header.version = kCurrentVersion;
  TraceWriter w(header);
  EglRecordBuilder egl(kCurrentVersion, Host64TypeSizes());
  Es1Context(w, egl);
  auto ext = [](std::uint32_t api) { return Es2Payload().Scalar(kEsGLubyte, api); };
  auto names = [&](std::uint32_t api, std::int32_t n, const std::vector<u64>& list) {
    return ext(api).SignedScalar(kEsGLsizei, n).Array(0x5000, kEsGLuint, std::uint32_t(list.size()), list).Payload();
  };
  w.Record(ExtId::glGenFramebuffersOES, names(1, 2, {3, 4}));
  w.Record(ExtId::glBindFramebufferOES, ext(1).Scalar(kEsGLenum, GL_FRAMEBUFFER_OES).Scalar(kEsGLuint, 3).Payload());
  w.Record(ExtId::glDeleteFramebuffersOES, names(1, 5, {3, 0, 9}));
  w.Record(ExtId::glGenRenderbuffersOES, names(1, 1, {6}));
  w.Record(ExtId::glDeleteRenderbuffersOES, names(1, 1, {6}));
  w.Record(ExtId::glDiscardFramebufferEXT,
           ext(2).Scalar(kEsGLenum, GL_FRAMEBUFFER_OES).SignedScalar(kEsGLsizei, 4)
               .Array(0x5100, kEsGLenum, 1, {GL_COLOR_EXT})
                     .Payload());
  w.Record(ExtId::glUnmapBufferOES,
           ext(2).Scalar(kEsGLboolean, 1).Scalar(kEsGLenum, GL_ARRAY_BUFFER).DataBlock(0x5200, {1, 2, 3, 4}).Payload());
  w.Record(ExtId::glGenVertexArraysOES, ext(2).SignedScalar(kEsGLsizei, 3).Array(0x5300, kEsGLenum, 1, {2}).Payload());
  w.Record(ExtId::glDeleteVertexArraysOES, names(2, 2, {0, 2}));
  w.Record(ExtId::glBindVertexArrayOES, ext(1).Scalar(kEsGLuint, 0).Payload());
  w.Record(ExtId::glRenderbufferStorageMultisampleIMG,
           ext(2).Scalar(kEsGLenum, GL_RENDERBUFFER_OES).SignedScalar(kEsGLsizei, 8).Scalar(kEsGLenum, GL_RGBA4_OES)
                     .SignedScalar(kEsGLsizei, 4).SignedScalar(kEsGLsizei, 4).Payload());
  w.Record(ExtId::glAlphaFuncxOES, ext(1).Scalar(kEsGLenum, GL_ALWAYS).Scalar(kEsGLclampx, 0).Payload());
  const SEglRecord swap = egl.SwapBuffers(1, 0x20, 1);
  w.Record(swap.id, swap.payload);
  return w.Build();
}
#endif

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  int written = 0;
  auto put = [&](const std::string& name, const Bytes& bytes) { written += TraceWriter::WriteBytes(dir + "/" + name, bytes); };
  for (std::uint32_t version : {7u, 8u, 11u, 12u, 13u, 14u}) put("basic-v" + std::to_string(version), Basic(version).Build());
  TraceWriter lists = Basic(14);
  lists.Header().disabledCalls = {1, 3};
  lists.Header().overrides = {{2, {'s', 'r', 'c'}}};
  lists.RenderStateRecord(EglId::eglSetSwapRectangleANDROID, CallPayload(1, 0));
  lists.RenderStateRecord(2, {});
  put("render-state", lists.Build());
  TraceHeader wide;
  wide.typeSizes = DefaultTypeSizes(8);
  TraceWriter w64(wide);
  w64.Record(EglId::eglChooseConfig, CallPayload(1, 0));
  put("pointers-64", w64.Build());
  int expected = 8;
#if QV_HAVE_SAMPLE_SCENE
  // Real EGL and ES 2.0 records, so the family readers are fuzzed too.
  SSampleOptions sample;
  sample.frames = 2;
  put("es2-sample", BuildEs2SampleTrace(sample));
  // Blocks listed in attribute order only, and a program that fails to link.
  sample.traceVersion = 13;
  put("es2-sample-v13", BuildEs2SampleTrace(sample));
  sample.traceVersion = kCurrentVersion;
  sample.brokenLink = true;
  put("es2-sample-broken-link", BuildEs2SampleTrace(sample));
  put("es1-draws-v13", Es1Draws(13));
  put("es1-draws-v14", Es1Draws(14));
  // ES 3.0: a vertex array, instanced and range draws with vertex blocks,
  // a volume upload, mapped ranges and fences; then the same with the
  // texture's and the client quad's blocks cut short.
  put("es3-scene", BuildEs3Scene());
  SEs3SceneOptions shortBlocks;
  shortBlocks.shortBlocks = true;
  put("es3-scene-short-blocks", BuildEs3Scene(shortBlocks));
  put("extension-calls", ExtensionCalls());
  // Records that bend client arrays, element buffers and the unpack state.
  sample.brokenLink = false;
  sample.hostileRecords = true;
  put("es2-sample-hostile", BuildEs2SampleTrace(sample));
  expected += 9;
#endif
  return written == expected ? 0 : 1;
}

// The player's own cost per replayed ES 3.0 call: a loaded trace of 150,000
// ES 3.0 calls (uint and matrix uniforms, vertex-array binds, samplers, and
// indexed draws, instanced and ranged, with client-side indices and arrays)
// played through CPlayback against the fake libGLESv2 with its call log off
// and the console log sent to /dev/null (bench/replay_bench.h).
// What is measured is the description of each call, the log line, the
// dispatch by table row, the name and location lookups and the client-array
// set-up of the draws. Reports calls/s (items_per_second).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <GLES3/gl3.h>

#include "bench/replay_bench.h"
#include "egl/egl_dispatch.h"
#include "es2/es2_calls.h"
#include "es3/es3_calls.h"
#include "support/egl_records.h"
#include "support/es2_records.h"
#include "support/record_writer.h"
#include "support/trace_writer.h"

namespace {

using namespace qv::test;
using qv::bench::Gl;
using qv::bench::ReplayTraceWriter;
using qv::bench::SReplayTrace;

// 100 frames of 100 blocks run the block body 10,000 times; it adds 15 calls, which gives the
// 150,000 calls of the trace. Adding or dropping a call in the body changes that total by 10,000.
constexpr int kFrames = 100;
constexpr int kBlocksPerFrame = 100;

// The function-local static is built on the first call, so the file is written once even though
// the benchmark asks for the trace twice a run and the library may run it several times to settle
// its iteration count.
const SReplayTrace& Trace() {
  static const SReplayTrace trace = ReplayTraceWriter::Write("es3_replay_bench.qvt", [](ReplayTraceWriter& w) {
    w.AddUncounted(Es2Id::glCreateProgram, Gl().Scalar(kEsGLuint, 3));
    w.AddUncounted(Es2Id::glUseProgram, Gl().Scalar(kEsGLuint, 3));
    // The leading value is the recorded return, location 2, and the program follows it. The uint
    // uniforms of the block use location 2 and the matrix uses location 4, so these numbers have
    // to stay in step with the calls below.
    w.AddUncounted(Es2Id::glGetUniformLocation,
                   Gl().SignedScalar(kEsGLint, 2).Scalar(kEsGLuint, 3).String(0x6000, "uCounts"));
    w.AddUncounted(Es2Id::glGetUniformLocation,
                   Gl().SignedScalar(kEsGLint, 4).Scalar(kEsGLuint, 3).String(0x6000, "uBasis"));
    w.AddUncounted(Es2Id::glEnableVertexAttribArray, Gl().Scalar(kEsGLuint, 1));
    // No buffer is bound, so 0x7000 is a client address. Both draws carry their vertex bytes under
    // that same address. Two floats with stride 0 make 8 bytes a vertex, and the 32 bytes of
    // positions hold four vertices.
    w.AddUncounted(Es2Id::glVertexAttribPointer,
                   Gl().Scalar(kEsGLuint, 1).SignedScalar(kEsGLint, 2).Scalar(kEsGLenum, GL_FLOAT)
                       .Scalar(kEsGLboolean, 0).SignedScalar(kEsGLsizei, 0).Pointer(0x7000));
    w.Add(Es3Id::glGenVertexArrays, Gl().SignedScalar(kEsGLsizei, 1).Array(0x5000, kEsGLuint, 1, {1}));
    w.Add(Es3Id::glGenSamplers, Gl().SignedScalar(kEsGLsizei, 1).Array(0x5000, kEsGLuint, 1, {2}));
    const std::vector<u8> positions = BytesOf<float>({-1, -1, 1, -1, -1, 1, 1, 1});
    const std::vector<u8> indices = BytesOf<u16>({0, 1, 2, 2, 1, 3});
    const std::vector<float> basis(12, 0.5f);
    w.Blocks(kFrames, kBlocksPerFrame, [&](int n) {
      // Vertex array 1 is bound for the uniform and sampler calls and released before the draws.
      // Attribute 1 was enabled and pointed at client memory while vertex array 0 was bound, and
      // ES 3.0 takes client-side arrays and indices only with that default object.
      w.Add(Es3Id::glBindVertexArray, Gl().Scalar(kEsGLuint, 1));
      w.Add(Es3Id::glUniform2uiv,
            Gl().SignedScalar(kEsGLint, 2).SignedScalar(kEsGLsizei, 2).Array(0x8000, kEsGLuint, 4, {1, 2, 3, 4}));
      w.Add(Es3Id::glUniformMatrix4x3fv,
            Gl().SignedScalar(kEsGLint, 4).SignedScalar(kEsGLsizei, 1).Scalar(kEsGLboolean, 0)
                .FloatArray(0x8100, 12, basis));
      w.Add(Es3Id::glUniform2ui, Gl().SignedScalar(kEsGLint, 2).Scalar(kEsGLuint, 7).Scalar(kEsGLuint, 8));
      w.Add(Es3Id::glBindSampler, Gl().Scalar(kEsGLenum, 0).Scalar(kEsGLuint, 2));
      w.Add(Es3Id::glSamplerParameteri,
            Gl().Scalar(kEsGLuint, 2).Scalar(kEsGLenum, GL_TEXTURE_MIN_FILTER).SignedScalar(kEsGLint, GL_LINEAR));
      w.Add(Es3Id::glBindVertexArray, Gl().Scalar(kEsGLuint, 0));
      // Divisor 0 keeps the attribute advancing per vertex, so both instances of the next draw
      // read all four positions.
      w.Add(Es3Id::glVertexAttribDivisor, Gl().Scalar(kEsGLuint, 1).Scalar(kEsGLuint, 0));
      w.Add(Es3Id::glDrawElementsInstanced,
            Gl().Scalar(kEsGLenum, GL_TRIANGLES).SignedScalar(kEsGLsizei, 6).Scalar(kEsGLenum, GL_UNSIGNED_SHORT)
                .SignedScalar(kEsGLsizei, 2).DataBlock(0x7300, indices).Pointer(0x7300)
                .DataBlock(0x7000, positions));
      // The range 0 to 3 covers the values in the index list, whose largest index is 3, the last
      // of the four vertices.
      w.Add(Es3Id::glDrawRangeElements,
            Gl().Scalar(kEsGLenum, GL_TRIANGLES).SignedScalar(kEsGLsizei, 6).Scalar(kEsGLenum, GL_UNSIGNED_SHORT)
                .DataBlock(0x7300, indices).Pointer(0x7300).DataBlock(0x7000, positions)
                .Scalar(kEsGLenum, GL_TRIANGLES).Scalar(kEsGLuint, 0).Scalar(kEsGLuint, 3).SignedScalar(kEsGLsizei, 6)
                .Scalar(kEsGLenum, GL_UNSIGNED_SHORT));
      w.Add(Es3Id::glClearBufferfi,
            Gl().Scalar(kEsGLenum, GL_DEPTH_STENCIL).SignedScalar(kEsGLint, 0).Float(kEsGLfloat, 1)
                .SignedScalar(kEsGLint, 0));
      w.Add(Es3Id::glIsQuery, Gl().Scalar(kEsGLuint, 1));
      w.Add(Es3Id::glReadBuffer, Gl().Scalar(kEsGLenum, GL_BACK));
      w.Add(Es3Id::glPauseTransformFeedback, Gl());
      w.Add(Es3Id::glResumeTransformFeedback, Gl());
    });
  });
  return trace;
}

void BM_Es3ReplayPerCall(benchmark::State& state) {
  // The flag is raised before the trace plays and lowered afterwards, so a repeated run starts
  // from the same state.
  EglContextReady = 1;
  qv::bench::PlayLoadedTrace(state, Trace().path, Trace().calls, [] {
    const int32_t attribs = 8;
    fake_set_integers(GL_MAX_VERTEX_ATTRIBS, &attribs, 1);
  });
  EglContextReady = 0;
}
BENCHMARK(BM_Es3ReplayPerCall)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

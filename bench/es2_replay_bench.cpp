// The player's own cost per replayed ES 2.0 call: a loaded trace of 190,000
// ES 2.0 calls (state, uniforms, buffer binds, draws with client-side
// arrays) played through CPlayback against the fake libGLESv2 with its call
// log off, so its entry points do next to nothing, and with the console log
// sent to /dev/null. What is measured is the description of each call, the
// log line, the dispatch, the name and location lookups and the client-array
// set-up of the draws. Reports calls/s (items_per_second).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <GLES2/gl2.h>

#include "bench/replay_bench.h"
#include "egl/egl_dispatch.h"
#include "es2/es2_calls.h"
#include "playback/playback.h"
#include "support/egl_records.h"
#include "support/es2_records.h"
#include "support/record_writer.h"
#include "support/trace_writer.h"
#include "tests/fakes/fake_host.h"
#include "trace/trace_data.h"
#include "trace/trace_reader.h"

namespace {

using namespace qv::test;
using qv::bench::Gl;
using qv::bench::ReplayTraceWriter;
using qv::bench::SReplayTrace;

// Few long frames: the frame lookup of the log line grows with the frame
// count, which is not what this measures.
constexpr int kFrames = 100;
constexpr int kBlocksPerFrame = 100;

const SReplayTrace& Trace() {
  static const SReplayTrace trace = ReplayTraceWriter::Write("es2_replay_bench.qvt", [](ReplayTraceWriter& w) {
    w.Add(Es2Id::glCreateProgram, Gl().Scalar(kEsGLuint, 3));
    w.Add(Es2Id::glUseProgram, Gl().Scalar(kEsGLuint, 3));
    w.Add(Es2Id::glGetUniformLocation, Gl().SignedScalar(kEsGLint, 2).Scalar(kEsGLuint, 3).String(0x6000, "uTint"));
    w.Add(Es2Id::glGetAttribLocation, Gl().SignedScalar(kEsGLint, 1).Scalar(kEsGLuint, 3).String(0x6000, "aPos"));
    w.Add(Es2Id::glEnableVertexAttribArray, Gl().Scalar(kEsGLuint, 1));
    const std::vector<u8> positions = BytesOf<float>({-1, -1, 1, -1, -1, 1, 1, 1});
    w.Blocks(kFrames, kBlocksPerFrame, [&](int n) {
      const int f = n;
      w.Add(Es2Id::glClear, Gl().Scalar(kEsGLbitfield, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
      w.Add(Es2Id::glClearColor, Gl().Float(kEsGLclampf, 0.1f).Float(kEsGLclampf, 0.2f).Float(kEsGLclampf, 0.3f)
                                     .Float(kEsGLclampf, 1.0f));
      w.Add(Es2Id::glBindBuffer, Gl().Scalar(kEsGLenum, GL_ARRAY_BUFFER).Scalar(kEsGLuint, 0));
      w.Add(Es2Id::glVertexAttribPointer,
            Gl().Scalar(kEsGLuint, 1).SignedScalar(kEsGLint, 2).Scalar(kEsGLenum, GL_FLOAT)
                .Scalar(kEsGLboolean, 0).SignedScalar(kEsGLsizei, 0).Pointer(0x7000));
      w.Add(Es2Id::glUniform4f, Gl().SignedScalar(kEsGLint, 2).Float(kEsGLfloat, 1).Float(kEsGLfloat, 0.5f)
                                    .Float(kEsGLfloat, 0.25f).Float(kEsGLfloat, 1));
      w.Add(Es2Id::glBindTexture, Gl().Scalar(kEsGLenum, GL_TEXTURE_2D).Scalar(kEsGLuint, 1 + f % 4));
      w.Add(Es2Id::glViewport, Gl().SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLsizei, 640)
                                   .SignedScalar(kEsGLsizei, 480));
      w.Add(Es2Id::glEnable, Gl().Scalar(kEsGLenum, GL_BLEND));
      w.Add(Es2Id::glDisable, Gl().Scalar(kEsGLenum, GL_DEPTH_TEST));
      w.Add(Es2Id::glDrawArrays, Es2DrawArrays(GL_TRIANGLE_STRIP, 0, 4, {{0x7000, positions, 1}}, true));
      w.Add(Es2Id::glBlendFunc, Gl().Scalar(kEsGLenum, GL_SRC_ALPHA).Scalar(kEsGLenum, GL_ONE_MINUS_SRC_ALPHA));
      w.Add(Es2Id::glUseProgram, Gl().Scalar(kEsGLuint, 3));
      w.Add(Es2Id::glUniform1i, Gl().SignedScalar(kEsGLint, 2).SignedScalar(kEsGLint, 0));
      w.Add(Es2Id::glTexParameterfv,
            Gl().Scalar(kEsGLenum, GL_TEXTURE_2D).Scalar(kEsGLenum, GL_TEXTURE_MIN_FILTER)
                .FloatArray(0x8000, 1, {float(GL_LINEAR)}));
      w.Add(Es2Id::glDrawArrays, Es2DrawArrays(GL_TRIANGLE_STRIP, 0, 4, {{0x7000, positions, 1}}, true));
      w.Add(Es2Id::glFrontFace, Gl().Scalar(kEsGLenum, GL_CCW));
      w.Add(Es2Id::glCullFace, Gl().Scalar(kEsGLenum, GL_BACK));
      w.Add(Es2Id::glDepthFunc, Gl().Scalar(kEsGLenum, GL_LESS));
      w.Add(Es2Id::glFlush, Gl());
    });
  });
  return trace;
}

void BM_Es2ReplayPerCall(benchmark::State& state) {
  EglContextReady = 1;
  qv::bench::PlayLoadedTrace(state, Trace().path, Trace().calls, [] {
    const int32_t attribs = 8;
    fake_set_integers(GL_MAX_VERTEX_ATTRIBS, &attribs, 1);
  });
  EglContextReady = 0;
}
BENCHMARK(BM_Es2ReplayPerCall)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

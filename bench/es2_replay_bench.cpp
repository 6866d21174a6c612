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

#include "bench/replay_bench.h"
#include "egl/egl_dispatch.h"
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
    w.Add(2026, Gl().Scalar(kEsGLuint, 3));
    w.Add(2131, Gl().Scalar(kEsGLuint, 3));
    w.Add(2077, Gl().SignedScalar(kEsGLint, 2).Scalar(kEsGLuint, 3).String(0x6000, "uTint"));
    w.Add(2058, Gl().SignedScalar(kEsGLint, 1).Scalar(kEsGLuint, 3).String(0x6000, "aPos"));
    w.Add(2044, Gl().Scalar(kEsGLuint, 1));
    const std::vector<u8> positions = BytesOf<float>({-1, -1, 1, -1, -1, 1, 1, 1});
    w.Blocks(kFrames, kBlocksPerFrame, [&](int n) {
      const int f = n;
      w.Add(2016, Gl().Scalar(kEsGLbitfield, 0x4100));
      w.Add(2017, Gl().Float(kEsGLclampf, 0.1f).Float(kEsGLclampf, 0.2f).Float(kEsGLclampf, 0.3f)
                      .Float(kEsGLclampf, 1.0f));
      w.Add(2004, Gl().Scalar(kEsGLenum, 0x8892).Scalar(kEsGLuint, 0));
      w.Add(2141, Gl().Scalar(kEsGLuint, 1).SignedScalar(kEsGLint, 2).Scalar(kEsGLenum, 0x1406)
                      .Scalar(kEsGLboolean, 0).SignedScalar(kEsGLsizei, 0).Pointer(0x7000));
      w.Add(2124, Gl().SignedScalar(kEsGLint, 2).Float(kEsGLfloat, 1).Float(kEsGLfloat, 0.5f)
                      .Float(kEsGLfloat, 0.25f).Float(kEsGLfloat, 1));
      w.Add(2007, Gl().Scalar(kEsGLenum, 0x0DE1).Scalar(kEsGLuint, 1 + f % 4));
      w.Add(2142, Gl().SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLsizei, 640)
                      .SignedScalar(kEsGLsizei, 480));
      w.Add(2043, Gl().Scalar(kEsGLenum, 0x0BE2));
      w.Add(2039, Gl().Scalar(kEsGLenum, 0x0B71));
      w.Add(2041, Es2DrawArrays(0x0005, 0, 4, {{0x7000, positions, 1}}, true));
      w.Add(2011, Gl().Scalar(kEsGLenum, 0x0302).Scalar(kEsGLenum, 0x0303));
      w.Add(2131, Gl().Scalar(kEsGLuint, 3));
      w.Add(2114, Gl().SignedScalar(kEsGLint, 2).SignedScalar(kEsGLint, 0));
      w.Add(2108, Gl().Scalar(kEsGLenum, 0x0DE1).Scalar(kEsGLenum, 0x2801).FloatArray(0x8000, 1, {9729.0f}));
      w.Add(2041, Es2DrawArrays(0x0005, 0, 4, {{0x7000, positions, 1}}, true));
      w.Add(2049, Gl().Scalar(kEsGLenum, 0x0901));
      w.Add(2028, Gl().Scalar(kEsGLenum, 0x0405));
      w.Add(2036, Gl().Scalar(kEsGLenum, 0x0201));
      w.Add(2046, Gl());
    });
  });
  return trace;
}

void BM_Es2ReplayPerCall(benchmark::State& state) {
  EglContextReady = 1;
  qv::bench::PlayLoadedTrace(state, Trace().path, Trace().calls, [] {
    const int32_t attribs = 8;
    fake_set_integers(0x8869, &attribs, 1);  // GL_MAX_VERTEX_ATTRIBS
  });
  EglContextReady = 0;
}
BENCHMARK(BM_Es2ReplayPerCall)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

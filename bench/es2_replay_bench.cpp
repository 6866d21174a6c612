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
#include <cstring>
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
using qv::bench::FloatBytes;
using qv::bench::Quietly;

// Few long frames: the frame lookup of the log line grows with the frame
// count, which is not what this measures.
constexpr int kFrames = 100;
constexpr int kBlocksPerFrame = 100;

struct SReplayTrace {
  std::string path;
  u32 calls = 0;

  SReplayTrace() {
    TraceHeader header;
    header.typeSizes = Host64TypeSizes();
    TraceWriter w(header);
    auto add = [&](u16 id, const RecordWriter& r) {
      w.Record(id, r.Payload());
      ++calls;
    };
    auto gl = [] { return Es2Payload(); };
    add(2026, gl().Scalar(kEsGLuint, 3));
    add(2131, gl().Scalar(kEsGLuint, 3));
    add(2077, gl().SignedScalar(kEsGLint, 2).Scalar(kEsGLuint, 3).String(0x6000, "uTint"));
    add(2058, gl().SignedScalar(kEsGLint, 1).Scalar(kEsGLuint, 3).String(0x6000, "aPos"));
    add(2044, gl().Scalar(kEsGLuint, 1));
    const SEglRecord swap = EglRecordBuilder(kCurrentVersion, Host64TypeSizes()).SwapBuffers(1, 0x20);
    const std::vector<u8> positions = FloatBytes({-1, -1, 1, -1, -1, 1, 1, 1});
    for (int n = 0; n < kFrames * kBlocksPerFrame; ++n) {
      const int f = n;
      add(2016, gl().Scalar(kEsGLbitfield, 0x4100));
      add(2017, gl().Float(kEsGLclampf, 0.1f).Float(kEsGLclampf, 0.2f).Float(kEsGLclampf, 0.3f)
                    .Float(kEsGLclampf, 1.0f));
      add(2004, gl().Scalar(kEsGLenum, 0x8892).Scalar(kEsGLuint, 0));
      add(2141, gl().Scalar(kEsGLuint, 1).SignedScalar(kEsGLint, 2).Scalar(kEsGLenum, 0x1406)
                    .Scalar(kEsGLboolean, 0).SignedScalar(kEsGLsizei, 0).Pointer(0x7000));
      add(2124, gl().SignedScalar(kEsGLint, 2).Float(kEsGLfloat, 1).Float(kEsGLfloat, 0.5f)
                    .Float(kEsGLfloat, 0.25f).Float(kEsGLfloat, 1));
      add(2007, gl().Scalar(kEsGLenum, 0x0DE1).Scalar(kEsGLuint, 1 + f % 4));
      add(2142, gl().SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLsizei, 640)
                    .SignedScalar(kEsGLsizei, 480));
      add(2043, gl().Scalar(kEsGLenum, 0x0BE2));
      add(2039, gl().Scalar(kEsGLenum, 0x0B71));
      add(2041, Es2DrawArrays(0x0005, 0, 4, {{0x7000, positions, 1}}, true));
      add(2011, gl().Scalar(kEsGLenum, 0x0302).Scalar(kEsGLenum, 0x0303));
      add(2131, gl().Scalar(kEsGLuint, 3));
      add(2114, gl().SignedScalar(kEsGLint, 2).SignedScalar(kEsGLint, 0));
      add(2108, gl().Scalar(kEsGLenum, 0x0DE1).Scalar(kEsGLenum, 0x2801).FloatArray(0x8000, 1, {9729.0f}));
      add(2041, Es2DrawArrays(0x0005, 0, 4, {{0x7000, positions, 1}}, true));
      add(2049, gl().Scalar(kEsGLenum, 0x0901));
      add(2028, gl().Scalar(kEsGLenum, 0x0405));
      add(2036, gl().Scalar(kEsGLenum, 0x0201));
      add(2046, gl());
      if (n % kBlocksPerFrame == kBlocksPerFrame - 1) w.Record(swap.id, swap.payload);  // EGL, not counted
    }
    path = TempTracePath("es2_replay_bench.qvt");
    w.WriteFile(path);
  }
};

const SReplayTrace& Trace() {
  static SReplayTrace trace;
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

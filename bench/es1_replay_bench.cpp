// The player's own cost per replayed ES 1.1 call: a loaded trace of 190,000
// ES 1.1 calls (matrices, state, lights, pointer calls, draws with client
// arrays) played through CPlayback against the fake libGLES_CM with its
// call log off and the console log sent to /dev/null. The draws query every
// client array afresh; the extension string is read once. Reports calls/s
// (items_per_second).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/replay_bench.h"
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

constexpr int kFrames = 100;
constexpr int kBlocksPerFrame = 100;
constexpr u32 kVertexArray = 0x8074, kColorArray = 0x8076, kFloat = 0x1406;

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
    auto pointer = [&](u16 id, i32 size, u64 address) {
      add(id, gl().SignedScalar(kEsGLint, size).Scalar(kEsGLenum, kFloat).SignedScalar(kEsGLsizei, 0).Pointer(address));
    };
    add(3039, gl().Scalar(kEsGLenum, kVertexArray));
    add(3039, gl().Scalar(kEsGLenum, kColorArray));
    const SEglRecord swap = EglRecordBuilder(kCurrentVersion, Host64TypeSizes()).SwapBuffers(1, 0x20);
    const std::vector<u8> positions = FloatBytes({-1, -1, 1, -1, -1, 1, 1, 1});
    const std::vector<u8> colours = FloatBytes({1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1});
    for (int n = 0; n < kFrames * kBlocksPerFrame; ++n) {
      add(3009, gl().Scalar(kEsGLbitfield, 0x4100));
      add(3010, gl().Float(kEsGLclampf, 0.1f).Float(kEsGLclampf, 0.2f).Float(kEsGLclampf, 0.3f)
                    .Float(kEsGLclampf, 1.0f));
      add(3093, gl().Scalar(kEsGLenum, 0x1700));  // GL_MODELVIEW
      add(3085, gl());
      add(3141, gl().Float(kEsGLfloat, 0.5f).Float(kEsGLfloat, 0).Float(kEsGLfloat, -2));
      add(3115, gl().Float(kEsGLfloat, 30).Float(kEsGLfloat, 0).Float(kEsGLfloat, 0).Float(kEsGLfloat, 1));
      add(3113, gl());
      add(3080, gl().Scalar(kEsGLenum, 0x4000).Scalar(kEsGLenum, 0x1203).FloatArray(0x8000, 4, {0, 0, 1, 0}));
      add(3090, gl().Scalar(kEsGLenum, 0x0408).Scalar(kEsGLenum, 0x1602).FloatArray(0x8000, 4, {1, 1, 1, 1}));
      add(3038, gl().Scalar(kEsGLenum, 0x0B50));  // GL_LIGHTING
      add(3005, gl().Scalar(kEsGLenum, 0x0DE1).Scalar(kEsGLuint, 1 + n % 4));
      add(3144, gl().SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLsizei, 640)
                    .SignedScalar(kEsGLsizei, 480));
      pointer(3143, 2, 0x7000);
      pointer(3022, 4, 0x7100);
      add(3036, Es2DrawArrays(0x0005, 0, 4, {{0x7000, positions, 2}, {0x7100, colours, 0}}, true));
      add(3112, gl());
      add(3006, gl().Scalar(kEsGLenum, 0x0302).Scalar(kEsGLenum, 0x0303));
      add(3036, Es2DrawArrays(0x0005, 0, 4, {{0x7000, positions, 2}, {0x7100, colours, 0}}, true));
      add(3034, gl().Scalar(kEsGLenum, 0x0B50));
      if (n % kBlocksPerFrame == kBlocksPerFrame - 1) w.Record(swap.id, swap.payload);  // EGL, not counted
    }
    path = TempTracePath("es1_replay_bench.qvt");
    w.WriteFile(path);
  }
};

const SReplayTrace& Trace() {
  static SReplayTrace trace;
  return trace;
}

void BM_Es1ReplayPerCall(benchmark::State& state) {
  qv::bench::PlayLoadedTrace(state, Trace().path, Trace().calls, [] {});
}
BENCHMARK(BM_Es1ReplayPerCall)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

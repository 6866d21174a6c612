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
using qv::bench::Gl;
using qv::bench::ReplayTraceWriter;
using qv::bench::SReplayTrace;

// Trace() records the calls into a temporary file, and the benchmark function passes that file to
// PlayLoadedTrace, which loads it before the timed loop and plays all of it on each iteration. Two
// set-up calls come first, then one block of 19 calls is repeated 100 x 100 times. The order
// inside a block matters: the pointer calls must come before the draws that use their addresses.
constexpr int kFrames = 100;
constexpr int kBlocksPerFrame = 100;
constexpr u32 kVertexArray = 0x8074, kColorArray = 0x8076, kFloat = 0x1406;

// The static local is built on the first call only, so further runs of the benchmark function
// reuse the same file and count.
const SReplayTrace& Trace() {
  static const SReplayTrace trace = ReplayTraceWriter::Write("es1_replay_bench.qvt", [](ReplayTraceWriter& w) {
    auto pointer = [&](u16 id, i32 size, u64 address) {
      w.Add(id, Gl().SignedScalar(kEsGLint, size).Scalar(kEsGLenum, kFloat).SignedScalar(kEsGLsizei, 0)
                    .Pointer(address));
    };
    // These two go through Add as well, so the reported count is 19 x 10,000 + 2 = 190,002.
    w.Add(3039, Gl().Scalar(kEsGLenum, kVertexArray));
    w.Add(3039, Gl().Scalar(kEsGLenum, kColorArray));
    // Four corners of 2 floats, and below four colours of 4 floats. These must match the sizes
    // given to pointer() and the vertex count of 4 in the draws.
    const std::vector<u8> positions = BytesOf<float>({-1, -1, 1, -1, -1, 1, 1, 1});
    const std::vector<u8> colours = BytesOf<float>({1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1});
    w.Blocks(kFrames, kBlocksPerFrame, [&](int n) {
      w.Add(3009, Gl().Scalar(kEsGLbitfield, 0x4100));
      w.Add(3010, Gl().Float(kEsGLclampf, 0.1f).Float(kEsGLclampf, 0.2f).Float(kEsGLclampf, 0.3f)
                      .Float(kEsGLclampf, 1.0f));
      w.Add(3093, Gl().Scalar(kEsGLenum, 0x1700));  // GL_MODELVIEW
      w.Add(3085, Gl());
      w.Add(3141, Gl().Float(kEsGLfloat, 0.5f).Float(kEsGLfloat, 0).Float(kEsGLfloat, -2));
      w.Add(3115, Gl().Float(kEsGLfloat, 30).Float(kEsGLfloat, 0).Float(kEsGLfloat, 0).Float(kEsGLfloat, 1));
      w.Add(3113, Gl());
      w.Add(3080, Gl().Scalar(kEsGLenum, 0x4000).Scalar(kEsGLenum, 0x1203).FloatArray(0x8000, 4, {0, 0, 1, 0}));
      w.Add(3090, Gl().Scalar(kEsGLenum, 0x0408).Scalar(kEsGLenum, 0x1602).FloatArray(0x8000, 4, {1, 1, 1, 1}));
      w.Add(3038, Gl().Scalar(kEsGLenum, 0x0B50));  // GL_LIGHTING
      w.Add(3005, Gl().Scalar(kEsGLenum, 0x0DE1).Scalar(kEsGLuint, 1 + n % 4));
      w.Add(3144, Gl().SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLsizei, 640)
                      .SignedScalar(kEsGLsizei, 480));
      pointer(3143, 2, 0x7000);
      pointer(3022, 4, 0x7100);
      // The draw record carries the client bytes itself, under the same addresses that the two
      // pointer calls gave.
      w.Add(3036, Es2DrawArrays(0x0005, 0, 4, {{0x7000, positions, 2}, {0x7100, colours, 0}}, true));
      w.Add(3112, Gl());
      w.Add(3006, Gl().Scalar(kEsGLenum, 0x0302).Scalar(kEsGLenum, 0x0303));
      // No pointer call comes in between, so this draw relies on the addresses set for the first
      // one.
      w.Add(3036, Es2DrawArrays(0x0005, 0, 4, {{0x7000, positions, 2}, {0x7100, colours, 0}}, true));
      w.Add(3034, Gl().Scalar(kEsGLenum, 0x0B50));
    });
  });
  return trace;
}

void BM_Es1ReplayPerCall(benchmark::State& state) {
  qv::bench::PlayLoadedTrace(state, Trace().path, Trace().calls, [] {});
}
// One iteration is a whole play of the trace, hence milliseconds.
BENCHMARK(BM_Es1ReplayPerCall)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

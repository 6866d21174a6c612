// The player's own cost per replayed ES 3.0 call: a loaded trace of 150,000
// ES 3.0 calls (uint and matrix uniforms, vertex-array binds, samplers, and
// indexed draws, instanced and ranged, with client-side indices and arrays)
// played through CPlayback against the fake libGLESv2 with its call log off
// and the console log sent to /dev/null (bench/replay_bench.h).
// What is measured is the description of each call, the log line, the
// dispatch by table row, the name and location lookups and the client-array
// set-up of the draws. Reports calls/s (items_per_second).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/replay_bench.h"
#include "egl/egl_dispatch.h"
#include "support/egl_records.h"
#include "support/es2_records.h"
#include "support/record_writer.h"
#include "support/trace_writer.h"

namespace {

using namespace qv::test;

constexpr int kFrames = 100;
constexpr int kBlocksPerFrame = 100;

template <class T>
std::vector<u8> BytesOf(std::initializer_list<T> values) {
  std::vector<u8> out(values.size() * sizeof(T));
  std::memcpy(out.data(), std::data(values), out.size());
  return out;
}

struct SReplayTrace {
  std::string path;
  u32 calls = 0;  // the ES 3.0 ones

  SReplayTrace() {
    TraceHeader header;
    header.typeSizes = Host64TypeSizes();
    TraceWriter w(header);
    auto es2 = [&](u16 id, const RecordWriter& r) { w.Record(id, r.Payload()); };
    auto add = [&](u16 id, const RecordWriter& r) {
      w.Record(id, r.Payload());
      ++calls;
    };
    auto gl = [] { return Es2Payload(); };
    es2(2026, gl().Scalar(kEsGLuint, 3));
    es2(2131, gl().Scalar(kEsGLuint, 3));
    es2(2077, gl().SignedScalar(kEsGLint, 2).Scalar(kEsGLuint, 3).String(0x6000, "uCounts"));
    es2(2077, gl().SignedScalar(kEsGLint, 4).Scalar(kEsGLuint, 3).String(0x6000, "uBasis"));
    es2(2044, gl().Scalar(kEsGLuint, 1));
    es2(2141, gl().Scalar(kEsGLuint, 1).SignedScalar(kEsGLint, 2).Scalar(kEsGLenum, 0x1406)
                  .Scalar(kEsGLboolean, 0).SignedScalar(kEsGLsizei, 0).Pointer(0x7000));
    add(5173, gl().SignedScalar(kEsGLsizei, 1).Array(0x5000, kEsGLuint, 1, {1}));
    add(5222, gl().SignedScalar(kEsGLsizei, 1).Array(0x5000, kEsGLuint, 1, {2}));
    const SEglRecord swap = EglRecordBuilder(kCurrentVersion, Host64TypeSizes()).SwapBuffers(1, 0x20);
    const std::vector<u8> positions = BytesOf<float>({-1, -1, 1, -1, -1, 1, 1, 1});
    const std::vector<u8> indices = BytesOf<u16>({0, 1, 2, 2, 1, 3});
    const std::vector<float> basis(12, 0.5f);
    for (int n = 0; n < kFrames * kBlocksPerFrame; ++n) {
      add(5171, gl().Scalar(kEsGLuint, 1));
      add(5196, gl().SignedScalar(kEsGLint, 2).SignedScalar(kEsGLsizei, 2).Array(0x8000, kEsGLuint, 4, {1, 2, 3, 4}));
      add(5165, gl().SignedScalar(kEsGLint, 4).SignedScalar(kEsGLsizei, 1).Scalar(kEsGLboolean, 0)
                    .FloatArray(0x8100, 12, basis));
      add(5192, gl().SignedScalar(kEsGLint, 2).Scalar(kEsGLuint, 7).Scalar(kEsGLuint, 8));
      add(5225, gl().Scalar(kEsGLenum, 0).Scalar(kEsGLuint, 2));
      add(5226, gl().Scalar(kEsGLuint, 2).Scalar(kEsGLenum, 0x2801).SignedScalar(kEsGLint, 0x2601));
      add(5171, gl().Scalar(kEsGLuint, 0));
      add(5232, gl().Scalar(kEsGLuint, 1).Scalar(kEsGLuint, 0));
      add(5212, gl().Scalar(kEsGLenum, 4).SignedScalar(kEsGLsizei, 6).Scalar(kEsGLenum, 0x1403)
                    .SignedScalar(kEsGLsizei, 2).DataBlock(0x7300, indices).Pointer(0x7300)
                    .DataBlock(0x7000, positions));
      add(5144, gl().Scalar(kEsGLenum, 4).SignedScalar(kEsGLsizei, 6).Scalar(kEsGLenum, 0x1403)
                    .DataBlock(0x7300, indices).Pointer(0x7300).DataBlock(0x7000, positions)
                    .Scalar(kEsGLenum, 4).Scalar(kEsGLuint, 0).Scalar(kEsGLuint, 3).SignedScalar(kEsGLsizei, 6)
                    .Scalar(kEsGLenum, 0x1403));
      add(5202, gl().Scalar(kEsGLenum, 0x84F9).SignedScalar(kEsGLint, 0).Float(kEsGLfloat, 1).SignedScalar(kEsGLint, 0));
      add(5152, gl().Scalar(kEsGLuint, 1));
      add(5143, gl().Scalar(kEsGLenum, 0x0405));
      add(5237, gl());
      add(5238, gl());
      if (n % kBlocksPerFrame == kBlocksPerFrame - 1) w.Record(swap.id, swap.payload);  // EGL, not counted
    }
    path = TempTracePath("es3_replay_bench.qvt");
    w.WriteFile(path);
  }
};

void BM_Es3ReplayPerCall(benchmark::State& state) {
  static const SReplayTrace trace;
  EglContextReady = 1;
  qv::bench::PlayLoadedTrace(state, trace.path, trace.calls, [] {
    const int32_t attribs = 8;
    fake_set_integers(0x8869, &attribs, 1);  // GL_MAX_VERTEX_ATTRIBS
  });
  EglContextReady = 0;
}
BENCHMARK(BM_Es3ReplayPerCall)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

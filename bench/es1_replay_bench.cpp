// The player's own cost per replayed ES 1.1 call: a loaded trace of 190,000
// ES 1.1 calls (matrices, state, lights, pointer calls, draws with client
// arrays) played through CPlayback against the fake libGLES_CM with its
// call log off and the console log sent to /dev/null. The draws query every
// client array afresh; the extension string is read once. Reports calls/s
// (items_per_second).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <GLES/gl.h>

#include "bench/replay_bench.h"
#include "es1/es1_calls.h"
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

// 100 frames of 100 blocks of 19 calls make the 190,000 calls of the trace, so a call added to or
// taken from the block below moves the total by 10,000.
constexpr int kFrames = 100;
constexpr int kBlocksPerFrame = 100;

// The function-local static is built on the first call and reused after that. The benchmark
// library may enter the benchmark several times while it settles on an iteration count, and the
// trace is still written once.
const SReplayTrace& Trace() {
  static const SReplayTrace trace = ReplayTraceWriter::Write("es1_replay_bench.qvt", [](ReplayTraceWriter& w) {
    // The pointer calls share one payload order: size, type, stride, address. Stride 0 means
    // tightly packed, so a size of 2 steps 8 bytes per vertex and a size of 4 steps 16.
    auto pointer = [&](Es1Id id, i32 size, u64 address) {
      w.Add(id, Gl().SignedScalar(kEsGLint, size).Scalar(kEsGLenum, GL_FLOAT).SignedScalar(kEsGLsizei, 0)
                    .Pointer(address));
    };
    // Enabled once, ahead of the blocks. No block disables either array, so both draws of every
    // block read positions and colours.
    w.Add(Es1Id::glEnableClientState, Gl().Scalar(kEsGLenum, GL_VERTEX_ARRAY));
    w.Add(Es1Id::glEnableClientState, Gl().Scalar(kEsGLenum, GL_COLOR_ARRAY));
    // Four vertices of two floats, 32 bytes: recorded at 0x7000 they end at 0x7020, clear of the
    // colours at 0x7100.
    const std::vector<u8> positions = BytesOf<float>({-1, -1, 1, -1, -1, 1, 1, 1});
    const std::vector<u8> colours = BytesOf<float>({1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1});
    w.Blocks(kFrames, kBlocksPerFrame, [&](int n) {
      w.Add(Es1Id::glClear, Gl().Scalar(kEsGLbitfield, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
      w.Add(Es1Id::glClearColor, Gl().Float(kEsGLclampf, 0.1f).Float(kEsGLclampf, 0.2f).Float(kEsGLclampf, 0.3f)
                                     .Float(kEsGLclampf, 1.0f));
      w.Add(Es1Id::glMatrixMode, Gl().Scalar(kEsGLenum, GL_MODELVIEW));
      w.Add(Es1Id::glLoadIdentity, Gl());
      w.Add(Es1Id::glTranslatef, Gl().Float(kEsGLfloat, 0.5f).Float(kEsGLfloat, 0).Float(kEsGLfloat, -2));
      w.Add(Es1Id::glRotatef,
            Gl().Float(kEsGLfloat, 30).Float(kEsGLfloat, 0).Float(kEsGLfloat, 0).Float(kEsGLfloat, 1));
      // Paired with the glPopMatrix below. Without the pop, 10,000 blocks would overflow the
      // modelview stack.
      w.Add(Es1Id::glPushMatrix, Gl());
      w.Add(Es1Id::glLightfv,
            Gl().Scalar(kEsGLenum, GL_LIGHT0).Scalar(kEsGLenum, GL_POSITION).FloatArray(0x8000, 4, {0, 0, 1, 0}));
      w.Add(Es1Id::glMaterialfv,
            Gl().Scalar(kEsGLenum, GL_FRONT_AND_BACK).Scalar(kEsGLenum, GL_AMBIENT_AND_DIFFUSE)
                .FloatArray(0x8000, 4, {1, 1, 1, 1}));
      w.Add(Es1Id::glEnable, Gl().Scalar(kEsGLenum, GL_LIGHTING));
      // Cycles through the names 1 to 4 (n = 5 binds 2) and stays off 0, the default texture.
      w.Add(Es1Id::glBindTexture, Gl().Scalar(kEsGLenum, GL_TEXTURE_2D).Scalar(kEsGLuint, 1 + n % 4));
      w.Add(Es1Id::glViewport, Gl().SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLsizei, 640)
                                   .SignedScalar(kEsGLsizei, 480));
      pointer(Es1Id::glVertexPointer, 2, 0x7000);
      pointer(Es1Id::glColorPointer, 4, 0x7100);
      // The addresses must match those of the two pointer calls above, since they tie each block
      // of bytes to its array.
      w.Add(Es1Id::glDrawArrays,
            Es2DrawArrays(GL_TRIANGLE_STRIP, 0, 4, {{0x7000, positions, 2}, {0x7100, colours, 0}}, true));
      w.Add(Es1Id::glPopMatrix, Gl());
      w.Add(Es1Id::glBlendFunc, Gl().Scalar(kEsGLenum, GL_SRC_ALPHA).Scalar(kEsGLenum, GL_ONE_MINUS_SRC_ALPHA));
      // No pointer call comes between the two draws, so this one relies on the array state the
      // first one used.
      w.Add(Es1Id::glDrawArrays,
            Es2DrawArrays(GL_TRIANGLE_STRIP, 0, 4, {{0x7000, positions, 2}, {0x7100, colours, 0}}, true));
      // Turns lighting off again, so each block's glEnable is a real change of state.
      w.Add(Es1Id::glDisable, Gl().Scalar(kEsGLenum, GL_LIGHTING));
    });
  });
  return trace;
}

// The trace is an argument here, so it is written before PlayLoadedTrace starts. The empty
// callback is there because this replay sets no values on the fake, unlike the ES 2.0 one.
void BM_Es1ReplayPerCall(benchmark::State& state) {
  qv::bench::PlayLoadedTrace(state, Trace().path, Trace().calls, [] {});
}
BENCHMARK(BM_Es1ReplayPerCall)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

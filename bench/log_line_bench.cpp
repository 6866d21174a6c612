// The console line of one played call, per kind of value it shows: built
// from the call's description and written into the console buffer, with
// stdout on /dev/null. Reports lines/s (items_per_second), so a change that
// slows one kind of text shows on its own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include <GLES2/gl2.h>

#include "base/log.h"
#include "calls/api_call.h"
#include "calls/call_info.h"
#include "es2/es2_calls.h"
#include "playback/call_log_line.h"
#include "support/es2_records.h"
#include "support/record_writer.h"

namespace {

using namespace qv::test;

// One recorded call and its description, kept for the whole run.
struct SListedCall {
  // Members are destroyed in reverse order, so the description goes first, then the call, then the
  // record file it was built from. Keep the file declared first so the call doesn't outlive it.
  std::unique_ptr<Es2RecordFile> file;
  std::unique_ptr<CApiCall> call;
  CGenCallInfo info;

  SListedCall(Es2Id id, const RecordWriter& payload) : file(std::make_unique<Es2RecordFile>(payload)) {
    call = file->Build(id);
    // Without a call there is no description to time, so an id that can't be built ends the run at
    // once.
    if (call == nullptr) std::abort();
    call->ListParams(&info, 1);
  }
};

// A column-major rotation of 30 degrees about x with a translation in the last four values, which
// mixes whole numbers, seven-digit fractions and negatives in one line.
std::vector<float> Matrix() {
  return {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.8660254f, 0.5f, 0.0f, 0.0f, -0.5f, 0.8660254f, 0.0f, 12.5f, -3.25f, -40.0f, 1.0f};
}

void LogLines(benchmark::State& state, Es2Id id, const RecordWriter& payload) {
  SListedCall listed(id, payload);
  // Both strings live outside the loop and are reused by every iteration, and line still holds the
  // last text when the label is set.
  CKvetString line;
  CKvetString value;
  u32 logged = 0;
  // Earlier output is flushed to the real stdout before descriptor 1 is swapped for /dev/null.
  std::fflush(stdout);
  const int saved = dup(1);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  qv::UseLargeConsoleBuffer(true);
  for (auto _ : state) qv::LogCallLine(line, value, listed.info, 1, logged);
  // Lines still in the stdio buffer go to /dev/null before stdout is restored, or they would mix
  // with the benchmark's report.
  std::fflush(stdout);
  dup2(saved, 1);
  close(null);
  close(saved);
  // One iteration logs one line, so items per second reads as lines per second.
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(line.CStr());
}

void BM_LogLineScalar(benchmark::State& state) {
  LogLines(state, Es2Id::glViewport, Es2Payload().SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, -16)
                                         .SignedScalar(kEsGLsizei, 1920).SignedScalar(kEsGLsizei, 1080));
}
void BM_LogLineEnum(benchmark::State& state) {
  // The last two values, 1 and 0, are GL_ONE and GL_ZERO as blend factors.
  LogLines(state,
           Es2Id::glBlendFuncSeparate, Es2Payload().Scalar(kEsGLenum, GL_SRC_ALPHA)
                                           .Scalar(kEsGLenum, GL_ONE_MINUS_SRC_ALPHA)
                                           .Scalar(kEsGLenum, 1).Scalar(kEsGLenum, 0));
}
void BM_LogLineFloat(benchmark::State& state) {
  LogLines(state, Es2Id::glClearColor, Es2Payload().Float(kEsGLclampf, 0.1f).Float(kEsGLclampf, 0.25f)
                                           .Float(kEsGLclampf, 0.5f).Float(kEsGLclampf, 1.0f));
}
void BM_LogLineMatrix(benchmark::State& state) {
  LogLines(state, Es2Id::glUniformMatrix4fv, Es2Payload().SignedScalar(kEsGLint, 3).SignedScalar(kEsGLsizei, 1)
                                                 .Scalar(kEsGLboolean, 0).FloatArray(0x8000, 1, Matrix()));
}
void BM_LogLineBlock(benchmark::State& state) {
  // The size argument and the block are both 256 bytes, so change them together.
  LogLines(state, Es2Id::glBufferData, Es2Payload().Scalar(kEsGLenum, GL_ARRAY_BUFFER).SignedScalar(kEsGLsizeiptr, 256)
                                           .DataBlock(0x9000,
                                                      std::vector<u8>(256, 7)).Scalar(kEsGLenum, GL_STATIC_DRAW));
}

BENCHMARK(BM_LogLineScalar);
BENCHMARK(BM_LogLineEnum);
BENCHMARK(BM_LogLineFloat);
BENCHMARK(BM_LogLineMatrix);
BENCHMARK(BM_LogLineBlock);

}  // namespace

BENCHMARK_MAIN();

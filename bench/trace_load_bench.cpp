// Loads a trace of 1,000,000 call records (ES 2.0 state calls and an
// eglSwapBuffers every 1000 calls, as the original 32-bit device recorded
// them) in memory and streamed, reporting records/s, MB/s and the heap held
// at the peak. A third run loads the same file with the test stand-in call,
// to tell the reader's cost from the call classes'.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <GLES2/gl2.h>

#include "es2/es2_calls.h"
#include "support/egl_records.h"
#include "support/es2_records.h"
#include "support/record_writer.h"
#include "support/test_calls.h"
#include "support/trace_writer.h"
#include "trace/trace_data.h"
#include "trace/trace_reader.h"

namespace {

using qv::test::Bytes;
using qv::test::TraceWriter;

constexpr int kRecords = 1000000;
constexpr int kCallsPerFrame = 1000;

struct SBenchTrace {
  std::string path;
  size_t bytes = 0;
  SBenchTrace() {
    using namespace qv::test;
    const std::vector<i8> sizes = Host32TypeSizes();
    TraceHeader header;
    header.typeSizes = sizes;
    TraceWriter w(header);
    const SEglRecord swap = EglRecordBuilder(kCurrentVersion, sizes).SwapBuffers(1, 2);
    const struct {
      Es2Id id;
      Bytes payload;
    } calls[] = {
        {Es2Id::glClearColor, Es2Payload(0, sizes).Float(kEsGLclampf, 0.25f).Float(kEsGLclampf, 0.5f)
                                  .Float(kEsGLclampf, 0.75f)
                                  .Float(kEsGLclampf, 1.0f).Payload()},
        {Es2Id::glBindBuffer, Es2Payload(0, sizes).Scalar(kEsGLenum, GL_ARRAY_BUFFER).Scalar(kEsGLuint, 3).Payload()},
        {Es2Id::glViewport, Es2Payload(0, sizes).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 0)
                                .SignedScalar(kEsGLsizei, 640)
                                .SignedScalar(kEsGLsizei, 480).Payload()},
        {Es2Id::glClear, Es2Payload(0, sizes).Scalar(kEsGLbitfield, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)
                             .Payload()},
    };
    for (int i = 0; i < kRecords; ++i) {
      if (i % kCallsPerFrame == kCallsPerFrame - 1) {
        w.Record(swap.id, swap.payload);
      } else {
        const auto& call = calls[i % 4];
        w.Record(call.id, call.payload);
      }
    }
    const Bytes file = w.Build();
    bytes = file.size();
    path = TempTracePath("bench.trace");
    if (!TraceWriter::WriteBytes(path, file)) std::abort();
  }
};

// Written by a child process, so the writer's buffers never count in this
// process's peak resident size.
struct SBenchFile {
  std::string path;
  size_t bytes = 0;
  SBenchFile() {
    path = qv::test::TempTracePath("bench.trace");
    const pid_t child = fork();
    if (child == 0) {
      SBenchTrace trace;
      // _exit skips exit handlers and the stdio flush, so text buffered before the fork is not
      // printed twice. A path unlike the parent's exits with 1, which makes the parent abort.
      _exit(trace.path == path ? 0 : 1);
    }
    int status = 1;
    if (child < 0 || waitpid(child, &status, 0) != child || status != 0) std::abort();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) std::abort();
    fseeko(file, 0, SEEK_END);
    bytes = static_cast<size_t>(ftello(file));
    std::fclose(file);
  }
  ~SBenchFile() { std::remove(path.c_str()); }
};

// Writes the file on the first call and shares it among the three runs; the static's destructor
// removes it at normal exit.
const SBenchFile& Trace() {
  static const SBenchFile trace;
  return trace;
}

// Adds the bytes in use in malloc's ordinary blocks to those in blocks it mapped directly, which
// uordblks leaves out.
double HeapMiB() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// Peak resident size of the process so far (it only grows: the streamed run
// is registered first so its figure is its own).
double PeakRssMiB() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  double kib = 0;
  while (std::fgets(line, sizeof(line), status)) {
    // A line such as "VmHWM: 204800 kB" gives 200 MiB; without a match the result stays 0.
    if (std::sscanf(line, "VmHWM: %lf kB", &kib) == 1) break;
  }
  std::fclose(status);
  return kib / 1024.0;
}

// The reader prints a few lines per open; keep them out of the report.
struct SQuiet {
  // Text already buffered must be flushed to the real stdout first, and descriptor 1 duplicated
  // before freopen closes it.
  SQuiet() { std::fflush(stdout); saved = dup(1); std::freopen("/dev/null", "w", stdout); }
  ~SQuiet() {
    // Flushes while stdout still points at /dev/null; lines left in the buffer would otherwise
    // reach the report after dup2.
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
  }
  int saved;
};

// Rates are totals over the iterations, which the library divides by the measured time: three full
// passes give 3,000,000 records. MB/s counts in 1e6 bytes, the MiB figures in 1024 * 1024.
void Report(benchmark::State& state, double records, double peakHeap, double baseHeap) {
  state.counters["records/s"] = benchmark::Counter(records, benchmark::Counter::kIsRate);
  state.counters["MB/s"] = benchmark::Counter(static_cast<double>(Trace().bytes) * state.iterations() / 1e6,
                                              benchmark::Counter::kIsRate);
  state.counters["peak_heap_MiB"] = peakHeap - baseHeap;
  state.counters["trace_MiB"] = static_cast<double>(Trace().bytes) / (1024.0 * 1024.0);
  state.counters["process_peak_rss_MiB"] = PeakRssMiB();
}

void LoadAll(benchmark::State& state, bool testCalls) {
  i32 status = 0;
  const SBenchFile& trace = Trace();
  CTraceReader* reader = GetTraceReader();
  reader->SetCallFactory(testCalls ? qv::test::CreateTestCall : nullptr);
  // Taken after the trace file exists and the reader has been fetched, so neither's allocations
  // count as loading cost.
  const double base = HeapMiB();
  double peak = base;
  double records = 0;
  for (auto _ : state) {
    SQuiet quiet;
    status = reader->OpenTrace(CKvetString(trace.path.c_str()), true);
    const CTraceData* data = reader->GetTraceData();
    if (status != kTraceOk || data == nullptr || data->GetCallCount() != kRecords) {
      state.SkipWithError("the trace did not load whole");
      break;
    }
    peak = std::max(peak, HeapMiB());
    records += kRecords;
    // Closing is kept out of the load time, unlike in BM_Streamed, where it is timed.
    state.PauseTiming();
    reader->Close();
    state.ResumeTiming();
  }
  // Takes the test factory off the reader so it does not carry over to a later run.
  reader->SetCallFactory(nullptr);
  Report(state, records, peak, base);
}

void BM_LoadAll(benchmark::State& state) { LoadAll(state, false); }
void BM_LoadAllStandInCalls(benchmark::State& state) { LoadAll(state, true); }

void BM_Streamed(benchmark::State& state) {
  const SBenchFile& trace = Trace();
  CTraceReader* reader = GetTraceReader();
  const double base = HeapMiB();
  double peak = base;
  double records = 0;
  for (auto _ : state) {
    SQuiet quiet;
    reader->OpenTrace(CKvetString(trace.path.c_str()), false);
    CTraceData* data = reader->GetTraceData();
    u32 n = 0;
    while (data != nullptr && data->NextCall() != nullptr) {
      // Samples the heap every 65536 records, 15 times in a full pass, which keeps the cost of
      // mallinfo2 small in the timed loop.
      if (++n % 65536 == 0) peak = std::max(peak, HeapMiB());
    }
    records += n;
    reader->Close();
    // A null from NextCall ends the loop wherever it comes, so only the count shows a full pass;
    // null data leaves n at 0.
    if (n != kRecords) {
      state.SkipWithError("the trace did not stream whole");
      break;
    }
  }
  Report(state, records, peak, base);
}

BENCHMARK(BM_Streamed)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadAllStandInCalls)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

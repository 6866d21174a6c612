#pragma once
// What the replay benchmarks share: float bytes of a recorded block, the
// written trace they play, and a run with the console log sent to /dev/null.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <initializer_list>
#include <vector>

#include <benchmark/benchmark.h>

#include <string>

#include "base/log.h"
#include "base/types.h"
#include "playback/playback.h"
#include "support/egl_records.h"
#include "support/es2_records.h"
#include "support/record_writer.h"
#include "support/trace_writer.h"
#include "tests/fakes/fake_host.h"
#include "trace/trace_data.h"
#include "trace/trace_reader.h"

namespace qv::bench {

inline qv::test::RecordWriter Gl() { return qv::test::Es2Payload(); }

// The trace a replay benchmark plays and the number of calls it measures.
struct SReplayTrace {
  std::string path;
  u32 calls = 0;
};

// Writes a trace through `write` to TempTracePath(fileName): Add counts a
// call, AddUncounted (set-up of another family) does not, and Blocks ends
// every frame of blocks with an eglSwapBuffers, not counted either.
class ReplayTraceWriter {
 public:
  template <class F>
  static SReplayTrace Write(const std::string& fileName, F write) {
    ReplayTraceWriter w;
    write(w);
    SReplayTrace trace{qv::test::TempTracePath(fileName), w.m_calls};
    w.m_writer.WriteFile(trace.path);
    return trace;
  }

  void Add(qv::test::FamilyCallId auto id, const qv::test::RecordWriter& r) {
    m_writer.Record(id, r.Payload());
    ++m_calls;
  }
  void AddUncounted(qv::test::FamilyCallId auto id, const qv::test::RecordWriter& r) {
    m_writer.Record(id, r.Payload());
  }
  // Calls block(n) for n = 0 .. frames * blocksPerFrame - 1.
  template <class F>
  void Blocks(int frames, int blocksPerFrame, F block) {
    const qv::test::SEglRecord swap =
        qv::test::EglRecordBuilder(qv::test::kCurrentVersion, qv::test::Host64TypeSizes()).SwapBuffers(1, 0x20);
    for (int n = 0; n < frames * blocksPerFrame; ++n) {
      block(n);
      if (n % blocksPerFrame == blocksPerFrame - 1) m_writer.Record(swap.id, swap.payload);
    }
  }

 private:
  ReplayTraceWriter() : m_writer(Header()) {}
  static qv::test::TraceHeader Header() {
    qv::test::TraceHeader header;
    header.typeSizes = qv::test::Host64TypeSizes();
    return header;
  }
  qv::test::TraceWriter m_writer;
  u32 m_calls = 0;
};

// Runs f with the process's standard output on /dev/null.
template <class F>
void Quietly(F f) {
  std::fflush(stdout);
  const int saved = dup(1);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  f();
  std::fflush(stdout);
  dup2(saved, 1);
  close(null);
  close(saved);
}

// Loads the trace at path and plays it through CPlayback on every
// iteration, against the fake host with its call log off; `prepare` scripts
// the fake first. Reports `calls` calls a play.
template <class F>
void PlayLoadedTrace(benchmark::State& state, const std::string& path, u32 calls, F prepare) {
  CTraceReader reader;
  CTraceData* data = nullptr;
  Quietly([&] {
    reader.OpenTrace(CKvetString(path.c_str()), true);
    data = reader.GetTraceData();
  });
  if (!data) {
    state.SkipWithError("trace not loaded");
    return;
  }
  // The player's own console buffer, as on a redirected stdout.
  qv::UseLargeConsoleBuffer(true);
  fake_reset();
  fake_set_recording(0);
  prepare();
  CPlayback player;
  player.SetTraceData(data);
  for (auto _ : state) Quietly([&] { player.PlayFrames(); });
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * calls);
  Quietly([&] { reader.Close(); });
}

}  // namespace qv::bench

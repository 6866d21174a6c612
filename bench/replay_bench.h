#pragma once
// What the replay benchmarks share: float bytes of a recorded block and a
// run with the console log sent to /dev/null.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include <benchmark/benchmark.h>

#include <string>

#include "base/types.h"
#include "playback/playback.h"
#include "tests/fakes/fake_host.h"
#include "trace/trace_data.h"
#include "trace/trace_reader.h"

namespace qv::bench {

inline std::vector<u8> FloatBytes(std::initializer_list<float> values) {
  std::vector<u8> out(values.size() * sizeof(float));
  std::memcpy(out.data(), std::data(values), out.size());
  return out;
}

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

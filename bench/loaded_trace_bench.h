#pragma once
// What the state-cost benchmarks share: the heap a trace takes once
// loaded in memory (its calls, the loader's trackers and every frame's
// snapshots), and the trace played on the fake host in the player's three
// modes: loaded, streamed (--noMemory) and analysed frame by frame
// (--frame), with the console on /dev/null and stand-in windows.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "base/kvet_string.h"
#include "bench/replay_bench.h"
#include "playback/analysis_playback.h"
#include "playback/playback.h"
#include "support/process_state.h"
#include "support/window_trace.h"
#include "tests/fakes/fake_host.h"
#include "trace/trace_data.h"
#include "trace/trace_reader.h"

namespace qv::bench {

inline size_t HeapInUse() { return mallinfo2().uordblks; }

inline double SecondsOf(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The heap a trace holds once loaded in memory.
inline size_t LoadedHeapBytes(const std::string& path) {
  CTraceReader reader;
  const size_t before = HeapInUse();
  size_t after = before;
  Quietly([&] {
    reader.OpenTrace(CKvetString(path.c_str()), true);
    after = HeapInUse();
    reader.Close();
  });
  return after - before;
}

enum class EPlayMode { kLoaded, kStreamed, kAnalysed };
inline const char* ModeName(EPlayMode mode) {
  switch (mode) {
    case EPlayMode::kLoaded: return "loaded";
    case EPlayMode::kStreamed: return "--noMemory";
    case EPlayMode::kAnalysed: return "--frame";
  }
  return "";
}

namespace stand_in {
inline uintptr_t g_windows = 0;
inline uintptr_t OpenDisplay() { return 0; }
inline uintptr_t CreateWindow(i32, i32, const char*) { return 0x4000 + ++g_windows; }
inline void DestroyWindow(uintptr_t) {}
inline u32 ProcessEvents(uintptr_t, u32) { return 1; }
}  // namespace stand_in

// Seconds to open and play the trace in one mode, as the command line does
// (--frame analyses every frame but the last, in order).
inline double PlaySeconds(const std::string& path, EPlayMode mode) {
  fake_reset();
  fake_set_recording(0);
  qv::test::ResetPlayerProcessState();
  const WindowSystemCallbacks windows = {stand_in::OpenDisplay, stand_in::CreateWindow, stand_in::DestroyWindow,
                                         stand_in::ProcessEvents};
  const auto start = std::chrono::steady_clock::now();
  Quietly([&] {
    CTraceReader reader;
    reader.OpenTrace(CKvetString(path.c_str()), mode != EPlayMode::kStreamed);
    CTraceData* data = reader.GetTraceData();
    if (mode == EPlayMode::kAnalysed) {
      CAnalysisPlayback player;
      player.m_windowCallbacks = windows;
      player.SetTraceData(data);
      for (u32 f = 1; f < data->GetFrameCount(); ++f) player.Analyse(static_cast<i32>(f));
    } else {
      CPlayback player;
      player.m_windowCallbacks = windows;
      player.SetTraceData(data);
      if (mode == EPlayMode::kLoaded) {
        player.PlayFrames();
      } else {
        player.PlayAll();
      }
    }
    reader.Close();
  });
  const double seconds = SecondsOf(start);
  qv::test::ResetPlayerProcessState();
  return seconds;
}

}  // namespace qv::bench

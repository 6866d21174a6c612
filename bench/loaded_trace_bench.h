#pragma once
// What the state-cost benchmarks share: an ES 2.0 trace with its EGL
// bring-up (so analysis restores its frames), the heap a trace takes once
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
#include "es2/es2_calls.h"
#include "playback/analysis_playback.h"
#include "playback/playback.h"
#include "support/egl_records.h"
#include "support/es2_records.h"
#include "support/process_state.h"
#include "support/trace_writer.h"
#include "tests/fakes/fake_host.h"
#include "trace/trace_data.h"
#include "trace/trace_reader.h"

namespace qv::bench {

inline size_t HeapInUse() { return mallinfo2().uordblks; }

// An ES 2.0 trace: display, window surface and context made current, then
// what the benchmark adds; Swap ends a frame.
class Es2SceneWriter {
 public:
  static constexpr u32 kDpy = 1, kConfig = 0x10, kSurface = 0x20, kContext = 0x30;

  Es2SceneWriter() : m_trace(Header()) {
    Egl(m_egl.GetDisplay(kDpy, 0));
    Egl(m_egl.Initialize(kDpy));
    Egl(m_egl.CreateWindowSurface(kSurface, kDpy, kConfig, {0x99, 320, 240}, {}, qv::test::kRgba8WindowConfig));
    Egl(m_egl.CreateContext(kContext, kDpy, kConfig, 0, qv::test::kEs2ContextAttribs, qv::test::kRgba8WindowConfig));
    Egl(m_egl.MakeCurrent(kDpy, kSurface, kSurface, kContext));
  }
  Es2SceneWriter& Gl(Es2Id id, const qv::test::RecordWriter& r) {
    m_trace.Record(static_cast<u16>(id), r.Payload());
    return *this;
  }
  Es2SceneWriter& Swap() {
    Egl(m_egl.SwapBuffers(kDpy, kSurface));
    return *this;
  }
  // Written to TempTracePath(name); the path.
  std::string Write(const std::string& name) const {
    const std::string path = qv::test::TempTracePath(name);
    m_trace.WriteFile(path);
    return path;
  }

 private:
  static qv::test::TraceHeader Header() {
    qv::test::TraceHeader header;
    header.typeSizes = qv::test::Host64TypeSizes();
    return header;
  }
  void Egl(const qv::test::SEglRecord& r) { m_trace.Record(r.id, r.payload); }
  qv::test::TraceWriter m_trace;
  qv::test::EglRecordBuilder m_egl{qv::test::kCurrentVersion};
};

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

#pragma once
// CPlayback: the basic player. It holds the playback options, walks the
// loaded trace frame by frame and call by call, logs every call and hands it
// to its family's play dispatcher by call-id range. The family dispatchers
// read and write its replay context (calls/replay_context.h); the analysis
// player builds on it.
#include "base/kvet_string.h"
#include "base/types.h"
#include "calls/replay_context.h"
#include "egl/egl_object_maps.h"
#include "es1/es1_object_name_maps.h"
#include "es2/object_name_maps.h"
#include "playback/native_windows.h"

class CTraceData;
struct SCallEntry;

// Frames not to play; start and end are compared as signed numbers when the
// range is checked and as unsigned ones when a frame is tested against it.
struct SSkipFrameRange {
  u8 enabled = 0;
  i32 start = 0;
  i32 end = 0;
};

class CPlayback : public CReplayContext {
 public:
  CPlayback();
  ~CPlayback();
  CPlayback(const CPlayback&) = delete;
  CPlayback& operator=(const CPlayback&) = delete;

  void SetTraceData(CTraceData* traceData) { m_traceData = traceData; }
  CTraceData* GetTraceData() const { return m_traceData; }

  // -1 leaves that bound as it is; any other value sets it and enables the range.
  void SetSkipFrameRange(i32 start, i32 end);
  void Stop() { m_abort = 1; }

  // Plays one call through its family's dispatcher; non-zero when it was played.
  u32 PlayCall(SCallEntry* entry, u8 checkErrors);
  // Logs and plays every call of a frame: 1 at its end, 0 after an exception.
  u32 PlayFrame(u32 frame);
  // Streaming playback: one run over every call of the trace.
  void PlayAll();
  // Every frame of a loaded trace outside the skip range.
  void PlayFrames();

  // Calls logged by every player of the process; numbers the "Frame(P)" lines.
  static u32 LoggedCallCount();

  WindowSystemCallbacks m_windowCallbacks{};
  // Empty accessors of the process-wide name tables.
  EglObjectMaps m_eglObjectMaps;
  ObjectNameMaps m_objectNameMaps;
  Es1ObjectNameMaps m_es1ObjectNameMaps;  // its construction maps 0 to 0
  CKvetString m_logLine;   // the call log line, reused call after call
  CKvetString m_logValue;  // one value's text within it
  u32 m_currentFrame = 0;     // frame the analysis player is rendering
  u8 m_skipCallOnError = 1;   // cleared by --noSkipCallOnError (ES 2.0 only)
  SSkipFrameRange m_skipFrameRange;
  u8 m_abort = 0;             // set by Stop
};

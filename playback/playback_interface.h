#pragma once
// PlaybackInterface: the front end of normal playback. It opens the trace
// through the trace reader, forwards the options to the basic player (created
// on first need) and plays. Destroying it releases the player and closes the
// trace, which deletes the loaded trace and every call.
#include "base/types.h"

class CAnalysisPlayback;
class CPlayback;
class CTraceData;

class PlaybackInterface {
 public:
  // Option ids of SetOption.
  static constexpr u32 kOptionSync = 0;
  static constexpr u32 kOptionSkipCallOnError = 2;
  static constexpr u32 kOptionSkipRangeStart = 3;
  static constexpr u32 kOptionSkipRangeEnd = 4;

  PlaybackInterface() = default;
  virtual ~PlaybackInterface();
  PlaybackInterface(const PlaybackInterface&) = delete;
  PlaybackInterface& operator=(const PlaybackInterface&) = delete;

  virtual void SetTraceData(CTraceData* traceData);
  virtual CTraceData* GetTraceData() { return m_traceData; }
  virtual void Release();
  virtual void SetOption(u32 id, i32 value);

  // False only when the reader rejects the file (status 2). An exception
  // while the trace is opened is reported and replaced by the thrown C string
  // "Exception trying process file".
  bool LoadTrace(const char* path, u8 loadInMemory);
  // Plays the trace opened last; false without trace data or without
  // recorded data, else true whatever the player returns.
  bool Play();
  void ReleasePlayer();
  // The process ends next: the loaded trace is left to the exit instead of
  // being released (CTraceReader::LeaveTraceToExit), and the console goes out.
  void LeaveTraceToExit();

  CPlayback* GetPlayer() const { return m_player; }
  u8 GetLoadInMemory() const { return m_loadInMemory; }

 protected:
  CPlayback* EnsurePlayer();

  CTraceData* m_traceData = nullptr;  // owned by the trace reader
  CPlayback* m_player = nullptr;      // owned
  u8 m_loadInMemory = 0;
};

// AdvancedPlaybackInterface: the front end of frame analysis. It always loads
// the whole trace, refuses a trace recorded without data and renders single
// frames through the analysis player it owns.
class AdvancedPlaybackInterface : public PlaybackInterface {
 public:
  AdvancedPlaybackInterface() = default;
  ~AdvancedPlaybackInterface() override;

  // PlaybackInterface::LoadTrace, then SetTrace; false when either fails or
  // no trace data could be read.
  bool LoadTrace(const char* path, u8 loadInMemory);
  // Replaces the analysis player by one for this trace; false for a null
  // trace or one recorded without data.
  bool SetTrace(CTraceData* trace);
  // Renders the frame (its result is dropped: failures are reported).
  void AnalyseFrame(i32 frame);
  void Release() override;

  CAnalysisPlayback* GetAnalysisPlayer() const { return m_analysis; }

 private:
  void ReleaseAnalysisPlayer();

  CAnalysisPlayback* m_analysis = nullptr;  // owned
};

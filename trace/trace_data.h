#pragma once
// The loaded trace: call entries in trace order, the frames that group them,
// per-frame state snapshots taken from the loader's own trackers, and the
// header's disabled calls and call overrides. When streaming it holds only
// the current call and asks the reader for the next one.
#include <map>
#include <memory>
#include <vector>

#include "base/kvet_string.h"
#include "base/types.h"
#include "calls/call_info.h"
#include "calls/call_storage.h"
#include "calls/trackers.h"

class CApiCall;
class CGenCallInfo;
class CTraceReader;
class CTraceData;

inline constexpr u32 kNoLastCall = 0xFFFFFFFFu;
inline constexpr u16 kEglSwapBuffersId = 1022;

struct SFrameRecord {
  u32 m_number = 0;
  u64 m_fileOffset = 0;  // record of the frame's first call
  u32 m_firstCall = 0;   // 0-based call indices
  u32 m_lastCall = kNoLastCall;
  // A frame whose trackers did not change shares the previous frame's.
  std::shared_ptr<const SEglState> m_eglSnapshot;
  std::shared_ptr<const Es1ContextState> m_es1Snapshot;
  std::shared_ptr<const ContextState> m_es2Snapshot;
};

// One pointer a call: its description, built on first use, is kept apart
// (qv::DescribeCall) while it lives.
struct SCallEntry {
  CApiCall* m_call = nullptr;  // owned

  // The call's description, with data members (built once, until released).
  CGenCallInfo* GetCallInfo() { return m_call != nullptr ? qv::DescribeCall(m_call) : nullptr; }
  // The description while one is kept, else null.
  CGenCallInfo* PeekCallInfo() const { return m_call != nullptr ? qv::KeptDescription(m_call) : nullptr; }
  void ReleaseCallInfo();
  // Deletes the call, and its description with it.
  void Release();
};

struct SCallOverride {
  u8 m_flag = 1;
  std::vector<u8> m_data;
  u32 Size() const { return static_cast<u32>(m_data.size()); }
};

class CCallOverrides {
 public:
  // Call numbers are 1-based numbers of calls in the loaded trace. A number
  // listed twice keeps its later entry.
  void AddDisabledCall(u32 number);
  void AddOverride(u32 number, std::vector<u8> data);
  void Clear();
  // Gives every listed call that exists its override mark.
  void Apply(CTraceData* trace);

  u8 IsCallDisabled(u32 number) const;
  bool GetReplacementData(u32 number, u8*& data, u32& size, u8& flag);

  const std::map<u32, u8>& GetDisabledCalls() const { return m_disabled; }
  const std::map<u32, SCallOverride>& GetOverrides() const { return m_overrides; }

 private:
  std::map<u32, u8> m_disabled;
  std::map<u32, SCallOverride> m_overrides;
  u8 m_enabled = 1;
  CTraceData* m_trace = nullptr;
};

class CTraceData {
 public:
  CTraceData();
  ~CTraceData();
  CTraceData(const CTraceData&) = delete;
  CTraceData& operator=(const CTraceData&) = delete;

  // Loader side.
  void Reset();
  void SetReader(CTraceReader* reader) { m_reader = reader; }
  void Reserve(u64 fileSize, u8 recordedWithData, u8 headerByte, u32 version, const CKvetString& name);
  void AddCall(CApiCall* call, u64 fileOffset, u64 threadId, u8 marker, u8 loadInMemory);
  // Once every call is loaded: frees what Reserve set aside beyond them.
  void EndLoading();
  CCallOverrides& GetOverrides() { return m_overrides; }
  // Where the calls of a trace loaded in memory are built; emptied with them.
  CCallStorage& GetCallStorage() { return m_callStorage; }
  void SetMultiThread() { m_multiThread = 1; }

  // Player side.
  void Rewind();
  bool SelectFrame(u32 number, bool rewind);
  void ResetCallCursor();
  SCallEntry* NextCall();
  u32 GetCurrentCallNumber() const { return m_currentCall + 1; }
  u32 GetCurrentFrameNumber() const;
  SFrameRecord* GetFrame(u32 number);
  u32 GetFrameCount() const;
  u32 GetFrameOfCall(u32 index) const;
  SCallEntry* GetCallEntry(u32 number);
  u32 GetCallCount() const { return m_callCount; }
  bool IsStreaming() const { return m_reader != nullptr; }

  bool GetEglSnapshot(u32 frame, SEglState& out) const;
  bool GetEs1Snapshot(u32 frame, Es1ContextState& out) const;
  bool GetEs2Snapshot(u32 frame, ContextState& out) const;

  u8 IsRecordedWithData() const { return m_recordedWithData; }
  u8 IsMultiThread() const { return m_multiThread; }
  u8 GetHeaderByte() const { return m_headerByte; }
  u32 GetVersion() const { return m_version; }
  u8 IsMarkerSeen() const { return m_markerSeen; }
  const CKvetString& GetFileName() const { return m_fileName; }

  // Read directly by the front ends.
  u8 m_recordedWithData = 0;
  u8 m_multiThread = 0;

 private:
  void ReleaseAll();
  void UpdateTrackers(CApiCall* call);
  void OpenFrame(bool splitBefore);
  SFrameRecord* CurrentFrame() const;

  CTraceReader* m_reader = nullptr;
  std::vector<std::unique_ptr<SFrameRecord>> m_frames;
  std::vector<SCallEntry> m_calls;
  CCallOverrides m_overrides;
  size_t m_currentFrame = 0;  // index in m_frames; m_frames.size() for none
  u32 m_currentCall = 0;
  u32 m_nextCall = 0;
  u32 m_callCount = 0;
  u32 m_frameTotal = 0;  // frames opened since Reset (streaming drops old ones)
  TTrackerPtr<SEglState> m_eglTracker;
  TTrackerPtr<Es1ContextState> m_es1Tracker;
  TTrackerPtr<ContextState> m_es2Tracker;
  u8 m_eglChanged = 0;
  u8 m_es1Changed = 0;
  u8 m_es2Changed = 0;
  u8 m_headerByte = 0;
  u8 m_markerSeen = 0;
  u32 m_version = 0;
  CKvetString m_fileName;
  CCallStorage m_callStorage;
};

#pragma once
// The trace reader: opens a trace file, checks its header and footer, walks
// its record stream and turns every call record into a call object, either all
// at once (loading all) or one call per request (streaming).
#include <vector>

#include "base/io_manager.h"
#include "base/kvet_string.h"
#include "base/types.h"

class CApiCall;
class CTrace;
class CTraceData;

// OpenTrace statuses. Only kTraceHeaderRejected is a failed open.
enum TraceStatus : i32 {
  kTraceOk = 0,
  kTraceHeaderRejected = 2,  // also: cut short before any call, a thrown text
  kTraceTruncated = 3,       // cut short after some calls
  kTraceNoCalls = 4,         // file not opened, or no call read
  kTraceException = 5,       // any other exception
};

inline constexpr u64 kNoRenderStateOffset = ~0ull;
inline constexpr u16 kThreadRecordId = 1;

class CTraceReader {
 public:
  CTraceReader();
  ~CTraceReader();
  CTraceReader(const CTraceReader&) = delete;
  CTraceReader& operator=(const CTraceReader&) = delete;

  i32 OpenTrace(const CKvetString& path, bool loadInMemory);
  // The loaded trace, rewound; null when none.
  CTraceData* GetTraceData();
  void Close();
  // The process ends next: the reader lets go of the loaded trace without
  // releasing it, since freeing it call by call costs most of what loading
  // it did. It stays reachable from a static until the process ends.
  void LeaveTraceToExit();

  bool ReadTraceHeader();
  bool ReadTraceFooter();
  // Loading all: every record; 0, or 2/3 when the stream is cut short.
  // Streaming: up to and including the next call record; 0.
  i32 ReadTraceRecords();
  CApiCall* CreateCallById(u16 id, CTrace* trace);

  // Replaces the family factories for the ids of every family range (tests,
  // benchmarks); null restores them.
  using CallFactory = CApiCall* (*)(CTrace* trace, u16 id);
  void SetCallFactory(CallFactory factory) { m_factory = factory; }

  // Progress, read by listeners.
  u64 GetProgressPosition() const { return m_progressPosition; }
  u64 GetProgressTotal() const { return m_progressTotal; }
  const CKvetString& GetProgressTitle() const { return m_progressTitle; }
  const CKvetString& GetProgressText() const { return m_progressText; }

  // Header facts of the open trace.
  u32 GetVersion() const { return m_version; }
  u8 IsRecordedWithData() const { return m_recordedWithData; }
  u8 GetHeaderByte() const { return m_headerByte; }
  u32 GetHeaderWord() const { return m_headerWord; }
  u8 IsOppositeByteOrder() const { return m_oppositeByteOrder; }
  const std::vector<i8>& GetTypeSizes() const { return m_typeSizes; }
  u64 GetRenderStateOffset() const { return m_renderStateOffset; }
  i64 GetCallStreamStart() const { return m_callStreamStart; }
  u8 IsStreaming() const { return m_streaming; }
  IOManager* GetFile() { return &m_file; }

 private:
  enum Phase : u8 { kPhaseRenderState, kPhaseCalls, kPhaseDone };

  void SetProgress(const char* text, u64 position, u64 total);
  void Notify();
  void ResetHeader();
  void StartPhases();
  i64 PhaseEnd() const;
  bool AdvancePhase();
  i32 ReadRecordsRun();
  i32 EndWithTruncation();
  void ProgressStep(CApiCall* call, i64 next);
  void ReportException(const char* text);

  u64 m_progressPosition = 0;
  u64 m_progressTotal = 100;
  u64 m_progressThreshold = 0;
  CKvetString m_progressTitle;
  CKvetString m_progressText;
  CTrace* m_trace = nullptr;
  CTraceData* m_traceData = nullptr;
  u8 m_oppositeByteOrder = 0;
  u32 m_version = 0;
  u8 m_recordedWithData = 0;
  u8 m_headerByte = 0;
  u32 m_headerWord = 0;
  std::vector<i8> m_typeSizes;
  u64 m_renderStateOffset = kNoRenderStateOffset;
  i64 m_callStreamStart = 0;
  CKvetString m_fileName;
  IOManager m_file;
  u8 m_progressEnabled = 0;
  u8 m_threadWarningGiven = 0;
  u8 m_streaming = 0;

  // Walk state of the opened trace; carries over between streaming runs.
  Phase m_phase = kPhaseDone;
  i64 m_nextRecord = 0;
  u8 m_marker = 0;
  u32 m_lastThreadId = 0;
  CallFactory m_factory = nullptr;
};

CTraceReader* GetTraceReader();

// Declared-width reads: the value sits in a field of |width| bytes (0: the
// natural width); excess bytes are read and dropped. A failed read gives 0.
u8 ReadSizedU8(IOManager* file, i32 width, u32 count);
i8 ReadSizedI8(IOManager* file, i32 width, u32 count);
u64 ReadSizedU64(IOManager* file, i32 width, u32 count);

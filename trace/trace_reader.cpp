#include "trace/trace_reader.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "base/log.h"
#include "calls/api_call.h"
#include "calls/record_context.h"
#include "trace/call_families.h"
#include "trace/trace_data.h"
#include "trace/trace_listener.h"
#include "trace/trace_messages.h"

namespace text = qv::trace_text;

namespace {

constexpr char kMagic[8] = {'Q', 'u', 'o', 'r', 'v', 'a', 'n', 'e'};
constexpr u32 kNativeMark = 0xFFFE0100u;
constexpr u32 kOppositeMark = 0x0001FEFFu;
constexpr i64 kRecordHeaderSize = 6;
constexpr i64 kFooterSize = 10;

// Puts the lowest byte first whatever the host's order: bytes 00 01 FE FF give 0xFFFE0100. The
// last byte is cast before the shift so that it cannot run into the sign bit of an int.
u32 LoadU32(const u8* b) { return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<u32>(b[3]) << 24); }

bool ReadU32(IOManager* file, u32& value) {
  u8 bytes[4];
  if (!file->Read(bytes, 4, 1)) {
    // Callers that ignore the result rely on this 0: the header's mark and version checks both
    // reject it.
    value = 0;
    return false;
  }
  value = LoadU32(bytes);
  return true;
}

// Reads and drops the excess bytes of a wide field.
void Drop(IOManager* file, u32 count) {
  u8 scratch[64];
  while (count > 0) {
    const u32 n = count < sizeof(scratch) ? count : static_cast<u32>(sizeof(scratch));
    if (!file->Read(scratch, n, 1)) return;
    count -= n;
  }
}

// Negating as unsigned keeps the lowest i32 value from overflowing; a width of -4 gives 4.
u32 Magnitude(i32 width) { return width < 0 ? 0u - static_cast<u32>(width) : static_cast<u32>(width); }

}  // namespace

// Keeps one byte of a field that may be wider. For width 4 with the byte order flag clear it reads
// the first byte and drops three; with the flag set it drops three and reads the last. Widths 0
// and 1 read a single byte.
u8 ReadSizedU8(IOManager* file, i32 width, u32 count) {
  const u32 n = Magnitude(width);
  const bool before = file->GetByteOrderFlag() != 0;
  if (n > 1 && before) Drop(file, n - 1);
  u8 value = 0;
  if (!file->Read(&value, 1, count)) value = 0;
  if (n > 1 && !before) Drop(file, n - 1);
  return value;
}

i8 ReadSizedI8(IOManager* file, i32 width, u32 count) { return static_cast<i8>(ReadSizedU8(file, width, count)); }

u64 ReadSizedU64(IOManager* file, i32 width, u32 count) {
  u32 n = Magnitude(width);
  // Width 0 stands for the full 8 bytes, which is how the footer's offset and the thread ids are
  // read.
  if (n == 0) n = 8;
  const u32 used = n < 8 ? n : 8;
  const bool before = file->GetByteOrderFlag() != 0;
  if (n > 8 && before) Drop(file, n - 8);
  u8 bytes[8] = {};
  // Clears whatever a failed read may have left in the buffer, so the result is 0 and not a
  // partial value.
  if (!file->Read(bytes, used, count)) std::memset(bytes, 0, sizeof(bytes));
  if (n > 8 && !before) Drop(file, n - 8);
  u64 value = 0;
  // Builds the value lowest byte first, and a narrow field is zero-extended: 34 12 with width 2
  // gives 0x1234.
  for (u32 i = 0; i < used; ++i) value |= static_cast<u64>(bytes[i]) << (8 * i);
  return value;
}

CTraceReader::CTraceReader() = default;

// The loaded trace and the file are released by Close, not here: at exit the
// other static objects may already be gone.
CTraceReader::~CTraceReader() {
  delete m_trace;
  m_trace = nullptr;
}

namespace {
// The trace left to the process's exit, with the context its calls were read
// with.
struct SLeftToExit {
  std::unique_ptr<CTraceData> data;
  std::unique_ptr<CTrace> context;
};
SLeftToExit* LeftToExit() {
  // Never destroyed: the exit must not release it after all.
  static SLeftToExit* left = new SLeftToExit;
  return left;
}
}  // namespace

CTraceReader* GetTraceReader() {
  static CTraceReader reader;
  return &reader;
}

void CTraceReader::SetProgress(const char* progressText, u64 position, u64 total) {
  m_progressTitle = progressText;
  m_progressText = progressText;
  m_progressPosition = position;
  m_progressTotal = total;
}

// Listeners must be registered under key 0; they receive this reader as their data.
void CTraceReader::Notify() { GetTraceListenerRegistry()->Notify(0, this); }

void CTraceReader::ResetHeader() {
  m_oppositeByteOrder = 0;
  m_version = 0;
  m_recordedWithData = 0;
  m_headerByte = 0;
  m_headerWord = 0;
  m_typeSizes.clear();
  m_renderStateOffset = kNoRenderStateOffset;
  m_callStreamStart = 0;
  // Until StartPhases runs, the record loop has nothing to read.
  m_phase = kPhaseDone;
  m_nextRecord = 0;
  m_marker = 0;
  m_lastThreadId = 0;
}

void CTraceReader::ReportException(const char* thrown) {
  // Printing a null pointer through %s is undefined, so an empty text takes its place.
  if (thrown == nullptr) thrown = "";
  std::printf("%s%s\n", text::kExceptionPrefix, thrown);
  qv::PrintToStderr(thrown);
}

i32 CTraceReader::OpenTrace(const CKvetString& path, bool loadInMemory) {
  if (m_traceData != nullptr) Close();
  ResetHeader();
  m_threadWarningGiven = 0;
  m_progressEnabled = 1;
  m_streaming = loadInMemory ? 0 : 1;
  try {
    SetProgress(text::kProgressReading, 0, 100);
    m_fileName = path;
    qv::LogMessage(loadInMemory ? text::kOpening : text::kOpeningNoMemory, path.CStr());
    if (!m_file.Open(path, true)) return kTraceNoCalls;
    qv::LogMessage(text::kFileOpen, path.CStr());
    SetProgress(text::kProgressRead, 100, 100);
    Notify();
    m_progressPosition = 0;
    delete m_traceData;
    m_traceData = new CTraceData();

    // A header or footer that cannot be read is a rejected trace, never an
    // empty one to be played.
    bool accepted = false;
    try {
      accepted = ReadTraceFooter();
    } catch (const char* thrown) {
      ReportException(thrown);
    } catch (...) {
      qv::PrintToStderr(text::kExceptionOccurred);
    }
    if (!accepted) {
      m_file.Close();
      delete m_traceData;
      m_traceData = nullptr;
      return kTraceHeaderRejected;
    }

    qv::LogMessage("%s", text::kProcessing);
    StartPhases();
    if (m_streaming) {
      m_traceData->SetReader(this);
      m_traceData->Reserve(static_cast<u64>(m_file.FileSize()), m_recordedWithData, m_headerByte, m_version, m_fileName);
      return kTraceOk;
    }
    m_traceData->Reserve(static_cast<u64>(m_file.FileSize()), m_recordedWithData, m_headerByte, m_version, m_fileName);
    const i32 result = ReadTraceRecords();
    m_traceData->EndLoading();
    m_traceData->GetOverrides().Apply(m_traceData);
    if (result == 0) {
      qv::LogMessage("%s", text::kProcessingDone);
    } else {
      qv::LogMessage(text::kProcessingDoneWithErrors, result);
    }
    m_file.Close();
    if (result == 0) {
      SetProgress(text::kProgressProcessed, 100, 100);
      Notify();
      return m_traceData->GetCallCount() == 0 ? kTraceNoCalls : kTraceOk;
    }
    SetProgress(text::kProgressError, 100, 100);
    Notify();
    return result;
  } catch (const char* thrown) {
    m_file.Close();
    ReportException(thrown);
    // What was loaded is kept; the header's disabled calls must still hold.
    if (m_traceData != nullptr && !m_streaming) m_traceData->GetOverrides().Apply(m_traceData);
    return kTraceHeaderRejected;
  } catch (...) {
    m_file.Close();
    qv::PrintToStderr(text::kExceptionOccurred);
    if (m_traceData != nullptr && !m_streaming) m_traceData->GetOverrides().Apply(m_traceData);
    return kTraceException;
  }
}

// More than a getter: it rewinds the trace each time, so calling it during playback moves the
// player back to the start.
CTraceData* CTraceReader::GetTraceData() {
  if (m_traceData != nullptr) m_traceData->Rewind();
  return m_traceData;
}

// Leaves null pointers and a finished phase, so a second Close has nothing left to free.
void CTraceReader::Close() {
  m_file.Close();
  delete m_traceData;
  m_traceData = nullptr;
  delete m_trace;
  m_trace = nullptr;
  m_typeSizes.clear();
  m_phase = kPhaseDone;
}

void CTraceReader::LeaveTraceToExit() {
  SLeftToExit* left = LeftToExit();
  left->data.reset(m_traceData);
  left->context.reset(m_trace);
  m_traceData = nullptr;
  m_trace = nullptr;
  Close();
}

// On success the file stands just after the header, the position ReadTraceFooter takes as the
// start of the call stream. The fields depend on the version: the header byte comes with 11, the
// stored type count with 8 and the two lists with 13.
bool CTraceReader::ReadTraceHeader() {
  IOManager* file = &m_file;
  auto corrupted = [] {
    qv::LogError("%s", text::kCorruptedHeader);
    return false;
  };

  char magic[sizeof(kMagic)];
  if (!file->Read(magic, sizeof(magic), 1) || std::memcmp(magic, kMagic, sizeof(kMagic)) != 0) {
    qv::LogError("%s", text::kUnrecognizedFileType);
    return false;
  }
  u32 mark = 0;
  ReadU32(file, mark);
  if (mark == kOppositeMark) {
    // Noted only: such a file is read exactly like a native one.
    m_oppositeByteOrder = 1;
  } else if (mark != kNativeMark) {
    qv::LogError("%s", text::kUnsupportedEndianness);
    return false;
  }
  ReadU32(file, m_version);
  if (m_version <= 6) {
    qv::LogError("%s", text::kUnsupportedVersion);
    return false;
  }
  u8 data = 0;
  if (!file->Read(&data, 1, 1) || data == 0) {
    m_recordedWithData = 0;
    qv::LogError("%s", text::kRecordedWithNoData);
    return false;
  }
  m_recordedWithData = data;

  // From here on a header cut short is corrupt: its missing fields would
  // otherwise be read as zeros and the rest of the header as records.
  if (m_version >= 11) {
    // Checked beforehand because ReadSizedU8 returns 0 on a failed read, which looks the same as a
    // stored 0.
    if (file->FileSize() - file->Tell() < 1) return corrupted();
    m_headerByte = ReadSizedU8(file, 1, 1);
  }
  if (!ReadU32(file, m_headerWord)) return corrupted();
  u32 count = 0;
  if (m_version >= 8) {
    u8 countByte = 0;
    if (!file->Read(&countByte, 1, 1)) return corrupted();
    count = countByte;
  } else {
    // Versions 7 and 8 differ here: the older one stores no count, so it follows from the header
    // word, 28 entries when that is 1 and 27 otherwise.
    count = m_headerWord == 1 ? 28 : 27;
  }
  m_typeSizes.assign(count, 0);
  if (count > 0 && !file->Read(m_typeSizes.data(), count, 1)) return corrupted();
  if (m_version <= 12) return true;

  CCallOverrides* overrides = m_traceData != nullptr ? &m_traceData->GetOverrides() : nullptr;
  auto bytesLeft = [file] { return static_cast<u64>(file->FileSize() - file->Tell()); };

  // Both lists are bounded by what the file really holds before anything is
  // looped over or allocated.
  u32 word = 0;
  if (!ReadU32(file, word)) return corrupted();
  // Read as signed, so a count with the top bit set is negative and the list is taken as empty.
  const i32 disabled = static_cast<i32>(word);
  if (disabled > 0) {
    // Each entry takes 4 bytes, so 1,000 entries need 4,000 bytes still in the file. The product
    // is formed in 64 bits and cannot wrap.
    if (static_cast<u64>(disabled) * 4 > bytesLeft()) return corrupted();
    for (i32 i = 0; i < disabled; ++i) {
      u32 number = 0;
      if (!ReadU32(file, number)) return corrupted();
      if (overrides) overrides->AddDisabledCall(number);
    }
  }
  if (!ReadU32(file, word)) return corrupted();
  const i32 overrideCount = static_cast<i32>(word);
  if (overrideCount > 0) {
    // 8 bytes is the least an entry can take, its number and size with no data. Each size is
    // therefore checked again below, before its buffer is allocated.
    if (static_cast<u64>(overrideCount) * 8 > bytesLeft()) return corrupted();
    for (i32 i = 0; i < overrideCount; ++i) {
      u32 number = 0;
      u32 size = 0;
      if (!ReadU32(file, number) || !ReadU32(file, size)) return corrupted();
      if (size > bytesLeft()) return corrupted();
      std::vector<u8> bytes(size);
      if (size > 0 && !file->Read(bytes.data(), size, 1)) return corrupted();
      if (overrides) overrides->AddOverride(number, std::move(bytes));
    }
  }
  return true;
}

// A missing or damaged footer does not reject the trace: noFooter logs it, returns to the call
// stream and still gives true. Versions up to 11 are not searched for one.
bool CTraceReader::ReadTraceFooter() {
  if (!ReadTraceHeader()) return false;
  m_renderStateOffset = kNoRenderStateOffset;
  m_callStreamStart = m_file.Tell();
  if (m_version <= 11) return true;

  const i64 size = m_file.FileSize();
  auto noFooter = [this](const char* message) {
    qv::LogMessage("%s", message);
    m_file.Seek(m_callStreamStart, 0);
    return true;
  };
  if (size < kFooterSize) return noFooter(text::kFooterCorrupted);
  m_file.Seek(kFooterSize, 2);
  // The footer's ten bytes are two check bytes, 19 and 16, followed by the 8-byte offset of the
  // render-state records.
  if (ReadSizedI8(&m_file, 0, 1) != 19) return noFooter(text::kFooterCorrupted);
  if (ReadSizedI8(&m_file, 0, 1) != 16) return noFooter(text::kFooterCorruptedCheck2);
  const u64 offset = ReadSizedU64(&m_file, 0, 1);
  if (offset == kNoRenderStateOffset) {
    m_renderStateOffset = offset;
    return true;
  }
  if (offset == 0) {
    m_renderStateOffset = 0;
    m_file.Seek(m_callStreamStart, 0);
    return true;
  }
  // The render-state records lie between the call stream's start and the
  // footer; any other offset is read as "none".
  if (offset < static_cast<u64>(m_callStreamStart) || offset > static_cast<u64>(size - kFooterSize)) {
    // Set to 0 and not to kNoRenderStateOffset because the check bytes matched: PhaseEnd must
    // still stop the calls before the footer.
    m_renderStateOffset = 0;
    return noFooter(text::kFooterCorrupted);
  }
  m_renderStateOffset = offset;
  m_file.Seek(static_cast<i64>(offset), 0);
  return true;
}

void CTraceReader::StartPhases() {
  m_marker = 0;
  m_lastThreadId = 0;
  // The render-state records are read first although they lie behind the calls in the file;
  // AdvancePhase then goes back to the call stream.
  if (m_renderStateOffset != 0 && m_renderStateOffset != kNoRenderStateOffset) {
    m_phase = kPhaseRenderState;
    m_nextRecord = static_cast<i64>(m_renderStateOffset);
  } else {
    m_phase = kPhaseCalls;
    m_nextRecord = m_callStreamStart;
  }
}

// With a file of 5,000 bytes and an offset of 4,000, the render-state phase ends at 4,990 and the
// calls end at 4,000. With offset 0 the calls end at 4,990, and with kNoRenderStateOffset at
// 5,000.
i64 CTraceReader::PhaseEnd() const {
  const i64 size = m_file.FileSize();
  if (m_phase == kPhaseRenderState) return size - kFooterSize;
  if (m_renderStateOffset == kNoRenderStateOffset) return size;
  if (m_renderStateOffset == 0) return size - kFooterSize;
  return static_cast<i64>(m_renderStateOffset);
}

bool CTraceReader::AdvancePhase() {
  if (m_phase == kPhaseRenderState) {
    m_phase = kPhaseCalls;
    m_nextRecord = m_callStreamStart;
    return true;
  }
  m_phase = kPhaseDone;
  return false;
}

// A cut-short trace counts as truncated only if it yielded at least one call; otherwise it is
// reported like a rejected header.
i32 CTraceReader::EndWithTruncation() {
  m_phase = kPhaseDone;
  const bool anyCall = m_traceData != nullptr && m_traceData->GetCallCount() > 0;
  return anyCall ? kTraceTruncated : kTraceHeaderRejected;
}

void CTraceReader::ProgressStep(CApiCall* call, i64 next) {
  // One report per 1 % of the file; the threshold is kept as an offset so
  // most records cost one comparison.
  if (static_cast<u64>(next) <= m_progressThreshold) return;
  CKvetString line = CKvetString::FromFormat(text::kProgressFrame, m_traceData->GetCurrentFrameNumber());
  line.Append(call->GetApiName());
  line.Append(" ");
  m_progressTitle = line;
  m_progressText = line;
  m_progressPosition = static_cast<u64>(next);
  m_progressThreshold = m_progressPosition + m_progressTotal / 100;
  Notify();
}

i32 CTraceReader::ReadTraceRecords() {
  if (m_traceData == nullptr) return 0;
  // Exceptions from a full load pass through to OpenTrace, which reports them.
  if (!m_streaming) return ReadRecordsRun();
  // Streaming runs outside OpenTrace's handlers: a record that cannot be read
  // ends the trace here instead of the program.
  i32 result = 0;
  try {
    result = ReadRecordsRun();
    // When streaming, 0 covers both a call that was read and the end of the trace; NextCall tells
    // them apart by whether an entry was added.
    if (result == 0) return 0;
    qv::LogMessage(text::kProcessingDoneWithErrors, result);
  } catch (const char* thrown) {
    ReportException(thrown);
    result = kTraceHeaderRejected;
  } catch (...) {
    qv::PrintToStderr(text::kExceptionOccurred);
    result = kTraceException;
  }
  m_phase = kPhaseDone;
  m_file.Close();
  return result;
}

i32 CTraceReader::ReadRecordsRun() {
  m_progressTotal = static_cast<u64>(m_file.FileSize());
  m_progressThreshold = m_progressPosition + m_progressTotal / 100;
  // Loading all: one context for the whole trace. Streaming: the context is
  // reused, since the call read with the previous one is already released.
  if (!m_streaming || m_trace == nullptr) {
    delete m_trace;
    m_trace = new CTrace(&m_file, m_version, m_recordedWithData, m_typeSizes.data(),
                         static_cast<u8>(m_typeSizes.size()));
  }
  const u8 loadInMemory = m_streaming ? 0 : 1;
  // A loaded trace owns its calls' storage; a streamed call is a heap block
  // of its own, released before the next.
  const CCallStorage::CScope storage(loadInMemory ? &m_traceData->GetCallStorage() : nullptr);
  i64 end = PhaseEnd();
  while (m_phase != kPhaseDone) {
    const i64 start = m_nextRecord;
    if (start >= end) {
      AdvancePhase();
      end = PhaseEnd();
      continue;
    }
    // Every record, thread and marker records too, must fit in its phase.
    if (end - start < kRecordHeaderSize) return EndWithTruncation();
    // A loaded trace is read forward: the file before this record is done.
    if (loadInMemory) m_file.ForgetBefore(start);
    // The last record's reads usually end where this one starts.
    if (m_file.Tell() != start) m_file.Seek(start, 0);
    u8 head[kRecordHeaderSize];
    if (!m_file.Read(head, sizeof(head), 1)) return EndWithTruncation();
    const u32 size = LoadU32(head);
    const u16 id = static_cast<u16>(head[4] | (head[5] << 8));
    const i64 next = start + kRecordHeaderSize + static_cast<i64>(size);
    if (next > end) return EndWithTruncation();
    m_nextRecord = next;

    if (id == kThreadRecordId) {
      if (size >= 8) {
        // Only the low 32 bits are compared.
        const u32 thread = static_cast<u32>(ReadSizedU64(&m_file, 0, 1));
        if (m_lastThreadId != 0 && thread != m_lastThreadId) {
          if (!m_threadWarningGiven) {
            qv::LogMessage("%s", text::kMultipleThreads);
            m_threadWarningGiven = 1;
          }
          m_traceData->SetMultiThread();
        }
        m_lastThreadId = thread;
      }
      continue;
    }
    if (id >= 2 && id <= 5) {
      m_marker ^= 1;
      continue;
    }

    m_trace->SetRecord(start + kRecordHeaderSize, size);
    // The constructor sees its own number (glShaderSource keys the header's
    // replacement sources by it).
    m_trace->SetCallNumber(m_traceData->GetCallCount() + 1);
    CApiCall* call = CreateCallById(id, m_trace);
    if (call == nullptr) continue;
    m_traceData->AddCall(call, static_cast<u64>(start), m_lastThreadId, m_marker, loadInMemory);
    if (m_progressEnabled) ProgressStep(call, next);
    if (m_streaming) return 0;
  }
  return 0;
}

// An id that no family builds is refused even when m_factory is set; for the others m_factory
// replaces the family's own create function.
CApiCall* CTraceReader::CreateCallById(u16 id, CTrace* trace) {
  const SCallFamily* family = FamilyBuilding(id);
  if (family == nullptr) return nullptr;
  CApiCall* call = m_factory != nullptr ? m_factory(trace, id) : family->create ? family->create(trace, id) : nullptr;
  // Must be set before AddCall, which compares the id with kEglSwapBuffersId to find the end of a
  // frame.
  if (call != nullptr) call->SetId(id);
  return call;
}

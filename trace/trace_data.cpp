#include "trace/trace_data.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "base/log.h"
#include "calls/api_call.h"
#include "calls/call_info.h"
#include "trace/call_families.h"
#include "trace/trace_messages.h"
#include "trace/trace_reader.h"

namespace {

// A frame's snapshot of one tracker: a copy when the tracker changed since
// the last frame, else the previous frame's copy.
template <class T>
std::shared_ptr<const T> Snapshot(u8& changed, T& tracker, const std::shared_ptr<const T>& previous) {
  if (!changed && previous) return previous;
  changed = 0;
  return SnapshotOf(tracker);
}

}  // namespace

void SCallEntry::ReleaseCallInfo() {
  if (m_call != nullptr) qv::ReleaseDescription(m_call);
}

void SCallEntry::Release() {
  delete m_call;
  m_call = nullptr;
}

void CCallOverrides::AddDisabledCall(u32 number) { m_disabled[number] = 1; }

void CCallOverrides::AddOverride(u32 number, std::vector<u8> data) {
  SCallOverride& entry = m_overrides[number];
  entry.m_flag = 1;
  entry.m_data = std::move(data);
}

void CCallOverrides::Clear() {
  m_disabled.clear();
  m_overrides.clear();
}

// Has to run after the calls are loaded: a number without an entry is passed over and gets no mark
// later.
void CCallOverrides::Apply(CTraceData* trace) {
  m_trace = trace;
  if (trace == nullptr) return;
  for (const auto& [number, value] : m_disabled) {
    if (SCallEntry* entry = trace->GetCallEntry(number)) entry->m_call->overrideMark = 1;
  }
  for (const auto& [number, record] : m_overrides) {
    if (SCallEntry* entry = trace->GetCallEntry(number)) entry->m_call->overrideMark = 1;
  }
}

u8 CCallOverrides::IsCallDisabled(u32 number) const {
  if (!m_enabled || m_disabled.empty()) return 0;
  const auto it = m_disabled.find(number);
  return it == m_disabled.end() ? 0 : it->second;
}

// The pointer returned leads into the stored vector, so it lasts only until Clear or a new
// override for the same number. The outputs stay untouched when the number is not listed.
bool CCallOverrides::GetReplacementData(u32 number, u8*& data, u32& size, u8& flag) {
  const auto it = m_overrides.find(number);
  if (it == m_overrides.end()) return false;
  data = it->second.m_data.data();
  size = it->second.Size();
  flag = it->second.m_flag;
  return true;
}

CTraceData::CTraceData()
    : m_eglTracker(NewTracker<SEglState>()),
      m_es1Tracker(NewTracker<Es1ContextState>()),
      m_es2Tracker(NewTracker<ContextState>()) {
  Reset();
}

CTraceData::~CTraceData() { ReleaseAll(); }

void CTraceData::ReleaseAll() {
  m_frames.clear();
  try {
    for (SCallEntry& entry : m_calls) entry.Release();
  } catch (...) {
    qv::LogMessage("%s", qv::trace_text::kErrorReleasing);
  }
  m_calls.clear();
  // Comes after the entries are released, because the calls of a loaded trace were built in this
  // storage and must be destroyed while it still exists.
  m_callStorage.Release();
  m_currentFrame = 0;
  m_overrides.Clear();
}

void CTraceData::Reset() {
  ReleaseAll();
  auto first = std::make_unique<SFrameRecord>();
  first->m_number = 1;
  first->m_eglSnapshot = SnapshotOf(*m_eglTracker);
  first->m_es1Snapshot = SnapshotOf(*m_es1Tracker);
  first->m_es2Snapshot = SnapshotOf(*m_es2Tracker);
  m_frames.push_back(std::move(first));
  m_frameTotal = 1;
  m_currentFrame = 0;
  m_currentCall = 0;
  m_nextCall = 0;
  m_callCount = 0;
  m_eglChanged = 0;
  m_es1Changed = 0;
  m_es2Changed = 0;
  m_markerSeen = 0;
  m_headerByte = 0;
}

void CTraceData::Reserve(u64 fileSize, u8 recordedWithData, u8 headerByte, u32 version, const CKvetString& name) {
  // Streaming holds one call at a time: a reservation sized by the file would
  // make its memory grow with the trace.
  if (m_reader == nullptr) {
    // One entry for every 40 bytes: a file of 4,000,000 bytes reserves 100,000 entries. SetReader
    // must be called before this for a streamed trace to skip the reservation.
    const u64 wanted = fileSize / 40;
    if (wanted > m_calls.capacity() && wanted <= m_calls.max_size()) {
      // Only a hint: a trace too large to reserve for still loads call by call.
      try {
        m_calls.reserve(static_cast<size_t>(wanted));
      } catch (const std::bad_alloc&) {
      }
    }
  }
  m_recordedWithData = recordedWithData;
  m_headerByte = headerByte;
  m_version = version;
  m_fileName = name;
}

// The reservation counts a call for every 40 bytes of the file: a trace of
// large blocks (a streamed buffer, textures) leaves most of it unused. Only
// then is it given back: the copy that shrinking makes raises the peak.
void CTraceData::EndLoading() {
  if (m_calls.capacity() / 2 > m_calls.size()) m_calls.shrink_to_fit();
}

SFrameRecord* CTraceData::CurrentFrame() const {
  return m_currentFrame < m_frames.size() ? m_frames[m_currentFrame].get() : nullptr;
}

void CTraceData::UpdateTrackers(CApiCall* call) {
  switch (UpdateCallTracker(call, {m_eglTracker.get(), m_es1Tracker.get(), m_es2Tracker.get()})) {
    case ETracker::kEgl: m_eglChanged = 1; break;
    case ETracker::kEs1: m_es1Changed = 1; break;
    case ETracker::kEs2: m_es2Changed = 1; break;
    case ETracker::kNone: break;
  }
}

void CTraceData::OpenFrame(bool splitBefore) {
  SFrameRecord* previous = m_frames.back().get();
  auto frame = std::make_unique<SFrameRecord>();
  if (splitBefore) {
    previous->m_lastCall = m_callCount - 2;
    frame->m_firstCall = m_callCount - 1;
  } else {
    previous->m_lastCall = m_callCount - 1;
    frame->m_firstCall = m_callCount;
  }
  frame->m_eglSnapshot = Snapshot(m_eglChanged, *m_eglTracker, previous->m_eglSnapshot);
  // The ES marks stay set: GetEs1Snapshot and GetEs2Snapshot read them as
  // "the trace ever changed this state".
  u8 es1Changed = m_es1Changed;
  frame->m_es1Snapshot = Snapshot(es1Changed, *m_es1Tracker, previous->m_es1Snapshot);
  u8 es2Changed = m_es2Changed;
  frame->m_es2Snapshot = Snapshot(es2Changed, *m_es2Tracker, previous->m_es2Snapshot);
  frame->m_number = ++m_frameTotal;
  m_frames.push_back(std::move(frame));
  // Streaming keeps frame 1 (which owns the shared snapshots), the frame just
  // closed (its swap is still the call being played) and the frame being
  // filled, so its memory does not grow with the trace.
  if (m_reader != nullptr && m_frames.size() > 3) m_frames.erase(m_frames.begin() + 1, m_frames.end() - 2);
  m_currentFrame = m_frames.size() - 1;
}

void CTraceData::AddCall(CApiCall* call, u64 fileOffset, u64 threadId, u8 marker, u8 loadInMemory) {
  if (call == nullptr) return;
  ++m_callCount;
  m_markerSeen = m_markerSeen || marker;
  const bool splitBefore = m_frames.size() == 1 && marker == 0 && m_markerSeen;
  if (loadInMemory && !splitBefore && !m_overrides.IsCallDisabled(m_callCount)) UpdateTrackers(call);
  m_calls.push_back(SCallEntry{call});
  const u32 index = m_callCount - 1;
  SFrameRecord* current = CurrentFrame();
  if (current != nullptr && current->m_firstCall == index) current->m_fileOffset = fileOffset;
  m_frames.back()->m_lastCall = m_callCount - 1;
  if (call->GetId() == kEglSwapBuffersId || splitBefore) OpenFrame(splitBefore);
  if (loadInMemory && splitBefore) UpdateTrackers(call);
}

// Loading leaves the newest frame selected; this takes the player back to the first frame and call
// 0.
void CTraceData::Rewind() {
  if (m_frames.empty()) return;
  m_currentFrame = 0;
  m_currentCall = 0;
  m_nextCall = 0;
}

// With rewind, true means the number is valid. Without it, true means the selection changed, so
// selecting the current frame again gives false just as a bad number does, and the call cursor
// stays where it was.
bool CTraceData::SelectFrame(u32 number, bool rewind) {
  if (number == 0 || number > m_frames.size()) return false;
  const size_t index = number - 1;
  const bool changed = index != m_currentFrame;
  m_currentFrame = index;
  if (rewind) {
    ResetCallCursor();
    return true;
  }
  return changed;
}

void CTraceData::ResetCallCursor() {
  if (const SFrameRecord* frame = CurrentFrame()) {
    m_currentCall = frame->m_firstCall;
    m_nextCall = frame->m_firstCall;
  }
}

SCallEntry* CTraceData::NextCall() {
  if (m_reader != nullptr) {
    for (SCallEntry& entry : m_calls) entry.Release();
    m_calls.clear();
    m_reader->ReadTraceRecords();
    // Nothing was added, either because the trace has ended or because reading failed; both look
    // the same to the player.
    if (m_calls.empty()) return nullptr;
    m_currentCall = m_callCount - 1;
    return &m_calls.back();
  }
  const SFrameRecord* frame = CurrentFrame();
  if (frame == nullptr) return nullptr;
  const u32 n = m_nextCall;
  if (n >= m_callCount || n >= m_calls.size()) return nullptr;
  // kNoLastCall is tested first because adding 1 to it wraps to 0, which would end the frame
  // before call 0. At a frame's end the cursor stays on the next frame's first call.
  if (frame->m_lastCall != kNoLastCall && n == frame->m_lastCall + 1) return nullptr;
  m_currentCall = n;
  m_nextCall = n + 1;
  return &m_calls[n];
}

u32 CTraceData::GetCurrentFrameNumber() const {
  const SFrameRecord* frame = CurrentFrame();
  return frame ? frame->m_number : 0;
}

SFrameRecord* CTraceData::GetFrame(u32 number) {
  if (number == 0 || number > m_frames.size()) return nullptr;
  return m_frames[number - 1].get();
}

u32 CTraceData::GetFrameCount() const {
  if (m_frames.size() <= 1) return m_callCount != 0 && !m_frames.empty() ? 1 : 0;
  const u32 count = m_frameTotal;
  // A swap as the last call leaves an empty frame open behind it, which is not counted. After 10
  // calls ending in a swap, that frame's first call is 10, equal to m_callCount.
  return m_frames.back()->m_firstCall == m_callCount ? count - 1 : count;
}

u32 CTraceData::GetFrameOfCall(u32 index) const {
  // Asked once per logged call: frames are kept in call order, so a binary
  // search finds the candidate; the scan stays for any frame list that is not.
  const auto after = std::upper_bound(m_frames.begin(), m_frames.end(), index,
                                      [](u32 value, const auto& frame) { return value < frame->m_firstCall; });
  // The candidate is the last frame starting at or before index: with first calls 0, 10 and 25,
  // index 12 gives the frame starting at 10. firstMatch refuses it if the frame before also covers
  // index, so the answer agrees with the scan's.
  if (after != m_frames.begin()) {
    const SFrameRecord& frame = **std::prev(after);
    const bool firstMatch = std::prev(after) == m_frames.begin() || (*std::prev(after, 2))->m_lastCall < index;
    if (index <= frame.m_lastCall && firstMatch) return frame.m_number;
  }
  for (const auto& frame : m_frames) {
    if (frame->m_firstCall <= index && index <= frame->m_lastCall) return frame->m_number;
  }
  return 0;
}

SCallEntry* CTraceData::GetCallEntry(u32 number) {
  if (number == 0 || number > m_calls.size()) return nullptr;
  return &m_calls[number - 1];
}

bool CTraceData::GetEglSnapshot(u32 frame, SEglState& out) const {
  if (frame == 0 || frame > m_frames.size() || m_frames[frame - 1]->m_eglSnapshot == nullptr) return false;
  CopyTracker(*m_frames[frame - 1]->m_eglSnapshot, out);
  return true;
}

bool CTraceData::GetEs1Snapshot(u32 frame, Es1ContextState& out) const {
  if (!m_es1Changed || frame == 0 || frame > m_frames.size()) return false;
  const Es1ContextState* snapshot = m_frames[frame - 1]->m_es1Snapshot.get();
  if (snapshot == nullptr) return false;
  CopyTracker(*snapshot, out);
  return true;
}

bool CTraceData::GetEs2Snapshot(u32 frame, ContextState& out) const {
  if (!m_es2Changed || frame == 0 || frame > m_frames.size()) return false;
  const ContextState* snapshot = m_frames[frame - 1]->m_es2Snapshot.get();
  if (snapshot == nullptr) return false;
  CopyTracker(*snapshot, out);
  return true;
}

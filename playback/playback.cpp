#include "playback/playback.h"

#include <vector>

#include "base/log.h"
#include "calls/api_call.h"
#include "calls/call_info.h"
#include "calls/value_types.h"
#include "playback/call_log_line.h"
#include "playback/family_play.h"
#include "playback/playback_messages.h"
#include "trace/call_families.h"
#include "trace/trace_data.h"

namespace text = qv::playback_text;

namespace {

// Numbers the logged calls of the whole process; never reset, so a second
// player goes on counting where the first stopped.
u32 g_loggedCalls = 0;

// The recorded ids 2 to 4 are markers that count as played; the trace reader
// consumes them, so no call object normally carries them.
constexpr u16 kFirstMarkerId = 2;
constexpr u16 kLastMarkerId = 4;

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

CPlayback::CPlayback() {
  InitWindowSystemCallbacks(&m_windowCallbacks);
  m_windowSystem = &m_windowCallbacks;
}

CPlayback::~CPlayback() = default;

u32 CPlayback::LoggedCallCount() { return g_loggedCalls; }

void CPlayback::SetSkipFrameRange(i32 start, i32 end) {
  if (start != -1) {
    m_skipFrameRange.start = start;
    m_skipFrameRange.enabled = 1;
  }
  if (end != -1) {
    m_skipFrameRange.end = end;
    m_skipFrameRange.enabled = 1;
  }
}

u32 CPlayback::PlayCall(SCallEntry* entry, u8 checkErrors) {
  m_checkErrors = checkErrors;
  if (entry == nullptr || entry->m_call == nullptr) {
    qv::LogError("%s", text::kPlayCallError);
    return 0;
  }
  CApiCall* call = entry->m_call;
  const u16 id = call->GetId();
  if (id >= kFirstMarkerId && id <= kLastMarkerId) return 1;
  if (const SCallFamily* family = FamilyPlaying(id); family && family->play) {
    const u32 result = PlayFamilyCall(*family, this, entry);
    if (result != 0) return result;
  }
  qv::LogMessage(text::kErrorCall, OrEmpty(call->GetApiName()), static_cast<int>(id));
  return 0;
}

u32 CPlayback::PlayFrame(u32 frame) {
  if (m_traceData == nullptr) return 0;
  // A frame the trace does not have plays nothing, rather than whatever the
  // cursor was left on.
  if (!m_traceData->SelectFrame(frame, true)) return 1;
  for (;;) {
    SCallEntry* entry = nullptr;
    try {
      entry = m_traceData->NextCall();
    } catch (...) {
      // Streaming reads the next record here; a record that cannot be read
      // ends the playback like a failed call would.
      qv::LogError("%s", text::kExceptionReading);
      return 0;
    }
    if (entry == nullptr) return 1;
    if (entry->m_call == nullptr) continue;
    try {
      const u32 number = m_traceData->GetCurrentCallNumber();
      CGenCallInfo* info = entry->GetCallInfo();
      // The line and one value's text keep their blocks from call to call.
      qv::LogCallLine(m_logLine, m_logValue, *info, m_traceData->GetFrameOfCall(number - 1), g_loggedCalls);

      PumpWindowEvents(&m_windowCallbacks);

      if (!entry->m_call->overrideMark) {
        if (PlayCall(entry, 1) == 0) {
          qv::LogError("%s", text::kPlayCallError);
        } else {
          entry->ReleaseCallInfo();
        }
      } else {
        m_currentCallNumber = number;
        // A disabled call stays logged and unplayed; its description stays.
        if (m_traceData->GetOverrides().IsCallDisabled(number) == 0) {
          if (PlayCall(entry, 1) == 0) qv::LogError("%s", text::kPlayCallError);
          entry->ReleaseCallInfo();
        }
      }
    } catch (...) {
      qv::LogError("%s", text::kExceptionDrawing);
      return 0;
    }
  }
}

void CPlayback::PlayAll() {
  ClearFamilyNameMaps();
  // Streaming ignores frame bounds: this one run plays every call.
  if (PlayFrame(1) == 0) qv::LogMessage("%s", text::kAborting);
}

void CPlayback::PlayFrames() {
  ClearFamilyNameMaps();
  if (m_traceData == nullptr) return;
  const u32 count = m_traceData->GetFrameCount();
  if (count == 0) return;

  SSkipFrameRange& range = m_skipFrameRange;
  if (range.enabled) {
    const bool valid = static_cast<u32>(range.end) <= count && range.start != -1 && range.end != -1 &&
                       range.end >= range.start;
    if (!valid) {
      qv::LogMessage("%s", text::kRangeHeader);
      qv::LogMessage(text::kRangeNotValid, range.start, range.end);
      range.enabled = 0;
    }
  }
  for (u64 f = 1; f <= count; ++f) {
    // Unsigned on purpose: a negative start lies above every frame, so a
    // range such as -5..3 is valid and skips nothing.
    if (range.enabled && static_cast<u32>(range.start) <= f && f <= static_cast<u32>(range.end)) continue;
    if (PlayFrame(static_cast<u32>(f)) == 0) {
      qv::LogMessage("%s", text::kAborting);
      return;
    }
  }
}

/*
 * Runs the two playback front ends: one plays a whole trace through a basic player created on
 * first need, the other renders single frames through an analysis player made anew for each
 * accepted trace. The trace reader owns the trace and the front ends only keep its pointer, so the
 * destructors delete the players before the reader closes it. Playback options are stored in the
 * basic player, not here.
 */
#include "playback/playback_interface.h"

#include <cstdio>

#include "base/kvet_string.h"
#include "base/log.h"
#include "playback/analysis_playback.h"
#include "playback/playback.h"
#include "playback/playback_messages.h"
#include "trace/trace_data.h"
#include "trace/trace_reader.h"

namespace text = qv::playback_text;

namespace {
constexpr i32 kStatusRejected = 2;  // the reader's only failed open
}

PlaybackInterface::~PlaybackInterface() {
  ReleasePlayer();
  GetTraceReader()->Close();
}

CPlayback* PlaybackInterface::EnsurePlayer() {
  if (m_player == nullptr) m_player = new CPlayback();
  return m_player;
}

bool PlaybackInterface::LoadTrace(const char* path, u8 loadInMemory) {
  m_loadInMemory = loadInMemory;
  i32 status = 0;
  try {
    status = GetTraceReader()->OpenTrace(CKvetString(path), loadInMemory != 0);
  } catch (...) {
    qv::LogMessage("%s", text::kExceptionProcessing);
    // What is thrown is a const char*, so a handler for std::exception does not catch it; a caller
    // needs one for C strings or a catch-all.
    throw text::kExceptionTrying;
  }
  if (status == kStatusRejected) {
    qv::LogMessage("%s", text::kErrorLoadingFile);
    return false;
  }
  m_traceData = GetTraceReader()->GetTraceData();
  return true;
}

bool PlaybackInterface::Play() {
  CPlayback* player = EnsurePlayer();
  // The reader is asked again, so a pointer given to SetTraceData is replaced by the reader's
  // current trace before playing.
  m_traceData = GetTraceReader()->GetTraceData();
  player->SetTraceData(m_traceData);
  if (m_traceData == nullptr || m_traceData->IsRecordedWithData() == 0) return false;
  if (m_loadInMemory == 0) {
    player->PlayAll();
  } else {
    player->PlayFrames();
  }
  return true;
}

void PlaybackInterface::SetOption(u32 id, i32 value) {
  CPlayback* player = EnsurePlayer();
  switch (id) {
    case kOptionSync:
      player->m_sync = value >= 1 ? 1 : 0;
      break;
    case kOptionSkipCallOnError:
      player->m_skipCallOnError = value >= 1 ? 1 : 0;
      break;
    case kOptionSkipRangeStart:
      player->SetSkipFrameRange(value, -1);
      break;
    case kOptionSkipRangeEnd:
      player->SetSkipFrameRange(-1, value);
      break;
    default:  // 1 and 5 have no effect on playback; others are ignored
      break;
  }
}

void PlaybackInterface::SetTraceData(CTraceData* traceData) {
  m_traceData = traceData;
  EnsurePlayer()->SetTraceData(traceData);
}

// Options set so far go with the player: the next EnsurePlayer() starts from the defaults, while
// m_loadInMemory stays.
void PlaybackInterface::Release() {
  ReleasePlayer();
  if (m_traceData != nullptr) m_traceData->Rewind();
}

void PlaybackInterface::LeaveTraceToExit() {
  GetTraceReader()->LeaveTraceToExit();
  // Cleared so that a later Release() does not rewind a trace already left to the exit.
  m_traceData = nullptr;
  std::fflush(stdout);
}

void PlaybackInterface::ReleasePlayer() {
  delete m_player;
  m_player = nullptr;
}

AdvancedPlaybackInterface::~AdvancedPlaybackInterface() { ReleaseAnalysisPlayer(); }

// Not virtual in the base: a call through a PlaybackInterface pointer runs the base version and
// makes no analysis player.
bool AdvancedPlaybackInterface::LoadTrace(const char* path, u8 loadInMemory) {
  if (!PlaybackInterface::LoadTrace(path, loadInMemory)) return false;
  if (m_traceData == nullptr) return false;
  if (m_traceData->IsMultiThread()) qv::LogMessage("%s", text::kMultiThreadUnsupported);
  return SetTrace(m_traceData);
}

bool AdvancedPlaybackInterface::SetTrace(CTraceData* trace) {
  m_traceData = trace;
  // The old player goes before the checks, so after a refusal AnalyseFrame() does nothing instead
  // of rendering the earlier trace.
  ReleaseAnalysisPlayer();
  if (trace == nullptr) return false;
  if (trace->IsRecordedWithData() == 0) {
    qv::LogMessage("%s", text::kRecordedWithoutData);
    return false;
  }
  if (trace->IsMultiThread()) qv::LogMessage("%s", text::kMultiThreadMayCrash);
  m_analysis = new CAnalysisPlayback();
  m_analysis->SetTraceData(trace);
  return true;
}

void AdvancedPlaybackInterface::AnalyseFrame(i32 frame) {
  if (m_analysis != nullptr) m_analysis->Analyse(frame);
}

void AdvancedPlaybackInterface::Release() {
  ReleaseAnalysisPlayer();
  if (m_traceData != nullptr) m_traceData->Rewind();
}

void AdvancedPlaybackInterface::ReleaseAnalysisPlayer() {
  delete m_analysis;
  m_analysis = nullptr;
}

#include "playback/analysis_playback.h"

#include <GLES2/gl2.h>

#include "base/log.h"
#include "calls/api_call.h"
#include "egl/egl_calls.h"
#include "es1/es1_calls.h"
#include "es2/es2_calls.h"
#include "es2/es2_host.h"
#include "es3/es3_calls.h"
#include "playback/family_play.h"
#include "playback/host_lib.h"
#include "playback/native_windows.h"
#include "playback/playback_messages.h"
#include "state/egl_restore.h"
#include "state/es1_restore.h"
#include "state/es2_restore.h"
#include "trace/call_families.h"
#include "trace/trace_data.h"

namespace text = qv::playback_text;

CAnalysisPlayback::CAnalysisPlayback() {
  ClearFamilyNameMaps();
  m_sync = 1;
}

bool CAnalysisPlayback::IsDrawCall(u16 id) {
  switch (id) {
    case static_cast<u16>(Es2Id::glDrawArrays):
    case static_cast<u16>(Es2Id::glDrawElements):
    case static_cast<u16>(Es1Id::glDrawArrays):
    case static_cast<u16>(Es1Id::glDrawElements):
    case static_cast<u16>(Es3Id::glDrawRangeElements):
    case static_cast<u16>(Es3Id::glDrawArraysInstanced):
    case static_cast<u16>(Es3Id::glDrawElementsInstanced):
      return true;
    default:
      return false;
  }
}

void CAnalysisPlayback::ResetEsTrackers() {
  m_es1 = Es1ContextState();
  m_es2 = ContextState();
}

u32 CAnalysisPlayback::Analyse(i32 frame) {
  if (m_traceData == nullptr) {
    qv::LogError("%s", text::kNoTraceData);
    return 0;
  }
  if (frame < 1 || static_cast<u32>(frame) > m_traceData->GetFrameCount()) return 0;
  const u32 number = static_cast<u32>(frame);
  const SFrameRecord* record = m_traceData->GetFrame(number);
  if (record == nullptr) return 0;
  m_currentFrame = number;
  m_eglChanged = m_es1Changed = m_es2Changed = 1;
  m_swapCall = nullptr;
  m_swapLookedUp = false;
  if (!RestoreFrameState(number)) return 0;

  // Call numbers are 1-based: the frame's calls run from first + 1 to the
  // number of its last call, its eglSwapBuffers.
  const u32 lastNumber = record->m_lastCall != kNoLastCall ? record->m_lastCall + 1 : m_traceData->GetCallCount();
  u32 countdown = kDrawLimit;
  bool drawn = false;
  for (u32 n = record->m_firstCall + 1;; ++n) {
    if (!CheckUserAbort()) return 1;
    m_currentCallNumber = n;
    SCallEntry* entry = m_traceData->GetCallEntry(n);
    // The frame ended without an eglSwapBuffers: not presented.
    if (entry == nullptr || entry->m_call == nullptr || n > lastNumber) return 0;
    // As in playback of the loaded trace, and as the loader tracked it: a
    // call the header disables is not made.
    if (entry->m_call->overrideMark && m_traceData->GetOverrides().IsCallDisabled(n) != 0) continue;
    const u16 id = entry->m_call->GetId();
    const bool draw = IsDrawCall(id);
    if (draw) --countdown;
    if (id == kEglSwapBuffersId) {
      if (!drawn) ClearFrame();
      return PlaySwapBuffers() ? 1 : 0;
    }
    drawn = drawn || draw;
    try {
      if (PlayAndTrackCall(entry) == 0) return 0;
    } catch (const CHostLibException& e) {
      if (e.GetCode() == CHostLibException::kNotLoaded) return 0;
    } catch (...) {
      qv::LogError("%s", text::kExceptionPlayingCall);
      return 0;
    }
    if (countdown == 0) return PlaySwapBuffers() ? 1 : 0;
  }
}

bool CAnalysisPlayback::RestoreFrameState(u32 frame) {
  try {
    SEglState egl;
    bool failed = false;
    if (m_eglChanged) {
      if (m_traceData->GetEglSnapshot(frame, egl)) {
        const SEglRestoreOutcome outcome = RestoreEglState(egl, frame, m_egl, &m_windowCallbacks);
        m_egl = egl;
        m_eglChanged = 0;
        failed = outcome.failed;
        if (outcome.freshContext) {
          ClearFamilyNameMaps();
          ResetEsTrackers();
        }
      }
      if (!egl.HasCurrentDisplay()) {
        ClearFamilyNameMaps();
        ResetEsTrackers();
      }
    }
    // Each API's state is pushed onto a context of its own version only: the
    // other library's calls would fail there and leave the frame an error.
    const i32 version = egl.CurrentClientVersion();
    if (!failed && m_es1Changed) {
      Es1ContextState es1;
      if (m_traceData->GetEs1Snapshot(frame, es1)) {
        // Nothing is pushed without a current context, so the tracker stays
        // at the defaults that describe the live library then.
        if (egl.HasCurrentDisplay() && version == 1) {
          RestoreEs1ContextState(es1, frame, m_es1);
          m_es1 = es1;
        }
        m_es1Changed = 0;
      }
    }
    if (!failed && m_es2Changed) {
      ContextState es2;
      if (m_traceData->GetEs2Snapshot(frame, es2)) {
        if (egl.HasCurrentDisplay() && version >= 2) {
          // No ES call tells the context's version; the recorded context does.
          es2.m_clientVersion = version >= 3 ? 3 : 2;
          // The window's framebuffer is the one bound now: the restore may
          // bind one of the trace's.
          for (const SCallFamily& family : CallFamilies())
            if (family.tracker == ETracker::kEs2) CaptureDefaultFramebuffer(family, *this);
          RestoreEs2ContextState(&es2, frame, &m_es2, m_traceData);
          m_es2 = es2;
        }
        m_es2Changed = 0;
      }
    }
    if (!failed) return true;
  } catch (...) {
  }
  qv::LogMessage("%s", text::kRenderFailed);
  ResetEsTrackers();
  return false;
}

u32 CAnalysisPlayback::PlayAndTrackCall(SCallEntry* entry) {
  u32 r = 0;
  try {
    r = PlayCall(entry, m_checkErrorsForCalls);
    entry->ReleaseCallInfo();
  } catch (...) {
    r = 0;
  }
  if (r == 0) return 0;
  // Tracked as the loader tracks: a call that failed when recorded changed
  // nothing, and an extension call reaches its API's tracker.
  switch (UpdateCallTracker(entry->m_call, {&m_egl, &m_es1, &m_es2})) {
    case ETracker::kEgl: m_eglChanged = 1; break;
    case ETracker::kEs1: m_es1Changed = 1; break;
    case ETracker::kEs2: m_es2Changed = 1; break;
    case ETracker::kNone: break;
  }
  // The replayed eglTerminate emptied the name tables with the live objects.
  if (entry->m_call->GetId() == static_cast<u16>(EglId::eglTerminate)) {
    ResetEsTrackers();
    m_es1Changed = m_es2Changed = 1;
  }
  return r;
}

bool CAnalysisPlayback::CheckUserAbort() {
  try {
    if (PumpWindowEvents(&m_windowCallbacks) == 1 && m_abort == 0) return true;
    qv::LogMessage("%s", text::kUserAborted);
  } catch (...) {
    qv::LogError("%s", text::kEventHandlerFailed);
  }
  return false;
}

bool CAnalysisPlayback::FindSwapBuffersCall() {
  m_swapLookedUp = true;
  const SFrameRecord* record = m_traceData != nullptr ? m_traceData->GetFrame(m_currentFrame) : nullptr;
  SCallEntry* entry = nullptr;
  if (record != nullptr && record->m_lastCall != kNoLastCall) entry = m_traceData->GetCallEntry(record->m_lastCall + 1);
  if (entry != nullptr && entry->m_call != nullptr && entry->m_call->GetId() == kEglSwapBuffersId) {
    m_swapCall = entry;
    return true;
  }
  qv::LogError("%s", text::kExpectedSwapBuffer);
  m_swapCall = nullptr;
  return false;
}

bool CAnalysisPlayback::PlaySwapBuffers() {
  try {
    if (!m_swapLookedUp) FindSwapBuffersCall();
    if (PlayCall(m_swapCall, 1) != 0) return true;
    qv::LogError("%s", text::kSwapFailed);
  } catch (...) {
    qv::LogError("%s", text::kExceptionSwapping);
  }
  return false;
}

void CAnalysisPlayback::ClearFrame() {
  try {
    SEs2Host* host = GetEs2Host();
    if (host->core.glClearColor == nullptr || host->core.glClear == nullptr) return;
    host->core.glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    host->core.glClear(GL_COLOR_BUFFER_BIT);
  } catch (const CHostLibException&) {
    // No ES 2.0 library: the frame is presented as it was drawn.
  }
}

#pragma once
// CAnalysisPlayback: renders single frames of a fully loaded trace in any
// order. Before a frame it puts the live EGL, ES 1.1 and ES 2.0/3.0 state
// back into the state recorded at the frame's start (the loaded trace's
// per-frame snapshots), then plays the frame's calls up to its eglSwapBuffers,
// following the state they change in its own trackers, and presents it.
#include "base/types.h"
#include "playback/playback.h"
#include "state/context_state.h"
#include "state/egl_state.h"
#include "state/es1_context_state.h"

struct SCallEntry;

class CAnalysisPlayback : public CPlayback {
 public:
  // More draws than this in one frame: the rest of the frame is skipped.
  static constexpr u32 kDrawLimit = 65535;

  CAnalysisPlayback();

  // Renders one frame: 1 when it was presented (or the user stopped), 0 when
  // it failed or the trace has no such frame.
  u32 Analyse(i32 frame);
  // Restores the recorded state of the frame's start; false when it failed
  // (the frame is then not analysed).
  bool RestoreFrameState(u32 frame);
  // Plays one call and updates the tracker of its family; 0 when it failed.
  u32 PlayAndTrackCall(SCallEntry* entry);
  static bool IsDrawCall(u16 id);
  // True while playback may go on.
  bool CheckUserAbort();
  bool FindSwapBuffersCall();
  bool PlaySwapBuffers();

  const SEglState& EglTracker() const { return m_egl; }
  const Es1ContextState& Es1Tracker() const { return m_es1; }
  const ContextState& Es2Tracker() const { return m_es2; }

 private:
  // Back to the defaults when the live ES objects are gone: no name table
  // then maps anything, and the next restore must upload everything.
  void ResetEsTrackers();
  // A frame that drew nothing is presented cleared to transparent black.
  void ClearFrame();

  u8 m_eglChanged = 0;
  u8 m_es1Changed = 0;
  u8 m_es2Changed = 0;
  u8 m_checkErrorsForCalls = 1;
  SCallEntry* m_swapCall = nullptr;
  bool m_swapLookedUp = false;
  SEglState m_egl;
  Es1ContextState m_es1;
  ContextState m_es2;
};

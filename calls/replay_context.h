#pragma once
// CReplayContext: what a family's dispatcher uses of the player that plays
// its calls (the players of playback/ derive from it): the call being
// played, whether the after-call checks run and what they found, and the few
// options and player facts a replay reads.
#include "base/kvet_string.h"
#include "base/types.h"

class CTraceData;
struct WindowSystemCallbacks;

class CReplayContext {
 public:
  CTraceData* m_traceData = nullptr;  // not owned
  // The player's way to the windowing service (playback/native_windows.h),
  // set by the player to its own callbacks.
  WindowSystemCallbacks* m_windowSystem = nullptr;
  // Live GL_FRAMEBUFFER_BINDING at the first ES 2.0/3.0 call played with a
  // ready context; whichever dispatcher reads it sets the known mark first.
  u32 m_defaultFramebuffer = 0;
  u8 m_defaultFramebufferKnown = 0;
  // API name of the call being played, copied by a dispatcher before its
  // after-call error check so the check's message names the call.
  CKvetString m_currentCallName;
  u8 m_sync = 0;                // --sync
  u8 m_checkErrors = 0;         // flag of the current PlayCall
  u32 m_currentCallNumber = 0;  // 1-based; set before a marked call is played
  u32 m_lastGlError = 0;        // written by the after-call GL error checks
};

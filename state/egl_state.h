#pragma once
// Tracked EGL state: the recorded current handles, bound API and client
// version. The loader copies it into per-frame snapshots, so it is
// default-constructible and deep-copyable (a self-assignment changes nothing).
#include "base/types.h"

struct SEglState {
  SEglState() = default;
  SEglState(const SEglState&) = default;
  SEglState& operator=(const SEglState&) = default;
  virtual ~SEglState() = default;

  // The analysis player restores ES state only when a display was current.
  bool HasCurrentDisplay() const { return m_currentDisplay != 0; }

  // Recorded handles (0 when none).
  u64 m_currentContext = 0;
  u64 m_currentDisplay = 0;
  u64 m_currentDraw = 0;
  u64 m_currentRead = 0;
  u32 m_boundApi = 0;
  i32 m_clientVersion = 0;
};

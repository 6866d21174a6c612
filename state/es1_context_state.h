#pragma once
// Tracked OpenGL ES 1.1 state of one context. Minimal until the state tracking
// fills it in; default-constructible and deep-copyable for the snapshots.
#include "base/types.h"

class Es1ContextState {
 public:
  Es1ContextState() = default;
  Es1ContextState(const Es1ContextState&) = default;
  Es1ContextState& operator=(const Es1ContextState&) = default;
  virtual ~Es1ContextState() = default;
};

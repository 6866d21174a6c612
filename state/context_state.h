#pragma once
// Tracked OpenGL ES 2.0/3.0 state of one context. Minimal until the state
// tracking fills it in; default-constructible and deep-copyable for the
// snapshots.
#include "base/types.h"

class ContextState {
 public:
  ContextState() = default;
  ContextState(const ContextState&) = default;
  ContextState& operator=(const ContextState&) = default;
  virtual ~ContextState() = default;

  // Called by the loader right after this tracker was copied into a frame
  // snapshot: every buffer record and texture-level record then shares its
  // data block with the snapshot and must neither write nor free it.
  void MarkDataBorrowed() {}

  u32 m_clientVersion = 2;  // 3 for an ES 3.0 context
};

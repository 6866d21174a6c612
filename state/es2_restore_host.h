#pragma once
// What the restore files share: the live ES 2.0 host and the few ES 3.0
// entry points the restore needs, looked up quietly in the same library
// (null when it lacks them; the restore then leaves that part out).
#include <GLES3/gl3.h>

#include "es2/es2_host.h"

namespace qv::state {

struct SEs3RestoreEntries {
  decltype(&::glTexImage3D) glTexImage3D = nullptr;
  decltype(&::glDrawBuffers) glDrawBuffers = nullptr;
  decltype(&::glBindVertexArray) glBindVertexArray = nullptr;
  decltype(&::glGenVertexArrays) glGenVertexArrays = nullptr;
  decltype(&::glRenderbufferStorageMultisample) glRenderbufferStorageMultisample = nullptr;
};

SEs2Host& RestoreHost();
const SEs3RestoreEntries& Es3Entries();

}  // namespace qv::state

namespace qv::state {
// A core entry the live library lacks is left out.
template <class F>
struct SCheckedEntry {
  F entry;
  template <class... A>
  void operator()(A... args) const {
    if (entry) entry(args...);
  }
};
template <class F>
SCheckedEntry<F> Checked(F entry) {
  return {entry};
}
}  // namespace qv::state

#define QV_RESTORE_GL(fn) ::qv::state::Checked(::qv::state::RestoreHost().core.fn)

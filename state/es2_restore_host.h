#pragma once
// What the restore files share: the live ES 2.0 host, and the ES 3.0 one
// for what only ES 3.0 calls make (3D and 2D-array images, draw buffers)
// and for the vertex arrays and multisample storage of a version-3 state.
// Like the ES 3.0 replay, its first use ends the process when the library
// lacks an ES 3.0 entry point.
#include <GLES3/gl3.h>

#include "es2/es2_host.h"
#include "es3/es3_host.h"

namespace qv::state {

SEs2Host& RestoreHost();
SEs3CoreTable& Es3Entries();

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

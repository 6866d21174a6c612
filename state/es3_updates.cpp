// The tracked-state updates of the ES 3.0 calls whose table row has the state
// flag, by class name. Each applies the call's recorded effect to the
// loader's ContextState and answers whether it changed anything.
#include "es3/es3_calls.h"
#include "state/context_state.h"

// The tracked state has no members of these yet: nothing changes.
#define QV_ES3_NO_UPDATE(cls) \
  bool cls::UpdateState(ContextState&) { return false; }

QV_ES3_NO_UPDATE(CEs3_glTexImage3D_v1)
QV_ES3_NO_UPDATE(CEs3_glTexSubImage3D_v1)
QV_ES3_NO_UPDATE(CEs3_glDrawBuffers_v1)
QV_ES3_NO_UPDATE(CEs3_glRenderbufferStorageMultisample_v1)
QV_ES3_NO_UPDATE(CEs3_glBindVertexArray_v1)
QV_ES3_NO_UPDATE(CEs3_glDeleteVertexArrays_v1)
QV_ES3_NO_UPDATE(CEs3_glGenVertexArrays_v1)

// The tracked-state updates of the EGL calls whose table row has the state
// flag, by class name. Each applies the call's recorded effect to the
// loader's SEglState and answers whether it changed anything.
#include "egl/egl_calls.h"
#include "state/egl_state.h"

// SEglState holds nothing these calls set: each changes nothing.
#define QV_EGL_NO_UPDATE(cls) \
  bool cls::UpdateState(SEglState*) { return false; }

QV_EGL_NO_UPDATE(CEgl_eglCreateContext_v1)
QV_EGL_NO_UPDATE(CEgl_eglCreatePbufferSurface_v6)
QV_EGL_NO_UPDATE(CEgl_eglCreateWindowSurface_v7)
QV_EGL_NO_UPDATE(CEgl_eglDestroyContext_v1)
QV_EGL_NO_UPDATE(CEgl_eglDestroySurface_v1)
QV_EGL_NO_UPDATE(CEgl_eglGetDisplay_v6)
QV_EGL_NO_UPDATE(CEgl_eglInitialize_v7)
QV_EGL_NO_UPDATE(CEgl_eglMakeCurrent_v2)
QV_EGL_NO_UPDATE(CEgl_eglTerminate_v1)
QV_EGL_NO_UPDATE(CEgl_eglSwapInterval_v1)
QV_EGL_NO_UPDATE(CEgl_eglBindAPI_v1)

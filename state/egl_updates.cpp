// The tracked-state updates of the EGL calls whose table row has the state
// flag, by class name. Each applies the call's recorded effect to an EGL
// tracker; handles are stored as the map keys of the recorded ones.
#include "calls/egl_value_types.h"
#include "egl/egl_calls.h"
#include "egl/egl_config.h"
#include "egl/egl_object_maps.h"
#include "state/egl_state.h"

namespace {

template <typename T>
u64 Key(const T& value) {
  return RecordedKey(static_cast<u64>(value.value));
}

// Both layouts: the config the later one appends is not tracked.
template <class MakeCurrent>
bool UpdateCurrent(const MakeCurrent& call, SEglState* state) {
  state->m_currentDisplay = Key(call.m_dpy);
  state->m_drawSurface = Key(call.m_draw);
  state->m_readSurface = Key(call.m_read);
  state->m_currentContext = Key(call.m_ctx);
  return true;
}

// eglCreateContext, eglCreateWindowSurface: the record entered under the
// returned handle, with the display, config and config attributes the
// object was made with.
template <class Table, class Create>
auto& CreatedRecord(Table& table, const Create& call) {
  auto& record = table.FindOrInsert(Key(call.m_return));
  record.display = Key(call.m_dpy);
  record.config = Key(call.m_config);
  record.configAttribs = BoundedAttribList(call.m_attrib_list_config);
  return record;
}

}  // namespace

i32 SEglState::CurrentClientVersion() const {
  const SEglContextRecord* record = m_contexts.Find(m_currentContext);
  if (record == nullptr || m_currentContext == 0) return 1;
  const TEglAttribCopy& list = record->contextAttribs;
  for (size_t k = 0; k + 1 < list.size(); k += 2) {
    if (list[k] == EGL_CONTEXT_CLIENT_VERSION) return list[k + 1];
  }
  return 1;
}

bool CEgl_eglCreateContext_v1::UpdateState(SEglState* state) {
  SEglContextRecord& record = CreatedRecord(state->m_contexts, *this);
  record.context = Key(m_return);
  record.shareContext = Key(m_share_context);
  record.contextAttribs = BoundedAttribList(m_attrib_list_contex);
  return true;
}

// Pbuffers are not tracked: the restore makes window surfaces only.
bool CEgl_eglCreatePbufferSurface_v6::UpdateState(SEglState*) { return true; }

bool CEgl_eglCreateWindowSurface_v7::UpdateState(SEglState* state) {
  SEglWindowSurfaceRecord& record = CreatedRecord(state->m_windowSurfaces, *this);
  record.surface = Key(m_return);
  record.surfaceAttribs = BoundedAttribList(m_attrib_list);
  record.window = {static_cast<u64>(m_win.handle.value), m_win.width, m_win.height};
  return true;
}

// The display is not compared: a recorded handle names one context.
bool CEgl_eglDestroyContext_v1::UpdateState(SEglState* state) {
  state->m_contexts.Erase(Key(m_ctx));
  return true;
}

bool CEgl_eglDestroySurface_v1::UpdateState(SEglState* state) {
  state->m_windowSurfaces.Erase(Key(m_surface));
  return true;
}

bool CEgl_eglGetDisplay_v6::UpdateState(SEglState* state) {
  SEglDisplayRecord& record = state->m_displays.FindOrInsert(Key(m_return));
  record.display = Key(m_return);
  record.nativeDisplay = Key(m_NativeDisplayType);
  return true;
}

bool CEgl_eglInitialize_v7::UpdateState(SEglState* state) {
  SEglDisplayRecord& record = state->m_displays.FindOrInsert(Key(m_dpy));
  record.display = Key(m_dpy);
  record.initialized = static_cast<u8>(m_return.value & 0xffu);
  return true;
}

bool CEgl_eglMakeCurrent_v1::UpdateState(SEglState* state) { return UpdateCurrent(*this, state); }
bool CEgl_eglMakeCurrent_v2::UpdateState(SEglState* state) { return UpdateCurrent(*this, state); }

bool CEgl_eglSwapInterval_v1::UpdateState(SEglState* state) {
  if (SEglDisplayRecord* record = state->m_displays.Edit(Key(m_dpy))) record->swapInterval = m_interval.value;
  return true;
}

bool CEgl_eglBindAPI_v1::UpdateState(SEglState* state) {
  state->m_boundApi = static_cast<u32>(m_api.value);
  return true;
}

// Whatever display it names: the recorder's application had one.
bool CEgl_eglTerminate_v1::UpdateState(SEglState* state) {
  *state = SEglState();
  return true;
}

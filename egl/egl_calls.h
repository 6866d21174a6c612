#pragma once
// The EGL call classes, generated from egl/egl_calls.def: the family base
// CEglCall and one class CEgl_<function>_v<layout> per row. A class reads the
// recorded EGL error (in CEglCall), then its return value and its members
// m_<name> in record order, and lists them in the same order.
//
// A dispatcher reads an argument of the call's description by name, typed
// from the table row:
//
//   qv::Arg<EglArgs::eglSwapInterval::interval>(info).value
//
// The ids are EglId::<function>. Host entry points: egl/egl_host.h.
#include <span>

#include "base/types.h"
#include "calls/api_call.h"
#include "calls/call_info.h"
#include "calls/call_table.h"
#include "calls/composite_types.h"
#include "calls/egl_value_types.h"
#include "calls/value_types.h"
#include "trace/call_families.h"

class CTrace;
struct SEglState;

// Aliases for the composite types of the table (no template commas there).
using SEglIntArray = SArrayPtr<TEGLint, 1, 1>;
using SEglConfigArray = SArrayPtr<TEGLConfig, 1, 1>;
using SEglIntEnumArray = SArrayPtr<TEGLintEnum, 1, 1>;

class CEglCall : public CApiCall {
 public:
  static constexpr u8 kFamilyByte = 1;
  static constexpr const char* kFamilyTag = "EGL";

  explicit CEglCall(CTrace* trace);
  // Family prologue of every listing: SetCall, "EGL", the recorded EGL error.
  void ListParams(CCallInfo* visitor, int withData) override;
  // Recorded effect on the EGL tracker; the base changes nothing. The
  // classes whose row has state 1 override it (state/egl_updates.cpp).
  virtual bool UpdateState(SEglState* state);
  bool UpdateTracker(const STrackers& trackers) override;
  // m_eglError is not EGL_SUCCESS.
  bool HasRecordedError() const override;

  // What the application's call produced; EGL_SUCCESS when it succeeded.
  TEGLintEnum m_eglError;
};

#define QV_EGL_STATE_0
#define QV_EGL_STATE_1 bool UpdateState(SEglState* state) override;

#define QV_CT_TABLE "egl/egl_calls.def"
#define QV_CT_FAMILY Egl
#define QV_CT_STATE_PREFIX QV_EGL_STATE_
#include "calls/call_table_family.inc"

// The rows of egl_calls.def, for the factory, the dispatcher and tests.
const qv::SCallTable& EglCallRows();

// The factory CreateEglCall (trace/call_families.h): the call object for the
// record the context stands at, or null for an id without a class or trace
// version 0 (nothing is read then). UpdateEglTracker runs the call's own
// UpdateState.

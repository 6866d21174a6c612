#include "egl/egl_calls.h"

#include <iterator>

#include "calls/call_info.h"
#include "state/egl_state.h"
#include "trace/record_context.h"

CEglCall::CEglCall(CTrace* trace) : CApiCall(trace) {
  familyByte = kFamily;
  m_eglError.Read(*trace);
}

void CEglCall::ListParams(CCallInfo* visitor, int withData) {
  CApiCall::ListParams(visitor, withData);
  visitor->SetApiFamily(kFamilyTag);
  visitor->SetError(&m_eglError);
}

bool CEglCall::UpdateState(SEglState*) { return false; }

const SEglCallRow kEglCallRows[] = {
#define CALL(id, function, layout, from, host, ret, state, params) \
  {id, #function, "CEgl_" #function "_v" #layout, layout, from, host, state},
#include "egl/egl_calls.def"
#undef CALL
};
const u32 kEglCallRowCount = std::size(kEglCallRows);

namespace {

using CreateFn = CApiCall* (*)(CTrace*);

template <typename C>
CApiCall* Create(CTrace* trace) {
  return new C(trace);
}

// Row for row with kEglCallRows.
constexpr CreateFn kCreate[] = {
#define CALL(id, function, layout, from, host, ret, state, params) &Create<QV_EGL_CLASS(function, layout)>,
#include "egl/egl_calls.def"
#undef CALL
};
static_assert(std::size(kCreate) == std::size(kEglCallRows));

}  // namespace

const SEglCallRow* FindEglCallRow(u16 id, u32 version) {
  if (version == 0) return nullptr;
  const SEglCallRow* best = nullptr;
  for (const SEglCallRow& r : kEglCallRows) {
    if (r.id == id && r.fromVersion <= version && (!best || r.fromVersion > best->fromVersion)) best = &r;
  }
  return best;
}

CApiCall* CreateEglCall(CTrace* trace, u16 id) {
  if (!trace) return nullptr;
  const SEglCallRow* r = FindEglCallRow(id, trace->GetVersion());
  return r ? kCreate[r - kEglCallRows](trace) : nullptr;
}

bool UpdateEglTracker(CApiCall* call, SEglState* tracker) {
  auto* egl = dynamic_cast<CEglCall*>(call);
  return egl ? egl->UpdateState(tracker) : false;
}

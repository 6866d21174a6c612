#include "egl/egl_calls.h"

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

namespace {

using CreateFn = CApiCall* (*)(CTrace*);

template <typename C>
CApiCall* Create(CTrace* trace) {
  return new C(trace);
}

struct SFactoryRow {
  SEglCallRow row;
  CreateFn create;
};

const SFactoryRow kFactoryRows[] = {
#define CALL(id, function, layout, from, host, ret, state, params) \
  {{id, #function, "CEgl_" #function "_v" #layout, layout, from, host, state}, &Create<QV_EGL_CLASS(function, layout)>},
#include "egl/egl_calls.def"
#undef CALL
};

constexpr u32 kRowCount = sizeof(kFactoryRows) / sizeof(kFactoryRows[0]);

const SFactoryRow* FindFactoryRow(u16 id, u32 version) {
  if (version == 0) return nullptr;
  const SFactoryRow* best = nullptr;
  for (const SFactoryRow& r : kFactoryRows) {
    if (r.row.id == id && r.row.fromVersion <= version &&
        (!best || r.row.fromVersion > best->row.fromVersion)) {
      best = &r;
    }
  }
  return best;
}

}  // namespace

const SEglCallRow kEglCallRows[] = {
#define CALL(id, function, layout, from, host, ret, state, params) \
  {id, #function, "CEgl_" #function "_v" #layout, layout, from, host, state},
#include "egl/egl_calls.def"
#undef CALL
};
const u32 kEglCallRowCount = kRowCount;

const SEglCallRow* FindEglCallRow(u16 id, u32 version) {
  const SFactoryRow* r = FindFactoryRow(id, version);
  return r ? &r->row : nullptr;
}

CApiCall* CreateEglCall(CTrace* trace, u16 id) {
  if (!trace) return nullptr;
  const SFactoryRow* r = FindFactoryRow(id, trace->GetVersion());
  return r ? r->create(trace) : nullptr;
}

bool UpdateEglTracker(CApiCall* call, SEglState* tracker) {
  auto* egl = dynamic_cast<CEglCall*>(call);
  return egl ? egl->UpdateState(tracker) : false;
}

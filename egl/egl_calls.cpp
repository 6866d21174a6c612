/*
 * Turns one EGL record of a trace into a call object and gives the family its shared behaviour.
 * CreateEglCall picks a table row by id and trace version, and the row's maker builds the class.
 * The table file is expanded twice here, first into the bodies of those classes, then into the
 * rows that are searched.
 */
#include "egl/egl_calls.h"

#include <EGL/egl.h>

#include "calls/trackers.h"

#include <iterator>

#include "calls/call_info.h"
#include "calls/record_context.h"

CEglCall::CEglCall(CTrace* trace) : CApiCall(trace) {
  familyByte = kFamilyByte;
  // A base constructor runs before the members of its derived class, so the error is consumed
  // ahead of the row's own fields. Reading it later would shift them all.
  m_eglError.Read(*trace);
}

void CEglCall::ListParams(CCallInfo* visitor, int withData) {
  CApiCall::ListParams(visitor, withData);
  visitor->SetApiFamily(kFamilyTag);
  visitor->SetError(&m_eglError);
}

bool CEglCall::UpdateState(SEglState*) { return false; }

bool CEglCall::HasRecordedError() const { return m_eglError.value != EGL_SUCCESS; }

#define QV_CT_TABLE "egl/egl_calls.def"
#define QV_CT_EXPAND(...) QV_CT_ROW_BODIES(CEgl_, __VA_ARGS__)
#include "calls/call_table_expand.inc"

namespace {

constexpr SCallRow kRows[] = {
#define QV_CT_TABLE "egl/egl_calls.def"
#define QV_CT_EXPAND(...) QV_CT_ROW_ENTRY(CEgl_, __VA_ARGS__)
#include "calls/call_table_expand.inc"
};
static_assert(std::size(kRows) == 43, "43 EGL call classes");
static_assert(qv::RowsInOrder(kRows), "egl_calls.def rows run by id, then by rising version");

}  // namespace

const qv::SCallTable& EglCallRows() { return qv::TCallTable<kRows>::kTable; }

CApiCall* CreateEglCall(CTrace* trace, u16 id) {
  // Tested first because the version is read through this pointer.
  if (!trace) return nullptr;
  const SCallRow* row = qv::FindCallRow(EglCallRows(), id, trace->GetVersion());
  return row ? row->make(trace) : nullptr;
}

bool CEglCall::UpdateTracker(const STrackers& trackers) { return UpdateState(trackers.egl); }

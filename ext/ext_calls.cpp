/*
 * Expands the row table twice, first into the classes' member bodies, then into the constant rows
 * from which CreateExtCall picks a class by id and trace version.
 */
#include "ext/ext_calls.h"

#include "calls/record_context.h"
#include "trace/call_families.h"

#define QV_CT_TABLE "ext/ext_calls.def"
#define QV_CT_EXPAND(...) QV_CT_ROW_BODIES(CExt_, __VA_ARGS__)
#include "calls/call_table_expand.inc"

namespace {

// The state column holds the family's words (0, ES1, ES2, BOTH).
constexpr SCallRow kRows[] = {
#define QV_CT_TABLE "ext/ext_calls.def"
#define QV_CT_EXPAND(...) QV_CT_ROW_ENTRY_OF(CExt_, kExtState, __VA_ARGS__)
#include "calls/call_table_expand.inc"
};
static_assert(std::size(kRows) == 84, "84 extension call classes");
static_assert(qv::RowsInOrder(kRows), "ext_calls.def rows run by id, then by rising version");

}  // namespace

const qv::SCallTable& ExtCallRows() { return qv::TCallTable<kRows>::kTable; }

CApiCall* CreateExtCall(CTrace* trace, u16 id) {
  if (id < kExtFirstCallId || id > kExtLastCallId) return nullptr;
  const SCallRow* row = qv::FindCallRow(ExtCallRows(), id, trace->GetVersion());
  // The id range spans 127 numbers but the table has 84 rows, so an id inside it can still find
  // none.
  return row ? row->make(trace) : nullptr;
}

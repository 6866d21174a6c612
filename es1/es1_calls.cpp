/*
 * Builds the ES 1.1 call objects: the .def table is expanded once into class bodies and once into
 * kRows, which CreateEs1Call searches by id and trace version.
 */
#include "es1/es1_calls.h"

#include "calls/record_context.h"
#include "trace/call_families.h"

#define QV_CT_TABLE "es1/es1_calls.def"
#define QV_CT_EXPAND(...) QV_CT_ROW_BODIES(CEs1_, __VA_ARGS__)
#include "calls/call_table_expand.inc"

namespace {

// The state column as SCallRow::state: a VIA row has an update.
#define QV_ES1_STATE_VALUE_0 0
#define QV_ES1_STATE_VALUE_1 1
#define QV_ES1_STATE_VALUE_VIA(helper) 1
constexpr SCallRow kRows[] = {
#define QV_CT_TABLE "es1/es1_calls.def"
#define QV_CT_EXPAND(...) QV_CT_ROW_ENTRY_OF(CEs1_, QV_ES1_STATE_VALUE_, __VA_ARGS__)
#include "calls/call_table_expand.inc"
};
// The ids 3001 to 3145 are 145 numbers, so with 147 rows some id has more than one layout.
static_assert(std::size(kRows) == 147, "147 ES 1.1 call classes");
static_assert(qv::RowsInOrder(kRows), "es1_calls.def rows run by id, then by rising version");

}  // namespace

const qv::SCallTable& Es1CallRows() { return qv::TCallTable<kRows>::kTable; }

CApiCall* CreateEs1Call(CTrace* trace, u16 id) {
  const SCallRow* row = qv::FindCallRow(Es1CallRows(), id, trace->GetVersion());
  return row ? row->make(trace) : nullptr;
}

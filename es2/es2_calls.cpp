/*
 * Expands es2_calls.def twice, into the bodies of the call classes and into the row table the
 * factory searches. CreateEs2Call picks a row by id and trace version, and that row's make builds
 * the call from the trace. For glShaderSource the generated base constructor runs first, so the
 * strings are there to be joined.
 */
#include "es2/es2_calls.h"

#include <algorithm>
#include <string>

#include "calls/record_context.h"
#include "trace/call_families.h"

#define QV_CT_TABLE "es2/es2_calls.def"
#define QV_CT_EXPAND(...) QV_CT_ROW_BODIES(CEs2_, __VA_ARGS__)
#include "calls/call_table_expand.inc"

// ---- glShaderSource -------------------------------------------------------

CEs2_glShaderSource_v1::CEs2_glShaderSource_v1(CTrace* trace)
    : CEs2_glShaderSource_v1_Base(trace), m_callNumber(trace->GetCallNumber()) {
  // Joined up to each string's first zero byte, never past the strings
  // actually read, whatever count says.
  std::string joined;
  if (m_string.elements && m_count.value > 0) {
    // count is above 0 here, so the cast cannot make a huge bound; count 3 with 2 strings read
    // gives n = 2.
    const u64 n = std::min<u64>(u64(m_count.value), m_string.ElementCount());
    for (u64 i = 0; i < n; ++i) joined += m_string.elements[i].CStr();
  }
  m_source.SetCharacters(joined.data(), u32(joined.size()));
  // Counts a closing zero: "abc" gives 4, no text gives 1.
  m_source.length = u32(joined.size()) + 1;
}

void CEs2_glShaderSource_v1::ListParams(CCallInfo* visitor, int withData) {
  CEs2_glShaderSource_v1_Base::ListParams(visitor, withData);
  visitor->AddParameter("source", &m_source, 1);
}

// ---- Rows and factory ------------------------------------------------------

namespace {

constexpr SCallRow kRows[] = {
#define QV_CT_TABLE "es2/es2_calls.def"
#define QV_CT_EXPAND(...) QV_CT_ROW_ENTRY(CEs2_, __VA_ARGS__)
#include "calls/call_table_expand.inc"
};
static_assert(std::size(kRows) == 145, "145 ES 2.0 call classes");
static_assert(qv::RowsInOrder(kRows), "es2_calls.def rows run by id, then by rising version");

}  // namespace

const qv::SCallTable& Es2CallRows() { return qv::TCallTable<kRows>::kTable; }

CApiCall* CreateEs2Call(CTrace* trace, u16 id) {
  const SCallRow* row = qv::FindCallRow(Es2CallRows(), id, trace->GetVersion());
  return row ? row->make(trace) : nullptr;
}

/*
 * Expands the ES 3.0 call table twice, into the call classes' bodies and into the rows the factory
 * searches by id and trace version. Only glDrawRangeElements gets a hand-written constructor,
 * which continues from where its base stopped reading, so the order of reads must follow the
 * record.
 */
#include "es3/es3_calls.h"

#include <cstdio>

#include "base/io_manager.h"
#include "calls/record_context.h"
#include "trace/call_families.h"

#define QV_CT_TABLE "es3/es3_calls.def"
#define QV_CT_EXPAND(...) QV_CT_ROW_BODIES(CEs3_, __VA_ARGS__)
#include "calls/call_table_expand.inc"

// ---- glDrawRangeElements ----------------------------------------------------

u64 Es3RangeTrailerBytes(CTrace& trace) {
  return 2 * u64(qv::RecordedWidth(trace, TGLenum::kEsType)) + 2 * u64(qv::RecordedWidth(trace, TGLuint::kEsType)) +
         u64(qv::RecordedWidth(trace, TGLsizei::kEsType));
}

CEs3_glDrawRangeElements_v1::CEs3_glDrawRangeElements_v1(CTrace* trace)
    : CEs3_glDrawRangeElements_v1_Base(trace) {
  const u64 trailer = Es3RangeTrailerBytes(*trace);
  // Holding back the trailer keeps its bytes from being read as another vertex block.
  m_vertexData.ReadKeeping(*trace, trailer);
  const u64 left = trace->BytesLeft();
  if (left < trailer) return;
  // A block that did not fit leaves its bytes before the trailer.
  IOManager* file = trace->GetFile();
  // With 50 bytes left and a 20-byte trailer, this skips 30 to reach the closing mode.
  if (left > trailer) file->Seek(file->Tell() + i64(left - trailer), SEEK_SET);
  m_mode.Read(*trace);
  m_start.Read(*trace);
  m_end.Read(*trace);
  m_count.Read(*trace);
  m_type.Read(*trace);
}

// ---- Rows and factory ------------------------------------------------------

namespace {

constexpr SCallRow kRows[] = {
#define QV_CT_TABLE "es3/es3_calls.def"
#define QV_CT_EXPAND(...) QV_CT_ROW_ENTRY(CEs3_, __VA_ARGS__)
#include "calls/call_table_expand.inc"
};
// Ids 5143 to 5246 inclusive make 104.
static_assert(std::size(kRows) == 104, "104 ES 3.0 call classes");
static_assert(qv::RowsInOrder(kRows), "es3_calls.def rows run by id");

}  // namespace

const qv::SCallTable& Es3CallRows() { return qv::TCallTable<kRows>::kTable; }

CApiCall* CreateEs3Call(CTrace* trace, u16 id) {
  // No matching row gives null, which callers must handle.
  const SCallRow* row = qv::FindCallRow(Es3CallRows(), id, trace->GetVersion());
  return row ? row->make(trace) : nullptr;
}

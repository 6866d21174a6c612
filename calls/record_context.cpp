/*
 * Works out Es type byte widths once, then keeps each record's bounds for the readers.
 */
#include "calls/record_context.h"

CTrace::CTrace(IOManager* file, u32 version, u8 recordedWithData, const i8* table, u8 count)
    : m_version(version), m_file(file), m_recordedWithData(recordedWithData), m_table(table), m_typeCount(count) {
  for (u32 i = 0; table != nullptr && i < count; ++i) {
    const i32 w = table[i];
    // The sign is dropped: -8 gives 8, and -128 gives 128, which u8 holds.
    m_bytes[i] = static_cast<u8>(w == 0 ? 4 : w < 0 ? -w : w);
  }
}

CTrace::~CTrace() = default;

void CTrace::SetRecord(i64 payloadStart, u32 size) {
  m_recordSize = size;
  // BytesLeft and TakeField stop at this offset.
  m_recordEnd = payloadStart + static_cast<i64>(size);
}

/*
 * Fixes where one record's payload ends, so that code building a call can tell how many bytes
 * remain.
 */
#include "trace/record_context.h"

CTrace::CTrace(IOManager* file, u32 version, u8 recordedWithData, const i8* table, u8 count)
    : m_version(version), m_file(file), m_recordedWithData(recordedWithData), m_table(table), m_typeCount(count) {}

CTrace::~CTrace() = default;

void CTrace::SetRecord(i64 payloadStart, u32 size) {
  m_recordSize = size;
  m_recordEnd = payloadStart + static_cast<i64>(size);
}

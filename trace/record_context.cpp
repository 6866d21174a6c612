#include "trace/record_context.h"

CTrace::CTrace(IOManager* file, u32 version, u8 recordedWithData, const i8* table, u8 count)
    : m_version(version), m_file(file), m_recordedWithData(recordedWithData), m_table(table), m_typeCount(count) {}

CTrace::~CTrace() = default;

i32 CTrace::GetEsTypeSize(i32 index) const {
  if (index < 0 || index >= static_cast<i32>(m_typeCount) || m_table == nullptr) throw kUndefinedEsType;
  return static_cast<i32>(m_table[index]);
}

u64 CTrace::BytesLeft() const {
  if (m_file == nullptr) return 0;
  const i64 at = m_file->Tell();
  return at >= m_recordEnd ? 0 : static_cast<u64>(m_recordEnd - at);
}

void CTrace::SetRecord(i64 payloadStart, u32 size) {
  m_recordSize = size;
  m_recordEnd = payloadStart + static_cast<i64>(size);
}

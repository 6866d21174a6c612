#pragma once
// The record context: what a call factory and a call constructor need to read
// one record (header facts, the type-size table, the file positioned in the
// record's payload, and where that payload ends).
#include <bit>

#include "base/io_manager.h"
#include "base/types.h"

// Thrown (as a C string) for an Es type index the recorded table lacks.
inline constexpr const char* kUndefinedEsType = "Undefined Es Type in record library";

class CTrace {
 public:
  CTrace(IOManager* file, u32 version, u8 recordedWithData, const i8* table, u8 count);
  virtual ~CTrace();

  u32 GetVersion() const { return m_version; }
  IOManager* GetFile() const { return m_file; }
  u8 IsRecordedWithData() const { return m_recordedWithData; }
  // Recorded width of Es type index, sign-extended; throws kUndefinedEsType
  // for an index outside the table.
  i32 GetEsTypeSize(i32 index) const {
    if (index < 0 || index >= static_cast<i32>(m_typeCount) || m_table == nullptr) throw kUndefinedEsType;
    return static_cast<i32>(m_table[index]);
  }
  u8 GetEsTypeCount() const { return m_typeCount; }
  // Bytes one value of Es type index takes in a record (a width of 0 means
  // 4); throws kUndefinedEsType as GetEsTypeSize does. Every scalar read
  // asks, so the answers are worked out once.
  u32 GetEsTypeBytes(i32 index) const {
    if (index < 0 || index >= static_cast<i32>(m_typeCount) || m_table == nullptr) throw kUndefinedEsType;
    return m_bytes[index];
  }

  // Payload size of the record being read: the limit of any size, length or
  // count read from it.
  u32 GetRecordSize() const { return m_recordSize; }
  // Absolute file offset just after the record's payload.
  i64 GetRecordEnd() const { return m_recordEnd; }
  // Payload bytes left to read from the file's current position; never
  // negative.
  u64 BytesLeft() const {
    if (m_file == nullptr) return 0;
    const i64 at = m_file->Tell();
    return at >= m_recordEnd ? 0 : static_cast<u64>(m_recordEnd - at);
  }
  // Set by the reader before a record is handed to a factory; the file must
  // stand at the first byte of the payload.
  void SetRecord(i64 payloadStart, u32 size);
  // The common case of a field read: n bytes of the record (n at most 8)
  // that the file window holds, as a little-endian number. False changes
  // nothing; the caller then reads the field the long way.
  bool TakeField(u64& value, u32 n) { return m_file != nullptr && m_file->ReadNumberBefore(value, n, m_recordEnd); }
  // The same for a scalar of Es type index at its recorded width (8 bytes at
  // most, the type in the table); false leaves the rest to the value
  // readers, with their errors.
  bool TakeScalar(i32 index, u64& value) {
    return index >= 0 && index < static_cast<i32>(m_typeCount) && m_bytes[index] <= 8 &&
           TakeField(value, m_bytes[index]);
  }
  // The same for a float, whose type must be recorded exactly 4 wide.
  bool TakeFloat(i32 index, float& value) {
    u64 bits;
    if (index < 0 || index >= static_cast<i32>(m_typeCount) || m_table == nullptr || m_table[index] != 4 ||
        !TakeField(bits, 4))
      return false;
    value = std::bit_cast<float>(static_cast<u32>(bits));
    return true;
  }

  // 1-based number, in the loaded trace, of the call being built.
  u32 GetCallNumber() const { return m_callNumber; }
  void SetCallNumber(u32 number) { m_callNumber = number; }

 private:
  u32 m_version;
  IOManager* m_file;
  u8 m_recordedWithData;
  const i8* m_table;
  u8 m_typeCount;
  u8 m_bytes[256] = {};  // GetEsTypeBytes, by index
  u32 m_recordSize = 0;
  i64 m_recordEnd = 0;
  u32 m_callNumber = 0;
};

#pragma once
// Writes trace files byte by byte from the file format, independently of the
// reader, so a misreading of the format shows up as a failing test. Call
// payloads come from the record builders (record_writer, <family>_records);
// this writer only frames them. Tests corrupt or cut the bytes it returns.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/call_id.h"

namespace qv::test {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint32_t kNativeByteOrderMark = 0xFFFE0100u;
inline constexpr std::uint32_t kOppositeByteOrderMark = 0x0001FEFFu;
inline constexpr std::uint32_t kCurrentVersion = 14;
inline constexpr std::uint64_t kNoRenderState = ~0ull;

// Type-size table of a recording on the original 32-bit device: every handle
// and pointer 4 bytes, signed types negative, floats exactly 4. pointerWidth 8
// gives the table of a 64-bit recording (pointers, EGL handles, intptr types).
std::vector<std::int8_t> DefaultTypeSizes(int pointerWidth = 4);

struct TraceOverride {
  std::uint32_t call = 0;
  Bytes bytes;
};

struct TraceHeader {
  std::string magic = "Quorvane";  // exactly 8 bytes are written (padded or cut)
  std::uint32_t byteOrderMark = kNativeByteOrderMark;
  std::uint32_t version = kCurrentVersion;
  std::uint8_t recordedWithData = 1;
  std::uint8_t headerByte = 0;     // written for version 11 and later
  std::uint32_t headerWord = 2;
  std::vector<std::int8_t> typeSizes = DefaultTypeSizes();
  std::vector<std::uint32_t> disabledCalls;  // version 13 and later
  std::vector<TraceOverride> overrides;      // version 13 and later
  // Hostile counts: written in place of the real ones when set.
  std::optional<std::uint8_t> typeCountField;
  std::optional<std::int32_t> disabledCountField;
  std::optional<std::int32_t> overrideCountField;
  // Size field of every override entry, in place of the real size.
  std::optional<std::uint32_t> overrideSizeField;
};

struct TraceFooter {
  std::int8_t check1 = 19;
  std::int8_t check2 = 16;
  // Offset written in the footer; by default the start of the render-state
  // records, or 0 when there are none.
  std::optional<std::uint64_t> renderStateOffset;
};

class TraceWriter {
 public:
  explicit TraceWriter(TraceHeader header = {});

  // Call-stream records: a call by its id's name; a number for the records
  // that are no call (thread, marker) and for ids no family knows.
  TraceWriter& Record(FamilyCallId auto id, const Bytes& payload = {}) { return Record(IdNumber(id), payload); }
  TraceWriter& Record(std::uint16_t id, const Bytes& payload = {});
  // A record whose size field says size, whatever the payload holds.
  TraceWriter& RawRecord(std::uint32_t size, FamilyCallId auto id, const Bytes& payload) {
    return RawRecord(size, IdNumber(id), payload);
  }
  TraceWriter& RawRecord(std::uint32_t size, std::uint16_t id, const Bytes& payload);
  TraceWriter& Thread(std::uint64_t threadId);
  TraceWriter& Marker(std::uint16_t id = 2);
  // Raw bytes appended to the call stream (no framing).
  TraceWriter& Raw(const Bytes& bytes);

  // Render-state records (written after the call stream, read first).
  TraceWriter& RenderStateRecord(FamilyCallId auto id, const Bytes& payload = {}) {
    return RenderStateRecord(IdNumber(id), payload);
  }
  TraceWriter& RenderStateRecord(std::uint16_t id, const Bytes& payload = {});

  // The footer is written for version 12 and later unless disabled.
  TraceWriter& Footer(TraceFooter footer);
  TraceWriter& NoFooter();

  TraceHeader& Header() { return m_header; }

  // The whole file.
  Bytes Build() const;
  // Byte offsets in the built file.
  std::size_t HeaderSize() const;
  std::size_t CallStreamEnd() const { return HeaderSize() + m_calls.size(); }
  // Start of each call-stream record, in order.
  std::vector<std::size_t> RecordOffsets() const;

  bool WriteFile(const std::string& path) const { return WriteBytes(path, Build()); }

  static bool WriteBytes(const std::string& path, const Bytes& bytes);
  static void PutU16(Bytes& out, std::uint16_t v);
  static void PutU32(Bytes& out, std::uint32_t v);
  static void PutU64(Bytes& out, std::uint64_t v);
  // Hooks for damaged files.
  static Bytes Truncated(const Bytes& bytes, std::size_t length);
  static void Poke32(Bytes& bytes, std::size_t offset, std::uint32_t v);

 private:
  Bytes BuildHeader() const;
  static void Frame(Bytes& out, std::uint32_t size, std::uint16_t id, const Bytes& payload);

  TraceHeader m_header;
  Bytes m_calls;
  Bytes m_renderState;
  std::vector<std::size_t> m_recordStarts;  // relative to the call stream
  std::optional<TraceFooter> m_footer = TraceFooter{};
};

// Path of a fresh file in the test's temporary directory.
std::string TempTracePath(const std::string& name);

}  // namespace qv::test

#include "state/recorded_bytes.h"

#include <algorithm>
#include <optional>

namespace qv::state {

const u8* ZeroBlock() {
  static const u8 zeros[kZeroBlockBytes] = {};
  return zeros;
}

void CBufferBytes::SetBase(const u8* bytes, u64 held) {
  m_base = held ? bytes : nullptr;
  m_baseHeld = m_base ? held : 0;
  m_written.Clear();
}

void CBufferBytes::Write(u64 offset, u64 size, const u8* bytes, u64 held) {
  const u64 given = bytes ? std::min(size, held) : 0;
  if (given) WriteRange(offset, {given, bytes});
  if (given < size) WriteRange(offset + given, {size - given, nullptr});
}

void CBufferBytes::WriteRange(u64 offset, const SWrittenRange& range) {
  const u64 end = offset + range.size;
  // What lies past the new range of a range it cuts through.
  std::optional<SWrittenRange> tail;
  auto tailOf = [&](u64 start, const SWrittenRange& cut) {
    const u64 skip = end - start;
    tail = SWrittenRange{cut.size - skip, cut.bytes ? cut.bytes + skip : nullptr};
  };
  qv::TSharedMap<u64, SWrittenRange> from = m_written.SplitOff(offset);
  if (const auto [start, before] = m_written.Last(); start && *start + before->size > offset) {
    if (*start + before->size > end) tailOf(*start, *before);
    const u64 kept = offset - *start;
    m_written.EditLast()->size = kept;
  }
  qv::TSharedMap<u64, SWrittenRange> after = from.SplitOff(end);
  if (const auto [start, covered] = from.Last(); start && *start + covered->size > end) tailOf(*start, *covered);
  if (tail) after.Insert(end, *tail);
  m_written.Insert(offset, range);
  m_written.Join(std::move(after));
}

}  // namespace qv::state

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

namespace {

bool Covers(const SSubImage& a, const SSubImage& b) {
  auto within = [](i64 outerStart, i64 outerSize, i64 start, i64 size) {
    return outerStart <= start && start + size <= outerStart + outerSize;
  };
  return within(a.xoffset, a.width, b.xoffset, b.width) && within(a.yoffset, a.height, b.yoffset, b.height) &&
         within(a.zoffset, a.depth, b.zoffset, b.depth);
}

}  // namespace

CSubImages& CSubImages::operator=(const CSubImages& other) {
  if (this != &other) {
    std::shared_ptr<const SNode> kept = other.m_newest;
    Release();
    m_newest = std::move(kept);
    m_count = other.m_count;
  }
  return *this;
}

void CSubImages::Release() {
  while (m_newest && m_newest.use_count() == 1) {
    std::shared_ptr<const SNode> older = m_newest->older;
    m_newest = std::move(older);
  }
  m_newest.reset();
  m_count = 0;
}

void CSubImages::Add(const SSubImage& sub, i32 width, i32 height, i32 depth, GLenum format, GLenum type) {
  // Only a write in the level's own layout is sure to replace what it
  // covers; another the library may refuse, leaving the older ones seen.
  const bool plain = sub.format == format && sub.type == type;
  auto covered = [&](const SSubImage& older) {
    return plain && older.format == format && older.type == type && Covers(sub, older);
  };
  SSubImage whole;
  whole.width = width, whole.height = height, whole.depth = depth > 0 ? depth : 1;
  if (plain && Covers(sub, whole)) {
    Release();
    m_newest = std::make_shared<const SNode>(SNode{sub, nullptr});
    m_count = 1;
    return;
  }
  constexpr size_t kLookBack = 8;
  const SNode* latest[kLookBack];
  size_t n = 0, deepest = kLookBack;
  for (const SNode* p = m_newest.get(); p && n < kLookBack; p = p->older.get()) {
    if (covered(p->sub)) deepest = n;
    latest[n++] = p;
  }
  std::shared_ptr<const SNode> rest = deepest < kLookBack ? latest[deepest]->older : m_newest;
  size_t count = m_count;
  if (deepest < kLookBack) {
    --count;
    for (size_t i = deepest; i-- > 0;) {
      if (covered(latest[i]->sub)) {
        --count;
      } else {
        rest = std::make_shared<const SNode>(SNode{latest[i]->sub, std::move(rest)});
      }
    }
  }
  std::shared_ptr<const SNode> newest = std::make_shared<const SNode>(SNode{sub, std::move(rest)});
  Release();
  m_newest = std::move(newest);
  m_count = count + 1;
}

}  // namespace qv::state

#pragma once
// The contents the trackers keep of buffers and texture levels: only what
// was recorded. A buffer holds the block of the call that gave it its data
// and the ranges later calls wrote over it; a level holds its image's block
// and the sub-images written into it. Every byte stays in the block of the
// call that carried it (the call lives as long as the loaded trace): nothing
// is copied, no block is made for a size the trace did not back with bytes,
// and copies of a record share all of it, so a frame that writes part of a
// buffer costs a few nodes, not the buffer.
#include <GLES3/gl3.h>

#include <algorithm>
#include <memory>

#include "base/shared_map.h"
#include "base/types.h"

namespace qv::state {

// A range written over a buffer's base: `size` bytes of a recorded block,
// or zeros (bytes null) where the replay padded a short block.
struct SWrittenRange {
  u64 size = 0;
  const u8* bytes = nullptr;
};

class CBufferBytes {
 public:
  // The block of the call that specified the contents (null: none) and the
  // bytes it holds.
  const u8* Base() const { return m_base; }
  u64 BaseHeld() const { return m_baseHeld; }
  bool Empty() const { return !m_base && m_written.Empty(); }
  // New contents: the block alone.
  void SetBase(const u8* bytes, u64 held);
  // size bytes at offset, the first `held` of them from bytes and zeros
  // after them (the replay pads a short block); they replace whatever
  // earlier writes left there.
  void Write(u64 offset, u64 size, const u8* bytes, u64 held);
  // The same contents of the same calls: a copy unchanged since.
  bool SameAs(const CBufferBytes& other) const {
    return m_base == other.m_base && m_baseHeld == other.m_baseHeld && m_written.SameAs(other.m_written);
  }
  // f(offset, range) for each written range, in offset order; the ranges
  // never overlap.
  template <class F>
  void ForEachWrite(F&& f) const {
    m_written.ForEach(f);
  }

 private:
  void WriteRange(u64 offset, const SWrittenRange& range);

  const u8* m_base = nullptr;
  u64 m_baseHeld = 0;
  qv::TSharedMap<u64, SWrittenRange> m_written;  // by offset
};

// Zeros for the ranges a short block was padded with, a block of them at a
// time.
inline constexpr u64 kZeroBlockBytes = u64{64} << 10;
const u8* ZeroBlock();

// f(offset, size, bytes) for each written range in offset order, with bytes
// the library may read size of: a range of zeros comes in pieces of
// ZeroBlock.
template <class F>
void ForEachWrittenBlock(const CBufferBytes& contents, F&& f) {
  contents.ForEachWrite([&](u64 offset, const SWrittenRange& range) {
    if (range.bytes) {
      f(offset, range.size, range.bytes);
      return;
    }
    for (u64 done = 0; done < range.size; done += kZeroBlockBytes)
      f(offset + done, std::min(kZeroBlockBytes, range.size - done), ZeroBlock());
  });
}

// A recorded sub-image (depth 1 and zoffset 0 for the 2D calls).
struct SSubImage {
  i32 xoffset = 0, yoffset = 0, zoffset = 0;
  i32 width = 0, height = 0, depth = 1;
  GLenum format = 0, type = 0;
  i32 alignment = 0;  // rows of the recorded pixels
  const u8* pixels = nullptr;
  u64 held = 0;  // bytes recorded
};

// The sub-images written into a level since its image, walked oldest first.
// One that covers others in the level's own format makes them moot: those
// among the latest few go, and all go when it covers the whole level, so a
// level streamed by sub-images keeps one.
class CSubImages {
 public:
  CSubImages() = default;
  CSubImages(const CSubImages&) = default;
  CSubImages& operator=(const CSubImages& other);
  ~CSubImages() { Release(); }

  // Adds sub, written into a level of this size, format and type.
  void Add(const SSubImage& sub, i32 width, i32 height, i32 depth, GLenum format, GLenum type);
  bool Empty() const { return !m_newest; }
  size_t Count() const { return m_count; }
  // The same sub-images of the same calls: a copy unchanged since.
  bool SameAs(const CSubImages& other) const { return m_newest == other.m_newest; }
  template <class F>
  void ForEach(F&& f) const;

 private:
  struct SNode {
    SSubImage sub;
    std::shared_ptr<const SNode> older;
  };
  // Lets go of the list node by node: a long one must not be freed by a
  // recursion as deep as the list.
  void Release();

  std::shared_ptr<const SNode> m_newest;
  size_t m_count = 0;
};

template <class F>
void CSubImages::ForEach(F&& f) const {
  std::unique_ptr<const SNode*[]> order(new const SNode*[m_count]);
  size_t n = 0;
  for (const SNode* p = m_newest.get(); p && n < m_count; p = p->older.get()) order[n++] = p;
  while (n > 0) f(order[--n]->sub);
}

}  // namespace qv::state

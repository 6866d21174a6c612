/*
 * Checks the two containers that hold recorded writes by pointing at the blocks they came from:
 * buffer contents and the sub-images of a texture level. Written and Offsets flatten a container
 * into a plain vector, which the tests compare with a table of expected values or with a simple
 * model updated alongside. The tests own the blocks and keep them until the last read. Copies are
 * taken between writes, and each must go on giving what it held at that moment.
 */
#include "state/recorded_bytes.h"

#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

using qv::state::CBufferBytes;
using qv::state::CSubImages;
using qv::state::SSubImage;
using qv::state::SWrittenRange;

// The bytes 0..size as the ranges give them, -1 where none wrote; the
// ranges must not overlap and come in offset order.
std::vector<int> Written(const CBufferBytes& contents, u64 size) {
  // -1 marks a byte no write reached, which keeps it apart from a written zero.
  std::vector<int> bytes(size, -1);
  u64 end = 0;
  contents.ForEachWrite([&](u64 offset, const SWrittenRange& range) {
    EXPECT_GE(offset, end) << "ranges in order, none overlapping";
    EXPECT_GT(range.size, 0u);
    end = offset + range.size;
    // A range without bytes stands for zeros: that is the part of a write beyond what its block
    // held.
    for (u64 i = 0; i < range.size; ++i) bytes[offset + i] = range.bytes ? range.bytes[i] : 0;
  });
  return bytes;
}

TEST(BufferBytes, WritesReplaceWhatTheyCoverAndLeaveTheRestToEarlierOnes) {
  struct SWrite {
    u64 offset, size, held;
  };
  struct SCase {
    const char* what;
    std::vector<SWrite> writes;
    std::vector<int> expected;  // by write number (1-based), 0 for padding, -1 for none
  };
  // In the fourth case the last write covers 2 to 5, so the first keeps 0 and 1 and the second
  // keeps 6 and 7. In the short one, a size of 4 with one byte held gives that byte at 2 and zeros
  // at 3 to 5.
  const SCase cases[] = {
      {"apart", {{0, 2, 2}, {5, 2, 2}}, {1, 1, -1, -1, -1, 2, 2, -1}},
      {"the same range again", {{2, 3, 3}, {2, 3, 3}}, {-1, -1, 2, 2, 2, -1, -1, -1}},
      {"inside an earlier one", {{1, 6, 6}, {3, 2, 2}}, {-1, 1, 1, 2, 2, 1, 1, -1}},
      {"over the end of one and the start of another", {{0, 3, 3}, {5, 3, 3}, {2, 4, 4}}, {1, 1, 3, 3, 3, 3, 2, 2}},
      {"over several", {{1, 1, 1}, {3, 1, 1}, {5, 1, 1}, {0, 8, 8}}, {4, 4, 4, 4, 4, 4, 4, 4}},
      {"a short block: zeros after its bytes", {{0, 8, 8}, {2, 4, 1}}, {1, 1, 2, 0, 0, 0, 1, 1}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<u8>> blocks;
    // Block w is filled with w + 1, so a value read back names the write it came from.
    for (size_t w = 0; w < c.writes.size(); ++w) blocks.emplace_back(c.writes[w].held, u8(w + 1));
    CBufferBytes contents;
    for (size_t w = 0; w < c.writes.size(); ++w)
      contents.Write(c.writes[w].offset, c.writes[w].size, blocks[w].data(), c.writes[w].held);
    EXPECT_EQ(Written(contents, 8), c.expected);
  }
}

// Random writes, a copy kept now and then: each copy keeps the bytes it had,
// and every byte of the latest is the last write's over it.
TEST(BufferBytes, CopiesKeepTheirBytesAndAllMatchAPlainBuffer) {
  // The fixed seed gives the same writes on each run, so a failure can be repeated.
  std::mt19937 random(11);
  constexpr u64 kSize = 512;
  std::vector<std::vector<u8>> blocks;
  blocks.reserve(600);
  CBufferBytes contents;
  std::vector<int> plain(kSize, -1);
  std::vector<std::pair<CBufferBytes, std::vector<int>>> copies;
  for (int w = 0; w < 600; ++w) {
    // The size is capped by the room left, so no write passes the end: at offset 511 it can only
    // be 1.
    const u64 offset = random() % kSize, size = 1 + random() % std::min<u64>(64, kSize - offset);
    // About a quarter of the writes hold fewer bytes than their size, down to none.
    const u64 held = random() % 4 == 0 ? random() % (size + 1) : size;
    blocks.emplace_back(held, u8(w));
    contents.Write(offset, size, blocks.back().data(), held);
    for (u64 i = 0; i < size; ++i) plain[offset + i] = i < held ? u8(w) : 0;
    if (w % 50 == 0) copies.emplace_back(contents, plain);
  }
  EXPECT_EQ(Written(contents, kSize), plain);
  for (const auto& [copy, held] : copies) EXPECT_EQ(Written(copy, kSize), held);
  CBufferBytes same = contents;
  EXPECT_TRUE(same.SameAs(contents));
  same.SetBase(blocks[0].data(), blocks[0].size());
  EXPECT_FALSE(same.SameAs(contents));
  // Written walks the written ranges and not the base, so with those dropped each byte reads -1.
  EXPECT_EQ(Written(same, kSize), std::vector<int>(kSize, -1)) << "new contents drop the written ranges";
}

SSubImage Sub(i32 x, i32 y, i32 width, i32 height, GLenum type = GL_UNSIGNED_BYTE) {
  SSubImage sub;
  sub.xoffset = x, sub.yoffset = y, sub.width = width, sub.height = height;
  sub.format = GL_RGBA, sub.type = type;
  return sub;
}

// The x offsets of the sub-images, oldest first.
std::vector<i32> Offsets(const CSubImages& subs) {
  std::vector<i32> offsets;
  subs.ForEach([&](const SSubImage& sub) { offsets.push_back(sub.xoffset); });
  EXPECT_EQ(offsets.size(), subs.Count());
  return offsets;
}

TEST(SubImages, OneInTheLevelsLayoutReplacesTheLatestItCoversAndOneOverTheWholeLevelAll) {
  struct SCase {
    const char* what;
    std::vector<SSubImage> added;
    std::vector<i32> kept;  // x offsets, oldest first
  };
  // A 3 x 3 sub-image at (0, 0) covers the pixel at (1, 1) but not the one starting at x = 4,
  // which leaves 4 and then 0. When either of the two is in a type other than the level's, both
  // stay.
  const SCase cases[] = {
      {"apart", {Sub(0, 0, 2, 2), Sub(4, 0, 2, 2), Sub(8, 0, 2, 2)}, {0, 4, 8}},
      {"over an earlier one", {Sub(1, 1, 1, 1), Sub(4, 0, 2, 2), Sub(0, 0, 3, 3)}, {4, 0}},
      {"over an earlier one in another type", {Sub(1, 1, 1, 1), Sub(0, 0, 3, 3, GL_UNSIGNED_SHORT_4_4_4_4)}, {1, 0}},
      {"in another type over an earlier one", {Sub(1, 1, 1, 1, GL_UNSIGNED_SHORT_4_4_4_4), Sub(0, 0, 3, 3)}, {1, 0}},
      {"over the whole level", {Sub(1, 1, 1, 1), Sub(4, 0, 2, 2), Sub(0, 0, 16, 16)}, {0}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    CSubImages subs;
    for (const SSubImage& sub : c.added) subs.Add(sub, 16, 16, 1, GL_RGBA, GL_UNSIGNED_BYTE);
    EXPECT_EQ(Offsets(subs), c.kept);
  }
  // Beyond the latest few, a covered one stays; a copy keeps what it held.
  CSubImages subs;
  subs.Add(Sub(1, 1, 1, 1), 16, 16, 1, GL_RGBA, GL_UNSIGNED_BYTE);
  // Ten more at y = 8, outside the 4 x 4 area added later, push the first one too far back to be
  // looked at. That makes 11, and 12 with the last.
  for (i32 x = 2; x < 12; ++x) subs.Add(Sub(x, 8, 1, 1), 16, 16, 1, GL_RGBA, GL_UNSIGNED_BYTE);
  const CSubImages before = subs;
  subs.Add(Sub(0, 0, 4, 4), 16, 16, 1, GL_RGBA, GL_UNSIGNED_BYTE);
  EXPECT_EQ(Offsets(subs).front(), 1);
  EXPECT_EQ(subs.Count(), 12u);
  EXPECT_EQ(before.Count(), 11u);
  EXPECT_FALSE(before.SameAs(subs));
}

TEST(SubImages, ALongListGoesWithoutARecursionAsDeepAsItIs) {
  auto subs = std::make_unique<CSubImages>();
  // The type differs from the level's, so none replaces another and the list really reaches its
  // full length.
  for (i32 i = 0; i < 200000; ++i) subs->Add(Sub(i % 2, 0, 1, 1), 16, 16, 1, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
  EXPECT_EQ(subs->Count(), 200000u);
  // Freeing the list by one nested call per entry would need 200000 stack frames here.
  subs.reset();
}

}  // namespace

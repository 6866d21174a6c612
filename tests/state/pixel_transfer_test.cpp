// Pixel conversions of the trackers' texture updates (their sizes:
// tests/es2/client_memory_test.cpp).
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstring>
#include <vector>

#include "state/pixel_transfer.h"

namespace {

// Copies the bytes because a u8 pointer need not be aligned for u16. The value is read in the
// machine's own byte order.
u16 Word(const u8* p) {
  u16 v = 0;
  std::memcpy(&v, p, 2);
  return v;
}

TEST(PixelTransfer, Conversions) {
  u8 out[4] = {};
  u16 in = 0xFFFF;
  ASSERT_TRUE(ConvertPixel(GL_UNSIGNED_SHORT_5_6_5, GL_RGB, reinterpret_cast<u8*>(&in), GL_UNSIGNED_BYTE, GL_RGBA, out));
  // A full 5-bit or 6-bit channel widens to 255, not 248 or 252, and the alpha missing from the
  // source becomes opaque.
  EXPECT_EQ(std::vector<u8>(out, out + 4), (std::vector<u8>{255, 255, 255, 255}));
  in = 0xF800;
  ASSERT_TRUE(ConvertPixel(GL_UNSIGNED_SHORT_5_6_5, GL_RGB, reinterpret_cast<u8*>(&in), GL_UNSIGNED_BYTE, GL_RGBA, out));
  EXPECT_EQ(std::vector<u8>(out, out + 4), (std::vector<u8>{255, 0, 0, 255}));

  const u8 orange[4] = {255, 128, 0, 0};
  const u8 orangeOpaque[4] = {255, 128, 0, 1};
  ASSERT_TRUE(ConvertPixel(GL_UNSIGNED_BYTE, GL_RGBA, orange, GL_UNSIGNED_SHORT_5_5_5_1, GL_RGBA, out));
  // 255 narrows to 31 and 128 to 16, so the word is 31 << 11 | 16 << 6 = 0xFC00.
  EXPECT_EQ(Word(out), 0xFC00);
  ASSERT_TRUE(ConvertPixel(GL_UNSIGNED_BYTE, GL_RGBA, orangeOpaque, GL_UNSIGNED_SHORT_5_5_5_1, GL_RGBA, out));
  // An alpha of 1 already sets the single alpha bit; taking the top bit of the byte would give 0.
  EXPECT_EQ(Word(out), 0xFC01);
  const u8 alpha = 0x9A;
  ASSERT_TRUE(ConvertPixel(GL_UNSIGNED_BYTE, GL_ALPHA, &alpha, GL_UNSIGNED_SHORT_4_4_4_4, GL_RGBA, out));
  // An alpha source has no colour, so red, green and blue become 0, and 0x9A narrows to 9 in the
  // low four bits.
  EXPECT_EQ(Word(out), 0x0009);

  // Same type, a byte-to-byte layout change, a pair outside the list.
  std::memset(out, 0xEE, sizeof out);
  EXPECT_FALSE(ConvertPixel(GL_UNSIGNED_SHORT_5_6_5, GL_RGB, out, GL_UNSIGNED_SHORT_5_6_5, GL_RGB, out));
  EXPECT_FALSE(ConvertPixel(GL_UNSIGNED_BYTE, GL_RGB, orange, GL_UNSIGNED_BYTE, GL_RGBA, out));
  EXPECT_FALSE(ConvertPixel(GL_UNSIGNED_SHORT_5_6_5, GL_RGBA, orange, GL_UNSIGNED_BYTE, GL_RGBA, out));
  EXPECT_EQ(out[0], 0xEE);
}

TEST(PixelTransfer, RectsStayInsideTheirBlocks) {
  // 3 x 2 RGB bytes, rows of 12 with alignment 4, to 5_6_5 rows of 8.
  std::vector<u8> source(24, 0);
  // Row 1 starts at byte 12 and pixel 1 lies 3 bytes further.
  source[12 + 3] = 255;  // pixel (1, 1) red
  std::vector<u8> destination(16, 0xAA);
  ASSERT_TRUE(ConvertPixelRect(3, 2, 0, GL_UNSIGNED_BYTE, GL_RGB, 4, source.data(), source.size(),
                               GL_UNSIGNED_SHORT_5_6_5, GL_RGB, 4, destination.data(), destination.size()));
  // A destination row holds 6 bytes padded to 8, so pixel (1, 1) is at 8 + 2.
  EXPECT_EQ(Word(&destination[8 + 2]), 0xF800);
  EXPECT_EQ(Word(&destination[0]), 0x0000);
  EXPECT_EQ(destination[6], 0xAA);  // row padding untouched

  // A source block one byte short, or a destination too small: refused
  // before a byte is read or written.
  std::vector<u8> untouched(16, 0xAA);
  // The pixels end at byte 21, but the padding of the last row counts too, so 23 bytes are refused
  // where 24 are required.
  EXPECT_FALSE(ConvertPixelRect(3, 2, 0, GL_UNSIGNED_BYTE, GL_RGB, 4, source.data(), source.size() - 1,
                                GL_UNSIGNED_SHORT_5_6_5, GL_RGB, 4, untouched.data(), untouched.size()));
  // Likewise 15 bytes would hold the pixels, which end at 14, but two full rows need 16.
  EXPECT_FALSE(ConvertPixelRect(3, 2, 0, GL_UNSIGNED_BYTE, GL_RGB, 4, source.data(), source.size(),
                                GL_UNSIGNED_SHORT_5_6_5, GL_RGB, 4, untouched.data(), 15));
  EXPECT_EQ(untouched, std::vector<u8>(16, 0xAA));
  // Zero width needs no bytes, so null blocks of size 0 are accepted and the call succeeds.
  EXPECT_TRUE(ConvertPixelRect(0, 2, 0, GL_UNSIGNED_BYTE, GL_RGB, 4, nullptr, 0, GL_UNSIGNED_SHORT_5_6_5, GL_RGB, 4,
                               nullptr, 0));
}

}  // namespace

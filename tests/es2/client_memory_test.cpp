// The client-memory sizes against hand-computed values, and the live state
// and limits read through a stand-in glGetIntegerv.
#include <gtest/gtest.h>

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <GLES3/gl32.h>
#include <GLES2/gl2ext.h>

#include <cstdint>
#include <map>
#include <vector>

#include "es2/client_memory.h"

namespace {

using namespace qv::client;

// The parameters follow the field order of SPixelUnpack, and those left out are 0. Unpack(4, 0, 1,
// 2) therefore means alignment 4, one skipped row and two skipped pixels.
SPixelUnpack Unpack(i32 alignment, i32 rowLength = 0, i32 skipRows = 0, i32 skipPixels = 0, i32 imageHeight = 0,
                    i32 skipImages = 0) {
  return {alignment, rowLength, skipRows, skipPixels, imageHeight, skipImages};
}

// ImageBytes counts up to the last pixel read. Five RGB pixels take 15 bytes, padded to 16, so two
// rows need 16 + 15 = 31. A row length of 8 makes the first row 24: 24 + 15 = 39. Skipping one row
// and two pixels adds 16 + 6, giving 53. With an image height of 4, the second image starts at 4 *
// 16 = 64, giving 64 + 31 = 95.
TEST(ClientMemory, ImageSizes) {
  // Three sides of this size at 16 bytes a pixel come to about 2^97, far beyond 64 bits. The skip
  // case keeps a 1x1x1 image and puts these values in the row length, image height and skipped
  // images, so the offset alone has to saturate.
  constexpr i32 kMost = 0x7fffffff;
  // LevelBytes pads the last row too, so the same 5x2 image takes 32 rather than 31. It also
  // treats alignment 0 as no padding (30), where ImageBytes takes it as 4. A border is added on
  // both sides of width and height: 3x3 becomes 5x5, rows of 10 bytes are padded to 12, and 5 * 12
  // = 60. Depth gets no border: 4 * 4 * 3 = 48.
  const struct {
    const char* name;
    // Both values are 64 bits wide because some cases expect 2^36 or the saturated maximum, which
    // a 32-bit field would cut.
    u64 got;
    u64 want;
  } cases[] = {
      {"RGB bytes", PixelBytes(GL_RGB, GL_UNSIGNED_BYTE), 3},
      {"packed BGRA", PixelBytes(GL_BGRA_EXT, GL_UNSIGNED_SHORT_4_4_4_4_REV_EXT), 2},
      {"a packed type is the whole pixel", PixelBytes(GL_RGB, GL_UNSIGNED_SHORT_5_6_5), 2},
      {"depth and stencil in 8 bytes", PixelBytes(GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV), 8},
      {"integer RGBA shorts", PixelBytes(GL_RGBA_INTEGER, GL_UNSIGNED_SHORT), 8},
      {"half floats, both names", PixelBytes(GL_RG, GL_HALF_FLOAT) + PixelBytes(GL_RG, GL_HALF_FLOAT_OES), 8},
      {"unknown format", PixelBytes(GL_RGBA8, GL_UNSIGNED_BYTE), 0},
      {"unknown type", PixelBytes(GL_RGBA, GL_RGBA), 0},
      {"unknown counts the widest", PixelBytesOrWidest(GL_RGBA8, GL_UNSIGNED_BYTE), 16},
      {"row rounded to 4", RowBytes(5, 3, 4), 16},
      {"row of no pixels", RowBytes(0, 3, 8), 0},
      // What the library reads: the last row ends at its last pixel.
      {"rows padded, the last not", ImageBytes(5, 2, 1, GL_RGB, GL_UNSIGNED_BYTE, Unpack(4)), 31},
      {"alignment 0 counts 4", ImageBytes(5, 2, 1, GL_RGB, GL_UNSIGNED_BYTE, Unpack(0)), 31},
      {"two images", ImageBytes(5, 2, 2, GL_RGB, GL_UNSIGNED_BYTE, Unpack(4)), 63},
      {"row length", ImageBytes(5, 2, 1, GL_RGB, GL_UNSIGNED_BYTE, Unpack(4, 8)), 39},
      {"skipped rows and pixels", ImageBytes(5, 2, 1, GL_RGB, GL_UNSIGNED_BYTE, Unpack(4, 0, 1, 2)), 53},
      {"image height", ImageBytes(5, 2, 2, GL_RGB, GL_UNSIGNED_BYTE, Unpack(4, 0, 0, 0, 4)), 95},
      {"a skipped image", ImageBytes(5, 2, 1, GL_RGB, GL_UNSIGNED_BYTE, Unpack(4, 0, 0, 0, 0, 1)), 63},
      {"unknown pair read as the widest", ImageBytes(2, 1, 1, GL_RGBA8, GL_UNSIGNED_BYTE, Unpack(1)), 32},
      {"negative width", ImageBytes(-5, 2, 1, GL_RGB, GL_UNSIGNED_BYTE, Unpack(4)), 0},
      {"read past 64 bits saturates", ImageBytes(kMost, kMost, kMost, GL_RGBA, GL_FLOAT, Unpack(4)), ~u64{0}},
      {"skips past 64 bits saturate", ImageBytes(1, 1, 1, GL_RGBA, GL_FLOAT, Unpack(4, kMost, 0, 0, kMost, kMost)),
       ~u64{0}},
      // What a tracker keeps: whole rows.
      {"level rows all padded", LevelBytes(5, 2, 1, 3, 4), 32},
      {"alignment 1", LevelBytes(5, 2, 1, 3, 1), 30},
      {"alignment 0", LevelBytes(5, 2, 1, 3, 0), 30},
      {"border widens both", LevelBytes(3, 3, 1, PixelBytes(GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4), 4, 1), 60},
      {"negative height", LevelBytes(4, -3, 1, 4, 4), 0},
      {"depth 0", LevelBytes(4, 4, 0, 4, 4), 0},
      {"3D border leaves depth", LevelBytes(2, 2, 3, PixelBytes(GL_LUMINANCE, GL_UNSIGNED_BYTE), 1, 1), 48},
      // Recorded sizes that wrap in 32 bits keep their real size.
      {"past 32 bits", LevelBytes(65536, 65536, 1, PixelBytes(GL_RGBA, GL_FLOAT), 4), u64{1} << 36},
      {"past 64 bits saturates", LevelBytes(kMost, kMost, kMost, 16, 4), ~u64{0}},
      {"tracked level", TrackedLevelBytes(GL_RGB, GL_UNSIGNED_BYTE, 5, 2, 1, 4), 32},
      {"tracked unknown pair", TrackedLevelBytes(GL_RGBA8, GL_UNSIGNED_BYTE, 1, 1, 1, 1), 16},
      {"tracked side past the limit", TrackedLevelBytes(GL_RGBA, GL_UNSIGNED_BYTE, 1, kLargestTextureLimit + 1, 1, 4),
       0},
      {"saturating add", SaturatingAdd(UINT64_MAX - 1, 2), UINT64_MAX},
      {"saturating product", SaturatingMul(u64{1} << 32, u64{1} << 32), UINT64_MAX},
      {"product that fits", SaturatingMul(u64{1} << 32, u64{1} << 31), u64{1} << 63},
      {"product with 0", SaturatingMul(0, UINT64_MAX), 0},
      {"vertex of 3 floats", VertexBytes(3, GL_FLOAT), 12},
      {"packed vertex", VertexBytes(4, GL_INT_2_10_10_10_REV), 4},
      {"no index type", IndexBytes(GL_FLOAT), 0},
      {"material colour", NamedValues(ENamedVector::kMaterial, GL_AMBIENT_AND_DIFFUSE), 4},
      {"material shininess", NamedValues(ENamedVector::kMaterial, GL_SHININESS), 1},
      {"spot direction", NamedValues(ENamedVector::kLight, GL_SPOT_DIRECTION), 3},
      {"ES 1.1 crop rectangle", NamedValues(ENamedVector::kEs1TexParameter, GL_TEXTURE_CROP_RECT_OES), 4},
      {"no border colour on ES 1.1", NamedValues(ENamedVector::kEs1TexParameter, GL_TEXTURE_BORDER_COLOR), 1},
      {"border colour", NamedValues(ENamedVector::kTexParameter, GL_TEXTURE_BORDER_COLOR), 4},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(ClientMemory, LargestIndexLeavesOutOnlyTheRestartIndex) {
  // Read as little-endian shorts these are 3, 0xFFFF and 0x0109.
  const std::vector<u8> shorts = {3, 0, 0xFF, 0xFF, 9, 1};
  EXPECT_EQ(LargestIndex(shorts.data(), 2, 3), 0xFFFFu);
  // With the last argument set, 0xFFFF counts as the restart index for 2-byte indices and is
  // passed over, leaving 0x109 as the largest.
  EXPECT_EQ(LargestIndex(shorts.data(), 2, 3, true), 0x109u);
  EXPECT_EQ(LargestIndex(shorts.data(), 1, 2), 3u);  // only the first two bytes are read
}

TEST(ClientMemory, UploadsArePaddedOrRefused) {
  const std::vector<u8> block = {1, 2, 3};
  SUpload whole;
  ASSERT_TRUE(whole.Take("glBufferData", block.data(), block.size(), 3));
  // When the block already holds enough, the upload points straight at it without copying, so the
  // block has to outlive the upload.
  EXPECT_EQ(whole.bytes, block.data());
  SUpload none;
  // A null block is accepted even though 64 bytes are needed, and stays null. glBufferData gives
  // null a meaning of its own: storage with no initial contents.
  ASSERT_TRUE(none.Take("glBufferData", nullptr, 0, 64));
  EXPECT_EQ(none.bytes, nullptr);
  SUpload padded;
  ASSERT_TRUE(padded.Take("glBufferData", block.data(), block.size(), 5));
  // Five bytes cannot be read from a three-byte block, so the upload has to point at other
  // storage, filled up with zeros.
  ASSERT_NE(padded.bytes, block.data());
  const u8* bytes = static_cast<const u8*>(padded.bytes);
  EXPECT_EQ(std::vector<u8>(bytes, bytes + 5), (std::vector<u8>{1, 2, 3, 0, 0}));
  SUpload huge;
  // One byte over the cap on padded uploads is refused, and the pointer stays null. The UINT64_MAX
  // need further down is what the size functions return on saturation, so an overflowing size is
  // refused too.
  EXPECT_FALSE(huge.Take("glBufferData", block.data(), block.size(), NeededBytes(kMostPaddedBytes + 1)));
  EXPECT_EQ(huge.bytes, nullptr);
  EXPECT_FALSE(huge.Take("glBufferData", block.data(), block.size(), NeededBytes(UINT64_MAX)));
  // The trackers ask the same rule: what is refused here is not kept.
  EXPECT_TRUE(UploadTaken(nullptr, 0, UINT64_MAX));
  // The cap limits padding, not size: a block that already holds what is needed is taken even
  // above it. The size passed here is larger than the real three-byte vector, so UploadTaken must
  // decide from the numbers without reading the bytes.
  EXPECT_TRUE(UploadTaken(block.data(), kMostPaddedBytes + 1, kMostPaddedBytes + 1));
  EXPECT_FALSE(UploadTaken(block.data(), block.size(), kMostPaddedBytes + 1));
}

TEST(ClientMemory, ClientIndicesMustHoldWhatTheDrawReads) {
  const std::vector<u8> indices(6, 0);
  // Three 2-byte indices need exactly the 6 bytes given; the fourth on the next line would need 8.
  EXPECT_TRUE(ClientIndicesHeld("glDrawElements", indices.data(), indices.size(), 3, GL_UNSIGNED_SHORT));
  EXPECT_FALSE(ClientIndicesHeld("glDrawElements", indices.data(), indices.size(), 4, GL_UNSIGNED_SHORT));
  // A null pointer is refused even for a count of 0, where no byte would be read.
  EXPECT_FALSE(ClientIndicesHeld("glDrawElements", nullptr, 0, 0, GL_UNSIGNED_SHORT));
  // A count or type the library refuses reads nothing.
  EXPECT_TRUE(ClientIndicesHeld("glDrawElements", indices.data(), indices.size(), -1, GL_UNSIGNED_SHORT));
  // GL_FLOAT has no index size, so the count of 100 is not held against the 6 bytes.
  EXPECT_TRUE(ClientIndicesHeld("glDrawElements", indices.data(), indices.size(), 100, GL_FLOAT));
}

// A library's answers, and the names it was asked.
std::map<GLenum, GLint>& Answers() {
  // Kept in a static because GetIntegerv is passed as a plain function and cannot carry state of
  // its own. It outlasts a single test, so each test that uses it assigns the whole map first.
  static std::map<GLenum, GLint> answers;
  return answers;
}
std::vector<GLenum>& Asked() {
  static std::vector<GLenum> asked;
  return asked;
}
const char* g_version = "";
// A name without an answer leaves *value untouched, as a GL query does on error. Callers therefore
// see whatever they had put there, which is how the fallback limit is reached.
void GetIntegerv(GLenum name, GLint* value) {
  Asked().push_back(name);
  if (auto it = Answers().find(name); it != Answers().end()) *value = it->second;
}
const GLubyte* GetString(GLenum) { return reinterpret_cast<const GLubyte*>(g_version); }

TEST(ClientMemory, LiveUnpackStateByVersion) {
  Answers() = {{GL_UNPACK_ALIGNMENT, 1}, {GL_UNPACK_ROW_LENGTH, 8}, {GL_UNPACK_SKIP_ROWS, 2},
               {GL_UNPACK_SKIP_PIXELS, 3}, {GL_UNPACK_IMAGE_HEIGHT, 4}, {GL_UNPACK_SKIP_IMAGES, 5}};
  // Cleared just before the first query, since the exact list of names asked is compared below.
  Asked().clear();
  g_version = "OpenGL ES 2.0 Mesa";
  SPixelUnpack u = LiveUnpack(GetIntegerv, GetString);
  EXPECT_EQ(u.alignment, 1);
  // The map holds nonzero answers for all five of these, so a sum of 0 shows that they were not
  // taken from the library.
  EXPECT_EQ(u.rowLength + u.skipRows + u.skipPixels + u.imageHeight + u.skipImages, 0);
  // An ES 2.0 library is asked for nothing it would answer with an error.
  EXPECT_EQ(Asked(), std::vector<GLenum>{GL_UNPACK_ALIGNMENT});

  g_version = "OpenGL ES 3.2 Mesa";
  u = LiveUnpack(GetIntegerv, GetString);
  EXPECT_EQ((std::vector<i32>{u.alignment, u.rowLength, u.skipRows, u.skipPixels, u.imageHeight, u.skipImages}),
            (std::vector<i32>{1, 8, 2, 3, 4, 5}));

  // The ES 1.1 version string has "-CM" before its number and must not pass for ES 3; a missing
  // string counts as not ES 3 either.
  EXPECT_FALSE(VersionIsEs3(reinterpret_cast<const GLubyte*>("OpenGL ES-CM 1.1")));
  EXPECT_FALSE(VersionIsEs3(nullptr));
  // An alignment no library takes counts 4.
  Answers()[GL_PACK_ALIGNMENT] = 3;
  // GL accepts alignments of 1, 2, 4 and 8 only.
  EXPECT_EQ(LiveAlignment(GetIntegerv, GL_PACK_ALIGNMENT), 4);
}

TEST(ClientMemory, TextureLimitsByTarget) {
  // The four limits differ so that using the wrong one changes a result. A 2048 cube face fits the
  // 2D limit but not the cube limit of 1024, and an array takes its sides from the 2D limit and
  // its depth from the 64 layers.
  Answers() = {{GL_MAX_TEXTURE_SIZE, 2048}, {GL_MAX_CUBE_MAP_TEXTURE_SIZE, 1024}, {GL_MAX_3D_TEXTURE_SIZE, 256},
               {GL_MAX_ARRAY_TEXTURE_LAYERS, 64}};
  const struct {
    const char* name;
    bool got;
    bool want;
  } cases[] = {
      {"2D at the limit", TextureSizeAllowed(GetIntegerv, "glTexImage2D", GL_TEXTURE_2D, 2048, 1), true},
      {"2D past it", TextureSizeAllowed(GetIntegerv, "glTexImage2D", GL_TEXTURE_2D, 1, 2049), false},
      {"cube face past its own limit",
       TextureSizeAllowed(GetIntegerv, "glTexImage2D", GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 2048, 2048), false},
      {"cube storage", TextureSizeAllowed(GetIntegerv, "glTexStorage2D", GL_TEXTURE_CUBE_MAP, 1024, 1024), true},
      {"3D past its side", VolumeSizeAllowed(GetIntegerv, "glTexImage3D", GL_TEXTURE_3D, 257, 1, 1), false},
      {"array of 2D sides", VolumeSizeAllowed(GetIntegerv, "glTexImage3D", GL_TEXTURE_2D_ARRAY, 2048, 2048, 64),
       true},
      {"array past its layers", VolumeSizeAllowed(GetIntegerv, "glTexImage3D", GL_TEXTURE_2D_ARRAY, 1, 1, 65),
       false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
  // A library that answers no limit is held to the largest drivers have.
  Answers().clear();
  // With the map empty the query writes nothing, so the limit falls back to the constant, and one
  // more than it is refused.
  EXPECT_EQ(LiveTextureLimit(GetIntegerv, GL_MAX_TEXTURE_SIZE), kLargestTextureLimit);
  EXPECT_FALSE(TextureSizeAllowed(GetIntegerv, "glTexImage2D", GL_TEXTURE_2D, kLargestTextureLimit + 1, 1));
}

}  // namespace

// Reading the composites from records: what each consumes, what it keeps,
// and that hostile sizes and counts neither over-read nor allocate.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "calls/record_readers.h"
#include "record_fixture.h"

namespace qv::test {
namespace {

// Written behind the values under test. Reading it back proves that a reader consumed exactly its
// own bytes, neither too few nor too many.
constexpr u32 kSentinel = 0x5EA1ED00;

// Compares the message as well as the type, because other standard exceptions such as
// std::length_error also derive from std::logic_error and would hide a failed size check.
template <typename F>
void ExpectBlockSizeError(F&& read) {
  try {
    read();
    ADD_FAILURE() << "no throw";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), kBlockSizeError);
  }
}

// Gives 1, 8, 15 and so on. The step is odd, so no value repeats within 256 bytes, and the first
// zero comes only at index 73. The blocks used here are shorter, so zero-filled or shifted data
// can't pass for the pattern.
std::vector<u8> Pattern(size_t n) {
  std::vector<u8> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<u8>(i * 7 + 1);
  return b;
}

TEST(DataBlockReading, BlockIsReadWhateverThePointer) {
  // The null pointer is included because a data block follows its size field even then, unlike the
  // characters of a string or the elements of an array. The third value has a zero low word.
  for (u64 pointer : {u64(0), u64(0x1000), u64(1) << 32}) {
    SCOPED_TRACE(pointer);
    RecordWriter w;
    w.DataBlock(pointer, Pattern(16)).U32(kSentinel);
    RecordFile file(w);
    SDataPtr d;
    ReadDataPtr(file.Trace(), d);
    ASSERT_EQ(d.size, 16u);
    ASSERT_NE(d.GetData(), nullptr);
    EXPECT_EQ(std::memcmp(d.GetData(), Pattern(16).data(), 16), 0);
    // The position is just past the block: 8 bytes of pointer, 4 of size and 16 of data make 28.
    EXPECT_EQ(d.position, 8 + 4 + 16);
    EXPECT_EQ(ReadRawU32(file.Trace()), kSentinel);
  }
}

TEST(DataBlockReading, SizeZeroHoldsNothing) {
  RecordWriter w;
  w.DataBlock(0x1000, {}).U32(kSentinel);
  RecordFile file(w);
  SDataPtr d;
  d.Read(file.Trace());
  EXPECT_EQ(d.size, 0u);
  EXPECT_EQ(d.GetData(), nullptr);
  // The position stays 0 although the pointer and size fields were consumed, so it can't be used
  // to tell how far the trace moved.
  EXPECT_EQ(d.position, 0);
  EXPECT_STREQ(d.ShortText().CStr(), "0x1000");
  EXPECT_EQ(ReadRawU32(file.Trace()), kSentinel);
}

// The bytes left after the size field bound the block, not the whole payload.
TEST(DataBlockReading, BlockFillingTheRestOfTheRecordIsRead) {
  // The payload is 8 + 4 + 40 = 52 bytes, with 40 left after the size field. A claim of exactly 40
  // is the largest one accepted; the next test shows 41 refused.
  RecordWriter w;
  w.DataBlock(0x1000, Pattern(40));
  RecordFile file(w);
  SDataPtr d;
  d.Read(file.Trace());
  EXPECT_EQ(d.size, 40u);
  EXPECT_EQ(file.Trace().BytesLeft(), 0u);
}

TEST(DataBlockReading, OversizeThrowsBeforeTakingTheNextRecord) {
  struct Case {
    const char* what;
    u32 claimed;
  };
  // The payload is 12 bytes of fields + 40 of block; claims beyond the block
  // would take the next record's bytes or pass the end of the file.
  const Case cases[] = {{"one byte more", 41},
                        {"whole payload size", 52},
                        {"huge", 0xFFFFFFF0u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordWriter w;
    // The fields are written one by one so that the claimed size can differ from the 40 bytes that
    // follow.
    w.Pointer(0x1000).U32(c.claimed).Bytes(Pattern(40).data(), 40);
    RecordFile file(w);
    SDataPtr d;
    ExpectBlockSizeError([&] { d.Read(file.Trace()); });
    SImage2D image;
    // Goes back to the start so that the image reads the same record from its pointer on and has
    // to refuse the same claim.
    file.Trace().GetFile()->Seek(0, 0);
    ExpectBlockSizeError([&] { image.Read(file.Trace()); });
  }
}

TEST(DataBlockReading, UnreadableSizeGivesNoBlock) {
  RecordWriter w;
  w.Pointer(0x1000).Bytes({0x10, 0x00});  // the size field is cut off
  RecordFile file(w);
  SDataPtr d;
  d.Read(file.Trace());
  // Two of the four size bytes exist. The partial value 0x10 must not be taken as a size of 16.
  EXPECT_EQ(d.size, 0u);
  EXPECT_EQ(d.GetData(), nullptr);
}

// The record claims bytes the file does not have: the block is kept, zeroed.
TEST(DataBlockReading, UnreadableBytesAreZeroFilled) {
  RecordWriter w;
  w.Pointer(0x1000).U32(32).Bytes({1, 2, 3, 4});
  // The record claims 44 bytes while the file holds 16. The size check goes by the record, so 32
  // bytes pass it and the read itself comes up short. The four bytes that do exist are not kept
  // either.
  RecordFile file(w, /*recordSize=*/8 + 4 + 32, /*withNextRecord=*/false);
  SDataPtr d;
  d.Read(file.Trace());
  ASSERT_EQ(d.size, 32u);
  for (u32 i = 0; i < 32; ++i) EXPECT_EQ(d.GetData()[i], 0) << i;
}

TEST(ImageReading, PixelsAndText) {
  RecordWriter w;
  w.DataBlock(0x2000, Pattern(12)).DataBlock(0x2000, {}).U32(kSentinel);
  RecordFile file(w);
  SImage2D withPixels;
  SImage3D without;
  // Readers return the trace, so calls can be nested. The inner one runs first, which makes the 2D
  // image take the first block and the 3D image the second.
  ReadImage3D(ReadImage2D(file.Trace(), withPixels), without);
  ASSERT_EQ(withPixels.size, 12u);
  EXPECT_EQ(std::memcmp(withPixels.data.get(), Pattern(12).data(), 12), 0);
  EXPECT_STREQ(withPixels.ShortText().CStr(), "~Image(12 bytes)~");
  EXPECT_EQ(without.data, nullptr);
  EXPECT_STREQ(without.ShortText().CStr(), "0x2000");
  EXPECT_EQ(ReadRawU32(file.Trace()), kSentinel);
}

TEST(StringReading, Layouts) {
  struct Case {
    const char* what;
    u64 pointer;
    u32 length;
    std::string characters;  // written after the length
    const char* expected;    // null: no characters kept
  };
  // The claimed length and the characters are separate columns, because a null pointer may carry a
  // length with no characters behind it.
  const Case cases[] = {
      {"plain", 0x10, 5, "hello", "hello"},
      {"null pointer, length 5: nothing follows", 0, 5, "", nullptr},
      {"pointer, length 0", 0x10, 0, "", nullptr},
      {"embedded zero", 0x10, 3, std::string("a\0b", 3), "a"},
      {"64-bit pointer with zero low word", u64(3) << 32, 2, "ok", "ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordWriter w;
    w.StringWithLength(c.pointer, c.length, c.characters).U32(kSentinel);
    RecordFile file(w);
    SString s;
    ReadString(file.Trace(), s);
    // The length is kept as recorded even when no characters are, so a nonzero length doesn't mean
    // there is text to read.
    EXPECT_EQ(s.length, c.length);
    if (c.expected) {
      ASSERT_NE(s.characters, nullptr);
      EXPECT_STREQ(s.characters.get(), c.expected);
      // The terminator sits after the recorded length. For "a\0b" the text comparison above stops
      // at the first zero, so only this line looks at index 3.
      EXPECT_EQ(s.characters[c.length], '\0');
    } else {
      EXPECT_EQ(s.characters, nullptr);
    }
    EXPECT_EQ(ReadRawU32(file.Trace()), kSentinel);
  }
}

TEST(StringReading, LengthPastTheRecordThrows) {
  RecordWriter w;
  w.StringWithLength(0x10, 6, "hello");  // one character short
  RecordFile file(w);
  SString s;
  // Five bytes are left after the length field and six are claimed.
  ExpectBlockSizeError([&] { s.Read(file.Trace()); });
}

TEST(ArrayReading, Layouts) {
  RecordWriter w;
  w.Array(0x1000, kEsGLuint, 3, {7, 8, 9})  // plain
      .ArrayHeader(0x1000, 0)               // count 0 drops the pointer
      .ArrayHeader(0, 3)                    // null pointer keeps its count
      .Array(u64(1) << 32, kEsGLuint, 1, {5})  // non-null, zero low word
      .U32(kSentinel);
  RecordFile file(w);
  SArrayPtr<TuintType<21>, 1, 1> plain, empty, null, high;
  ReadGLuintArray(file.Trace(), plain);
  ReadGLuintArray(file.Trace(), empty);
  ReadGLuintArray(file.Trace(), null);
  ReadGLuintArray(file.Trace(), high);

  ASSERT_EQ(plain.count, 3u);
  const unsigned* v = plain.GetValues();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v[0], 7u);
  EXPECT_EQ(v[2], 9u);

  // The recorded pointer was 0x1000, yet a count of 0 turns it into null, and the array prints as
  // NULL.
  EXPECT_EQ(empty.count, 0u);
  EXPECT_TRUE(empty.pointer.IsNull());
  EXPECT_EQ(empty.elements, nullptr);
  EXPECT_STREQ(empty.ShortText().CStr(), "NULL");

  // The opposite case: the count of 3 survives although there are no elements. Code must test the
  // elements or the values before looping up to count.
  EXPECT_EQ(null.count, 3u);
  EXPECT_EQ(null.elements, nullptr);
  EXPECT_EQ(null.GetValues(), nullptr);
  EXPECT_STREQ(null.FullText().CStr(), "NULL");

  // A null test on the low 32 bits alone would skip this element and leave the 5 to be read as the
  // next value.
  ASSERT_EQ(high.ElementCount(), 1u);
  EXPECT_EQ(high.elements[0].value, 5u);
  EXPECT_EQ(ReadRawU32(file.Trace()), kSentinel);
}

TEST(ArrayReading, GroupsAndElementWidths) {
  // GLint is set to two bytes in this record, so elements must be read at the recorded width and
  // not at the size of the type in memory.
  RecordWriter w(SizesWith(kEsGLint, -2));
  w.Array(0x10, kEsGLint, 2, {1, 0xFFFF, 3, 4, 5, 6})  // two ivec3 of 2-byte GLint
      .FloatArray(0x20, 1, {1, 0, 0, 1})               // one mat2
      .U32(kSentinel);
  RecordFile file(w);
  SArrayPtr<TintType<17>, 3, 1> ivec3;
  SArrayPtr<TfloatType<22>, 2, 2> mat2;
  ivec3.Read(file.Trace());
  mat2.Read(file.Trace());
  // The count is in groups: 2 groups of 3 x 1 give 6 elements, and one 2 x 2 matrix gives 4.
  ASSERT_EQ(ivec3.ElementCount(), 6u);
  // The two-byte 0xFFFF is widened with zeros and comes out as 65535, not -1.
  EXPECT_EQ(ivec3.GetValues()[1], 65535);
  EXPECT_EQ(ivec3.GetValues()[5], 6);
  ASSERT_EQ(mat2.ElementCount(), 4u);
  EXPECT_EQ(mat2.GetValues()[3], 1.0f);
  EXPECT_EQ(ReadRawU32(file.Trace()), kSentinel);
}

TEST(ArrayReading, GetValuesIsBuiltOnce) {
  RecordWriter w;
  w.FloatArray(0x10, 2, {1.5f, 2.5f});
  RecordFile file(w);
  SArrayPtr<TfloatType<22>, 1, 1> a;
  a.Read(file.Trace());
  const float* first = a.GetValues();
  // The plain array is built by the first GetValues() and then reused, so this change doesn't
  // reach it. Code that edits elements must do so before the first call.
  a.elements[0].value = 9.0f;
  EXPECT_EQ(a.GetValues(), first);
  EXPECT_EQ(first[0], 1.5f);
}

// Counts that the record cannot hold: refused before anything is allocated
// (ASan would report an allocation of this size; the product is taken in 64
// bits so it cannot wrap).
TEST(ArrayReading, HostileCountsThrow) {
  struct Case {
    const char* what;
    u64 pointer;
    u32 count;
    u32 elementsWritten;
  };
  // In the second row 0x40000001 elements of 4 bytes make 0x100000004, which wraps to 4 in 32
  // bits, exactly the one element written. A 32-bit product would therefore accept it. The last
  // row shows that the count is checked even when a null pointer means no elements follow.
  const Case cases[] = {
      {"count one above the elements", 0x10, 4, 3},
      {"count x width wraps 32 bits", 0x10, 0x40000001u, 1},
      {"all-ones count", 0x10, 0xFFFFFFFFu, 2},
      {"null pointer, count above the record size", 0, 1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordWriter w;
    w.ArrayHeader(c.pointer, c.count);
    for (u32 i = 0; i < c.elementsWritten; ++i) w.Scalar(kEsGLuint, i);
    RecordFile file(w);
    SArrayPtr<TuintType<21>, 1, 1> a;
    ExpectBlockSizeError([&] { a.Read(file.Trace()); });
  }
  // A 4 x 4 matrix array multiplies the count by 16 elements.
  RecordWriter w;
  // 0x10000000 matrices of 16 elements make 0x100000000 elements, which is 0 in 32 bits, so the
  // multiplication by the group size has to be wide too.
  w.ArrayHeader(0x10, 0x10000000u).FloatBlock(0x10, std::vector<float>(16, 1.0f));
  RecordFile file(w);
  SArrayPtr<TfloatType<22>, 4, 4> m;
  ExpectBlockSizeError([&] { m.Read(file.Trace()); });
}

TEST(ArrayReading, StringArrays) {
  RecordWriter w;
  w.StringArray(0x10, {"void main()", "", "{}"}).U32(kSentinel);
  RecordFile file(w);
  SArrayPtr<SString, 1, 1> a;
  a.Read(file.Trace());
  ASSERT_EQ(a.ElementCount(), 3u);
  EXPECT_STREQ(a.elements[0].CStr(), "void main()");
  // An empty string still takes its place in the array but holds no characters, so an element's
  // pointer can be null inside a valid array.
  EXPECT_EQ(a.elements[1].characters, nullptr);
  EXPECT_STREQ(a.elements[2].CStr(), "{}");
  EXPECT_EQ(ReadRawU32(file.Trace()), kSentinel);
}

TEST(ArrayReading, StringArrayChecksEachString) {
  {
    RecordWriter w;  // the second string claims more than is left
    // The array's own count is fine and the first string fits. Only the check made while reading
    // the second string can catch the 500.
    w.ArrayHeader(0x10, 2).String(0x20, "ab").StringWithLength(0x30, 500, "cd");
    RecordFile file(w);
    SArrayPtr<SString, 1, 1> a;
    ExpectBlockSizeError([&] { a.Read(file.Trace()); });
  }
  {
    RecordWriter w;  // more strings than the record can hold headers for
    // Each string needs at least its 8-byte pointer and 4-byte length, so 100000 of them would
    // take 1200000 bytes. The count can be refused before any string is read.
    w.ArrayHeader(0x10, 100000).String(0x20, "ab");
    RecordFile file(w);
    SArrayPtr<SString, 1, 1> a;
    ExpectBlockSizeError([&] { a.Read(file.Trace()); });
  }
}

TEST(FixedBlockReading, ElementsOnlyBehindANonNullPointer) {
  std::vector<float> identity(16, 0.0f);
  // A step of 5 hits indexes 0, 5, 10 and 15, the diagonal of a 4 x 4 matrix.
  for (int i = 0; i < 16; i += 5) identity[i] = 1.0f;
  RecordWriter w;
  w.FloatBlock(0x40, identity).FloatBlock(0, identity).FixedBlock(0x50, kEsGLfixed, {65536, 0, 0, 0x8000}).U32(
      kSentinel);
  RecordFile file(w);
  SPtr<TfloatType<22>, 4, 4> m, none;
  SPtr<TGLfixed, 4, 1> plane;
  ReadGLfloatMatrix(ReadGLfloatMatrix(file.Trace(), m), none);
  plane.Read(file.Trace());
  EXPECT_EQ(m.GetValues()[0], 1.0f);
  EXPECT_EQ(m.GetValues()[15], 1.0f);
  EXPECT_EQ(m.GetValues()[1], 0.0f);
  // Behind a null pointer the values are zeros and not a null array, unlike SArrayPtr, so callers
  // can read them without a check. Only the text shows the difference.
  EXPECT_EQ(none.GetValues()[0], 0.0f);
  EXPECT_STREQ(none.ShortText().CStr(), "NULL");
  // Values stay in raw 16.16 form, where 65536 stands for 1. The text divides by 65536, so 0x8000
  // prints as 0.500000.
  EXPECT_EQ(plane.GetValues()[0], 65536);
  EXPECT_STREQ(plane.ShortText().CStr(), "[ 1.000000; 0.000000; 0.000000; 0.500000 ]");
  EXPECT_EQ(ReadRawU32(file.Trace()), kSentinel);
}

TEST(FixedBlockReading, PointerWithAZeroLowWordIsFollowedByItsElements) {
  RecordWriter w;
  w.FloatBlock(u64(1) << 32, {1.0f, 2.0f}).U32(kSentinel);
  RecordFile file(w);
  SPtr<TfloatType<22>, 2, 1> v;
  v.Read(file.Trace());
  // The value proves that the elements were read: a pointer wrongly taken as null would leave 0
  // here and the sentinel out of place.
  EXPECT_EQ(v.GetValues()[1], 2.0f);
  EXPECT_STREQ(v.ShortText().CStr(), "[ 1.000000; 2.000000 ]");
  EXPECT_EQ(ReadRawU32(file.Trace()), kSentinel);
}

TEST(FixedBlockReading, BlockCutByTheRecordEndReadsZeros) {
  RecordWriter w;
  w.Pointer(0x40).Float(kEsGLfloat, 2.0f);  // one float of three
  RecordFile file(w);
  SPtr<TfloatType<22>, 3, 1> v;
  v.Read(file.Trace());
  EXPECT_EQ(v.GetValues()[0], 2.0f);
  // The element count comes from the type and not from the record, so a short block isn't refused
  // as an array would be. What is there is kept and the rest reads as zero.
  EXPECT_EQ(v.GetValues()[1], 0.0f);
  EXPECT_EQ(v.GetValues()[2], 0.0f);
  EXPECT_EQ(file.Trace().BytesLeft(), 0u);
}

TEST(EglDescriptionReading, WindowsAndPixmaps) {
  RecordWriter w;
  // Four descriptions lie back to back in one record, so a reader that takes one field too many or
  // too few upsets those after it and the sentinel.
  w.WindowDesc(0x200001, 640, 480).WindowDesc6(7, 320, 240, 1, 2).PixmapDesc(9, Pattern(8)).PixmapDesc(
      10, Pattern(16));
  w.U32(kSentinel);
  RecordFile file(w);
  SEglNativeWindowDesc win;
  SEglNativeWindowDesc6 win6;
  SEglNativePixmapDesc pix8, pix16;
  ReadNativeWindowDesc(file.Trace(), win);
  ReadNativeWindowDesc6(file.Trace(), win6);
  ReadNativePixmapDesc(file.Trace(), pix8);
  ReadNativePixmapDesc(file.Trace(), pix16);
  EXPECT_EQ(win.handle.value, 0x200001u);
  EXPECT_EQ(win.width, 640u);
  EXPECT_EQ(win.height, 480u);
  // The text is the handle in decimal: 0x200001 is 2097153. The width and height don't appear in
  // it.
  EXPECT_STREQ(win.ShortText().CStr(), "2097153");
  EXPECT_EQ(win6.Width(), 320u);
  EXPECT_EQ(win6.Height(), 240u);
  // The handle isn't among the fields: they hold 320, 240, 1 and 2, so index 3 is the last value
  // written.
  EXPECT_EQ(win6.fields[3], 2u);
  EXPECT_EQ(pix8.length, 8u);
  // The bytes are compared by recorded length, since pixmap data is binary and may contain zeros
  // that would end a string comparison.
  EXPECT_EQ(std::memcmp(pix8.bytes.CStr(), Pattern(8).data(), 8), 0);
  EXPECT_EQ(pix16.length, 16u);
  EXPECT_EQ(std::memcmp(pix16.bytes.CStr(), Pattern(16).data(), 16), 0);
  EXPECT_STREQ(pix16.ShortText().CStr(), "10");
  EXPECT_EQ(ReadRawU32(file.Trace()), kSentinel);
}

TEST(EglDescriptionReading, PixmapLengthPastTheRecordThrows) {
  RecordWriter w;
  // Nothing follows the length field, so the claimed 0x7FFFFFFF bytes must be refused from the
  // bytes left in the record.
  w.Scalar(kEsEGLNativePixmapType, 9).U32(0x7FFFFFFF);
  RecordFile file(w);
  SEglNativePixmapDesc pix;
  ExpectBlockSizeError([&] { pix.Read(file.Trace()); });
}

}  // namespace
}  // namespace qv::test

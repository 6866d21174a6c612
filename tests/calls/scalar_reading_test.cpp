// The scalar width rule: each value is followed by a sentinel that proves
// the reader consumed exactly the recorded width.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "calls/record_readers.h"
#include "calls/value_types.h"
#include "record_fixture.h"
#include "support/trace_writer.h"

namespace qv::test {
namespace {

constexpr u32 kSentinel = 0xA5C3E1F0;

struct ScalarCase {
  const char* what;
  i8 width;
  std::vector<u8> bytes;
  u32 value;
};

const ScalarCase kScalarCases[] = {
    {"width 0 reads 4 bytes", 0, {0x78, 0x56, 0x34, 0x12}, 0x12345678},
    {"width 4", 4, {0x78, 0x56, 0x34, 0x12}, 0x12345678},
    {"signed width -4", -4, {0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFF},
    {"width 1", 1, {0xFE}, 0xFE},
    {"signed width -1 is zero-extended", -1, {0xFF}, 0xFF},
    {"width 2", 2, {0x34, 0x12}, 0x1234},
    {"signed width -2 is zero-extended", -2, {0xFF, 0xFF}, 65535},
    {"width 3", 3, {0x03, 0x02, 0x01}, 0x010203},
    {"width 8 keeps the low word", 8, {0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, 1},
    {"signed width -8", -8, {0x02, 0, 0, 0x80, 0xFF, 0xFF, 0xFF, 0xFF}, 0x80000002},
    {"width 16", 16, {0x44, 0x33, 0x22, 0x11, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 0x11223344},
};

TEST(ScalarReading, WidthRuleForEveryWidth) {
  for (const ScalarCase& c : kScalarCases) {
    SCOPED_TRACE(c.what);
    RecordWriter w(SizesWith(kEsGLuint, c.width));
    w.Bytes(c.bytes.data(), c.bytes.size()).U32(kSentinel);
    RecordFile file(w);
    TuintType<21> v;
    v.Read(file.Trace());
    EXPECT_EQ(v.value, c.value);
    EXPECT_EQ(file.Consumed(), static_cast<i64>(c.bytes.size()));
    EXPECT_EQ(ReadRawU32(file.Trace()), kSentinel);
  }
}

TEST(ScalarReading, SignedKindsAreNotSignExtended) {
  RecordWriter w(SizesWith(kEsGLint, -2));
  w.Bytes({0xFF, 0xFF}).U32(kSentinel);
  RecordFile file(w);
  TintType<17> v;
  ReadGLint(file.Trace(), v);
  EXPECT_EQ(v.value, 65535);
  EXPECT_EQ(ReadRawU32(file.Trace()), kSentinel);
}

// GLint64/GLuint64 keep all 64 recorded bits for replay; the log shows 32.
struct WideCase {
  const char* what;
  int esType;
  i8 width;
  std::vector<u8> bytes;
  u64 value;
  const char* text;
};

const WideCase kWideCases[] = {
    {"GL_TIMEOUT_IGNORED", kEsGLuint64, 8, std::vector<u8>(8, 0xFF), ~u64(0), "4294967295"},
    {"GLint64 -1", kEsGLint64, -8, std::vector<u8>(8, 0xFF), ~u64(0), "4294967295"},
    {"2^32 + 5", kEsGLuint64, 8, {5, 0, 0, 0, 1, 0, 0, 0}, (u64(1) << 32) + 5, "5"},
    {"recorded 4 wide", kEsGLuint64, 4, {0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFFu, "4294967295"},
    {"recorded 12 wide", kEsGLint64, 12, {1, 0, 0, 0, 2, 0, 0, 0, 9, 9, 9, 9}, (u64(2) << 32) + 1, "1"},
};

TEST(ScalarReading, SixtyFourBitKindsKeepTheirValue) {
  for (const WideCase& c : kWideCases) {
    SCOPED_TRACE(c.what);
    RecordWriter w(SizesWith(c.esType, c.width));
    w.Bytes(c.bytes.data(), c.bytes.size()).U32(kSentinel);
    RecordFile file(w);
    CKvetString text;
    if (c.esType == kEsGLuint64) {
      TuintType<31> v;
      ReadGLuint64(file.Trace(), v);
      EXPECT_EQ(v.value, c.value);
      text = v.ShortText();
    } else {
      TuintType<30> v;
      v.Read(file.Trace());
      EXPECT_EQ(v.value, c.value);
      text = v.ShortText();
    }
    EXPECT_STREQ(text.CStr(), c.text);
    EXPECT_EQ(ReadRawU32(file.Trace()), kSentinel);
  }
}

struct PointerCase {
  const char* what;
  i8 width;
  std::vector<u8> bytes;
  bool null;
  const char* text;
};

const PointerCase kPointerCases[] = {
    {"8 zero bytes", 8, std::vector<u8>(8, 0), true, "NULL"},
    {"low word 0, high word set", 8, {0, 0, 0, 0, 1, 0, 0, 0}, false, "0x0"},
    {"plain 64-bit pointer", 8, {0xCD, 0xAB, 0, 0, 0, 0, 0, 0}, false, "0xabcd"},
    {"4-byte pointer", 4, {0x00, 0x10, 0, 0}, false, "0x1000"},
    {"4 zero bytes", 4, {0, 0, 0, 0}, true, "NULL"},
    {"byte past the 8th set", 16, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0}, false, "0x0"},
    {"16 zero bytes", 16, std::vector<u8>(16, 0), true, "NULL"},
};

TEST(ScalarReading, PointerIsNullOnlyWhenEveryByteIsZero) {
  for (const PointerCase& c : kPointerCases) {
    SCOPED_TRACE(c.what);
    RecordWriter w(SizesWith(kEsPointer, c.width));
    w.Bytes(c.bytes.data(), c.bytes.size()).U32(kSentinel);
    RecordFile file(w);
    TPointer p;
    ReadPointer(file.Trace(), p);
    EXPECT_EQ(p.IsNull(), c.null);
    EXPECT_STREQ(p.ShortText().CStr(), c.text);
    EXPECT_EQ(ReadRawU32(file.Trace()), kSentinel);
  }
}

TEST(ScalarReading, FloatsMustBeFourBytesWide) {
  {
    RecordWriter w;
    w.Float(kEsGLfloat, 1.5f).Float(kEsGLclampf, -0.25f).U32(kSentinel);
    RecordFile file(w);
    TfloatType<22> f;
    TfloatType<23> c;
    ReadGLclampf(ReadGLfloat(file.Trace(), f), c);
    EXPECT_EQ(f.value, 1.5f);
    EXPECT_EQ(c.value, -0.25f);
    EXPECT_EQ(ReadRawU32(file.Trace()), kSentinel);
  }
  for (i8 width : {i8(-4), i8(8), i8(0), i8(2)}) {
    SCOPED_TRACE(width);
    RecordWriter w(SizesWith(kEsGLfloat, width));
    w.U32(0x3F800000);
    RecordFile file(w);
    TfloatType<22> f;
    try {
      f.Read(file.Trace());
      ADD_FAILURE() << "no throw";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), kFloatWidthError);
    }
  }
}

// A record that ends inside a value: the value reads 0 and the bytes of the
// next record stay unread.
TEST(ScalarReading, ValuePastTheRecordEndReadsZero) {
  struct Case {
    const char* what;
    std::vector<u8> bytes;
  };
  const Case cases[] = {{"empty record", {}}, {"two of four bytes", {0x11, 0x22}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordWriter w;
    w.Bytes(c.bytes.data(), c.bytes.size());
    RecordFile file(w);
    TuintType<21> u;
    u.Read(file.Trace());
    TfloatType<22> f;
    f.Read(file.Trace());
    TPointer p;
    p.Read(file.Trace());
    EXPECT_EQ(u.value, 0u);
    EXPECT_EQ(f.value, 0.0f);
    EXPECT_TRUE(p.IsNull());
    EXPECT_EQ(ReadRawU32(file.Trace()), 0u);
    EXPECT_LE(file.Consumed(), static_cast<i64>(c.bytes.size()));
  }
}

// A field cut by the record's end takes the rest of the record with it, so
// the fields after it read 0 instead of being read out of its bytes.
TEST(ScalarReading, CutFieldTakesTheRestOfTheRecord) {
  RecordWriter w;
  w.Bytes({0x10, 0, 0, 0, 0x10, 0});  // six bytes of an eight-byte pointer
  {
    RecordFile file(w);
    SDataPtr d;
    d.Read(file.Trace());  // the size is not read out of the pointer's bytes
    EXPECT_TRUE(d.pointer.IsNull());
    EXPECT_EQ(d.size, 0u);
    EXPECT_EQ(file.Consumed(), 6);
  }
  {
    RecordFile file(w);
    TuintType<21> a, b;
    a.Read(file.Trace());  // four of six bytes
    b.Read(file.Trace());  // two of four: cut
    EXPECT_EQ(a.value, 0x10u);
    EXPECT_EQ(b.value, 0u);
    EXPECT_EQ(file.Consumed(), 6);
    EXPECT_EQ(ReadRawU32(file.Trace()), 0u);  // and the next record stays unread
    EXPECT_EQ(file.Consumed(), 6);
  }
}

// The record claims more than the file holds: a failed read gives 0.
TEST(ScalarReading, FailedReadGivesZero) {
  RecordWriter w;
  w.Bytes({0x01, 0x02});
  RecordFile file(w, /*recordSize=*/100, /*withNextRecord=*/false);
  TuintType<21> u;
  u.Read(file.Trace());
  EXPECT_EQ(u.value, 0u);
}

TEST(ScalarReading, UndefinedEsTypeThrows) {
  RecordWriter w(std::vector<i8>(13, 4));  // a table without GLuint
  w.U32(1);
  RecordFile file(w);
  TuintType<21> u;
  try {
    u.Read(file.Trace());
    ADD_FAILURE() << "no throw";
  } catch (const char* text) {
    EXPECT_STREQ(text, kUndefinedEsType);
  }
}

TEST(ScalarReading, HeaderWordsAtWidthZero) {
  RecordWriter w;
  w.U32(kNativeByteOrderMark).U32(14);
  RecordFile file(w);
  EXPECT_EQ(ReadSizedU32(file.Trace().GetFile(), 0), kNativeByteOrderMark);
  EXPECT_EQ(ReadSizedU32(file.Trace().GetFile(), 0), 14u);
}

// The stream-level rule (no record bound): the value is the first four
// bytes, the rest of the width is dropped, whatever width the caller gives.
TEST(ScalarReading, SizedReadsStraightFromTheStream) {
  struct Case {
    const char* what;
    i32 width;
    std::vector<u8> bytes;
    u32 value;
  };
  std::vector<u8> wide(300, 0x77);
  wide[0] = 0x0D;
  wide[1] = wide[2] = wide[3] = 0;
  const Case cases[] = {
      {"width 0", 0, {1, 2, 3, 4}, 0x04030201},
      {"width -2 zero-extends", -2, {0xFF, 0xFF}, 65535},
      {"width 8 keeps the low word", 8, {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, 1},
      {"width wider than any table entry", 300, wide, 13},
      {"negative width wider than any table entry", -300, wide, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordWriter w;
    w.Bytes(c.bytes.data(), c.bytes.size()).U32(kSentinel);
    RecordFile file(w);
    EXPECT_EQ(ReadSizedU32(file.Trace().GetFile(), c.width), c.value);
    EXPECT_EQ(file.Consumed(), static_cast<i64>(c.bytes.size()));
    EXPECT_EQ(ReadSizedU32(file.Trace().GetFile(), 4), kSentinel);
  }
  // Past the end of the file: 0.
  RecordWriter w;
  w.Bytes({1, 2});
  RecordFile file(w, -1, /*withNextRecord=*/false);
  EXPECT_EQ(ReadSizedU32(file.Trace().GetFile(), 4), 0u);
}

}  // namespace
}  // namespace qv::test

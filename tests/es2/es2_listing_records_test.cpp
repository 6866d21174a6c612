// ES 2.0 records decoded and listed, one case per kind of class: scalars
// only, a return value first, counted arrays, fixed blocks, image blocks,
// strings, calls without parameters. Each case checks the listing and that
// the class consumed exactly its record.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "calls/value_types.h"
#include "es2/es2_calls.h"
#include "support/es2_records.h"

namespace qv::test {
namespace {

// Writes ES 2.0 records by hand, decodes them into call objects and compares the resulting listing
// with the expected names, texts and return value. RecordWriter lays the fields down in the order
// the class reads them, Es2RecordFile turns the bytes into a call through Build, and ListEs2Call
// gathers what the call lists. Field order and width are a contract between the writer and the
// class, so the consumed size is checked as well as the text. A table covers the plain shapes; the
// tests after it take the texture alignment, uniform arrays and records that must throw.
constexpr u32 GL_TRUE_ = 1;

// One record and the listing expected from it. names and texts run in parallel, entry by entry; a
// return value belongs in neither and goes into returnText.
struct ListingCase {
  const char* what;
  u16 id;
  // A function and not a finished writer, so each record is built when its case runs.
  std::function<RecordWriter()> record;
  std::vector<std::string> names;
  std::vector<std::string> texts;
  const char* returnText = nullptr;  // null: no return value
};

// Takes the 64-bit host's width table and changes a single entry, for records made with another
// size of that type. esType is used directly as the index and must lie inside the table.
std::vector<i8> SizesWith(int esType, i8 width) {
  std::vector<i8> sizes = Host64TypeSizes();
  sizes[esType] = width;
  return sizes;
}

const std::vector<ListingCase>& Cases() {
  static const std::vector<ListingCase> cases = {
      {"scalars only, 8-byte pointer",
       2141,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLuint, 3).SignedScalar(kEsGLint, 4).Scalar(kEsGLenum, 0x1406);
         w.Scalar(kEsGLboolean, GL_TRUE_).SignedScalar(kEsGLsizei, 16).Pointer(0x12345678);
         return w;
       },
       {"index", "size", "type", "normalized", "stride", "ptr"},
       {"3", "4", "GL_FLOAT", "GL_TRUE", "16", "0x12345678"}},
      {"blend factors print by name",
       2011,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLenum, 0x0302).Scalar(kEsGLenum, 0x0303);
         return w;
       },
       {"sfactor", "dfactor"},
       {"GL_SRC_ALPHA", "GL_ONE_MINUS_SRC_ALPHA"}},
      {"clear mask prints as bits",
       2016,
       [] {
         RecordWriter w = Es2Payload();
         // 0x4100 is the colour bit 0x4000 plus the depth bit 0x0100. The expected text comes from
         // TGLbitfield itself, so this case pins the value and the type used for it, not the
         // wording.
         w.Scalar(kEsGLbitfield, 0x4100);
         return w;
       },
       {"mask"},
       {TGLbitfield(0x4100).ShortText().CStr()}},
      {"one-byte booleans",
       2020,
       [] {
         RecordWriter w = Es2Payload();
         // Each flag takes one byte. If red were read at four bytes it would swallow the other
         // three flags, and the alternating values would not come out as expected.
         w.Scalar(kEsGLboolean, 1).Scalar(kEsGLboolean, 0).Scalar(kEsGLboolean, 1).Scalar(kEsGLboolean, 0);
         return w;
       },
       {"red", "green", "blue", "alpha"},
       {"GL_TRUE", "GL_FALSE", "GL_TRUE", "GL_FALSE"}},
      {"clamped floats",
       2017,
       [] {
         RecordWriter w = Es2Payload();
         w.Float(kEsGLclampf, 0.25f).Float(kEsGLclampf, 0.5f).Float(kEsGLclampf, 0.75f).Float(kEsGLclampf, 1.0f);
         return w;
       },
       {"red", "green", "blue", "alpha"},
       {"0.250000", "0.500000", "0.750000", "1.000000"}},
      {"texture parameter read as an enum, 2 bytes wide",
       2109,
       [] {
         // At 2 bytes each the three enums take 6 bytes; a class that assumed 4 would want 12.
         RecordWriter w = Es2Payload(0, SizesWith(kEsGLenum, 2));
         // The third field is written as a GLenum although glTexParameteri declares a GLint, which
         // is why 0x2601 lists as GL_LINEAR and not as 9729.
         w.Scalar(kEsGLenum, 0x0DE1).Scalar(kEsGLenum, 0x2801).Scalar(kEsGLenum, 0x2601);
         return w;
       },
       {"target", "pname", "param"},
       {"GL_TEXTURE_2D", "GL_TEXTURE_MIN_FILTER", "GL_LINEAR"}},
      {"buffer size at 8 bytes keeps the low word",
       2013,
       [] {
         RecordWriter w = Es2Payload();
         // The size parameter and the length inside the data block are separate fields that happen
         // to agree here; the first is written at the width of GLsizeiptr.
         w.Scalar(kEsGLenum, 0x8892).SignedScalar(kEsGLsizeiptr, 16).DataBlock(0x1000, std::vector<u8>(16, 7));
         w.Scalar(kEsGLenum, 0x88E4);
         return w;
       },
       {"target", "size", "data", "usage"},
       {"GL_ARRAY_BUFFER", "16", "~Data(16 bytes)~", "GL_STATIC_DRAW"}},
      {"return value before the parameter",
       2015,
       [] {
         RecordWriter w = Es2Payload();
         // The result comes first, then the target. Both are valid enums, so a class that swapped
         // them would still print two names, only in the wrong places.
         w.Scalar(kEsGLenum, 0x8CD5).Scalar(kEsGLenum, 0x8D40);
         return w;
       },
       {"target"},
       {"GL_FRAMEBUFFER"},
       "GL_FRAMEBUFFER_COMPLETE"},
      {"created name before the type",
       2027,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLuint, 3).Scalar(kEsGLenum, 0x8B31);
         return w;
       },
       {"type"},
       {"GL_VERTEX_SHADER"},
       "3"},
      {"returned string before the name",
       2072,
       [] {
         RecordWriter w = Es2Payload();
         w.String(0x4000, "OpenGL ES 2.0").Scalar(kEsGLenum, 0x1F02);
         return w;
       },
       {"name"},
       {"GL_VERSION"},
       "OpenGL ES 2.0"},
      {"one-byte boolean return",
       2088,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLboolean, 1).Scalar(kEsGLuint, 7);
         return w;
       },
       {"texture"},
       {"7"},
       "GL_TRUE"},
      {"location returned before program and name",
       2077,
       [] {
         RecordWriter w = Es2Payload();
         // Minus one is GL's answer for a name that is no active uniform. It has to be read as
         // signed, or it would list as 4294967295.
         w.SignedScalar(kEsGLint, -1).Scalar(kEsGLuint, 4).String(0x5000, "u_mvp");
         return w;
       },
       {"program", "name"},
       {"4", "\"u_mvp\""},
       "-1"},
      {"name array",
       2050,
       [] {
         RecordWriter w = Es2Payload();
         // The count is in the record twice, once as the parameter n and once in the array's own
         // header, where Array writes it in front of the elements.
         w.SignedScalar(kEsGLsizei, 3).Array(0x1000, kEsGLuint, 3, {1, 2, 3});
         return w;
       },
       {"n", "buffers"},
       {"3", "{ 1, 2, 3 }"}},
      {"name array behind a null pointer: no names follow the count",
       2050,
       [] {
         RecordWriter w = Es2Payload();
         // ArrayHeader writes an address and a count but no elements. A class that trusted the 3
         // and ignored the null address would read 12 bytes that are not there.
         w.SignedScalar(kEsGLsizei, 3).ArrayHeader(0, 3);
         return w;
       },
       {"n", "buffers"},
       {"3", "NULL"}},
      {"an empty array shows as null",
       2031,
       [] {
         RecordWriter w = Es2Payload();
         // Here the address is set and only the count is 0, so NULL in a listing means that there
         // are no elements, not that the recorded pointer was null.
         w.SignedScalar(kEsGLsizei, 0).ArrayHeader(0x1000, 0);
         return w;
       },
       {"n", "textures"},
       {"0", "NULL"}},
      {"one-byte boolean elements",
       2059,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLenum, 0x0B72).Array(0x1000, kEsGLboolean, 3, {1, 0, 1});
         return w;
       },
       {"pname", "params"},
       {"GL_DEPTH_WRITEMASK", "{ GL_TRUE, GL_FALSE, GL_TRUE }"}},
      {"8-byte pointer elements",
       2080,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLuint, 0).Scalar(kEsGLenum, 0x8645).Array(0x1000, kEsPointer, 1, {0xABCD});
         return w;
       },
       {"index", "pname", "pointer"},
       {"0", "GL_VERTEX_ATTRIB_ARRAY_POINTER", "{ 0xabcd }"}},
      {"two arrays one after the other",
       2070,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLenum, 0x8B31).Scalar(kEsGLenum, 0x8DF2);
         // Each array has its own header, so the second one starts straight after the two elements
         // of the first.
         w.Array(0x1000, kEsGLint, 2, {127, 127}).Array(0x1008, kEsGLint, 1, {23});
         return w;
       },
       {"shadertype", "precisiontype", "range", "precision"},
       {"GL_VERTEX_SHADER", "GL_HIGH_FLOAT", "{ 127, 127 }", "{ 23 }"}},
      {"vector uniform groups",
       2119,
       [] {
         RecordWriter w = Es2Payload();
         // The count is in groups: two groups of two components make the four values that follow.
         w.SignedScalar(kEsGLint, 2).SignedScalar(kEsGLsizei, 2).Array(0x1000, kEsGLint, 2, {1, 2, 3, 4});
         return w;
       },
       {"location", "count", "v"},
       {"2", "2", "{ [ 1; 2 ], [ 3; 4 ] }"}},
      {"fixed block of three",
       2138,
       [] {
         RecordWriter w = Es2Payload();
         // A fixed block carries no count in the record; that three floats follow is known only to
         // the class.
         w.Scalar(kEsGLuint, 1).FloatBlock(0x1000, {1.0f, 2.0f, 3.0f});
         return w;
       },
       {"index", "values"},
       {"1", "[ 1.000000; 2.000000; 3.000000 ]"}},
      {"fixed block behind a null pointer: no floats follow",
       2138,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLuint, 1).FloatBlock(0, {});
         return w;
       },
       {"index", "values"},
       {"1", "NULL"}},
      {"string behind a null pointer: no characters follow the length",
       2003,
       [] {
         RecordWriter w = Es2Payload();
         // The length of 5 is recorded although no characters follow. The null address has to win,
         // since reading five characters would run past the end of the record.
         w.Scalar(kEsGLuint, 1).Scalar(kEsGLuint, 0).StringWithLength(0, 5, "");
         return w;
       },
       {"program", "index", "name"},
       {"1", "0", "NULL"}},
      {"log text after a length array",
       2069,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLuint, 2).SignedScalar(kEsGLsizei, 64).Array(0x1000, kEsGLsizei, 1, {5});
         w.String(0x2000, "error");
         return w;
       },
       {"shader", "bufsize", "length", "infolog"},
       {"2", "64", "{ 5 }", "\"error\""}},
      {"binary block between its arrays and its length",
       2098,
       [] {
         RecordWriter w = Es2Payload();
         w.SignedScalar(kEsGLsizei, 1).Array(0x1000, kEsGLuint, 1, {9}).Scalar(kEsGLenum, 0x8B30);
         // The binary's length parameter comes after the bytes, too late to guide the read, so the
         // block's own count has to say where it ends.
         w.DataBlock(0x2000, {1, 2, 3, 4}).SignedScalar(kEsGLsizei, 4);
         return w;
       },
       {"count", "shaders", "binaryformat", "binary", "length"},
       {"1", "{ 9 }", "GL_FRAGMENT_SHADER", "~Data(4 bytes)~", "4"}},
      {"read-back pixels, then a GLint that is read and not listed",
       2093,
       [] {
         RecordWriter w = Es2Payload();
         w.SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLsizei, 2);
         w.SignedScalar(kEsGLsizei, 2).Scalar(kEsGLenum, 0x1908).Scalar(kEsGLenum, 0x1401);
         // Two by two pixels of four one-byte channels make the 16 bytes. The GLint after them
         // must still be consumed, or the size check in the loop would come up short.
         w.DataBlock(0x1000, std::vector<u8>(16, 1)).SignedScalar(kEsGLint, 4);
         return w;
       },
       {"x", "y", "width", "height", "format", "type", "pixels"},
       {"0", "0", "2", "2", "GL_RGBA", "GL_UNSIGNED_BYTE", "~Image(16 bytes)~"}},
      {"compressed image listed as \"pixels \"; its own count decides the bytes",
       2022,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLenum, 0x0DE1).SignedScalar(kEsGLint, 0).Scalar(kEsGLenum, 0x8D64);
         w.SignedScalar(kEsGLsizei, 64).SignedScalar(kEsGLsizei, 64).SignedScalar(kEsGLint, 0);
         // imageSize says 1024 and the block holds 512, so the listing shows which number came
         // from which field. Reading 1024 bytes would overrun the record.
         w.SignedScalar(kEsGLsizei, 1024).DataBlock(0x1000, std::vector<u8>(512, 3));
         return w;
       },
       {"target", "level", "internalformat", "width", "height", "border", "imageSize", "pixels "},
       {"GL_TEXTURE_2D", "0", "GL_ETC1_RGB8_OES", "64", "64", "0", "1024", "~Image(512 bytes)~"}},
      {"compressed sub-image listed as data",
       2023,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLenum, 0x0DE1).SignedScalar(kEsGLint, 1).SignedScalar(kEsGLint, 4);
         w.SignedScalar(kEsGLint, 8).SignedScalar(kEsGLsizei, 4).SignedScalar(kEsGLsizei, 4);
         w.Scalar(kEsGLenum, 0x8D64).SignedScalar(kEsGLsizei, 8).DataBlock(0x1000, std::vector<u8>(8, 3));
         return w;
       },
       {"target", "level", "xoffset", "yoffset", "width", "height", "format", "imageSize", "data"},
       {"GL_TEXTURE_2D", "1", "4", "8", "4", "4", "GL_ETC1_RGB8_OES", "8", "~Image(8 bytes)~"}},
      {"no parameters", 2045, [] { return Es2Payload(); }, {}, {}},
      {"no parameters, a return value",
       2026,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLuint, 5);
         return w;
       },
       {},
       {},
       "5"},
      {"the returned error apart from the recorded one",
       2061,
       [] {
         RecordWriter w = Es2Payload();
         // This is the value the call returned. The loop also expects GL_NO_ERROR as the listing's
         // error for every case, so the two must not be mixed up.
         w.Scalar(kEsGLenum, 0x0501);
         return w;
       },
       {},
       {},
       "GL_INVALID_VALUE"},
  };
  return cases;
}

TEST(Es2Listing, EachKindOfClass) {
  for (const ListingCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    const RecordWriter w = c.record();
    Es2RecordFile file(w);
    std::unique_ptr<CApiCall> call = file.Build(c.id);
    ASSERT_NE(call, nullptr);
    // Checked before the listing, because a class can print the right texts and still leave part
    // of its record unread, which would put whatever is read next at the wrong offset.
    EXPECT_EQ(file.Consumed(), static_cast<i64>(w.Size())) << "the class reads exactly its record";
    // Both settings must give the same list with every mark 0. A call with a parameter that is
    // shown only with data, such as glTexImage2D, therefore does not fit this table and has its
    // own test.
    for (int withData : {1, 0}) {
      Es2Listing list = ListEs2Call(*call, withData);
      EXPECT_EQ(list.family, "ES2");
      EXPECT_EQ(list.error, "GL_NO_ERROR");
      EXPECT_EQ(list.names, c.names);
      EXPECT_EQ(list.texts, c.texts);
      EXPECT_EQ(list.dataMarks, std::vector<int>(c.names.size(), 0));
      EXPECT_EQ(list.hasParams, !c.names.empty()) << "a call without parameters has no list";
      EXPECT_EQ(list.hasReturn, c.returnText != nullptr);
      if (c.returnText) {
        EXPECT_EQ(list.returnText, c.returnText);
      }
    }
  }
}

TEST(Es2Listing, AskingACallWithoutParametersForOneThrows) {
  Es2RecordFile file(Es2Payload());
  std::unique_ptr<CApiCall> call = file.Build(2094);  // glReleaseShaderCompiler
  CGenCallInfo info;
  // A call without parameters leaves the list pointer null, so GetParam has to notice that and
  // throw instead of indexing into it.
  call->ListParams(&info, 1);
  EXPECT_EQ(info.GetParams(), nullptr);
  EXPECT_THROW(info.GetParam(0), std::out_of_range);
}

// glTexImage2D lists the recorded unpack alignment only with data, last and
// marked as data; glTexSubImage2D reads its alignment and never lists it.
TEST(Es2Listing, TexImage2DWithAndWithoutData) {
  // Four by four RGBA pixels of one byte a channel make 64 bytes. The 0 in front of them is the
  // recorded address, the 4 behind them the alignment.
  const RecordWriter w = Es2TexImage2D(0x0DE1, 0, 0x1908, 4, 4, 0, 0x1908, 0x1401, 0, std::vector<u8>(64, 9), 4);
  Es2RecordFile file(w);
  std::unique_ptr<CApiCall> call = file.Build(2106);
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(file.Consumed(), static_cast<i64>(w.Size()));
  const std::vector<std::string> names = {"target", "level", "internalformat", "width",  "height",
                                          "border", "format", "type",          "pixels", "alignment"};
  const std::vector<std::string> texts = {"GL_TEXTURE_2D", "0", "GL_RGBA", "4", "4", "0",
                                          "GL_RGBA", "GL_UNSIGNED_BYTE", "NULL", "4"};
  // A null pointer prints NULL, yet its 64 bytes are read and kept.
  auto& tex = dynamic_cast<CEs2_glTexImage2D_v1&>(*call);
  EXPECT_EQ(tex.m_pixels.size, 64u);
  ASSERT_NE(tex.m_pixels.data, nullptr);
  // The last of the 64 bytes, which shows that the block was kept to its end.
  EXPECT_EQ(tex.m_pixels.data[63], 9);

  Es2Listing withData = ListEs2Call(*call, 1);
  EXPECT_EQ(withData.names, names);
  EXPECT_EQ(withData.texts, texts);
  EXPECT_EQ(withData.dataMarks, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));

  Es2Listing plain = ListEs2Call(*call, 0);
  // The flag only drops the last entry; the other nine keep their order and their texts.
  EXPECT_EQ(plain.names, std::vector<std::string>(names.begin(), names.end() - 1));
  EXPECT_EQ(plain.texts, std::vector<std::string>(texts.begin(), texts.end() - 1));
}

TEST(Es2Listing, TexImage2DWithoutPixelsReadsTheAlignmentAfterTheCount) {
  // The address is set but the block is empty, so the alignment of 8 follows directly after a byte
  // count of 0. A class that skipped it when there are no pixels would leave the record partly
  // unread.
  const RecordWriter w = Es2TexImage2D(0x0DE1, 1, 0x1908, 2, 2, 0, 0x1908, 0x1401, 0x1000, {}, 8);
  Es2RecordFile file(w);
  std::unique_ptr<CApiCall> call = file.Build(2106);
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(file.Consumed(), static_cast<i64>(w.Size()));
  Es2Listing list = ListEs2Call(*call, 1);
  ASSERT_EQ(list.texts.size(), 10u);
  EXPECT_EQ(list.texts[8], "0x1000");
  EXPECT_EQ(list.texts[9], "8");
}

TEST(Es2Listing, TexSubImage2DNeverListsItsAlignment) {
  RecordWriter w = Es2Payload();
  w.Scalar(kEsGLenum, 0x0DE1).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 1).SignedScalar(kEsGLint, 1);
  w.SignedScalar(kEsGLsizei, 1).SignedScalar(kEsGLsizei, 1).Scalar(kEsGLenum, 0x1908).Scalar(kEsGLenum, 0x1401);
  w.DataBlock(0x1000, {1, 2, 3, 4}).SignedScalar(kEsGLint, 4);
  Es2RecordFile file(w);
  std::unique_ptr<CApiCall> call = file.Build(2111);
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(file.Consumed(), static_cast<i64>(w.Size()));
  for (int withData : {1, 0}) {
    Es2Listing list = ListEs2Call(*call, withData);
    // Nine under both settings, where glTexImage2D lists a tenth once data is asked for.
    ASSERT_EQ(list.names.size(), 9u);
    EXPECT_EQ(list.names[8], "pixels");
  }
}

// Counted arrays of vectors and matrices read count x R x C elements, and
// only when all of them are in the record.
TEST(Es2Listing, UniformArraysReadGroupsOfTheirShape) {
  // count is the number of groups and elements the total that must be read: 2 x 16 = 32, 2 x 9 =
  // 18, 5 x 3 = 15 and 3 x 1 = 3 for the four cases.
  struct ArrayCase {
    u16 id;
    u32 count;
    u32 elements;
  };
  for (const ArrayCase& c : {ArrayCase{2130, 2, 32}, ArrayCase{2129, 2, 18}, ArrayCase{2123, 5, 15},
                             ArrayCase{2113, 3, 3}}) {
    SCOPED_TRACE(c.id);
    // These two tests on the id decide how the record is laid out: 2123 is the one integer array
    // of the four, and the ids from 2128 up carry a boolean before the array. A case added to the
    // list has to fit both.
    const bool ints = c.id == 2123;
    const bool matrix = c.id >= 2128;
    RecordWriter w = Es2Payload();
    w.SignedScalar(kEsGLint, 1).SignedScalar(kEsGLsizei, static_cast<i32>(c.count));
    if (matrix) w.Scalar(kEsGLboolean, 0);
    if (ints) {
      // The header gets the number of groups while the vector holds every component, so the class
      // has to multiply by its own shape to find the end.
      w.Array(0x1000, kEsGLint, c.count, std::vector<u64>(c.elements, 7));
    } else {
      w.FloatArray(0x1000, c.count, std::vector<float>(c.elements, 0.5f));
    }
    Es2RecordFile file(w);
    std::unique_ptr<CApiCall> call = file.Build(c.id);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(file.Consumed(), static_cast<i64>(w.Size()));
  }
}

TEST(Es2Listing, UniformArrayShorterThanItsCountThrows) {
  // Two 4 x 4 matrices need 32 floats. Sixteen leave room for only the first matrix and 0 for
  // none, and both must throw during Build, so that no half-filled array comes out of it.
  for (u32 present : {16u, 0u}) {
    SCOPED_TRACE(present);
    RecordWriter w = Es2Payload();
    w.SignedScalar(kEsGLint, 1).SignedScalar(kEsGLsizei, 2).Scalar(kEsGLboolean, 0);
    w.ArrayHeader(0x1000, 2);  // two 4 x 4 matrices announced
    for (u32 i = 0; i < present; ++i) w.Float(kEsGLfloat, 1.0f);
    Es2RecordFile file(w);
    try {
      file.Build(2130);
      ADD_FAILURE() << "no throw";
    } catch (const std::logic_error& e) {
      // Compared character for character, so any change to the wording of the message breaks this
      // test.
      EXPECT_STREQ(e.what(), "Size readed from memmory is greater than blocksize");
    }
  }
}

TEST(Es2Listing, UniformArrayBehindANullPointerKeepsItsCount) {
  RecordWriter w = Es2Payload();
  w.SignedScalar(kEsGLint, 1).SignedScalar(kEsGLsizei, 4).ArrayHeader(0, 4);
  Es2RecordFile file(w);
  std::unique_ptr<CApiCall> call = file.Build(2117);
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(file.Consumed(), static_cast<i64>(w.Size()));
  auto& uniform = dynamic_cast<CEs2_glUniform2fv_v1&>(*call);
  // count keeps the recorded 4, yet none of the 4 x 2 = 8 floats was read. Code that walks the
  // values has to go by ElementCount, because count alone would lead it through a null pointer.
  EXPECT_EQ(uniform.m_v.count, 4u);
  EXPECT_EQ(uniform.m_v.ElementCount(), 0u);
  EXPECT_EQ(uniform.m_v.GetValues(), nullptr);
}

TEST(Es2Listing, FloatRecordedAtAnotherWidthThrows) {
  // The width -4 has the right magnitude and is still refused: the table entry must equal
  // sizeof(float) exactly, sign included, before a float is decoded.
  RecordWriter w = Es2Payload(0, SizesWith(kEsGLfloat, -4));
  w.Float(kEsGLfloat, 1.0f);
  Es2RecordFile file(w);
  try {
    file.Build(2089);  // glLineWidth
    ADD_FAILURE() << "no throw";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "GetEsTypeSize(INDEX) != sizeof(float)");
  }
}

}  // namespace
}  // namespace qv::test

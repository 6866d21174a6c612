// glShaderSource: the recorded strings joined into one source text at
// construction, and the call's own number kept for the header's
// replacement sources.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "es2/es2_calls.h"
#include "support/es2_records.h"

namespace qv::test {
namespace {

// One row of the join table. count and arrayPointer are set apart from strings, so a row can claim
// more strings than it holds, fewer, or no array at all.
struct JoinCase {
  const char* what;
  i32 count;
  u64 arrayPointer;
  std::vector<SEs2SourceString> strings;
  std::string joined;
};

// Each expected text follows from count, arrayPointer and strings alone. The embedded-zero row
// passes std::string an explicit length of 5, because a plain literal would already end at the
// zero; it gives "ab", and joining goes on with "ef" to make "abef".
const JoinCase kJoins[] = {
    {"several strings", 3, 0x1000, {{0x2000, "a"}, {0x2100, "bc"}, {0x2200, "\nd"}}, "abc\nd"},
    {"a string without characters adds nothing", 3, 0x1000, {{0x2000, "a"}, {0x2100, ""}, {0x2200, "bc"}}, "abc"},
    {"a string behind a null pointer adds nothing", 3, 0x1000, {{0x2000, "a"}, {0, "zz"}, {0x2200, "bc"}}, "abc"},
    {"only the part before an embedded zero byte", 2, 0x1000,
     {{0x2000, std::string("ab\0cd", 5)}, {0x2100, "ef"}}, "abef"},
    {"a negative count joins nothing", -1, 0x1000, {{0x2000, "a"}}, ""},
    {"a count of 0 joins nothing", 0, 0x1000, {{0x2000, "a"}}, ""},
    {"a null string array joins nothing", 2, 0, {{0x2000, "a"}, {0x2100, "b"}}, ""},
    {"a count above the strings read stops at the last one", 5, 0x1000, {{0x2000, "a"}, {0x2100, "b"}}, "ab"},
    {"a count below the strings read stops at the count", 1, 0x1000, {{0x2000, "a"}, {0x2100, "b"}}, "a"},
};

TEST(Es2ShaderSource, JoinsTheRecordedStrings) {
  for (const JoinCase& c : kJoins) {
    SCOPED_TRACE(c.what);
    const RecordWriter w = Es2ShaderSource(7, c.count, c.arrayPointer, c.strings, {1, 2});
    Es2RecordFile file(w);
    std::unique_ptr<CApiCall> call = file.Build(Es2Id::glShaderSource);
    ASSERT_NE(call, nullptr);
    // The whole record must be read even when nothing is joined, as with a count of -1 or a null
    // array: the strings are still in the record, and skipping them would leave the reader short
    // of the end.
    EXPECT_EQ(file.Consumed(), static_cast<i64>(w.Size()));
    auto& source = dynamic_cast<CEs2_glShaderSource_v1&>(*call).m_source;
    ASSERT_NE(source.characters, nullptr);
    EXPECT_EQ(std::string(source.characters.get()), c.joined);
    // The length includes the terminating zero: "abc\nd" has 5 characters and gives 6, and an
    // empty join gives 1.
    EXPECT_EQ(source.length, c.joined.size() + 1) << "the joined length + 1";
    EXPECT_TRUE(source.pointer.IsNull());
  }
}

TEST(Es2ShaderSource, ListsTheJoinedTextAsData) {
  const RecordWriter w = Es2ShaderSource(7, 2, 0x1000, {{0x2000, "void main()"}, {0x2100, "{}\r\n"}}, {11, 4});
  Es2RecordFile file(w);
  std::unique_ptr<CApiCall> call = file.Build(Es2Id::glShaderSource);
  ASSERT_NE(call, nullptr);
  Es2Listing list = ListEs2Call(*call, 1);
  EXPECT_EQ(list.names, (std::vector<std::string>{"shader", "count", "string", "length", "source"}));
  EXPECT_EQ(list.dataMarks, (std::vector<int>{0, 0, 0, 0, 1}));
  EXPECT_EQ(list.texts[0], "7");
  EXPECT_EQ(list.texts[1], "2");
  EXPECT_EQ(list.texts[3], "{ 11, 4 }");
  EXPECT_EQ(list.texts[4], "NULL") << "the joined text has pointer 0";
  EXPECT_EQ(ListEs2Call(*call, 0).names, list.names) << "source is listed without data too";
  auto& source = dynamic_cast<CEs2_glShaderSource_v1&>(*call).m_source;
  // The recorded "\r\n" comes back as "\n" here, so this accessor's text is not byte for byte the
  // joined source.
  EXPECT_STREQ(source.FullText().CStr(), "void main(){}\n");
}

// The call number the record context holds while the call is built is the
// call's own (1-based) number in the loaded trace.
TEST(Es2ShaderSource, KeepsItsOwnCallNumber) {
  // 70000 does not fit in 16 bits; a number narrowed on the way would come back as 4464.
  for (u32 number : {1u, 42u, 70000u}) {
    SCOPED_TRACE(number);
    Es2RecordFile file(Es2ShaderSource(1, 1, 0x1000, {{0x2000, "x"}}, {1}), 14, number);
    std::unique_ptr<CApiCall> call = file.Build(Es2Id::glShaderSource);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(dynamic_cast<CEs2_glShaderSource_v1&>(*call).m_callNumber, number);
  }
}

TEST(Es2ShaderSource, StringLongerThanTheRecordThrows) {
  RecordWriter w = Es2Payload();
  w.Scalar(kEsGLuint, 1).SignedScalar(kEsGLsizei, 1).Pointer(0x1000).U32(1);
  // The record claims 1048576 bytes for a string that holds 3, so the length has to be checked
  // against the record before anything is copied.
  w.StringWithLength(0x2000, 1u << 20, "abc");
  w.ArrayHeader(0, 0);
  Es2RecordFile file(w);
  // A try block instead of EXPECT_THROW, because the message is compared too. It must match letter
  // for letter, odd spelling included.
  try {
    file.Build(Es2Id::glShaderSource);
    ADD_FAILURE() << "no throw";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Size readed from memmory is greater than blocksize");
  }
}

}  // namespace
}  // namespace qv::test

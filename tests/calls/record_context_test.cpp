/*
 * Checks what CTrace tells the value readers: how wide a recorded type is and how many bytes the
 * current record has left. Widths come from the table given to the constructor, so those tests
 * need no file. The remaining bytes depend on the file position, so that test opens a real one.
 */
#include "calls/record_context.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/trace_writer.h"

namespace {

TEST(RecordContext, TypeSizeLookups) {
  struct {
    std::vector<i8> table;
    std::vector<i32> good;
    std::vector<i32> bad;
  } cases[] = {
      {std::vector<i8>(33, 4), {0, 32}, {33, -1}},
      {std::vector<i8>(27, 4), {26}, {27}},
      {std::vector<i8>(200, 4), {0, 127, 199}, {200, -128}},
      {{}, {}, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table.size());
    // The count is passed as an unsigned byte. Read as signed, 200 would become -56 and index 199
    // would be refused.
    CTrace trace(nullptr, 14, 1, c.table.data(), static_cast<u8>(c.table.size()));
    for (i32 index : c.good) EXPECT_EQ(trace.GetEsTypeSize(index), 4);
    for (i32 index : c.bad) {
      try {
        trace.GetEsTypeSize(index);
        ADD_FAILURE() << index;
      } catch (const char* text) {
        EXPECT_STREQ(text, "Undefined Es Type in record library");
      }
    }
  }
  const i8 negative[] = {-4, -8, 0, 2};
  CTrace trace(nullptr, 14, 1, negative, 4);
  EXPECT_EQ(trace.GetEsTypeSize(0), -4);
  EXPECT_EQ(trace.GetEsTypeSize(1), -8);
  // The bytes a value takes: the magnitude, 4 for width 0.
  const u32 bytes[] = {4, 8, 4, 2};
  for (i32 index = 0; index < 4; ++index) EXPECT_EQ(trace.GetEsTypeBytes(index), bytes[index]) << index;
  EXPECT_THROW(trace.GetEsTypeBytes(4), const char*);
  EXPECT_EQ(trace.GetCallNumber(), 0u);
}

TEST(RecordContext, BytesLeftInTheRecord) {
  const std::string path = qv::test::TempTracePath("context.bin");
  ASSERT_TRUE(qv::test::TraceWriter::WriteBytes(path, qv::test::Bytes(100, 0)));
  IOManager io;
  ASSERT_TRUE(io.Open(CKvetString(path.c_str()), true));
  CTrace trace(&io, 14, 1, nullptr, 0);
  io.Seek(20, 0);
  // The record spans bytes 20 to 50. BytesLeft follows the file position, so seeking to 45 leaves
  // 5.
  trace.SetRecord(20, 30);
  EXPECT_EQ(trace.GetRecordSize(), 30u);
  EXPECT_EQ(trace.GetRecordEnd(), 50);
  EXPECT_EQ(trace.BytesLeft(), 30u);
  io.Seek(45, 0);
  EXPECT_EQ(trace.BytesLeft(), 5u);
  io.Seek(70, 0);
  EXPECT_EQ(trace.BytesLeft(), 0u);  // never negative
  io.Close();
}

}  // namespace

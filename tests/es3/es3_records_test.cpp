// ES 3.0 call records: the factory table, the listings that the dispatcher
// reads by position, and the reading of the two indexed draws, whose vertex
// blocks run to the record's end.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "calls/api_call.h"
#include "es3/es3_calls.h"
#include "es3/es3_host.h"
#include "trace/call_families.h"
#include "support/es2_records.h"
#include "tests/calls/record_fixture.h"

namespace {

using namespace qv::test;

// A payload long enough for every class's fields, all zero.
RecordWriter Zeros(std::vector<i8> sizes = Host64TypeSizes()) {
  // Es2Payload's first argument is the recorded error, so these records say the call succeeded.
  // The 96 zero bytes after it stand for whatever fields a class reads: a test that builds a class
  // this way checks the building, not the values.
  RecordWriter w = Es2Payload(0, std::move(sizes));
  const std::vector<u8> zeros(96, 0);
  w.Bytes(zeros.data(), zeros.size());
  return w;
}

// Walks the factory table once and checks each row against the class it builds, then tries numbers
// just outside the table. The three tallies are kept along the way so that a row whose kind of
// play changes by accident shows up in the totals.
TEST(Es3Records, EveryRowBuildsItsClassForEveryVersionAndNothingElse) {
  // The ids whose row must carry state 1. The comparison runs both ways: a row outside this set
  // must carry 0, so marking a new call as tracked means adding it here too.
  const std::set<Es3Id> tracked = {Es3Id::glTexImage3D,
                                   Es3Id::glTexSubImage3D,
                                   Es3Id::glDrawBuffers,
                                   Es3Id::glRenderbufferStorageMultisample,
                                   Es3Id::glBindVertexArray,
                                   Es3Id::glDeleteVertexArrays,
                                   Es3Id::glGenVertexArrays,
                                   Es3Id::glTexStorage2D,
                                   Es3Id::glTexStorage3D};
  // Advances by one with each row, whether or not the row matched. A gap, a swap or a duplicate in
  // the table therefore fails at the row where it occurs, and the final value tells how many rows
  // were seen.
  u32 expectedId = kEs3FirstCallId;
  int fromRow = 0, checked = 0, custom = 0;
  for (const SCallRow& row : Es3CallRows()) {
    SCOPED_TRACE(row.function);
    EXPECT_EQ(row.id, expectedId++) << "one row per id, in order";
    EXPECT_EQ(std::string(row.className), std::string("CEs3_") + row.function + "_v1");
    EXPECT_STREQ(row.category, "TODO");
    const Es3Id id = static_cast<Es3Id>(row.id);
    EXPECT_EQ(row.state, tracked.count(id) ? 1 : 0);
    // Each comparison adds 0 or 1. Four kinds of play are counted together here, and kChecked and
    // kCustom have tallies of their own, so a row adds to one tally at most.
    fromRow += row.play == ECallPlay::kRecorded || row.play == ECallPlay::kBind || row.play == ECallPlay::kGen ||
               row.play == ECallPlay::kDelete;
    checked += row.play == ECallPlay::kChecked;
    custom += row.play == ECallPlay::kCustom;
    // The class name ends in _v1, yet the same class has to come back for versions 1, 7 and 14.
    for (u32 version : {1u, 7u, 14u}) {
      Es2RecordFile file(Zeros(), version);
      std::unique_ptr<CApiCall> call = file.Build(id);
      ASSERT_NE(call, nullptr) << version;
      EXPECT_STREQ(call->GetApiName(), row.function);
      EXPECT_EQ(call->GetCallId(), row.id);
      EXPECT_STREQ(call->GetCategory(), "TODO");
      EXPECT_EQ(call->familyByte, 4);
    }
    // Version 0 is refused by the same factory that accepts 1, with the same payload, so the null
    // can come only from the version.
    Es2RecordFile none(Zeros(), 0);
    EXPECT_EQ(none.Build(id), nullptr) << "version 0";
  }
  // Since the counter was raised after each row, it ends one past the last id. Together with the
  // check in the loop this proves that the table covers the whole range without holes.
  EXPECT_EQ(expectedId, kEs3LastCallId + 1);
  // 69 replayed (17 from their rows alone), 35 answered after the check alone.
  EXPECT_EQ(fromRow, 17);
  // 17 + 52 gives the 69 replayed calls, and with the 35 checked ones the table has 104 rows.
  EXPECT_EQ(custom, 52);
  EXPECT_EQ(checked, 35);
  // The family's first number, and the numbers around its table.
  for (u32 number : {u32(FamilyBuilding(kEs3FirstCallId)->firstId), kEs3FirstCallId - 1, kEs3LastCallId + 1}) {
    Es2RecordFile file(Zeros());
    EXPECT_EQ(file.Build(static_cast<Es3Id>(number)), nullptr) << number;
  }
}

// Builds a small record for a few calls with unusual layouts and compares the whole listing:
// names, their order, the data marks and the return flag. The order is part of the contract, since
// arguments are looked up by position, so a renamed or moved entry breaks the reader.
TEST(Es3Records, ListingsNameTheDispatcherPositions) {
  struct SCase {
    Es3Id id;
    RecordWriter record;
    std::vector<std::string> names;
    // One mark per listed name, at the same position. An entry that is off by one would mark the
    // wrong argument, which is why the whole vector is compared.
    std::vector<int> dataMarks;
    // False unless a case says otherwise. glGetUniformBlockIndex sets it: its record starts with
    // the returned 9, which appears in the flag but not among the names.
    bool hasReturn = false;
  };
  const std::vector<u8> block = {1, 2, 3, 4};
  // The listing follows the order of the GL call, not of the record. glDrawRangeElements lists
  // start and end right after mode, although this record stops before its trailer and holds
  // neither.
  const SCase cases[] = {
      {Es3Id::glDrawRangeElements,
       Es2Payload().Scalar(kEsGLenum, GL_TRIANGLES).SignedScalar(kEsGLsizei, 2).Scalar(kEsGLenum, GL_UNSIGNED_BYTE)
           .DataBlock(0x100, {0, 1}).Pointer(0x40),
       {"mode", "start", "end", "count", "type", "indices", "indicesOffset"},
       {0, 0, 0, 0, 0, 0, 1}},
      // An empty index block lists the offset as "indices" too.
      {Es3Id::glDrawElementsInstanced,
       Es2Payload().Scalar(kEsGLenum, GL_TRIANGLES).SignedScalar(kEsGLsizei, 2).Scalar(kEsGLenum, GL_UNSIGNED_BYTE)
           .SignedScalar(kEsGLsizei, 3).DataBlock(0, {}).Pointer(0x40),
       {"mode", "count", "type", "instanceCount", "indices", "indicesOffset"},
       {0, 0, 0, 0, 0, 1}},
      {Es3Id::glEndTransformFeedback, Es2Payload().DataBlock(0x100, block), {"tfbuffer"}, {1}},
      {Es3Id::glTransformFeedbackVaryings,
       Es2Payload().Scalar(kEsGLuint, 3).SignedScalar(kEsGLsizei, 1).StringArray(0x200, {"v"})
           .Scalar(kEsGLenum, GL_INTERLEAVED_ATTRIBS),
       {"program", "count", "const* varyings", "bufferMode"},
       {0, 0, 0, 0}},
      {Es3Id::glGetUniformIndices,
       Es2Payload().Scalar(kEsGLuint, 3).SignedScalar(kEsGLsizei, 1).StringArray(0x200, {"u"})
           .Array(0x300, kEsGLuint, 1, {7}),
       {"program", "uniformCount", "const* uniformNames", "uniformIndices"},
       {0, 0, 0, 0}},
      {Es3Id::glGetUniformBlockIndex, Es2Payload().Scalar(kEsGLuint, 9).Scalar(kEsGLuint, 3).String(0x200, "Block"),
       {"program", "uniformBlockName"}, {0, 0}, true},
      {Es3Id::glPauseTransformFeedback, Es2Payload(), {}, {}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.id);
    Es2RecordFile file(c.record);
    std::unique_ptr<CApiCall> call = file.Build(c.id);
    ASSERT_NE(call, nullptr);
    const Es2Listing list = ListEs2Call(*call, 1);
    EXPECT_EQ(list.family, "ES3");
    EXPECT_EQ(list.names, c.names);
    EXPECT_EQ(list.dataMarks, c.dataMarks);
    EXPECT_EQ(list.hasReturn, c.hasReturn);
    // With no index bytes to show, position 4 (indices) and position 5 (indicesOffset) must print
    // the same text.
    if (c.id == Es3Id::glDrawElementsInstanced) {
      EXPECT_EQ(list.texts[4], list.texts[5]) << "the offset, twice";
    }
  }
}

// glDrawElementsInstanced: mode, count, type, instanceCount, the index
// block and offset, then the blocks (pointer, size, bytes) to the end.
RecordWriter Instanced(std::vector<i8> sizes = Host64TypeSizes()) {
  // Only the fixed head is written here: 3 indices, 2 instances. Cases append their vertex blocks
  // to the returned writer, and nothing in the head says how many follow.
  RecordWriter w = Es2Payload(0, std::move(sizes));
  w.Scalar(kEsGLenum, GL_TRIANGLES).SignedScalar(kEsGLsizei, 3).Scalar(kEsGLenum, GL_UNSIGNED_BYTE)
      .SignedScalar(kEsGLsizei, 2);
  w.DataBlock(0x100, {0, 1, 2}).Pointer(0);
  return w;
}

// The number of vertex blocks is not recorded, so the reader goes on until the next block no
// longer fits. These cases pin down where it stops, and that a bad tail costs the tail and not the
// blocks before it.
TEST(Es3Records, InstancedDrawBlocksEndWhereABlockDoesNotFit) {
  const std::vector<u8> six = {1, 2, 3, 4, 5, 6};
  struct SCase {
    const char* what;
    RecordWriter record;
    std::vector<size_t> sizes;  // of the blocks read
  };
  // A whole header takes 8 + 4 = 12 bytes, so these 11 are one short and must yield no block. An
  // empty block, by contrast, has its full header and counts as a block of size 0.
  const u8 sevenBytes[11] = {};  // a pointer of 8 and 3 bytes of a size
  SCase cases[] = {
      {"no bytes after the offset", Instanced(), {}},
      {"a header cut short", Instanced().Bytes(sevenBytes, sizeof(sevenBytes)), {}},
      {"one empty block", Instanced().DataBlock(0x200, {}), {0}},
      {"two blocks", Instanced().DataBlock(0x200, six).DataBlock(0x300, {9}), {6, 1}},
      // The last one claims 6 bytes and has 2: dropped, the first stays.
      {"a last block that overruns", Instanced().DataBlock(0x200, six).Pointer(0x300).U32(6).Bytes({1, 2}), {6}},
      // A size above the record's whole payload ends the list, not the call.
      {"a block larger than the record", Instanced().DataBlock(0x200, six).Pointer(0x300).U32(0x7FFFFFFF), {6}},
      // Width 0 stands for 4 bytes: a header of 8.
      {"pointer width 0", Instanced(SizesWith(kEsPointer, 0)).DataBlock(0x200, six), {6}},
  };
  for (SCase& c : cases) {
    SCOPED_TRACE(c.what);
    Es2RecordFile file(c.record);
    std::unique_ptr<CApiCall> call = file.Build(Es3Id::glDrawElementsInstanced);
    ASSERT_NE(call, nullptr);
    auto* draw = dynamic_cast<CEs3_glDrawElementsInstanced_v1*>(call.get());
    ASSERT_NE(draw, nullptr);
    std::vector<size_t> sizes;
    // Comparing the sizes in order checks the number of blocks and their sequence at once.
    for (const SDataPtr* block : draw->m_vertexData.vertexData.items) sizes.push_back(block->size);
    EXPECT_EQ(sizes, c.sizes);
    // The instance count lies before the blocks, so a broken tail must leave it as recorded.
    EXPECT_EQ(draw->m_instanceCount.value, 2);
    EXPECT_LE(file.Consumed(), i64(file.RecordSize()) + 32) << "never past the record";
  }
}

// glDrawRangeElements: glDrawElementsInstanced's head without the instance
// count, the blocks, then mode, start, end, count and type.
TEST(Es3Records, RangeDrawTakesItsRangeFromTheRecordEnd) {
  const std::vector<u8> six = {1, 2, 3, 4, 5, 6};
  // The head's mode, count and type (GL_LINES, 9, GL_UNSIGNED_BYTE) differ on purpose from the
  // trailer's, so the expected values show which of the two the draw ended up with.
  const auto head = [] {
    RecordWriter w = Es2Payload();
    w.Scalar(kEsGLenum, GL_LINES).SignedScalar(kEsGLsizei, 9).Scalar(kEsGLenum, GL_UNSIGNED_BYTE)
        .DataBlock(0x100, {0, 1, 2});
    return w.Pointer(0x40);
  };
  // Takes the writer by value and appends the five closing fields, 20 bytes at 4 bytes each.
  const auto trailer = [](RecordWriter w) {
    return w.Scalar(kEsGLenum, GL_TRIANGLES).Scalar(kEsGLuint, 2).Scalar(kEsGLuint, 5).SignedScalar(kEsGLsizei, 3)
        .Scalar(kEsGLenum, GL_UNSIGNED_SHORT);
  };
  struct SCase {
    const char* what;
    RecordWriter record;
    size_t blocks;
    u32 mode, start, end;
    i32 count;
    u32 type;
  };
  // The trailer is located from the record's end. In the overrun case a header claiming 90 bytes
  // still lies between the last good block and the trailer, so reading on from where the blocks
  // stopped would take that header for the mode. In the last case the block has 8 + 4 + 6 = 18
  // bytes, less than the 20 of a trailer, so the head's values stay and start and end are 0.
  SCase cases[] = {
      {"two blocks and the trailer", trailer(head().DataBlock(0x200, six).DataBlock(0x300, {7})), 2, GL_TRIANGLES, 2,
       5, 3, GL_UNSIGNED_SHORT},
      {"the trailer alone", trailer(head()), 0, GL_TRIANGLES, 2, 5, 3, GL_UNSIGNED_SHORT},
      {"a block that overruns before the trailer", trailer(head().DataBlock(0x200, six).Pointer(0x300).U32(90)), 1,
       GL_TRIANGLES, 2, 5, 3, GL_UNSIGNED_SHORT},
      // Too short for a block and the trailer: neither is read.
      {"cut before the trailer", head().DataBlock(0x200, six), 0, GL_LINES, 0, 0, 9, GL_UNSIGNED_BYTE},
  };
  for (SCase& c : cases) {
    SCOPED_TRACE(c.what);
    Es2RecordFile file(c.record);
    std::unique_ptr<CApiCall> call = file.Build(Es3Id::glDrawRangeElements);
    auto* draw = dynamic_cast<CEs3_glDrawRangeElements_v1*>(call.get());
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->m_vertexData.vertexData.items.size(), c.blocks);
    EXPECT_EQ(draw->m_mode.value, c.mode);
    EXPECT_EQ(draw->m_start.value, c.start);
    EXPECT_EQ(draw->m_end.value, c.end);
    EXPECT_EQ(draw->m_count.value, c.count);
    EXPECT_EQ(draw->m_type.value, c.type);
    EXPECT_EQ(draw->m_indices.size, 3u) << "the head's index block stays";
    EXPECT_EQ(draw->m_indicesOffset.value, 0x40u);
  }
}

TEST(Es3Records, ScalarsKeepTheirWidthsAndArraysCountScalars) {
  {
    // A GLenum recorded 8 wide keeps its first 4 bytes, the error too.
    const std::vector<i8> sizes = SizesWith(kEsGLenum, 8);
    // GL_BACK is 0x0405. The bits above the low 32 are filled with 0xAAAA so that a reader which
    // mixes them in gives a wrong mode instead of passing by luck.
    Es2RecordFile file(Es2Payload(GL_INVALID_ENUM, sizes).Scalar(kEsGLenum, 0xAAAA00000000ull | GL_BACK));
    std::unique_ptr<CApiCall> call = file.Build(Es3Id::glReadBuffer);
    auto* read = dynamic_cast<CEs3_glReadBuffer_v1*>(call.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_mode.value, u32{GL_BACK});
    EXPECT_EQ(read->recordedError.value, u32{GL_INVALID_ENUM});
  }
  {
    // The timeout needs 33 bits: cut to 32 it would read 0x23456789.
    Es2RecordFile file(Es2Payload().Pointer(0x10).Scalar(kEsGLbitfield, 1).Scalar(kEsGLuint64, 0x123456789ull));
    std::unique_ptr<CApiCall> call = file.Build(Es3Id::glClientWaitSync);
    auto* wait = dynamic_cast<CEs3_glClientWaitSync_v1*>(call.get());
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->m_timeout.value, 0x123456789ull) << "all 64 bits";
  }
  // Two 2x3 matrices make 12 floats. The second round keeps the matrix count of 2 but stores 2
  // floats, and the element count must follow what is stored, not 2 * 6.
  for (u32 held : {12u, 2u}) {
    Es2RecordFile file(Es2Payload().SignedScalar(kEsGLint, 1).SignedScalar(kEsGLsizei, 2).Scalar(kEsGLboolean, 0)
                           .FloatArray(0x100, held, std::vector<float>(held, 1.0f)));
    std::unique_ptr<CApiCall> call = file.Build(Es3Id::glUniformMatrix2x3fv);
    auto* matrix = dynamic_cast<CEs3_glUniformMatrix2x3fv_v1*>(call.get());
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(matrix->m_value.ElementCount(), held);
  }
}

}  // namespace

// ES 3.0 call records: the factory table, the listings that the dispatcher
// reads by position, and the reading of the two indexed draws, whose vertex
// blocks run to the record's end.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "calls/api_call.h"
#include "es3/es3_calls.h"
#include "support/es2_records.h"
#include "tests/calls/record_fixture.h"

namespace {

using namespace qv::test;

// A payload long enough for every class's fields, all zero.
RecordWriter Zeros(std::vector<i8> sizes = Host64TypeSizes()) {
  RecordWriter w = Es2Payload(0, std::move(sizes));
  const std::vector<u8> zeros(96, 0);
  w.Bytes(zeros.data(), zeros.size());
  return w;
}

TEST(Es3Records, EveryRowBuildsItsClassForEveryVersionAndNothingElse) {
  const std::set<u16> tracked = {5145, 5146, 5159, 5167, 5171, 5172, 5173};
  u32 expectedId = 5143;
  int fromRow = 0, checked = 0, custom = 0;
  for (const SCallRow& row : Es3CallRows()) {
    SCOPED_TRACE(row.function);
    EXPECT_EQ(row.id, expectedId++) << "one row per id, in order";
    EXPECT_EQ(std::string(row.className), std::string("CEs3_") + row.function + "_v1");
    EXPECT_STREQ(row.category, "TODO");
    EXPECT_EQ(row.state, tracked.count(row.id) ? 1 : 0);
    fromRow += row.play == ECallPlay::kRecorded || row.play == ECallPlay::kBind || row.play == ECallPlay::kGen ||
               row.play == ECallPlay::kDelete;
    checked += row.play == ECallPlay::kChecked;
    custom += row.play == ECallPlay::kCustom;
    for (u32 version : {1u, 7u, 14u}) {
      Es2RecordFile file(Zeros(), version);
      std::unique_ptr<CApiCall> call = file.Build(row.id);
      ASSERT_NE(call, nullptr) << version;
      EXPECT_STREQ(call->GetApiName(), row.function);
      EXPECT_EQ(call->GetCallId(), row.id);
      EXPECT_STREQ(call->GetCategory(), "TODO");
      EXPECT_EQ(call->familyByte, 4);
    }
    Es2RecordFile none(Zeros(), 0);
    EXPECT_EQ(none.Build(row.id), nullptr) << "version 0";
  }
  EXPECT_EQ(expectedId, 5247u);
  // 66 replayed (19 from their rows alone), 38 answered after the check alone.
  EXPECT_EQ(fromRow, 19);
  EXPECT_EQ(custom, 47);
  EXPECT_EQ(checked, 38);
  for (u16 id : {u16(5001), u16(5142), u16(5247)}) {
    Es2RecordFile file(Zeros());
    EXPECT_EQ(file.Build(id), nullptr) << id;
  }
}

TEST(Es3Records, ListingsNameTheDispatcherPositions) {
  struct SCase {
    u16 id;
    RecordWriter record;
    std::vector<std::string> names;
    std::vector<int> dataMarks;
    bool hasReturn = false;
  };
  const std::vector<u8> block = {1, 2, 3, 4};
  const SCase cases[] = {
      {5144,
       Es2Payload().Scalar(kEsGLenum, 4).SignedScalar(kEsGLsizei, 2).Scalar(kEsGLenum, 0x1401)
           .DataBlock(0x100, {0, 1}).Pointer(0x40),
       {"mode", "start", "end", "count", "type", "indices", "indicesOffset"},
       {0, 0, 0, 0, 0, 0, 1}},
      // An empty index block lists the offset as "indices" too.
      {5212,
       Es2Payload().Scalar(kEsGLenum, 4).SignedScalar(kEsGLsizei, 2).Scalar(kEsGLenum, 0x1401)
           .SignedScalar(kEsGLsizei, 3).DataBlock(0, {}).Pointer(0x40),
       {"mode", "count", "type", "instanceCount", "indices", "indicesOffset"},
       {0, 0, 0, 0, 0, 1}},
      {5177, Es2Payload().DataBlock(0x100, block), {"tfbuffer"}, {1}},
      {5180,
       Es2Payload().Scalar(kEsGLuint, 3).SignedScalar(kEsGLsizei, 1).StringArray(0x200, {"v"})
           .Scalar(kEsGLenum, 0x8C8C),
       {"program", "count", "const* varyings", "bufferMode"},
       {0, 0, 0, 0}},
      {5205,
       Es2Payload().Scalar(kEsGLuint, 3).SignedScalar(kEsGLsizei, 1).StringArray(0x200, {"u"})
           .Array(0x300, kEsGLuint, 1, {7}),
       {"program", "uniformCount", "const* uniformNames", "uniformIndices"},
       {0, 0, 0, 0}},
      {5207, Es2Payload().Scalar(kEsGLuint, 9).Scalar(kEsGLuint, 3).String(0x200, "Block"),
       {"program", "uniformBlockName"}, {0, 0}, true},
      {5237, Es2Payload(), {}, {}},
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
    if (c.id == 5212) {
      EXPECT_EQ(list.texts[4], list.texts[5]) << "the offset, twice";
    }
  }
}

// glDrawElementsInstanced: mode, count, type, instanceCount, the index
// block and offset, then the blocks (pointer, size, bytes) to the end.
RecordWriter Instanced(std::vector<i8> sizes = Host64TypeSizes()) {
  RecordWriter w = Es2Payload(0, std::move(sizes));
  w.Scalar(kEsGLenum, 4).SignedScalar(kEsGLsizei, 3).Scalar(kEsGLenum, 0x1401).SignedScalar(kEsGLsizei, 2);
  w.DataBlock(0x100, {0, 1, 2}).Pointer(0);
  return w;
}

TEST(Es3Records, InstancedDrawBlocksEndWhereABlockDoesNotFit) {
  const std::vector<u8> six = {1, 2, 3, 4, 5, 6};
  struct SCase {
    const char* what;
    RecordWriter record;
    std::vector<size_t> sizes;  // of the blocks read
  };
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
    std::unique_ptr<CApiCall> call = file.Build(5212);
    ASSERT_NE(call, nullptr);
    auto* draw = dynamic_cast<CEs3_glDrawElementsInstanced_v1*>(call.get());
    ASSERT_NE(draw, nullptr);
    std::vector<size_t> sizes;
    for (const SDataPtr* block : draw->m_vertexData.vertexData.items) sizes.push_back(block->size);
    EXPECT_EQ(sizes, c.sizes);
    EXPECT_EQ(draw->m_instanceCount.value, 2);
    EXPECT_LE(file.Consumed(), i64(file.RecordSize()) + 32) << "never past the record";
  }
}

// glDrawRangeElements: glDrawElementsInstanced's head without the instance
// count, the blocks, then mode, start, end, count and type.
TEST(Es3Records, RangeDrawTakesItsRangeFromTheRecordEnd) {
  const std::vector<u8> six = {1, 2, 3, 4, 5, 6};
  const auto head = [] {
    RecordWriter w = Es2Payload();
    w.Scalar(kEsGLenum, 1).SignedScalar(kEsGLsizei, 9).Scalar(kEsGLenum, 0x1401).DataBlock(0x100, {0, 1, 2});
    return w.Pointer(0x40);
  };
  const auto trailer = [](RecordWriter w) {
    return w.Scalar(kEsGLenum, 4).Scalar(kEsGLuint, 2).Scalar(kEsGLuint, 5).SignedScalar(kEsGLsizei, 3)
        .Scalar(kEsGLenum, 0x1403);
  };
  struct SCase {
    const char* what;
    RecordWriter record;
    size_t blocks;
    u32 mode, start, end;
    i32 count;
    u32 type;
  };
  SCase cases[] = {
      {"two blocks and the trailer", trailer(head().DataBlock(0x200, six).DataBlock(0x300, {7})), 2, 4, 2, 5, 3,
       0x1403},
      {"the trailer alone", trailer(head()), 0, 4, 2, 5, 3, 0x1403},
      {"a block that overruns before the trailer", trailer(head().DataBlock(0x200, six).Pointer(0x300).U32(90)), 1, 4,
       2, 5, 3, 0x1403},
      // Too short for a block and the trailer: neither is read.
      {"cut before the trailer", head().DataBlock(0x200, six), 0, 1, 0, 0, 9, 0x1401},
  };
  for (SCase& c : cases) {
    SCOPED_TRACE(c.what);
    Es2RecordFile file(c.record);
    std::unique_ptr<CApiCall> call = file.Build(5144);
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
    Es2RecordFile file(Es2Payload(0x0500, sizes).Scalar(kEsGLenum, 0xAAAA00000405ull));
    std::unique_ptr<CApiCall> call = file.Build(5143);
    auto* read = dynamic_cast<CEs3_glReadBuffer_v1*>(call.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_mode.value, 0x0405u);
    EXPECT_EQ(read->recordedError.value, 0x0500u);
  }
  {
    Es2RecordFile file(Es2Payload().Pointer(0x10).Scalar(kEsGLbitfield, 1).Scalar(kEsGLuint64, 0x123456789ull));
    std::unique_ptr<CApiCall> call = file.Build(5216);
    auto* wait = dynamic_cast<CEs3_glClientWaitSync_v1*>(call.get());
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->m_timeout.value, 0x123456789ull) << "all 64 bits";
  }
  for (u32 held : {12u, 2u}) {
    Es2RecordFile file(Es2Payload().SignedScalar(kEsGLint, 1).SignedScalar(kEsGLsizei, 2).Scalar(kEsGLboolean, 0)
                           .FloatArray(0x100, held, std::vector<float>(held, 1.0f)));
    std::unique_ptr<CApiCall> call = file.Build(5160);
    auto* matrix = dynamic_cast<CEs3_glUniformMatrix2x3fv_v1*>(call.get());
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(matrix->m_value.ElementCount(), held);
  }
}

}  // namespace

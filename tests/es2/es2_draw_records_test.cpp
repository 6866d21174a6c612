// The draw records: fixed arguments, the index block, and the vertex blocks
// that run to the end of the record, read only while a whole block fits.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstring>
#include <stdexcept>

#include "es2/es2_calls.h"
#include "support/es2_records.h"

namespace qv::test {
namespace {

// Writes glDrawArrays and glDrawElements records with chosen vertex blocks and checks what the
// factory reads back from them. A record goes into an Es2RecordFile, whose trace version selects
// the class that Build makes, and a cast to that class reaches its block list. ExpectBlocks
// compares that list with the blocks written, while ListEs2Call gives the same call as listed
// arguments. From version 14 a block carries a kind ahead of its pointer, so the withKinds flag
// given to the writer and the version given to the file must change together.
std::vector<u8> Bytes(size_t n, u8 seed) {
  std::vector<u8> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<u8>(seed + i);
  return b;
}

// The two lists run in parallel, one entry per block, so both sizes are asserted before either is
// indexed. A failed ASSERT leaves this helper but not the test that called it.
void ExpectBlocks(const SVertexBlockList& got, const std::vector<SEs2DrawBlock>& want, bool withKinds) {
  ASSERT_EQ(got.vertexData.items.size(), want.size());
  ASSERT_EQ(got.vertexDataIndex.items.size(), want.size());
  for (size_t j = 0; j < want.size(); ++j) {
    SCOPED_TRACE(j);
    const SDataPtr* block = got.vertexData.items[j];
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->size, want[j].bytes.size());
    // An empty vector may give a null data pointer, which memcmp must not be handed even for zero
    // bytes.
    if (!want[j].bytes.empty()) {
      EXPECT_EQ(std::memcmp(block->data.get(), want[j].bytes.data(), block->size), 0);
    }
    // Records without kinds still fill the index list, with -1 in each place; kind 0 is a real
    // value and must stay distinct from it.
    EXPECT_EQ(got.vertexDataIndex.items[j], withKinds ? want[j].kind : -1);
  }
}

struct WidthCase {
  const char* what;
  std::vector<i8> sizes;
};
const WidthCase kWidths[] = {{"64-bit recorder", Host64TypeSizes()}, {"32-bit recorder", Host32TypeSizes()}};

TEST(Es2DrawRecords, DrawArraysReadsEveryBlockToTheRecordEnd) {
  // The middle block has a header but no bytes. It must keep its place in the list, and reading
  // must go on to the 12-byte block after it.
  const std::vector<SEs2DrawBlock> blocks = {
      {0x1000, Bytes(8, 1), 1}, {0x2000, {}, 0}, {0x3000, Bytes(12, 50), 1}};
  for (const WidthCase& width : kWidths) {
    for (bool withKinds : {false, true}) {
      SCOPED_TRACE(testing::Message() << width.what << (withKinds ? ", version 14" : ", version 1"));
      const RecordWriter w = Es2DrawArrays(GL_TRIANGLES, 0, 3, blocks, withKinds, width.sizes);
      // 13 is the last version that builds CEs2_glDrawArrays_v1 and 14 the first that builds
      // CEs2_glDrawArrays_v14, so the pair sits on both sides of the change.
      Es2RecordFile file(w, withKinds ? 14 : 13);
      std::unique_ptr<CApiCall> call = file.Build(Es2Id::glDrawArrays);
      ASSERT_NE(call, nullptr);
      // The record has no block count, so using up exactly its size shows that the list ended at
      // the record's end and not at an earlier block.
      EXPECT_EQ(file.Consumed(), static_cast<i64>(w.Size()));
      // The cast to the shared base gives both arms of the conditional one type. The dynamic_cast
      // to a reference throws std::bad_cast if the factory built the other class.
      const SVertexBlockList& got = withKinds ? static_cast<const SVertexBlockList&>(dynamic_cast<CEs2_glDrawArrays_v14&>(*call).m_vertexData)
                                              : dynamic_cast<CEs2_glDrawArrays_v1&>(*call).m_vertexData;
      ExpectBlocks(got, blocks, withKinds);

      Es2Listing list = ListEs2Call(*call, 1);
      EXPECT_EQ(list.names, (std::vector<std::string>{"mode", "first", "count", "vertexData", "vertexDataIndex"}));
      EXPECT_EQ(list.texts, (std::vector<std::string>{"GL_TRIANGLES", "0", "3", "", ""}));
      EXPECT_EQ(list.dataMarks, (std::vector<int>{0, 0, 0, 1, 1}));
      // Level 0 leaves out the rows whose data mark is 1, here the last two of five.
      EXPECT_EQ(ListEs2Call(*call, 0).names, (std::vector<std::string>{"mode", "first", "count"}));
    }
  }
}

// What follows the fixed arguments ends the list wherever a whole block no
// longer fits: nothing is read past the record, nothing wraps around.
TEST(Es2DrawRecords, PartialBlockEndsTheList) {
  struct TailCase {
    const char* what;
    bool withKinds;
    std::function<void(RecordWriter&)> tail;
  };
  // Each tail follows one whole block and stops short at a different point: inside the header,
  // inside the bytes, or after the kind. A count of 40 over 3 bytes just ends the list here,
  // whereas 1 << 20 makes Build throw in BlockLargerThanTheRecordThrows.
  const TailCase cases[] = {
      {"fewer bytes than a block header", false, [](RecordWriter& w) { w.Bytes({1, 2, 3, 4, 5}); }},
      {"a header without its bytes", false, [](RecordWriter& w) { w.Pointer(0x4000).U32(40).Bytes({1, 2, 3}); }},
      {"a byte count one past the record", false, [](RecordWriter& w) { w.Pointer(0x4000).U32(4).Bytes({1, 2, 3}); }},
      {"a kind without its block", true, [](RecordWriter& w) { w.SignedScalar(kEsGLint, 2).Pointer(0x4000); }},
      {"a kind and pointer without the count", true,
       [](RecordWriter& w) { w.SignedScalar(kEsGLint, 2).Pointer(0x4000).Bytes({9, 9}); }},
  };
  const std::vector<SEs2DrawBlock> whole = {{0x1000, Bytes(8, 1), 0}};
  for (const WidthCase& width : kWidths) {
    for (const TailCase& c : cases) {
      SCOPED_TRACE(testing::Message() << width.what << ": " << c.what);
      RecordWriter w = Es2DrawArrays(GL_TRIANGLES, 0, 3, whole, c.withKinds, width.sizes);
      c.tail(w);
      Es2RecordFile file(w, c.withKinds ? 14 : 7);
      std::unique_ptr<CApiCall> call;
      ASSERT_NO_THROW(call = file.Build(Es2Id::glDrawArrays));
      ASSERT_NE(call, nullptr);
      // The reader may stop before or inside the partial block, so the position is bounded by the
      // record's size instead of being compared for equality.
      EXPECT_LE(file.Consumed(), static_cast<i64>(w.Size()));
      const SVertexBlockList& got = c.withKinds ? static_cast<const SVertexBlockList&>(dynamic_cast<CEs2_glDrawArrays_v14&>(*call).m_vertexData)
                                                : dynamic_cast<CEs2_glDrawArrays_v1&>(*call).m_vertexData;
      ExpectBlocks(got, whole, c.withKinds);
    }
  }
}

TEST(Es2DrawRecords, NoBlocksGiveEmptyLists) {
  const RecordWriter w = Es2DrawArrays(GL_TRIANGLES, 2, 6, {}, true);
  Es2RecordFile file(w);
  std::unique_ptr<CApiCall> call = file.Build(Es2Id::glDrawArrays);
  auto& draw = dynamic_cast<CEs2_glDrawArrays_v14&>(*call);
  EXPECT_TRUE(draw.m_vertexData.vertexData.items.empty());
  EXPECT_TRUE(draw.m_vertexData.vertexDataIndex.items.empty());
}

TEST(Es2DrawRecords, BlockLargerThanTheRecordThrows) {
  for (bool withKinds : {false, true}) {
    SCOPED_TRACE(withKinds ? "version 14" : "version 13");
    RecordWriter w = Es2DrawArrays(GL_TRIANGLES, 0, 3, {}, withKinds);
    if (withKinds) w.SignedScalar(kEsGLint, 0);
    // The header claims 1048576 bytes and nothing follows it. In version 14 the kind has to be
    // written first, or the pointer would be read in its place.
    w.Pointer(0x4000).U32(1u << 20);
    Es2RecordFile file(w, withKinds ? 14 : 13);
    try {
      file.Build(Es2Id::glDrawArrays);
      ADD_FAILURE() << "no throw";
    } catch (const std::logic_error& e) {
      // The text is compared character by character, so its spelling has to stay as the reader
      // throws it.
      EXPECT_STREQ(e.what(), "Size readed from memmory is greater than blocksize");
    }
  }
}

// indices lists the index block when it holds bytes, otherwise the recorded
// offset into the bound element buffer.
TEST(Es2DrawRecords, DrawElementsListsIndicesByWhatWasRecorded) {
  const std::vector<SEs2DrawBlock> blocks = {{0x1000, Bytes(16, 3), 2}};
  for (bool withKinds : {false, true}) {
    for (bool clientIndices : {true, false}) {
      SCOPED_TRACE(testing::Message() << (withKinds ? "version 14" : "version 7")
                                      << (clientIndices ? ", client indices" : ", buffer offset"));
      // Three little-endian 16-bit indices 0, 1, 2 make the 6 bytes that the listing reports; with
      // no bytes, indices falls back to the recorded offset 0x40.
      const std::vector<u8> indexBytes = clientIndices ? std::vector<u8>{0, 0, 1, 0, 2, 0} : std::vector<u8>{};
      const RecordWriter w =
          Es2DrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 0x5000, indexBytes, 0x40, blocks, withKinds);
      Es2RecordFile file(w, withKinds ? 14 : 7);
      std::unique_ptr<CApiCall> call = file.Build(Es2Id::glDrawElements);
      ASSERT_NE(call, nullptr);
      EXPECT_EQ(file.Consumed(), static_cast<i64>(w.Size()));
      Es2Listing list = ListEs2Call(*call, 1);
      EXPECT_EQ(list.names, (std::vector<std::string>{"mode", "count", "type", "indices", "indicesOffset",
                                                      "vertexData", "vertexDataIndex"}));
      EXPECT_EQ(list.dataMarks, (std::vector<int>{0, 0, 0, 0, 1, 1, 1}));
      EXPECT_EQ(list.texts[3], clientIndices ? "~Data(6 bytes)~" : "0x40");
      EXPECT_EQ(list.texts[4], "0x40");
      const SVertexBlockList& got = withKinds ? static_cast<const SVertexBlockList&>(dynamic_cast<CEs2_glDrawElements_v14&>(*call).m_vertexData)
                                              : dynamic_cast<CEs2_glDrawElements_v7&>(*call).m_vertexData;
      ExpectBlocks(got, blocks, withKinds);
      // Seven rows less the three marked as data leave mode, count, type and indices.
      EXPECT_EQ(ListEs2Call(*call, 0).names.size(), 4u);
    }
  }
}

TEST(Es2DrawRecords, EarlyDrawElementsHasNoTrailingBlocks) {
  RecordWriter w = Es2Payload();
  w.Scalar(kEsGLenum, GL_TRIANGLES).SignedScalar(kEsGLsizei, 3).Scalar(kEsGLenum, GL_UNSIGNED_SHORT);
  // The index block is empty and the record ends after the pointer, so indices shows 0x80, and no
  // indicesOffset row appears even at level 1.
  w.DataBlock(0x5000, {}).Pointer(0x80);
  Es2RecordFile file(w, 6);
  std::unique_ptr<CApiCall> call = file.Build(Es2Id::glDrawElements);
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(file.Consumed(), static_cast<i64>(w.Size()));
  Es2Listing list = ListEs2Call(*call, 1);
  EXPECT_EQ(list.names, (std::vector<std::string>{"mode", "count", "type", "indices"}));
  EXPECT_EQ(list.texts[3], "0x80");
}

}  // namespace
}  // namespace qv::test

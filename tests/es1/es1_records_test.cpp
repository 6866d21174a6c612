// The ES 1.1 records: which class an id and a trace version build, the
// vertex blocks closing a draw record, and the listings the dispatcher
// reads by position.
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <cstring>
#include <memory>
#include <typeinfo>

#include "calls/call_info.h"
#include "es1/es1_calls.h"
#include "support/es2_records.h"
#include "support/record_file.h"
#include "tests/calls/record_fixture.h"
#include "trace/call_families.h"

namespace qv::test {
namespace {

// Takes ownership of the raw pointer the factory returns, so each test frees its call on any exit.
// A null result becomes an empty unique_ptr, which the tests compare with nullptr.
std::unique_ptr<CApiCall> Build(RecordFile& file, Es1Id id) {
  return std::unique_ptr<CApiCall>(CreateEs1Call(&file.Trace(), IdNumber(id)));
}

// The ES 1.1 factory is asked for ids of its own and for numbers outside
// its table.
struct FactoryCase {
  // Held as a plain number rather than an Es1Id so that a case can name the ids just before the
  // first and just after the last.
  u16 id;
  u32 version;
  const std::type_info* type;  // null: nothing is built
};

TEST(Es1Factory, BuildsTheClassOfIdAndVersion) {
  const FactoryCase cases[] = {
      {kEs1FirstCallId - 1, 14, nullptr},
      {kEs1LastCallId + 1, 14, nullptr},
      {IdNumber(Es1Id::glActiveTexture), 0, nullptr},
      {IdNumber(Es1Id::glDrawArrays), 0, nullptr},
      {IdNumber(Es1Id::glActiveTexture), 14, &typeid(CEs1_glActiveTexture_v1)},
      {IdNumber(Es1Id::glDrawArrays), 13, &typeid(CEs1_glDrawArrays_v1)},
      {IdNumber(Es1Id::glDrawArrays), 14, &typeid(CEs1_glDrawArrays_v14)},
      {IdNumber(Es1Id::glDrawElements), 13, &typeid(CEs1_glDrawElements_v1)},
      {IdNumber(Es1Id::glDrawElements), 14, &typeid(CEs1_glDrawElements_v14)},
      {IdNumber(Es1Id::glLoadMatrixf), 5, nullptr},
      {IdNumber(Es1Id::glLoadMatrixf), 6, &typeid(CEs1_glLoadMatrixf_v6)},
      {IdNumber(Es1Id::glLoadMatrixx), 5, nullptr},
      {IdNumber(Es1Id::glLoadMatrixx), 6, &typeid(CEs1_glLoadMatrixx_v6)},
      {IdNumber(Es1Id::glMultMatrixf), 5, &typeid(CEs1_glMultMatrixf_v1)},
      {IdNumber(Es1Id::glPointSizePointerOES), 7, &typeid(CEs1_glPointSizePointerOES_v1)},
  };
  for (const FactoryCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "id " << c.id << " version " << c.version);
    // No call-specific fields are added to the payload, because only the class, id and family are
    // checked here. The version given to the file is what separates, say, glDrawArrays at 13 from
    // glDrawArrays at 14.
    RecordFile file(Es2Payload().Payload(), Host64TypeSizes(), c.version);
    std::unique_ptr<CApiCall> call = Build(file, static_cast<Es1Id>(c.id));
    if (!c.type) {
      EXPECT_EQ(call, nullptr);
      EXPECT_EQ(file.Consumed(), 0) << "nothing read when nothing is built";
      continue;
    }
    ASSERT_NE(call, nullptr);
    // typeid needs the object itself: applied to a reference to a polymorphic class it yields the
    // dynamic type, while the unique_ptr would yield its own. The match is exact, so a class
    // derived from the expected one fails.
    const CApiCall& built = *call;
    EXPECT_EQ(typeid(built), *c.type);
    EXPECT_EQ(call->GetCallId(), c.id);
    EXPECT_EQ(call->GetFamily(), 2);
  }
}

TEST(Es1Factory, EveryIdHasAClassWithItsOwnName) {
  const qv::SCallTable& rows = Es1CallRows();
  ASSERT_EQ(rows.rows.size(), 147u);
  // The ends of the table are tied to the two constants the loop below runs between, so rows added
  // at either end without moving the constants fail here instead of going unvisited.
  EXPECT_EQ(rows.rows.front().id, kEs1FirstCallId);
  EXPECT_EQ(rows.rows.back().id, kEs1LastCallId);
  for (u16 id = kEs1FirstCallId; id <= kEs1LastCallId; ++id) {
    SCOPED_TRACE(id);
    // The row is looked up at version 14 and the record is built at 14 as well, so the name and
    // the class compared below belong to the same version. A class wired to the wrong id shows up
    // as a differing name.
    const SCallRow* row = qv::FindCallRow(rows, id, 14);
    ASSERT_NE(row, nullptr);
    RecordFile file(Es2Payload().Payload(), Host64TypeSizes(), 14);
    std::unique_ptr<CApiCall> call = Build(file, static_cast<Es1Id>(id));
    ASSERT_NE(call, nullptr);
    EXPECT_STREQ(call->GetApiName(), row->function);
    // Wrapped in a std::string so that the text is compared; two char pointers would compare as
    // addresses.
    EXPECT_NE(std::string(call->GetCategory()), "");
  }
}

// ---- Draw blocks -------------------------------------------------------------

struct BlockCase {
  const char* what;
  // Type widths used both to write the record and to read it back. The two must agree, or the
  // fields after the first differing width are read from the wrong offset.
  std::vector<i8> sizes;
  // Chooses between the two record layouts: true gives version 14, where a GLint kind stands
  // before each block, and false gives version 13 with blocks alone.
  bool withKinds;
  // Written after the fixed fields of a glDrawArrays record.
  std::function<void(RecordWriter&)> tail;
  std::vector<u32> blockSizes;
  // One entry per block taken. Records without kinds still fill the list, with -1 for each block.
  std::vector<int> kinds;
};

TEST(Es1DrawRecords, BlocksAreTakenWhileAWholeBlockFits) {
  const BlockCase cases[] = {
      // 32-bit addresses: a block header is 8 bytes.
      {"7 bytes left", Host32TypeSizes(), false, [](RecordWriter& w) { w.Bytes({1, 2, 3, 4, 5, 6, 7}); }, {}, {}},
      {"8 bytes left: one empty block", Host32TypeSizes(), false, [](RecordWriter& w) { w.Pointer(0).U32(0); },
       {0}, {-1}},
      {"two blocks", Host32TypeSizes(), false,
       [](RecordWriter& w) { w.DataBlock(0x10, std::vector<u8>(12, 7)).DataBlock(0x20, {}); }, {12, 0}, {-1, -1}},
      {"a block claiming more than the record", Host64TypeSizes(), true,
       [](RecordWriter& w) {
         w.SignedScalar(kEsGLint, 2).DataBlock(0x10, std::vector<u8>(6, 1));
         // The second block claims 1048576 bytes and has none behind it. It is dropped together
         // with its kind, which was already readable, so the kinds stay {2} and keep step with the
         // sizes {6}.
         w.SignedScalar(kEsGLint, 0).Pointer(0x20).U32(1u << 20);
       },
       {6}, {2}},
      {"a block running past the record end", Host64TypeSizes(), true,
       [](RecordWriter& w) {
         w.SignedScalar(kEsGLint, 2).DataBlock(0x10, std::vector<u8>(4, 1));
         // Here the header is whole but only 3 of the 5 claimed bytes follow. A partly present
         // block is not shortened to what is left; it is left out.
         w.SignedScalar(kEsGLint, 0).Pointer(0x20).U32(5).Bytes({1, 2, 3});
       },
       {4}, {2}},
      {"kinds [2, 0]", Host64TypeSizes(), true,
       [](RecordWriter& w) {
         w.SignedScalar(kEsGLint, 2).DataBlock(0x10, std::vector<u8>(24, 1));
         w.SignedScalar(kEsGLint, 0).DataBlock(0x20, std::vector<u8>(16, 2));
       },
       {24, 16}, {2, 0}},
      {"a 2-byte recorded error", SizesWith(kEsGLenum, 2), false,
       [](RecordWriter& w) { w.DataBlock(0x10, std::vector<u8>(9, 3)); }, {9}, {-1}},
      {"a pointer width of 0 (4 bytes)", SizesWith(kEsPointer, 0), true,
       [](RecordWriter& w) { w.SignedScalar(kEsGLint, 1).DataBlock(0x10, std::vector<u8>(12, 4)); }, {12}, {1}},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The empty block list leaves the record ending after its fixed fields, so the tail alone
    // decides what follows them.
    RecordWriter w = Es2DrawArrays(GL_TRIANGLES, 0, 3, {}, c.withKinds, c.sizes);
    c.tail(w);
    RecordFile file(w.Payload(), c.sizes, c.withKinds ? 14 : 13);
    std::unique_ptr<CApiCall> call;
    // The call is declared before this line because the macro puts its statement in a scope of its
    // own. A damaged tail has to end the block list quietly, not throw.
    ASSERT_NO_THROW(call = Build(file, Es1Id::glDrawArrays));
    ASSERT_NE(call, nullptr);
    // An upper bound rather than equality: a dropped tail may leave bytes unread, but reading must
    // stop within the record.
    EXPECT_LE(file.Consumed(), static_cast<i64>(w.Size()));
    // Both versions are viewed as an SVertexBlockList so that the checks below serve either. The
    // reference form of dynamic_cast throws std::bad_cast if the factory built the other version's
    // class.
    const SVertexBlockList& got =
        c.withKinds ? static_cast<const SVertexBlockList&>(dynamic_cast<CEs1_glDrawArrays_v14&>(*call).m_vertData)
                    : dynamic_cast<CEs1_glDrawArrays_v1&>(*call).m_vertData;
    std::vector<u32> sizes;
    for (const SDataPtr* block : got.vertexData.items) sizes.push_back(block->size);
    EXPECT_EQ(sizes, c.blockSizes);
    EXPECT_EQ(got.vertexDataIndex.items, c.kinds);
  }
}

// ---- Listings ------------------------------------------------------------------

TEST(Es1Listing, PointerCallsListTheRecordedAddressAndWithDataTheOneReplayed) {
  RecordWriter w = Es2Payload();
  // The write order is the order the call reads: size, type, stride, address. The address needs
  // more than 32 bits, so cutting it to 4 bytes would change the value compared below.
  w.SignedScalar(kEsGLint, 4).Scalar(kEsGLenum, GL_FLOAT).SignedScalar(kEsGLsizei, 16).Pointer(0x7f0012345678);
  RecordFile file(w.Payload(), w.TypeSizes(), 14);
  std::unique_ptr<CApiCall> call = Build(file, Es1Id::glColorPointer);
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(file.Consumed(), static_cast<i64>(w.Size()));
  auto& pointerCall = dynamic_cast<XXXYYYPointer<CEs1Call>&>(*call);
  EXPECT_EQ(pointerCall.pointer.value, 0x7f0012345678u);
  // Straight after reading, the playback pointer equals the recorded one.
  EXPECT_EQ(pointerCall.pointerPlayback.value, pointerCall.pointer.value);

  const Es2Listing with = ListEs2Call(*call, 1);
  EXPECT_EQ(with.family, "ES1");
  EXPECT_EQ(with.names, (std::vector<std::string>{"size", "type", "stride", "pointer", "pointerPlayback"}));
  EXPECT_EQ(with.dataMarks, (std::vector<int>{0, 0, 0, 0, 1}));
  EXPECT_EQ(ListEs2Call(*call, 0).names.size(), 4u);
  // These positions must match the order of the names above: pointerPlayback is the fifth, index
  // 4. glNormalPointer takes no size, which moves it down to 3. A mismatch stops the build.
  static_assert(Es1Args::glColorPointer::pointerPlayback == 4);
  static_assert(Es1Args::glNormalPointer::pointerPlayback == 3);
}

TEST(Es1Listing, DrawsListTheirBlocksAndKindsWithData) {
  struct DrawCase {
    Es1Id id;
    u32 version;
    std::vector<std::string> names;
  };
  // The last two names are the blocks and their kinds. Three of the four cases list both as
  // vertData, so a search by name would find the blocks first; only the position tells them apart.
  const DrawCase cases[] = {
      {Es1Id::glDrawArrays, 13, {"mode", "first", "count", "vertData", "vertData"}},
      {Es1Id::glDrawArrays, 14, {"mode", "first", "count", "vertData", "vertData"}},
      {Es1Id::glDrawElements, 13, {"mode", "count", "type", "indices", "indicesOffset", "vertData", "vertData"}},
      {Es1Id::glDrawElements, 14, {"mode", "count", "type", "indices", "indicesOffset", "vertData", "vertIndex"}},
  };
  const std::vector<SEs2DrawBlock> blocks = {{0x1000, std::vector<u8>(12, 1), 2}};
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " version " << c.version);
    const bool kinds = c.version >= 14;
    const RecordWriter w = c.id == Es1Id::glDrawArrays ? Es2DrawArrays(GL_TRIANGLES, 0, 1, blocks, kinds)
                                        : Es2DrawElements(GL_TRIANGLES, 1, GL_UNSIGNED_SHORT, 0x5000, {0, 0}, 0x5000,
                                                          blocks, kinds);
    RecordFile file(w.Payload(), w.TypeSizes(), c.version);
    std::unique_ptr<CApiCall> call = Build(file, c.id);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(file.Consumed(), static_cast<i64>(w.Size()));
    EXPECT_EQ(ListEs2Call(*call, 1).names, c.names);
    // Without data the blocks and kinds go, and for glDrawElements indicesOffset too: 5 names
    // become 3, and 7 become 4.
    EXPECT_EQ(ListEs2Call(*call, 0).names.size(), c.id == Es1Id::glDrawArrays ? 3u : 4u);
  }
  static_assert(Es1Args::glDrawArrays::vertData == 3 && Es1Args::glDrawArrays::vertDataKinds == 4);
  static_assert(Es1Args::glDrawElements::indices == 3 && Es1Args::glDrawElements::vertDataKinds == 6);
}

TEST(Es1Listing, UnlistedAndDataOnlyFields) {
  // glReadPixels: seven listed, the trailing GLint read but never listed.
  RecordWriter read = Es2Payload();
  read.SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLsizei, 2).SignedScalar(kEsGLsizei, 2);
  // Two by two pixels of four bytes each make the 16-byte block.
  read.Scalar(kEsGLenum, GL_RGBA).Scalar(kEsGLenum, GL_UNSIGNED_BYTE).DataBlock(0x10, std::vector<u8>(16, 0));
  read.SignedScalar(kEsGLint, 4);
  RecordFile readFile(read.Payload(), read.TypeSizes(), 14);
  std::unique_ptr<CApiCall> readCall = Build(readFile, Es1Id::glReadPixels);
  ASSERT_NE(readCall, nullptr);
  // Equality proves the trailing GLint was read, although the listing below has no entry for it.
  EXPECT_EQ(readFile.Consumed(), static_cast<i64>(read.Size()));
  EXPECT_EQ(ListEs2Call(*readCall, 1).names.size(), 7u);

  // glTexImage2D: the alignment only with data.
  const RecordWriter tex = Es2TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0x10,
                                         {1, 2, 3, 4}, 4);
  RecordFile texFile(tex.Payload(), tex.TypeSizes(), 14);
  std::unique_ptr<CApiCall> texCall = Build(texFile, Es1Id::glTexImage2D);
  ASSERT_NE(texCall, nullptr);
  EXPECT_EQ(texFile.Consumed(), static_cast<i64>(tex.Size()));
  const Es2Listing with = ListEs2Call(*texCall, 1);
  // Has to stop the test on failure, since index 9 is used next and exists only with ten names.
  ASSERT_EQ(with.names.size(), 10u);
  EXPECT_EQ(with.names[9], "alignment");
  EXPECT_EQ(with.dataMarks[9], 1);
  EXPECT_EQ(ListEs2Call(*texCall, 0).names.size(), 9u);
}

}  // namespace
}  // namespace qv::test

// The ES 2.0 state updates and the snapshot sharing of ContextState.
#include <gtest/gtest.h>

#include <bit>

#include "state/es2_update_helpers.h"
#include "tests/state/es2_state_support.h"

namespace qv::test {
namespace {

// Names a buffer for the target, which the data calls below then act on. The call object is gone
// once the statement ends, so this form suits updates that keep no pointer into the call.
void BindArrayBuffer(ContextState& s, u32 buffer) {
  BuildCall<CEs2_glBindBuffer_v1>(GL_ARRAY_BUFFER, buffer)->UpdateState(s);
}

// glBufferData(16 bytes 0..15) on buffer 5; the call keeps the recorded block.
std::unique_ptr<CEs2_glBufferData_v1> BufferData(ContextState& s, std::vector<u8> bytes) {
  // The bind comes first because glBufferData names a target and not a buffer: the bytes go to
  // whatever is bound there.
  BindArrayBuffer(s, 5);
  auto data = BuildCall<CEs2_glBufferData_v1>(GL_ARRAY_BUFFER, bytes.size(), bytes, GL_STATIC_DRAW);
  data->UpdateState(s);
  // The caller has to hold the returned call for as long as it reads the contents of s, since the
  // record points into the call's block. Dropping the result would leave that pointer dangling.
  return data;
}

// Returns the result of the update, true when the write was taken. The call comes from KeptCall,
// which hands out a reference and not an owner, so its block is still there when the contents are
// read after this function returns.
bool SubData(ContextState& s, i32 offset, i32 size, std::vector<u8> bytes) {
  return KeptCall<CEs2_glBufferSubData_v1>(GL_ARRAY_BUFFER, offset, size, bytes).UpdateState(s);
}

// Reads a buffer's bytes back as a plain vector. An unknown buffer and one without bytes both give
// an empty vector, so a test that must tell them apart has to look at the record itself.
std::vector<u8> Contents(const ContextState& s, u32 buffer) {
  const SBufferRecord* b = s.m_buffers->Find(buffer);
  if (!b || b->m_bytes.Empty()) return {};
  return KnownBytes(b->m_bytes, u64(b->m_size));
}

TEST(Es2State, SnapshotsShareUnchangedTablesAndKeepTheirContents) {
  ContextState live;
  auto data = BufferData(live, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  // The record borrows the call's block.
  EXPECT_EQ(live.m_buffers->Find(5)->m_bytes.Base(), data->m_data.data.get());

  // The write covers bytes 4 to 11 (4 + 8 = 12), so 0 to 3 and 12 to 15 still have to come from
  // the first block.
  ASSERT_TRUE(SubData(live, 4, 8, {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7}));
  const std::vector<u8> patched = {0, 1, 2, 3, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 12, 13, 14, 15};
  EXPECT_EQ(Contents(live, 5), patched);
  EXPECT_EQ(data->m_data.data[4], 4) << "the recorded block is never written";

  const ContextState snapshot(live);
  // No texture call was made here, so the live table is empty. Either answer is accepted for an
  // empty table, shared or not.
  EXPECT_TRUE(snapshot.m_textures.SharesWith(live.m_textures) || live.m_textures->Empty());
  EXPECT_TRUE(snapshot.m_buffers.SharesWith(live.m_buffers));

  // The first write after the copy has to part the two buffer tables. If the live state wrote into
  // the shared table, the snapshot would show 0xEE at byte 0 as well.
  ASSERT_TRUE(SubData(live, 0, 2, {0xEE, 0xEF}));
  EXPECT_EQ(Contents(snapshot, 5), patched) << "the snapshot keeps its bytes";
  EXPECT_EQ(Contents(live, 5)[0], 0xEE);
  EXPECT_FALSE(snapshot.m_buffers.SharesWith(live.m_buffers));

  // A uniform changed after the copy leaves the snapshot's value alone; the
  // program table it did not touch stays shared.
  auto uniform = BuildCall<CEs2_glUniform1f_v1>(3, 2.5f);
  uniform->UpdateState(live);
  // No program is in use, so the uniform goes under program 0. The snapshot was taken before that
  // entry existed and must still have none.
  EXPECT_EQ(snapshot.m_uniforms->Find(0), nullptr);
  EXPECT_TRUE(snapshot.m_programs.SharesWith(live.m_programs));
}

TEST(Es2State, BufferSubDataStaysInsideBothBlocks) {
  struct Case {
    const char* what;
    i32 offset, size;
    std::vector<u8> bytes;
    std::vector<u8> expected;
  };
  // Each case starts from eight bytes. A write at 6 of size 4 would end at 10 and is refused, yet
  // one of size 10 at 0 also ends at 10 and is taken, because it begins at 0 and so gives the
  // whole contents anew. In the short case two bytes land at 2 and 3, zeros fill 4 and 5, and 6
  // and 7 stay.
  const std::vector<Case> cases = {
      {"negative offset refused", -4, 4, {9, 9, 9, 9}, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"negative size refused", 0, -1, {9}, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"past the end refused", 6, 4, {9, 9, 9, 9}, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"size above the recorded block: what was recorded, then zeros", 2, 4, {9, 9}, {0, 1, 9, 9, 0, 0, 6, 7}},
      {"larger write from 0 replaces", 0, 10, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ContextState s;
    auto data = BufferData(s, {0, 1, 2, 3, 4, 5, 6, 7});
    // The result is not looked at: the contents decide, for the refused writes as for the accepted
    // ones.
    SubData(s, c.offset, c.size, c.bytes);
    EXPECT_EQ(Contents(s, 5), c.expected);
  }
}

// A 3 x 2 RGB level at alignment 4 (rows of 12 bytes), bound on unit 0.
std::unique_ptr<CEs2_glTexImage2D_v1> RgbLevel(ContextState& s, i32 width, i32 height, bool pixels) {
  BuildCall<CEs2_glBindTexture_v1>(GL_TEXTURE_2D, 7)->UpdateState(s);
  // Three pixels of three bytes make 9, which alignment 4 pads to 12, so two rows take 24 bytes.
  // Without pixels the block is empty and the recorded address is 0.
  const Block bytes(pixels ? size_t(qv::client::RowBytes(u64(width), 3, 4) * u64(height)) : 0, 0x11);
  auto image = BuildCall<CEs2_glTexImage2D_v1>(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                                               At{pixels ? kBlockAddress : 0, bytes}, 4);
  image->UpdateState(s);
  return image;
}

// The texture must already have a level, because neither lookup is checked for null. The reference
// points into the tables of s, so the tests fetch it again after each update.
const STextureLevelRecord& Level(const ContextState& s, u32 texture) {
  return s.m_textures->Find(texture)->Find(0)->At(0);
}

// Copies the records out in the order the list walks them. Their pixel pointers still lead to the
// recorded blocks.
std::vector<qv::state::SSubImage> SubImages(const STextureLevelRecord& level) {
  std::vector<qv::state::SSubImage> subs;
  level.m_subImages.ForEach([&](const qv::state::SSubImage& sub) { subs.push_back(sub); });
  return subs;
}

TEST(Es2State, SubImagesAreKeptAsRecordedAndOneOverTheWholeLevelReplacesThem) {
  ContextState s;
  auto image = RgbLevel(s, 3, 2, false);
  // The size is worked out from the dimensions and the alignment, so it is 24 even though no
  // pixels were given.
  EXPECT_EQ(Level(s, 7).m_size, 24u);
  EXPECT_EQ(Level(s, 7).m_data, nullptr);
  const u8* latest = nullptr;  // the recorded block of the latest sub-image
  // Plays one sub-image at y = 0 and returns what the update printed. It also sets latest, so a
  // test can check that a record points at the call's own block and not at a copy.
  auto sub = [&](i32 x, i32 width, i32 height, GLenum type, const Block& bytes) {
    auto& call = KeptCall<CEs2_glTexSubImage2D_v1>(GL_TEXTURE_2D, 0, x, 0, width, height, GL_RGB, type, bytes, 4);
    latest = call.m_pixels.data.get();
    testing::internal::CaptureStdout();
    call.UpdateState(s);
    return testing::internal::GetCapturedStdout();
  };

  // A 1 x 2 sub-image at (1, 0) of a level without pixels: kept with its
  // block and the alignment it was recorded at.
  sub(1, 1, 2, GL_UNSIGNED_BYTE, {1, 2, 3, 0, 4, 5, 6});
  const u8* first = latest;
  std::vector<qv::state::SSubImage> subs = SubImages(Level(s, 7));
  ASSERT_EQ(subs.size(), 1u);
  EXPECT_EQ(subs[0].xoffset, 1);
  EXPECT_EQ(subs[0].alignment, 4);
  EXPECT_EQ(subs[0].pixels, first);
  // Rows of one RGB pixel are 3 bytes padded to 4, and the last row has no padding: 4 + 3 = 7.
  EXPECT_EQ(subs[0].held, 7u);

  // Out of limits, negative offsets included: the message, and no change.
  for (i32 x : {-1, 3}) {
    // The level is 3 wide, so x = 3 with width 1 ends at 4, one past the edge, while x = -1 starts
    // before it.
    EXPECT_NE(sub(x, 1, 2, GL_UNSIGNED_BYTE, {1, 2, 3}).find(
                  "QUORVANE(W) ERROR: glTexSubImage2D: trying to update a texture out of limits."),
              std::string::npos);
  }
  EXPECT_EQ(SubImages(Level(s, 7)).size(), 1u);

  // Over the whole level in another type, which the library may refuse, it
  // is kept beside the first; in the level's own type it replaces both.
  sub(0, 3, 2, GL_UNSIGNED_SHORT_5_6_5, std::vector<u8>(16, 7));
  // Two bytes a pixel give rows of 6 padded to 8, hence the 16 bytes for two rows.
  EXPECT_EQ(SubImages(Level(s, 7)).size(), 2u);
  sub(0, 3, 2, GL_UNSIGNED_BYTE, std::vector<u8>(24, 8));
  subs = SubImages(Level(s, 7));
  ASSERT_EQ(subs.size(), 1u);
  EXPECT_EQ(subs[0].pixels, latest);
}

TEST(Es2State, UniformArraysKeepEveryRecordedElement) {
  ContextState s;
  std::vector<float> values;
  for (int i = 0; i < 12; ++i) values.push_back(float(i));
  auto v = BuildCall<CEs2_glUniform4fv_v1>(2, 3, values);
  v->UpdateState(s);
  // Without a glUseProgram the values are filed under program 0, then by location 2.
  const SUniformRecord* u = s.m_uniforms->Find(0)->Find(2);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->m_componentCount, 4u);
  ASSERT_EQ(u->m_floatValues.size(), 12u);
  // The record keeps the floats as raw bits, so they are cast back before the comparison.
  EXPECT_EQ(std::bit_cast<float>(u->m_floatValues[11]), 11.0f);

  // A count beyond the recorded elements keeps what was recorded.
  auto past = BuildCall<CEs2_glUniform4fv_v1>(2, 1000, values);
  past->UpdateState(s);
  // 1000 vectors would need 4000 floats where 12 were recorded. Trusting the count would read far
  // past the block.
  EXPECT_EQ(s.m_uniforms->Find(0)->Find(2)->m_floatValues.size(), 12u);
}

TEST(Es2State, DeletedProgramLeavesNoTablesForTheReusedName) {
  ContextState s;
  auto bindAttrib = BuildCall<CEs2_glBindAttribLocation_v1>(4, 3, "pos");
  bindAttrib->UpdateState(s);
  // The first argument is the location the recorded call returned, and the program follows it. The
  // same holds for the attribute query below.
  auto location = BuildCall<CEs2_glGetUniformLocation_v1>(1, 4, "tint");
  location->UpdateState(s);
  auto attribLocation = BuildCall<CEs2_glGetAttribLocation_v1>(3, 4, "pos");
  attribLocation->UpdateState(s);
  EXPECT_EQ(*s.m_attribLocations->Find(4)->Find("pos"), 3);

  // GL may give the name 4 to a new program. Entries left behind would then answer for that
  // program with the old one's locations.
  BuildCall<CEs2_glDeleteProgram_v1>(4)->UpdateState(s);
  EXPECT_EQ(s.m_uniforms->Find(4), nullptr);
  EXPECT_EQ(s.m_attribBindings->Find(4), nullptr);
  EXPECT_EQ(s.m_attribLocations->Find(4), nullptr);
}

TEST(Es2State, DeletedBufferLeavesTheVertexArrayBindings) {
  ContextState s;
  BindArrayBuffer(s, 5);
  BuildCall<CEs2_glBindBuffer_v1>(GL_ELEMENT_ARRAY_BUFFER, 5)->UpdateState(s);
  // The attribute takes the array buffer bound at this moment, buffer 5, so the bind above has to
  // come first.
  auto pointer = BuildCall<CEs2_glVertexAttribPointer_v1>(1, 3, GL_FLOAT, GL_FALSE, 0, 0);
  pointer->UpdateState(s);
  BindArrayBuffer(s, 6);  // another array buffer later: the attribute keeps 5
  EXPECT_EQ(s.m_vertexArrays->Find(0)->m_attribs.Find(1)->m_buffer, 5u);

  // Buffer 5 is held in two places by now, the element binding and attribute 1, and both must fall
  // to 0. The array binding is 6 and has to stay.
  BuildCall<CEs2_glDeleteBuffers_v1>(1, std::vector<u32>{5})->UpdateState(s);
  const SVertexArrayRecord* array = s.m_vertexArrays->Find(0);
  EXPECT_EQ(array->m_arrayBufferBinding, 6u);
  EXPECT_EQ(array->m_elementArrayBufferBinding, 0u);
  EXPECT_EQ(array->m_attribs.Find(1)->m_buffer, 0u);
}

TEST(Es2State, DeletedProgramDetachesItsShadersAndErasesOnesDeletedWhileAttached) {
  ContextState s;
  auto shader = [&](u32 name, GLenum type) { BuildCall<CEs2_glCreateShader_v1>(name, type)->UpdateState(s); };
  auto attach = [&](u32 program, u32 name) { BuildCall<CEs2_glAttachShader_v1>(program, name)->UpdateState(s); };
  shader(10, GL_FRAGMENT_SHADER);  // first in the table
  shader(11, GL_VERTEX_SHADER);
  shader(12, GL_FRAGMENT_SHADER);
  // Shader 11 is now attached once, 12 twice and 10 not at all, which gives the deletion below one
  // shader to erase, one to keep and one to leave alone.
  attach(7, 11), attach(7, 12), attach(8, 12);
  BuildCall<CEs2_glDeleteShader_v1>(11)->UpdateState(s);
  ASSERT_NE(s.m_shaders->Find(11), nullptr) << "kept while attached";

  // Shader 11 drops from one attachment to none and goes, as its deletion was waiting for that,
  // and 12 drops from two to one. Erasing 11 moves 12 from position 2 into position 1, so a walk
  // by position that stepped straight on would skip 12 and leave its count at 2.
  BuildCall<CEs2_glDeleteProgram_v1>(7)->UpdateState(s);
  EXPECT_EQ(s.m_shaders->Find(11), nullptr);
  EXPECT_EQ(s.m_shaders->Find(12)->m_attachCount, 1u);
  EXPECT_EQ(s.m_shaders->Find(10)->m_attachCount, 0u);
  EXPECT_EQ(s.m_programs->Find(7), nullptr);
  // The last record took the erased one's place.
  ASSERT_EQ(s.m_shaders->Count(), 2u);
  EXPECT_EQ(s.m_shaders->KeyAt(0), 10u);
  EXPECT_EQ(s.m_shaders->KeyAt(1), 12u);
}

TEST(Es2State, ProgramDeletedWhileCurrentGoesAtTheNextUse) {
  ContextState s;
  auto create = BuildCall<CEs2_glCreateProgram_v1>(9);
  create->UpdateState(s);
  BuildCall<CEs2_glUseProgram_v1>(9)->UpdateState(s);
  BuildCall<CEs2_glDeleteProgram_v1>(9)->UpdateState(s);
  // A current program outlives its deletion, so the record stays and is marked.
  EXPECT_TRUE(s.m_programs->Find(9)->m_deletePending);
  // Program 9 stops being current here, which completes the deletion. The record of program 0 must
  // remain.
  BuildCall<CEs2_glUseProgram_v1>(0)->UpdateState(s);
  EXPECT_EQ(s.m_programs->Find(9), nullptr);
  EXPECT_NE(s.m_programs->Find(0), nullptr);
}

}  // namespace
}  // namespace qv::test

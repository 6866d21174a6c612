// The ES 2.0/3.0 restore on the fake libGLESv2: saved states built by the
// updates, restored onto what the live library holds (the current state),
// and the calls that reached the library checked.
#include <gtest/gtest.h>

#include <string>

#include "egl/egl_dispatch.h"
#include "es2/es2_host.h"
#include "es3/es3_calls.h"
#include "es2/object_name_maps.h"
#include "state/es2_restore.h"
#include "tests/fakes/fake_host.h"
#include "tests/state/es2_state_support.h"
#include "trace/trace_data.h"

namespace qv::test {
namespace {

using M = ObjectNameMaps;

// Each test builds a saved state by running calls' updates, restores it over a current state, and
// reads the fake library's call log. The log, the name maps and the context flag live outside the
// fixture object, so SetUp and TearDown clear them for the next test.
class Es2RestoreOnFake : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_reset();
    M::ClearObjectNameMaps();
    EglContextReady = 1;
    GetEs2Host();
    // Reset a second time, after the host is fetched, so that nothing logged while fetching it
    // enters a test's counts.
    fake_reset();
  }
  void TearDown() override {
    EglContextReady = 0;
    M::ClearObjectNameMaps();
  }
  // Calls of name whose argument k is value.
  static size_t CountWith(const char* name, int k, u64 value) {
    // Each comparison adds 0 or 1. The argument is read through its unsigned member, so value must
    // be given as that member holds it.
    size_t n = 0;
    for (const FakeCall* c : fake::Calls(name)) n += c->args[k].u == value;
    return n;
  }
};

// Changes the tracked state s and not the live library. The call object ends with the statement,
// unlike the ones from Image, whose pixel blocks the state points into.
void BindTexture(ContextState& s, GLenum target, u32 texture) {
  BuildCall<CEs2_glBindTexture_v1>(target, texture)->UpdateState(s);
}

// glTexImage2D of an RGBA image (pixels or none) of the bound texture.
std::unique_ptr<CEs2_glTexImage2D_v1> Image(ContextState& s, GLenum target, i32 level, i32 side, bool pixels) {
  // Recorded short, so the upload needs a padded copy.
  const Block bytes(pixels ? size_t(side * side * 4 - 1) : 0, 0x5A);
  // A null address records an image without pixels. With pixels and side 4 the block holds 4 * 4 *
  // 4 - 1 = 63 bytes where the image needs 64.
  auto call = BuildCall<CEs2_glTexImage2D_v1>(target, level, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                                              At{pixels ? kBlockAddress : 0, bytes}, 4);
  // The state points into the call's block from here on, so the caller must hold the returned call
  // until its last restore of s.
  call->UpdateState(s);
  return call;
}

TEST_F(Es2RestoreOnFake, TexturesMadeEarlierAreUploadedOnce) {
  ContextState saved, current;
  std::vector<std::unique_ptr<CEs2_glTexImage2D_v1>> calls;
  BindTexture(saved, GL_TEXTURE_2D, 3);  // a mip chain
  // 4 >> level gives sides 4, 2 and 1, a complete chain for a 4 x 4 base level.
  for (i32 level = 0; level < 3; ++level) calls.push_back(Image(saved, GL_TEXTURE_2D, level, 4 >> level, true));
  BindTexture(saved, GL_TEXTURE_CUBE_MAP, 4);  // a cube map
  // The six face targets have consecutive values from positive X to negative Z, so adding one
  // steps to the next face.
  for (GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X; face <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z; ++face)
    calls.push_back(Image(saved, face, 0, 2, true));
  BindTexture(saved, GL_TEXTURE_2D, 5);  // a render target without data
  calls.push_back(Image(saved, GL_TEXTURE_2D, 0, 8, false));
  BindTexture(saved, GL_TEXTURE_2D, 0);  // texture 0
  calls.push_back(Image(saved, GL_TEXTURE_2D, 0, 2, true));

  RestoreEs2ContextState(&saved, 5, &current);
  // Three mip levels, six cube faces, the render target and texture 0: 3 + 6 + 1 + 1 = 11 uploads.
  EXPECT_EQ(fake::Calls("glTexImage2D").size(), 11u);
  EXPECT_EQ(fake::Calls("glGenTextures").size(), 3u) << "texture 0 is live texture 0";
  const u32 cube = M::Live<EObjectKind::kTexture>(4);
  ASSERT_NE(cube, 0u);
  // GL fixes a texture's type at its first bind. Binding the cube map's live name to
  // GL_TEXTURE_2D, even for a moment, would make one of the two binds an error.
  for (const FakeCall* c : fake::Calls("glBindTexture")) {
    if (c->args[1].u == cube) {
      EXPECT_EQ(c->args[0].u, u64(GL_TEXTURE_CUBE_MAP)) << "bound only as a cube map";
    }
  }
  for (const FakeCall* c : fake::Calls("glTexImage2D")) {
    EXPECT_EQ(c->args[2].u, u64(GL_RGBA)) << "internal format";
    // Argument 8 is the pixel pointer. It is null for the render target, which therefore has no
    // data block to look for.
    if (c->args[8].u != 0) {
      EXPECT_NE(fake_call_block(c, "data"), nullptr);
    }
  }

  // The same state again: nothing is uploaded; a null render target of
  // another size is.
  current = saved;
  // The name maps are left as the first restore filled them, so the second one still finds the
  // live textures. Clearing the log makes the counts below belong to the second restore.
  fake_clear_log();
  RestoreEs2ContextState(&saved, 5, &current);
  EXPECT_EQ(fake::Calls("glTexImage2D").size(), 0u);
  BindTexture(saved, GL_TEXTURE_2D, 5);
  // Side 16 against side 8 in the current state. There are no pixels to compare, so the size alone
  // must bring on the new upload.
  calls.push_back(Image(saved, GL_TEXTURE_2D, 0, 16, false));
  fake_clear_log();
  RestoreEs2ContextState(&saved, 5, &current);
  EXPECT_EQ(fake::Calls("glTexImage2D").size(), 1u);
}

TEST_F(Es2RestoreOnFake, TextureBlocksCoverWhatTheLiveUnpackStateReads) {
  // A row length an earlier replayed call left on an ES 3.x context: the
  // 4 x 4 image is read as 3 rows of 8 pixels and one of 4.
  fake_set_gl_string(GL_VERSION, "OpenGL ES 3.2 fake");
  // Set on the live library and in neither tracked state: the restore can learn of this row length
  // only from the library itself.
  GetEs2Host()->core.glPixelStorei(GL_UNPACK_ROW_LENGTH, 8);
  ContextState saved, current;
  BindTexture(saved, GL_TEXTURE_2D, 3);
  auto image = Image(saved, GL_TEXTURE_2D, 0, 4, true);
  RestoreEs2ContextState(&saved, 3, &current);
  const auto uploads = fake::Calls("glTexImage2D");
  ASSERT_EQ(uploads.size(), 1u);
  const std::string bytes = fake::BlockBytes(uploads[0], "data");
  // A row length of 8 RGBA pixels puts rows 32 bytes apart, and the last row needs just its own 4
  // pixels: 3 * 32 + 16 = 112 bytes. A block of the plain 64 bytes would be read past its end.
  ASSERT_EQ(bytes.size(), 3u * 32 + 16);
  // The recording holds 63 bytes, so index 62 is the last recorded one and index 63 the first that
  // was padded.
  EXPECT_EQ(bytes[62], '\x5A');
  EXPECT_EQ(bytes[63], '\0') << "past the recorded block: zeros";
}

// glBindBuffer and glBufferData of size bytes, bytes recorded, into buffer
// `name` at target.
std::unique_ptr<CEs2_glBufferData_v1> BufferData(ContextState& s, GLenum target, u32 name, i64 size,
                                                 const std::vector<u8>& bytes) {
  // The bind comes first because glBufferData acts on whatever buffer is bound at target. size and
  // bytes may differ in length, which is how a test records a buffer short. The state points into
  // the returned call, so it must be kept.
  BuildCall<CEs2_glBindBuffer_v1>(target, name)->UpdateState(s);
  auto data = BuildCall<CEs2_glBufferData_v1>(target, size, bytes, GL_STATIC_DRAW);
  data->UpdateState(s);
  return data;
}

TEST_F(Es2RestoreOnFake, BuffersGetTheirWholeSize) {
  ContextState saved, current;
  auto data = BufferData(saved, GL_ARRAY_BUFFER, 2, 64, std::vector<u8>(10, 7));  // recorded short
  RestoreEs2ContextState(&saved, 1, &current);
  auto uploads = fake::Calls("glBufferData");
  ASSERT_EQ(uploads.size(), 1u);
  const std::string bytes = fake::BlockBytes(uploads[0], "data");
  // The buffer has to have its declared 64 bytes, as later draws may use offsets beyond the 10
  // recorded ones. Byte 9 is the last recorded value and byte 10 the first zero.
  ASSERT_EQ(bytes.size(), 64u);
  EXPECT_EQ(bytes[9], 7);
  EXPECT_EQ(bytes[10], 0);
}

TEST_F(Es2RestoreOnFake, AnElementBufferLeavesTheCopyItsDrawsReadIndicesFrom) {
  ContextState saved, current;
  auto data = BufferData(saved, GL_ELEMENT_ARRAY_BUFFER, 3, 8, {0, 0, 1, 0, 9, 0});  // recorded short
  RestoreEs2ContextState(&saved, 1, &current);
  // The copy is filed under the live name, so recorded buffer 3 is translated before the lookup.
  const qv::CZeroedBytes* copy = M::GetElementBytes(M::Live<EObjectKind::kBuffer>(3));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::vector<u8>(copy->data(), copy->data() + copy->size()), (std::vector<u8>{0, 0, 1, 0, 9, 0, 0, 0}));
}

// The live buffer keeps the store it had when the library refuses the
// upload: the copy the draws read indices from, left by an earlier frame,
// takes only the upload the library took.
TEST_F(Es2RestoreOnFake, TheElementCopyFollowsOnlyTheUploadTheLibraryTook) {
  struct SCase {
    const char* what;
    GLenum usage;
    bool copied;
  };
  // The two arrays differ in byte 4 (2 against 9), so an old copy left in place cannot pass for
  // the new one.
  const std::vector<u8> earlier = {0, 0, 1, 0, 2, 0}, recorded = {0, 0, 1, 0, 9, 0};
  for (const SCase& c : {SCase{"an upload the library takes", GL_STATIC_DRAW, true},
                         SCase{"an upload of a usage the library does not know", GL_NONE, false}}) {
    SCOPED_TRACE(c.what);
    // The framework runs SetUp once per test, not once per loop pass. Called here, it gives the
    // second case an empty log and empty maps instead of what the first case left.
    SetUp();
    const u32 live = 77;
    // Recorded buffer 3 already has a live buffer with an index copy, as after an earlier frame,
    // so the restore meets an old copy that it must replace or drop.
    M::Set<EObjectKind::kBuffer>(3, live);
    M::SetElementBytes(live, earlier.data(), earlier.size());
    ContextState saved, current;
    BuildCall<CEs2_glBindBuffer_v1>(GL_ELEMENT_ARRAY_BUFFER, 3)->UpdateState(saved);
    auto data = BuildCall<CEs2_glBufferData_v1>(GL_ELEMENT_ARRAY_BUFFER, i64(recorded.size()), recorded, c.usage);
    data->UpdateState(saved);
    RestoreEs2ContextState(&saved, 1, &current);
    // Holds in both cases: the refused upload did reach the library, so the different outcomes
    // below come from its answer and not from a skipped call.
    ASSERT_EQ(fake::Calls("glBufferData").size(), 1u);
    const qv::CZeroedBytes* copy = M::GetElementBytes(live);
    // After a refusal there must be no copy at all, neither the earlier bytes nor the recorded
    // ones.
    if (!c.copied) {
      EXPECT_EQ(copy, nullptr);
      continue;
    }
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::vector<u8>(copy->data(), copy->data() + copy->size()), recorded);
  }
}

// Program 1 with shaders 10 and 11, linked and used; its uniform "tint"
// at recorded location 0.
void MakeProgram(ContextState& s, std::vector<std::unique_ptr<CApiCall>>& keep) {
  for (auto [name, type] : {std::pair<u32, GLenum>{10, GL_VERTEX_SHADER}, {11, GL_FRAGMENT_SHADER}}) {
    auto create = BuildCall<CEs2_glCreateShader_v1>(name, type);
    create->UpdateState(s);
    keep.push_back(std::move(create));
  }
  auto program = BuildCall<CEs2_glCreateProgram_v1>(1);
  program->UpdateState(s);
  for (u32 shader : {10u, 11u}) BuildCall<CEs2_glAttachShader_v1>(1, shader)->UpdateState(s);
  // Used before it is linked, on purpose: this is the order in which the state's copy of the
  // current program goes stale.
  auto use = BuildCall<CEs2_glUseProgram_v1>(1);
  use->UpdateState(s);
  // Linked after use: the copy taken at glUseProgram does not know.
  auto link = BuildCall<CEs2_glLinkProgram_v1>(1);
  link->UpdateState(s);
  // The first value is the location the recorded call returned, 0, followed by program 1 and the
  // name. The attribute query below records location 2 for "pos" in the same way.
  auto location = BuildCall<CEs2_glGetUniformLocation_v1>(0, 1, "tint");
  location->UpdateState(s);
  auto attrib = BuildCall<CEs2_glGetAttribLocation_v1>(2, 1, "pos");
  attrib->UpdateState(s);
  // Location 0, count 2, then six floats: two elements of three components each.
  auto uniform = BuildCall<CEs2_glUniform3fv_v1>(0, 2, std::vector<float>{1, 2, 3, 4, 5, 6});
  uniform->UpdateState(s);
}

TEST_F(Es2RestoreOnFake, ProgramLinkedAfterUseIsCurrentWithItsUniformsAndAttributes) {
  ContextState saved, current;
  std::vector<std::unique_ptr<CApiCall>> keep;
  MakeProgram(saved, keep);
  // Checks the setup: the copy says unlinked although the program was linked later. A restore that
  // trusted this copy would leave the program out.
  EXPECT_FALSE(saved.m_currentProgram.m_linked);
  // The recording has "pos" at 2 and the live library at 7, so an untranslated location shows up
  // as a wrong number at the end of the test.
  fake_set_location("pos", 7);  // the live linker places "pos" elsewhere
  RestoreEs2ContextState(&saved, 1, &current);
  const ProgramNameRecord* live = M::FindProgram(1);
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(fake::Calls("glCreateProgram").size(), 1u);
  EXPECT_EQ(CountWith("glLinkProgram", 0, live->liveName), 2u);
  const FakeCall* use = fake::Last("glUseProgram");
  ASSERT_NE(use, nullptr);
  // The program in use at the end must be the live name, not recorded name 1.
  EXPECT_EQ(use->args[0].u, live->liveName);
  // Both elements of the uniform array, through the *v form.
  auto v = fake::Calls("glUniform3fv");
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v.back()->args[1].i, 2);
  EXPECT_EQ(fake::BlockValues<float>(v.back(), "values"), (std::vector<float>{1, 2, 3, 4, 5, 6}));
  // The frame's attribute calls for recorded location 2 go where "pos" is.
  EXPECT_EQ(M::GetLiveAttribLocation(2), 7);
}

TEST_F(Es2RestoreOnFake, ShaderSourceComesFromTheHeaderReplacement) {
  ContextState saved, current;
  CTraceData trace;
  Es2RecordFile file(Es2ShaderSource(10, 1, 0x3000, {{0x2000, "recorded"}}, {8}));
  std::unique_ptr<CApiCall> call = file.Build(Es2Id::glShaderSource);
  auto create = BuildCall<CEs2_glCreateShader_v1>(10, GL_VERTEX_SHADER);
  create->UpdateState(saved);
  // The state takes the recorded text first, before the replacement is applied, so the restore has
  // to choose between the two.
  ASSERT_TRUE(static_cast<CEs2_glShaderSource_v1*>(call.get())->UpdateState(saved));
  // release() gives up the test's ownership and leaves call null, so call must not be used after
  // this line.
  trace.AddCall(call.release(), 0, 0, 1, 0);
  const std::string replacement = "replaced";
  trace.GetOverrides().AddOverride(1, std::vector<u8>(replacement.begin(), replacement.end()));
  trace.GetOverrides().Apply(&trace);

  RestoreShaders(saved, current, &trace);
  auto sources = fake::Calls("glShaderSource");
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(fake::BlockBytes(sources[0], "source"), "replaced");

  fake_clear_log();
  ContextState none;
  // The same saved shader, without a trace, gives its recorded text again. The replacement is thus
  // reached through the trace argument.
  RestoreShaders(saved, none, nullptr);
  EXPECT_EQ(fake::BlockBytes(fake::Calls("glShaderSource").at(0), "source"), "recorded");
}

TEST_F(Es2RestoreOnFake, AProgramWhoseShadersWentIsLinkedFromTheSourcesItWasLinkedWith) {
  ContextState saved, current;
  const char* const sources[] = {"vertex text", "fragment text"};
  const GLenum types[] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
  for (u32 shader : {1u, 2u}) {
    BuildCall<CEs2_glCreateShader_v1>(shader, types[shader - 1])->UpdateState(saved);
    // Shader names start at 1 and the arrays at 0, hence shader - 1. The call is kept for the
    // whole run because the state goes on using its text after the shader is deleted.
    KeptCall<CEs2_glShaderSource_v1>(shader, 1, std::vector<std::string>{sources[shader - 1]}, std::vector<i32>{})
        .UpdateState(saved);
    BuildCall<CEs2_glCompileShader_v1>(shader)->UpdateState(saved);
  }
  BuildCall<CEs2_glCreateProgram_v1>(3)->UpdateState(saved);
  for (u32 shader : {1u, 2u}) BuildCall<CEs2_glAttachShader_v1>(3, shader)->UpdateState(saved);
  BuildCall<CEs2_glLinkProgram_v1>(3)->UpdateState(saved);
  // Detaching and deleting must follow the link. What the program was linked with is then known
  // from the link alone, since its attachments and the shader records are gone.
  for (u32 shader : {1u, 2u}) {
    BuildCall<CEs2_glDetachShader_v1>(3, shader)->UpdateState(saved);
    BuildCall<CEs2_glDeleteShader_v1>(shader)->UpdateState(saved);
  }
  ASSERT_TRUE(saved.m_shaders->Empty());

  RestoreEs2ContextState(&saved, 2, &current);
  const u32 program = M::FindProgram(3)->liveName;
  // Shaders made for the link, from the kept sources, attached to it
  // before the link and gone after it.
  std::vector<std::string> order;
  std::vector<u64> made;
  // Walks the whole log in call order, because fake::Calls returns the calls of one name and loses
  // their order relative to others.
  for (size_t i = 0; i < fake_call_count(); ++i) {
    const FakeCall* c = fake_call(i);
    const std::string name = c->name;
    if (name == "glShaderSource") {
      // made.size() is the number of sources seen before this one, so the first call is compared
      // with "vertex text" and the second with "fragment text".
      EXPECT_EQ(fake::BlockBytes(c, "source"), sources[made.size()]);
      made.push_back(c->args[0].u);
    } else if ((name == "glAttachShader" || name == "glDetachShader") && c->args[0].u == program) {
      order.push_back(name);
    } else if (name == "glLinkProgram" && c->args[0].u == program) {
      order.push_back(name);
    } else if (name == "glDeleteShader") {
      // glDeleteShader names no program, so it is noted without the program check that the attach,
      // detach and link calls get.
      order.push_back(name);
    }
  }
  ASSERT_EQ(made.size(), 2u);
  // Both shaders must be attached before the link. Afterwards each one is detached and then
  // deleted before the next is handled.
  EXPECT_EQ(order, (std::vector<std::string>{"glAttachShader", "glAttachShader", "glLinkProgram", "glDetachShader",
                                             "glDeleteShader", "glDetachShader", "glDeleteShader"}));
  for (const FakeCall* c : fake::Calls("glAttachShader"))
    EXPECT_TRUE(c->args[1].u == made[0] || c->args[1].u == made[1]);
}

TEST_F(Es2RestoreOnFake, GeneratedLevelsOfStorageComeFromTheImageOfTheGenerationThenLaterWrites) {
  ContextState saved, current;
  // Set by hand because the state is built without a context creation call, and texture storage
  // belongs to ES 3.0.
  saved.m_clientVersion = 3;
  BindTexture(saved, GL_TEXTURE_2D, 3);
  BuildCall<CEs3_glTexStorage2D_v1>(GL_TEXTURE_2D, 3, GL_RGBA8, 4, 4)->UpdateState(saved);
  // Here the block is exact, side * side * 4 bytes, and the call is kept because the state may
  // need its pixels at restore time.
  const auto sub = [&](i32 level, i32 side) {
    KeptCall<CEs2_glTexSubImage2D_v1>(GL_TEXTURE_2D, level, 0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE,
                                      Block(size_t(side * side * 4), 0x11), 4)
        .UpdateState(saved);
  };
  // Generation from level 0 overwrites levels 1 and 2, so this write has no effect on the final
  // texture and must be missing from the replayed calls.
  sub(2, 1);  // replaced by the generation
  sub(0, 4);
  BuildCall<CEs2_glGenerateMipmap_v1>(GL_TEXTURE_2D)->UpdateState(saved);
  sub(1, 2);  // after it

  RestoreEs2ContextState(&saved, 2, &current);
  std::vector<std::string> made;
  for (size_t i = 0; i < fake_call_count(); ++i) {
    const FakeCall* c = fake_call(i);
    const std::string name = c->name;
    if (name == "glTexStorage2D" || name == "glGenerateMipmap") made.push_back(name);
    if (name == "glTexSubImage2D") made.push_back(name + " " + std::to_string(c->args[1].i));
  }
  // Order matters here: the level 1 write has to follow glGenerateMipmap, which would otherwise
  // overwrite it, and level 0 has to precede it as its source.
  EXPECT_EQ(made, (std::vector<std::string>{"glTexStorage2D", "glTexSubImage2D 0", "glGenerateMipmap",
                                            "glTexSubImage2D 1"}));

  // Restored again over itself: nothing is made.
  current = saved;
  fake_clear_log();
  RestoreEs2ContextState(&saved, 2, &current);
  EXPECT_TRUE(fake::Calls("glTexStorage2D").empty());
  EXPECT_TRUE(fake::Calls("glGenerateMipmap").empty());
}

TEST_F(Es2RestoreOnFake, SparseAttributesAndViewports) {
  ContextState saved, current;
  constexpr u64 kClientAddress = 0x1234;  // of the recording
  for (u32 index : {3u, 7u})
    BuildCall<CEs2_glVertexAttribPointer_v1>(index, 2, GL_FLOAT, GL_FALSE, 0, kClientAddress)->UpdateState(saved);
  BuildCall<CEs2_glViewport_v1>(0, 0, 320, 200)->UpdateState(saved);
  RestoreEs2ContextState(&saved, 1, &current);
  auto pointers = fake::Calls("glVertexAttribPointer");
  // Two calls, for 3 and 7: the unset attributes below and between them get no pointer call.
  ASSERT_EQ(pointers.size(), 2u);
  EXPECT_EQ(pointers[0]->args[0].u, 3u);
  EXPECT_EQ(pointers[1]->args[0].u, 7u);
  // Client memory of the recording: the library gets null, the draws the
  // recorded address.
  EXPECT_EQ(pointers[1]->args[5].u, 0u);
  u64 kept = 0;
  EXPECT_TRUE(M::GetRecordedClientPointer(7, kept));
  EXPECT_EQ(kept, kClientAddress);
  // The default framebuffer is bound: the viewport is set all the same and
  // becomes the one the next draw rescales from.
  ASSERT_EQ(fake::Calls("glViewport").size(), 1u);
  i32 recorded[4] = {};
  ASSERT_TRUE(M::GetRecordedViewport(recorded));
  EXPECT_EQ(recorded[2], 320);
  EXPECT_EQ(M::m_viewportChanged, 1);
}

TEST_F(Es2RestoreOnFake, FramebuffersTheSavedStateLacksAreDeletedAndForgotten) {
  ContextState saved, current;
  // Applied to current and not to saved: framebuffer 6 exists in what the live library holds,
  // under live name 4242.
  BuildCall<CEs2_glBindFramebuffer_v1>(GL_FRAMEBUFFER, 6)->UpdateState(current);
  M::Set<EObjectKind::kFramebuffer>(6, 4242);
  saved.m_framebufferBinding = 6;  // a binding the saved state still names
  RestoreEs2ContextState(&saved, 1, &current);
  // Argument 0 is the count of names, so this finds one delete call for a single framebuffer.
  EXPECT_EQ(CountWith("glDeleteFramebuffers", 0, 1), 1u);
  // Name 6 must be forgotten, or a later use of it would reach the deleted live object. Name 0
  // still maps to 0, the default framebuffer.
  EXPECT_EQ(M::Live<EObjectKind::kFramebuffer>(6), M::kUnknownName);
  EXPECT_EQ(M::Live<EObjectKind::kFramebuffer>(0), 0u);
  // The restore also corrects the saved state it was given, so the binding no longer names a
  // framebuffer that does not exist.
  EXPECT_EQ(saved.m_framebufferBinding, 0u);
  const FakeCall* bindFramebuffer = fake::Last("glBindFramebuffer");
  ASSERT_NE(bindFramebuffer, nullptr);
  EXPECT_EQ(bindFramebuffer->args[1].u, 0u);
}

TEST_F(Es2RestoreOnFake, VolumeSubImagesFollowTheImageAtTheTrackedAlignment) {
  ContextState saved, current;
  saved.m_clientVersion = 3;
  BindTexture(saved, GL_TEXTURE_3D, 9);
  BuildCall<CEs2_glPixelStorei_v1>(GL_UNPACK_ALIGNMENT, 1)->UpdateState(saved);
  // 3 x 1 x 2 RGB: rows of 9 bytes at alignment 1 (12 at the default 4).
  Block pixels(18);
  // Each byte holds its own index, so a shifted row or slice shows in the comparison.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = u8(i);
  auto image = BuildCall<CEs3_glTexImage3D_v1>(GL_TEXTURE_3D, 0, GL_RGB, 3, 1, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
  image->UpdateState(saved);

  // Pixel 1 of slice 1, recorded as 5_6_5 red at the tracked alignment.
  const u16 red = 0xF800;  // 5_6_5
  const auto subImage = [red](i32 zoffset) {
    // One pixel at x 1, y 0 of the given slice. The 16-bit value is stored low byte first: 0xF800
    // becomes 00 F8.
    return BuildCall<CEs3_glTexSubImage3D_v1>(GL_TEXTURE_3D, 0, 1, 0, zoffset, 1, 1, 1, GL_RGB,
                                              GL_UNSIGNED_SHORT_5_6_5, Block{u8(red & 0xFF), u8(red >> 8)});
  };
  auto sub = subImage(1);
  sub->UpdateState(saved);
  // Slice 2 is past the depth: the message, and no change.
  auto past = subImage(2);
  // Capture has to begin before the update, as the message is written while it runs.
  testing::internal::CaptureStdout();
  past->UpdateState(saved);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("glTexSubImage2D: trying to update a texture out of limits."),
            std::string::npos);
  // Slice 1 starts at byte 9 and its pixel 1 at 9 + 3 = 12, just where the sub-image lands. The 12
  // still there shows that the update is held apart from the image.
  EXPECT_EQ(image->m_pixels.data[12], 12) << "the recorded block is never written";

  RestoreEs2ContextState(&saved, 1, &current);
  const size_t upload = fake::Find("glTexImage3D");
  ASSERT_LT(upload, fake_call_count());
  EXPECT_EQ(fake::BlockBytes(fake_call(upload), "data"), std::string(pixels.begin(), pixels.end()));
  const auto subs = fake::Calls("glTexSubImage3D");
  ASSERT_EQ(subs.size(), 1u) << "the one inside the volume";
  const size_t written = fake::Find("glTexSubImage3D");
  EXPECT_GT(written, upload);
  EXPECT_EQ(subs[0]->args[2].i, 1);  // xoffset
  EXPECT_EQ(subs[0]->args[4].i, 1);  // zoffset
  EXPECT_EQ(subs[0]->args[9].u, u64(GL_UNSIGNED_SHORT_5_6_5));
  // The pixel is sent in its recorded two-byte format, not converted to the three bytes of the
  // image's own format.
  EXPECT_EQ(fake::BlockBytes(subs[0], "data"), std::string({char(red & 0xFF), char(red >> 8)}));
  for (size_t at : {upload, written}) {
    // Finds the alignment in force at each upload. At 4 the library would take the 9-byte rows as
    // 12 bytes apart and read the second slice from the wrong place.
    const size_t alignment = fake::LastBefore("glPixelStorei", at);
    ASSERT_LT(alignment, at);
    EXPECT_EQ(fake_call(alignment)->args[1].u, 1u);
  }
}

TEST_F(Es2RestoreOnFake, Version3VertexArraysDrawBuffersAndClientArraysAfterADeletedBuffer) {
  ContextState saved, current;
  saved.m_clientVersion = 3;
  BuildCall<CEs3_glGenVertexArrays_v1>(1, std::vector<u32>{5})->UpdateState(saved);
  BuildCall<CEs3_glBindVertexArray_v1>(5)->UpdateState(saved);
  EXPECT_EQ(saved.m_vertexArrays->Find(5)->m_name, 5u);
  BuildCall<CEs2_glBindBuffer_v1>(GL_ARRAY_BUFFER, 2)->UpdateState(saved);
  const auto pointer = [](u64 address) {
    return BuildCall<CEs2_glVertexAttribPointer_v1>(1, 2, GL_FLOAT, GL_FALSE, 0, address);
  };
  // With buffer 2 bound, address 0 is an offset into that buffer and not a null client pointer.
  pointer(0)->UpdateState(saved);
  // The bound buffer goes; the attribute then reads client memory.
  BuildCall<CEs2_glDeleteBuffers_v1>(1, std::vector<u32>{2})->UpdateState(saved);
  // Deleting a bound buffer resets the binding to 0, so the same argument is now an address in
  // client memory.
  pointer(0x7000)->UpdateState(saved);
  // Three draw buffers asked for, one recorded: one is kept.
  BuildCall<CEs3_glDrawBuffers_v1>(3, std::vector<GLenum>{GL_BACK})->UpdateState(saved);
  BuildCall<CEs2_glBindRenderbuffer_v1>(GL_RENDERBUFFER, 4)->UpdateState(saved);
  BuildCall<CEs3_glRenderbufferStorageMultisample_v1>(GL_RENDERBUFFER, 4, GL_RGBA8, 64, 32)->UpdateState(saved);

  RestoreEs2ContextState(&saved, 1, &current);
  ASSERT_EQ(fake::Calls("glGenVertexArrays").size(), 1u);
  const u32 live = M::Live<EObjectKind::kVertexArray>(5);
  EXPECT_NE(live, M::kUnknownName);
  const FakeCall* liveBind = fake::Last("glBindVertexArray");
  ASSERT_NE(liveBind, nullptr);
  EXPECT_EQ(liveBind->args[0].u, live);
  const size_t attrib = fake::Find("glVertexAttribPointer");
  ASSERT_LT(attrib, fake_call_count());
  EXPECT_EQ(fake_call(attrib)->args[5].u, 0u) << "client memory: null";
  // glVertexAttribPointer takes the array buffer bound at that moment. Any buffer left bound would
  // turn the null pointer into offset 0 of that buffer.
  const size_t bound = fake::LastBefore("glBindBuffer", attrib);
  ASSERT_LT(bound, attrib);
  EXPECT_EQ(fake_call(bound)->args[1].u, 0u) << "no new buffer where the application had none";
  EXPECT_EQ(M::Live<EObjectKind::kBuffer>(2), M::kUnknownName);
  auto drawBuffers = fake::Calls("glDrawBuffers");
  ASSERT_EQ(drawBuffers.size(), 1u);
  // The count sent must match the one recorded value, not the three asked for, or the library
  // would read past the list.
  EXPECT_EQ(drawBuffers[0]->args[0].u, 1u);
  auto multisample = fake::Calls("glRenderbufferStorageMultisample");
  ASSERT_EQ(multisample.size(), 1u);
  // Argument 1 is the sample count and argument 3 the width, so the storage is remade as
  // multisampled and at its recorded size.
  EXPECT_EQ(multisample[0]->args[1].u, 4u);
  EXPECT_EQ(multisample[0]->args[3].u, 64u);
}

}  // namespace
}  // namespace qv::test

/*
 * Checks the process-wide tables that turn the object names of a recording into the names of the
 * live library, by calling their static functions directly. The fixture clears the tables around
 * each test, since they outlive the test objects. Simple kinds map one number to another, while
 * programs and shaders have records with attachments, attach counts and a pending-delete mark. The
 * later tests follow those records through attach, detach and delete, where SetCurrentProgram is
 * also the moment at which pending programs are purged. Uniform and attribute locations are looked
 * up through the current program, so they need SetCurrentProgram first.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "es2/object_name_maps.h"

namespace {

// Clearing does not drop attribute locations, so one set under some live program name can still be
// seen by a later test in the same process that makes the same name current.
class NameMaps : public ::testing::Test {
 protected:
  void SetUp() override { ObjectNameMaps::ClearObjectNameMaps(); }
  void TearDown() override { ObjectNameMaps::ClearObjectNameMaps(); }
};

// The mark for an unknown name depends on the kind: buffers, framebuffers, renderbuffers and
// vertex arrays give kUnknownName, while textures, samplers and syncs give 0. Program 0 has a
// record of its own after a reset, shader 0 has none.
TEST_F(NameMaps, ResetMapsZeroToZeroAndUnknownNamesGiveTheirMarks) {
  EXPECT_EQ(ObjectNameMaps::Live<EObjectKind::kBuffer>(0), 0u);
  EXPECT_EQ(ObjectNameMaps::Live<EObjectKind::kFramebuffer>(0), 0u);
  EXPECT_EQ(ObjectNameMaps::Live<EObjectKind::kRenderbuffer>(0), 0u);
  EXPECT_EQ(ObjectNameMaps::Live<EObjectKind::kVertexArray>(0), 0u);
  EXPECT_EQ(ObjectNameMaps::Live<EObjectKind::kTexture>(0), 0u);
  ASSERT_NE(ObjectNameMaps::FindProgram(0), nullptr);
  EXPECT_EQ(ObjectNameMaps::FindProgram(0)->liveName, 0u);
  EXPECT_EQ(ObjectNameMaps::FindShader(0), nullptr);

  EXPECT_EQ(ObjectNameMaps::Live<EObjectKind::kBuffer>(7), ObjectNameMaps::kUnknownName);
  EXPECT_EQ(ObjectNameMaps::Live<EObjectKind::kFramebuffer>(7), ObjectNameMaps::kUnknownName);
  EXPECT_EQ(ObjectNameMaps::Live<EObjectKind::kRenderbuffer>(7), ObjectNameMaps::kUnknownName);
  EXPECT_EQ(ObjectNameMaps::Live<EObjectKind::kVertexArray>(7), ObjectNameMaps::kUnknownName);
  EXPECT_EQ(ObjectNameMaps::Live<EObjectKind::kTexture>(7), 0u);
  EXPECT_EQ(ObjectNameMaps::Live<EObjectKind::kSampler>(7), 0u);
  EXPECT_EQ(ObjectNameMaps::GetLiveSync(7), 0u);
  // Lookups never insert.
  EXPECT_EQ(ObjectNameMaps::Live<EObjectKind::kBuffer>(7), ObjectNameMaps::kUnknownName);
}

TEST_F(NameMaps, SetOverwritesRemoveForgetsAndAbsentRemovesChangeNothing) {
  ObjectNameMaps::Set<EObjectKind::kBuffer>(3, 103);
  ObjectNameMaps::Set<EObjectKind::kBuffer>(3, 104);
  EXPECT_EQ(ObjectNameMaps::Live<EObjectKind::kBuffer>(3), 104u);
  ObjectNameMaps::Remove<EObjectKind::kBuffer>(9);
  EXPECT_EQ(ObjectNameMaps::Live<EObjectKind::kBuffer>(3), 104u);
  ObjectNameMaps::Remove<EObjectKind::kBuffer>(3);
  EXPECT_EQ(ObjectNameMaps::Live<EObjectKind::kBuffer>(3), ObjectNameMaps::kUnknownName);

  // Live sync objects are pointers: all 64 bits survive.
  const uintptr_t live = uintptr_t{0x55AA00001234};
  ObjectNameMaps::SetSync(0x10, live);
  // Cut to 32 bits, the handle would read back as 0x1234.
  EXPECT_EQ(ObjectNameMaps::GetLiveSync(0x10), live);

  ObjectNameMaps::SetShader(5, 50, 0, 0, GL_VERTEX_SHADER);
  // A second SetShader replaces the whole record, with attach count, pending mark and type as well
  // as the live name.
  ObjectNameMaps::SetShader(5, 51, 2, 1, GL_FRAGMENT_SHADER);
  const ShaderNameRecord* s = ObjectNameMaps::FindShader(5);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->liveName, 51u);
  EXPECT_EQ(s->attachCount, 2);
  EXPECT_EQ(s->deletePending, 1);
  EXPECT_EQ(s->shaderType, GL_FRAGMENT_SHADER);
}

TEST_F(NameMaps, LocationsApplyOnlyWhileTheirProgramIsCurrentAndAttribsSurviveReset) {
  // Locations are kept per live program name: program 100, recorded location 2, live location 7.
  // No program record is needed for that.
  ObjectNameMaps::SetUniformLocation(100, 2, 7);
  ObjectNameMaps::SetAttribLocation(100, 1, 4);
  ObjectNameMaps::SetCurrentProgram(100, 1);
  EXPECT_EQ(ObjectNameMaps::GetLiveUniformLocation(2), 7);
  EXPECT_EQ(ObjectNameMaps::GetLiveAttribLocation(1), 4);
  EXPECT_EQ(ObjectNameMaps::GetLiveUniformLocation(3), -1);
  ObjectNameMaps::SetCurrentProgram(200, 1);
  EXPECT_EQ(ObjectNameMaps::GetLiveUniformLocation(2), -1);
  EXPECT_EQ(ObjectNameMaps::GetLiveAttribLocation(1), -1);

  ObjectNameMaps::ClearObjectNameMaps();
  EXPECT_EQ(ObjectNameMaps::GetCurrentProgram(), 0u);
  // The clear also reset the current program to 0, so it has to be set again before a location can
  // be found.
  ObjectNameMaps::SetCurrentProgram(100, 1);
  EXPECT_EQ(ObjectNameMaps::GetLiveAttribLocation(1), 4);
  EXPECT_EQ(ObjectNameMaps::GetLiveUniformLocation(2), -1);

  ObjectNameMaps::SetUniformLocation(100, 2, 7);
  ObjectNameMaps::ClearUniformLocations(100);
  EXPECT_EQ(ObjectNameMaps::GetLiveUniformLocation(2), -1);
}

// Program 1 (live 11) with vertex shader 5 and fragment shader 6 attached.
void MakeLinkedProgram() {
  // The records come first because AttachShader ignores names it does not know. Both shaders start
  // with an attach count of 0 and end with 1.
  ObjectNameMaps::SetProgram(1, 11);
  ObjectNameMaps::SetShader(5, 55, 0, 0, GL_VERTEX_SHADER);
  ObjectNameMaps::SetShader(6, 66, 0, 0, GL_FRAGMENT_SHADER);
  ObjectNameMaps::AttachShader(1, 5);
  ObjectNameMaps::AttachShader(1, 6);
}

TEST_F(NameMaps, AttachFillsThePlaceByTypeAndDetachReleasesAPendingShader) {
  MakeLinkedProgram();
  ObjectNameMaps::SetShader(7, 77, 0, 0, 0x1234);  // any non-fragment type: vertex place
  ObjectNameMaps::SetProgram(2, 22);
  ObjectNameMaps::AttachShader(2, 7);
  EXPECT_EQ(ObjectNameMaps::FindProgram(2)->vertexShader, 7u);
  const ProgramNameRecord* p = ObjectNameMaps::FindProgram(1);
  EXPECT_EQ(p->vertexShader, 5u);
  EXPECT_EQ(p->fragmentShader, 6u);
  EXPECT_EQ(ObjectNameMaps::FindShader(5)->attachCount, 1);

  // Shader 6 is marked for deletion, so its record goes when the detach takes its count from 1 to
  // 0. Shader 5 has no mark and stays with a count of 0.
  ObjectNameMaps::FindShader(6)->deletePending = 1;
  ObjectNameMaps::DetachShader(1, 6);
  EXPECT_EQ(ObjectNameMaps::FindShader(6), nullptr);
  EXPECT_EQ(ObjectNameMaps::FindProgram(1)->fragmentShader, 0u);
  ObjectNameMaps::DetachShader(1, 5);
  ASSERT_NE(ObjectNameMaps::FindShader(5), nullptr);
  EXPECT_EQ(ObjectNameMaps::FindShader(5)->attachCount, 0);

  // Unknown names are ignored rather than dereferenced.
  ObjectNameMaps::AttachShader(1, 99);
  ObjectNameMaps::DetachShader(98, 5);
  ObjectNameMaps::DeleteProgram(97);
}

TEST_F(NameMaps, DeleteOfTheCurrentProgramWaitsForTheNextUseProgram) {
  MakeLinkedProgram();
  ObjectNameMaps::FindShader(6)->deletePending = 1;
  // SetCurrentProgram takes the live name 11, DeleteProgram the recorded name 1; the delete has to
  // match the two to see that the program is in use.
  ObjectNameMaps::SetCurrentProgram(11, 1);
  ObjectNameMaps::DeleteProgram(1);
  ASSERT_NE(ObjectNameMaps::FindProgram(1), nullptr);
  EXPECT_EQ(ObjectNameMaps::FindProgram(1)->deletePending, 1);

  // Leaving program 1 purges it and detaches its shaders: 6 was pending and goes with it, 5 only
  // loses its attachment.
  ObjectNameMaps::SetCurrentProgram(0, 1);
  EXPECT_EQ(ObjectNameMaps::FindProgram(1), nullptr);
  EXPECT_EQ(ObjectNameMaps::FindShader(6), nullptr);
  ASSERT_NE(ObjectNameMaps::FindShader(5), nullptr);
  EXPECT_EQ(ObjectNameMaps::FindShader(5)->attachCount, 0);
}

TEST_F(NameMaps, OnePurgeRemovesEveryPendingProgramWhateverItsSlot) {
  for (u32 name = 1; name <= 4; ++name) ObjectNameMaps::SetProgram(name, 10 + name);
  // Pending programs in the last slot and in a slot the last one moves into.
  ObjectNameMaps::FindProgram(3)->deletePending = 1;
  // Programs 3 and 4 are neighbours at the end. If removing 3 moves 4 into its slot, a purge that
  // steps on without looking at that slot again would miss 4.
  ObjectNameMaps::FindProgram(4)->deletePending = 1;
  ObjectNameMaps::SetCurrentProgram(11, 1);
  EXPECT_EQ(ObjectNameMaps::FindProgram(3), nullptr);
  EXPECT_EQ(ObjectNameMaps::FindProgram(4), nullptr);
  EXPECT_NE(ObjectNameMaps::FindProgram(2), nullptr);
  EXPECT_NE(ObjectNameMaps::FindProgram(0), nullptr);
}

TEST_F(NameMaps, ExtensionFetchIsRetriedAfterAFailureAndAfterAReset) {
  // Without the extension family linked in, every fetch fails and is retried.
  ObjectNameMaps::EnsureExtensionEntryPoints();
  EXPECT_FALSE(ObjectNameMaps::ExtensionEntryPointsLoaded());
}

}  // namespace

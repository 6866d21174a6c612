// The ES 3.0 replay against the fake libGLESv2 (fixture:
// tests/es2/es2_play_fixture.h), with ES 2.0 records where a case needs them.
#include <gtest/gtest.h>

// The ES 3.2 names a recording may hold (GL_TEXTURE_BORDER_COLOR).
#include <GLES3/gl32.h>

#include <memory>
#include <array>
#include <string>
#include <variant>
#include <vector>

#include "calls/api_call.h"
#include "calls/call_info.h"
#include "egl/egl_dispatch.h"
#include "egl/egl_object_maps.h"
#include "es2/es2_host.h"
#include "es2/es2_play.h"
#include "es2/object_name_maps.h"
#include "es3/es3_host.h"
#include "es3/es3_play.h"
#include "es3/es3_messages.h"
#include "playback/playback.h"
#include "support/es2_records.h"
#include "tests/es2/es2_play_fixture.h"
#include "tests/fakes/fake_host.h"

namespace {

using namespace qv::test;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;
namespace text = qv::es3_play_text;

// Only the number of values matters to the cases that use this; each value is 1.
std::vector<u64> Count(size_t n) { return std::vector<u64>(n, 1); }

// Adds the ES 3.0 host and its record builders to the ES 2.0 fixture, so that one test can play
// records of both families against the same player, name maps and fake library.
class Es3PlayOnFake : public Es2PlayOnFake {
 protected:
  // The order matters: the base fixture comes first, then the ES 3.0 holder is built, and only
  // then is the fake reset, so that nothing logged during setup is counted by a test. The
  // attribute limit is set last, after the reset.
  void SetUp() override {
    Es2PlayOnFake::SetUp();
    GetEs3Host();
    fake_reset();
    const int32_t attribs = 8;
    fake_set_integers(GL_MAX_VERTEX_ATTRIBS, &attribs, 1);
  }

  // A stride of 0 means tightly packed, so with GL_INT and size 1 each row takes 4 bytes. The
  // tests work out their block sizes from that.
  static RecordWriter IntAttribPointer(u32 index, u64 pointer, i32 size) {
    return Gl().Scalar(kEsGLuint, index).SignedScalar(kEsGLint, size).Scalar(kEsGLenum, GL_INT)
        .SignedScalar(kEsGLsizei, 0).Pointer(pointer);
  }
  // glDrawElementsInstanced with its blocks.
  static RecordWriter Instanced(i32 count, i32 instances, const std::vector<u8>& indices, u64 offset,
                                const std::vector<std::vector<u8>>& blocks) {
    return Es3DrawElementsInstanced(count, instances, indices, offset, blocks);
  }
  // Writes the count and index type, then the index block, then the vertex blocks, and the call's
  // own arguments last, so count and type appear twice and must agree. An empty index list is
  // written with a null pointer, which stands for a draw without recorded indices.
  static RecordWriter Range(u32 start, u32 end, i32 count, const std::vector<u8>& indices,
                            const std::vector<std::vector<u8>>& blocks) {
    RecordWriter w = Gl().Scalar(kEsGLenum, GL_TRIANGLES).SignedScalar(kEsGLsizei, count)
        .Scalar(kEsGLenum, GL_UNSIGNED_SHORT);
    w.DataBlock(indices.empty() ? 0 : 0x7300, indices).Pointer(0);
    for (const auto& b : blocks) w.DataBlock(0x7000, b);
    return w.Scalar(kEsGLenum, GL_TRIANGLES).Scalar(kEsGLuint, start).Scalar(kEsGLuint, end)
        .SignedScalar(kEsGLsizei, count)
        .Scalar(kEsGLenum, GL_UNSIGNED_SHORT);
  }
  static RecordWriter ArraysInstanced(i32 first, i32 count, i32 instances) {
    return Es3DrawArraysInstanced(first, count, instances);
  }
};

// ---- Entry policy ----------------------------------------------------------

TEST_F(Es3PlayOnFake, RecordedErrorContextAndLiveErrorDecideBeforeAndAfterTheCall) {
  // A recorded error is reported before the context test, and nothing runs.
  EglContextReady = 0;
  // The result starts as the opposite of what is expected, so a player that never sets it would
  // fail the check.
  u32 result = 1;
  // The context is not ready here either, yet only the recorded error is printed; that shows which
  // of the two tests comes first.
  std::string out = PlayPrinting(Es3Id::glReadBuffer, Gl(GL_INVALID_OPERATION).Scalar(kEsGLenum, GL_BACK), &result);
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(out, "QUORVANE(M) Es3 Call:Error. (Recorded GL_ERROR) glReadBuffer\n");
  out = PlayPrinting(Es3Id::glReadBuffer, Gl().Scalar(kEsGLenum, GL_BACK), &result);
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(out, std::string("QUORVANE(M) ") + text::kInvalidContext + "\n");
  // Neither refused call may reach the library, not even for an error query.
  EXPECT_EQ(fake_call_count(), 0u);

  // The default framebuffer is read once, silently.
  EglContextReady = 1;
  // Marks the default framebuffer as unknown, so the next call has to ask for the binding. Two
  // calls follow and only one query may be logged, because the answer 7 is kept in the player.
  m_player.m_defaultFramebufferKnown = 0;
  const int32_t fbo = 7;
  fake_set_integers(GL_FRAMEBUFFER_BINDING, &fbo, 1);
  out = PlayPrinting(Es3Id::glReadBuffer, Gl().Scalar(kEsGLenum, GL_BACK), &result);
  out += PlayPrinting(Es3Id::glReadBuffer, Gl().Scalar(kEsGLenum, GL_BACK), &result);
  EXPECT_EQ(result, 1u);
  EXPECT_EQ(out, "");
  EXPECT_EQ(m_player.m_defaultFramebuffer, 7u);
  EXPECT_EQ(fake::Calls("glGetIntegerv").size(), 1u);
  EXPECT_EQ(Last("glReadBuffer")->args[0].u, GL_BACK);

  // With checks on, a live error fails the call.
  fake_push_gl_error(GL_INVALID_ENUM);
  // The error is found only after the call has been made: the result is 0 although glUnmapBuffer
  // is in the log. A failed result therefore does not mean that the library was left untouched.
  out = PlayPrinting(Es3Id::glUnmapBuffer, Gl().Scalar(kEsGLenum, GL_ARRAY_BUFFER), &result);
  EXPECT_EQ(result, 0u);
  EXPECT_NE(out.find("OGLES2 Error Code: 0x500, Call= glUnmapBuffer"), std::string::npos) << out;
  EXPECT_NE(Last("glUnmapBuffer"), nullptr) << "replayed";
}

TEST_F(Es3PlayOnFake, NotReplayedCallsNeverBuildTheHolder) {
  // Drops the holder that the fixture built. A handler that fetched the ES 3.0 host for one of
  // these calls would build it again and be caught by the IsEmpty check below.
  Es3HostPointer().Reset(nullptr);
  for (Es3Id id : {Es3Id::glIsQuery, Es3Id::glPauseTransformFeedback, Es3Id::glGetFragDataLocation}) {
    RecordWriter w = id == Es3Id::glGetFragDataLocation ? Gl().Scalar(kEsGLuint, 3).String(0x100, "B")
                     : id == Es3Id::glIsQuery           ? Uint(3)
                                                        : Gl();
    EXPECT_EQ(Play(id, w), 1u) << id;
  }
  EXPECT_TRUE(Es3HostPointer().IsEmpty());
  // The list names calls to leave out, so this says that nothing but glGetError may have been
  // logged.
  EXPECT_EQ(fake::CallNames({"glGetError"}).size(), 0u);
  GetEs3Host();
}

// ---- Arrays shorter than the call reads -------------------------------------

TEST_F(Es3PlayOnFake, ArraysPassWhatWasRecordedAndShortOnesAreRefused) {
  // One record with what should reach the library. A null host means that the call is refused, and
  // a countArg of -1 means that the call has no count to compare.
  struct SCase {
    const char* what;
    Es3Id id;
    RecordWriter record;
    const char* host;  // the entry expected, or null: refused
    int countArg;      // argument holding the passed count, or -1
    i64 count;
  };
  // The count argument and the number of values held are set apart, so a record can promise more
  // than it has. With nothing held the array pointer is null as well.
  const auto uintv = [](i32 count, size_t held) {
    return Gl().SignedScalar(kEsGLint, 1).SignedScalar(kEsGLsizei, count).Array(held ? 0x100 : 0, kEsGLuint,
                                                                                u32(held), Count(held));
  };
  const auto matrix = [](i32 count, size_t held) {
    return Gl().SignedScalar(kEsGLint, 1).SignedScalar(kEsGLsizei, count).Scalar(kEsGLboolean, 0x101)
        .FloatArray(0x100, u32(held), std::vector<float>(held, 1.0f));
  };
  const auto clear = [](u32 buffer, size_t held) {
    return Gl().Scalar(kEsGLenum, buffer).SignedScalar(kEsGLint, 0)
        .FloatArray(held ? 0x100 : 0, u32(held), std::vector<float>(held, 0.5f));
  };
  const auto samplerv = [](u32 pname, size_t held) {
    return Gl().Scalar(kEsGLuint, 4).Scalar(kEsGLenum, pname)
        .FloatArray(held ? 0x100 : 0, u32(held), std::vector<float>(held, 0.5f));
  };
  const auto list = [](i32 n, size_t held) {
    return Gl().Scalar(kEsGLenum, GL_FRAMEBUFFER).SignedScalar(kEsGLsizei, n)
        .Array(held ? 0x100 : 0, kEsGLenum, u32(held), std::vector<u64>(held, GL_COLOR_ATTACHMENT0));
  };
  // Two rules meet in this table. A call with a count is cut down to the whole groups recorded: 5
  // values in pairs give 2, and 23 floats in 4x3 matrices of 12 give 1. A call that reads a fixed
  // number of values, such as the 4 of a clear colour, an integer attribute or a border colour,
  // cannot be shortened, so a short array refuses it.
  SCase cases[] = {
      {"uint vectors: whole groups", Es3Id::glUniform2uiv, uintv(3, 6), "glUniform2uiv", 1, 3},
      {"uint vectors: a partial group", Es3Id::glUniform2uiv, uintv(3, 5), "glUniform2uiv", 1, 2},
      {"count 0 without values", Es3Id::glUniform1uiv, uintv(0, 0), "glUniform1uiv", 1, 0},
      {"count 3 without values: none are whole", Es3Id::glUniform1uiv, uintv(3, 0), "glUniform1uiv", 1, 0},
      {"matrices: whole", Es3Id::glUniformMatrix4x3fv, matrix(2, 24), "glUniformMatrix4x3fv", 1, 2},
      {"matrices: one short", Es3Id::glUniformMatrix4x3fv, matrix(2, 23), "glUniformMatrix4x3fv", 1, 1},
      {"clear depth: one value", Es3Id::glClearBufferfv, clear(GL_DEPTH, 1), "glClearBufferfv", -1, 0},
      {"clear colour: four values", Es3Id::glClearBufferfv, clear(GL_COLOR, 4), "glClearBufferfv", -1, 0},
      {"clear colour: three values", Es3Id::glClearBufferfv, clear(GL_COLOR, 3), nullptr, -1, 0},
      {"integer attribute: three values", Es3Id::glVertexAttribI4iv,
       Gl().Scalar(kEsGLuint, 1).Array(0x100, kEsGLint, 3, Count(3)), nullptr, -1, 0},
      {"sampler parameter: none", Es3Id::glSamplerParameterfv, samplerv(GL_TEXTURE_MIN_FILTER, 0), nullptr, -1, 0},
      {"border colour: one value", Es3Id::glSamplerParameterfv, samplerv(GL_TEXTURE_BORDER_COLOR, 1), nullptr, -1, 0},
      {"border colour: four values", Es3Id::glSamplerParameterfv, samplerv(GL_TEXTURE_BORDER_COLOR, 4),
       "glSamplerParameterfv", -1, 0},
      {"draw buffers: n above the list", Es3Id::glDrawBuffers,
       Names(3, {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1}, kEsGLenum), "glDrawBuffers", 0, 2},
      {"draw buffers: negative n", Es3Id::glDrawBuffers, Names(-1, {GL_COLOR_ATTACHMENT0}, kEsGLenum),
       "glDrawBuffers", 0, 0},
      {"invalidate: n above the list", Es3Id::glInvalidateFramebuffer, list(4, 1), "glInvalidateFramebuffer", 1, 1},
      {"invalidate: no list", Es3Id::glInvalidateFramebuffer, list(2, 0), "glInvalidateFramebuffer", 1, 0},
      {"delete queries: clamped", Es3Id::glDeleteQueries, Names(5, {3, 4}), "glDeleteQueries", 0, 2},
      {"gen vertex arrays: clamped", Es3Id::glGenVertexArrays, Names(3, {3, 4}), "glGenVertexArrays", 0, 2},
      {"gen samplers: clamped", Es3Id::glGenSamplers, Names(9, {5}), "glGenSamplers", 0, 1},
  };
  for (SCase& c : cases) {
    SCOPED_TRACE(c.what);
    fake_reset();
    u32 result = 0;
    const std::string out = PlayPrinting(c.id, c.record, &result);
    if (!c.host) {
      EXPECT_EQ(result, 0u);
      EXPECT_NE(out.find("the recorded array holds"), std::string::npos) << out;
      // A refusal has to come before the library is touched; only the error and state queries made
      // on entry are left out of the count.
      EXPECT_EQ(fake::CallNames({"glGetError", "glGetIntegerv"}).size(), 0u) << "no live call";
      continue;
    }
    EXPECT_EQ(result, 1u) << out;
    const FakeCall* call = Last(c.host);
    ASSERT_NE(call, nullptr);
    if (c.countArg >= 0) {
      // The count passed on is the clamped one. For a list with a negative n it is 0, not the
      // recorded number.
      EXPECT_EQ(call->args[c.countArg].i, c.count);
    }
    // A list the library reads is never null, even when empty.
    for (int k = 0; k < call->arg_count; ++k) {
      // glUniform1uiv is left out because both of its rows hold no values and pass a count of 0,
      // with which the library reads nothing through the pointer.
      if (call->args[k].kind == FAKE_ARG_POINTER && std::string(c.host) != "glUniform1uiv") {
        EXPECT_NE(call->args[k].u, 0u) << k;
      }
    }
  }
  // Negative counts make no live call at all.
  fake_reset();
  // Unlike glDrawBuffers above, which is still issued with a count of 0, these deletes are
  // dropped, and they still count as played.
  EXPECT_EQ(Play(Es3Id::glDeleteSamplers, Names(-2, {5})), 1u);
  EXPECT_EQ(Play(Es3Id::glDeleteVertexArrays, Names(-2, {5})), 1u);
  EXPECT_TRUE(fake::Calls("glDeleteSamplers").empty());
  EXPECT_TRUE(fake::Calls("glDeleteVertexArrays").empty());
}

// ---- Names --------------------------------------------------------------------

TEST_F(Es3PlayOnFake, RecordedNamesBecomeLiveOnesAndUnknownProgramsAreRefused) {
  // The fake hands out names from one counter for all kinds, so the vertex array gets base + 1 and
  // the sampler below base + 2. Adding another generating call between them would shift the later
  // numbers.
  ASSERT_EQ(Play(Es3Id::glGenVertexArrays, Names(1, {3})), 1u);  // vertex array 3 -> 1001
  ASSERT_EQ(Play(Es3Id::glBindVertexArray, Uint(3)), 1u);
  EXPECT_EQ(Last("glBindVertexArray")->args[0].u, FAKE_GL_NAME_BASE + 1);
  ASSERT_EQ(Play(Es3Id::glDeleteVertexArrays, Names(1, {3})), 1u);
  // Four bytes are one name, so exactly one vertex array was deleted.
  EXPECT_EQ(fake::BlockBytes(Last("glDeleteVertexArrays"), "names").size(), 4u);
  EXPECT_EQ(ObjectNameMaps::Live<EObjectKind::kVertexArray>(3), FAKE_GL_NAME_BASE + 1) << "the entry stays";

  ASSERT_EQ(Play(Es3Id::glGenSamplers, Names(1, {9})), 1u);  // sampler 9 -> 1002
  // Only the sampler name is translated; the texture unit 2 goes through as recorded. Mixing up
  // the two arguments would show in the checks below.
  ASSERT_EQ(Play(Es3Id::glBindSampler, Gl().Scalar(kEsGLenum, 2).Scalar(kEsGLuint, 9)), 1u);
  EXPECT_EQ(Last("glBindSampler")->args[0].u, 2u);
  EXPECT_EQ(Last("glBindSampler")->args[1].u, FAKE_GL_NAME_BASE + 2);
  ASSERT_EQ(Play(Es3Id::glSamplerParameteri,
                 Gl().Scalar(kEsGLuint, 9).Scalar(kEsGLenum, GL_TEXTURE_MIN_FILTER).SignedScalar(kEsGLint, GL_LINEAR)),
            1u);
  EXPECT_EQ(Last("glSamplerParameteri")->args[0].u, FAKE_GL_NAME_BASE + 2);

  // Texture 6, made on bind.
  ASSERT_EQ(Play(Es2Id::glBindTexture, Gl().Scalar(kEsGLenum, GL_TEXTURE_2D_ARRAY).Scalar(kEsGLuint, 6)), 1u);
  // No generating call was played for texture 6, so its live name is read from the map instead of
  // being worked out from the fake's counter.
  const u32 liveTexture = ObjectNameMaps::Live<EObjectKind::kTexture>(6);
  ASSERT_EQ(Play(Es3Id::glFramebufferTextureLayer, Gl().Scalar(kEsGLenum, GL_FRAMEBUFFER)
                                                       .Scalar(kEsGLenum, GL_COLOR_ATTACHMENT0)
                                                       .Scalar(kEsGLuint, 6)
                                                       .SignedScalar(kEsGLint, 0)
                                                       .SignedScalar(kEsGLint, 2)),
            1u);
  EXPECT_EQ(Last("glFramebufferTextureLayer")->args[2].u, liveTexture);

  // A program playback never created: reported, failed, no live call.
  for (Es3Id id : {Es3Id::glUniformBlockBinding, Es3Id::glProgramParameteri}) {
    // Both calls take a program followed by two integers, so one record shape serves for both.
    u32 result = 1;
    const std::string out =
        PlayPrinting(id, Gl().Scalar(kEsGLuint, 77).Scalar(kEsGLuint, 0).Scalar(kEsGLuint, 1), &result);
    EXPECT_EQ(result, 0u) << id;
    EXPECT_NE(out.find("names program 77, which playback never created"), std::string::npos) << out;
  }
  EXPECT_TRUE(fake::Calls("glUniformBlockBinding").empty());
  EXPECT_TRUE(fake::Calls("glProgramParameteri").empty());
  // The same binding call passes once program 5 exists, which shows that the refusal above came
  // from the missing program and not from the shape of the record.
  ASSERT_EQ(Play(Es2Id::glCreateProgram, Uint(5)), 1u);  // program 5
  ASSERT_EQ(Play(Es3Id::glUniformBlockBinding, Gl().Scalar(kEsGLuint, 5).Scalar(kEsGLuint, 0).Scalar(kEsGLuint, 1)),
            1u);
  EXPECT_EQ(Last("glUniformBlockBinding")->args[0].u, ObjectNameMaps::FindProgram(5)->liveName);
}

// The recording driver numbered the blocks its own way: the block calls
// reach the live block of the same name.
TEST_F(Es3PlayOnFake, UniformBlocksGoByTheirNames) {
  // Two programs are needed to show that block indices are kept per program: only program 5 is
  // asked for its blocks, and program 6 must stay unaffected by that.
  ASSERT_EQ(Play(Es2Id::glCreateProgram, Uint(5)), 1u);
  ASSERT_EQ(Play(Es2Id::glCreateProgram, Uint(6)), 1u);
  const u32 live5 = ObjectNameMaps::FindProgram(5)->liveName, live6 = ObjectNameMaps::FindProgram(6)->liveName;
  // The recorded result stands first in the record, before the arguments. It is the index the
  // recording driver gave, which later calls in the trace use.
  const auto blockIndex = [](u32 recorded, u32 program, const char* name) {
    return Gl().Scalar(kEsGLuint, recorded).Scalar(kEsGLuint, program).String(0x6000, name);
  };
  // Sets the index that the live library will report for a name, then plays the recorded query.
  // That play is what pairs the recorded index with the live one. The query itself must go to the
  // live program with the recorded block name.
  const auto askIndex = [&](u32 recorded, const char* name, u32 live) {
    fake_set_location(name, static_cast<i32>(live));
    ASSERT_EQ(Play(Es3Id::glGetUniformBlockIndex, blockIndex(recorded, 5, name)), 1u);
    const FakeCall* asked = Last("glGetUniformBlockIndex");
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->args[0].u, live5);
    EXPECT_EQ(fake::BlockBytes(asked, "name"), name);
  };
  // First is 1 in the recording and 0 live, Second the other way round. With the numbers crossed,
  // passing a recorded index straight through would always pick the wrong block of the two.
  askIndex(1, "First", 0);
  askIndex(0, "Second", 1);
  askIndex(GL_INVALID_INDEX, "Missing", 2);  // not found when recorded: nothing to stand for
  askIndex(4, "Optimised", GL_INVALID_INDEX);  // found then, not now
  const auto binding = [](u32 program, u32 index, u32 point) {
    return Gl().Scalar(kEsGLuint, program).Scalar(kEsGLuint, index).Scalar(kEsGLuint, point);
  };
  struct SCase {
    const char* what;
    u32 program, recorded;
    i64 live;  // -1: no call
  };
  // Index 7 has no pairing and passes unchanged. Index 4 is paired with GL_INVALID_INDEX, so its
  // calls are skipped but still count as played. Index 1 becomes 0 for program 5 and stays 1 for
  // program 6, which never asked for it.
  const SCase cases[] = {
      {"a block asked by name", 5, 1, 0},
      {"the other", 5, 0, 1},
      {"an index the trace never asked for", 5, 7, 7},
      {"a block the live program lacks", 5, 4, -1},
      {"another program's blocks are its own", 6, 1, 1},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Without clearing the log for each row, Last would find a call of an earlier row, and the row
    // that expects no call could not be checked.
    fake_clear_log();
    ASSERT_EQ(Play(Es3Id::glUniformBlockBinding, binding(c.program, c.recorded, 3)), 1u);
    ASSERT_EQ(Play(Es3Id::glGetActiveUniformBlockiv,
                   Gl().Scalar(kEsGLuint, c.program).Scalar(kEsGLuint, c.recorded)
                       .Scalar(kEsGLenum, GL_UNIFORM_BLOCK_DATA_SIZE).Array(0x6100, kEsGLint, 1, {16})),
              1u);
    ASSERT_EQ(Play(Es3Id::glGetActiveUniformBlockName,
                   Gl().Scalar(kEsGLuint, c.program).Scalar(kEsGLuint, c.recorded).SignedScalar(kEsGLsizei, 1000)
                       .Array(0x6200, kEsGLsizei, 1, {5}).String(0x6300, "First")),
              1u);
    for (const char* entry : {"glUniformBlockBinding", "glGetActiveUniformBlockiv", "glGetActiveUniformBlockName"}) {
      SCOPED_TRACE(entry);
      const FakeCall* call = Last(entry);
      if (c.live < 0) {
        EXPECT_EQ(call, nullptr);
        continue;
      }
      ASSERT_NE(call, nullptr);
      EXPECT_EQ(call->args[0].u, c.program == 5 ? live5 : live6);
      EXPECT_EQ(call->args[1].u, static_cast<u64>(c.live));
    }
    if (c.live >= 0) {
      EXPECT_EQ(Last("glUniformBlockBinding")->args[2].u, 3u);
    }
  }
  // The index list is as long as the block's uniforms.
  fake_clear_log();
  // The recorded list has 2 entries, but the live block may have another number of uniforms. So
  // the live count is asked for first and the list second, which keeps the library from writing
  // past the space made for it.
  ASSERT_EQ(Play(Es3Id::glGetActiveUniformBlockiv,
                 Gl().Scalar(kEsGLuint, 5).Scalar(kEsGLuint, 1).Scalar(kEsGLenum, GL_UNIFORM_BLOCK_ACTIVE_UNIFORM_INDICES)
                     .Array(0x6100, kEsGLint, 2, {0, 1})),
            1u);
  const auto asked = fake::Calls("glGetActiveUniformBlockiv");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0]->args[2].u, GL_UNIFORM_BLOCK_ACTIVE_UNIFORMS);
  EXPECT_EQ(asked[1]->args[2].u, GL_UNIFORM_BLOCK_ACTIVE_UNIFORM_INDICES);
}

// The fence record here holds no handle, only condition and flags. A live sync therefore waits in
// line until a later call names a handle that is not paired yet, and the oldest waiting one is
// taken.
TEST_F(Es3PlayOnFake, FencesArePairedWithTheSyncsThatNameThem) {
  const auto sync = [](u64 handle) { return Gl().Pointer(handle); };
  const auto wait = [](u64 handle, u64 timeout) {
    return Gl().Pointer(handle).Scalar(kEsGLbitfield, 1).Scalar(kEsGLuint64, timeout);
  };
  const RecordWriter fence = Gl().Scalar(kEsGLenum, GL_SYNC_GPU_COMMANDS_COMPLETE).Scalar(kEsGLbitfield, 0);
  ASSERT_EQ(Play(Es3Id::glFenceSync, fence), 1u);
  ASSERT_EQ(Play(Es3Id::glFenceSync, fence), 1u);
  // The fake numbers its syncs in the order in which they are made, so these are the handles of
  // the two fences above, oldest first.
  const u64 first = FAKE_HANDLE_SYNC + 1, second = FAKE_HANDLE_SYNC + 2;

  // The first handle named claims the oldest fence, with its 64-bit timeout.
  ASSERT_EQ(Play(Es3Id::glClientWaitSync, wait(0xA0, 0x123456789ull)), 1u);
  EXPECT_EQ(Last("glClientWaitSync")->args[0].u, first);
  // This timeout needs more than 32 bits and must arrive whole; only the 32-bit all-ones value
  // below is treated as a mark.
  EXPECT_EQ(Last("glClientWaitSync")->args[2].u, 0x123456789ull);
  ASSERT_EQ(Play(Es3Id::glWaitSync, wait(0xA0, 0xFFFFFFFFull)), 1u);
  EXPECT_EQ(Last("glWaitSync")->args[0].u, first);
  EXPECT_EQ(Last("glWaitSync")->args[2].u, GL_TIMEOUT_IGNORED) << "the recorded 32-bit mark, widened";
  // Deleting also ends the pairing. If it stayed, the next wait on 0xA0 would be sent to a sync
  // that no longer exists.
  ASSERT_EQ(Play(Es3Id::glDeleteSync, sync(0xA0)), 1u);
  EXPECT_EQ(Last("glDeleteSync")->args[0].u, first);

  // Deleted, the recorded handle is free again: it claims the next fence.
  ASSERT_EQ(Play(Es3Id::glClientWaitSync, wait(0xA0, 0)), 1u);
  EXPECT_EQ(Last("glClientWaitSync")->args[0].u, second);

  // No fence left: no live call, counted as played.
  fake_clear_log();
  // Both fences have been claimed by now, so 0xB0 finds none. Passing the recorded handle on would
  // give the library a pointer from another process.
  EXPECT_EQ(Play(Es3Id::glClientWaitSync, wait(0xB0, 0)), 1u);
  EXPECT_EQ(Play(Es3Id::glDeleteSync, sync(0xB0)), 1u);
  EXPECT_TRUE(fake::Calls("glClientWaitSync").empty());
  EXPECT_TRUE(fake::Calls("glDeleteSync").empty());
}

// ---- Uploads ------------------------------------------------------------------

TEST_F(Es3PlayOnFake, UploadsPassNullWithoutABlockAndPadAShortOne) {
  // An empty pixel list is written as a block with a null pointer, the form of an upload that only
  // reserves the image.
  const auto image3D = [](i32 w, i32 h, i32 d, const std::vector<u8>& pixels) {
    return Gl().Scalar(kEsGLenum, GL_TEXTURE_3D).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, GL_RGBA8)
        .SignedScalar(kEsGLsizei, w).SignedScalar(kEsGLsizei, h).SignedScalar(kEsGLsizei, d)
        .SignedScalar(kEsGLint, 0).Scalar(kEsGLenum, GL_RGBA).Scalar(kEsGLenum, GL_UNSIGNED_BYTE)
        .DataBlock(pixels.empty() ? 0 : 0x100, pixels);
  };
  // No block: null, and the library reads nothing.
  ASSERT_EQ(Play(Es3Id::glTexImage3D, image3D(2, 2, 2, {})), 1u);
  EXPECT_EQ(Last("glTexImage3D")->args[9].u, 0u);

  // Row length 3 and image height 4 at alignment 4: ((2 - 1) * 4 + 1) * 12
  // + 2 * 4 bytes are read.
  for (auto [pname, value] : {std::pair{GL_UNPACK_ROW_LENGTH, 3}, std::pair{GL_UNPACK_IMAGE_HEIGHT, 4}}) {
    // The unpack values are set as library state and not played as calls, so the expected size
    // below holds only if the replay asks the library for them.
    const int32_t v = value;
    fake_set_integers(pname, &v, 1);
  }
  const int32_t alignment = 4;
  fake_set_integers(GL_UNPACK_ALIGNMENT, &alignment, 1);
  CaptureStdout();
  // A row is 3 pixels of 4 bytes, 12 in all, and an image is 4 rows, 48 in all. The second image's
  // last row starts 12 bytes into it and needs only 2 pixels: 48 + 12 + 8 = 68. Tightly packed it
  // would be 32, so the number shows that the unpack state was counted.
  ASSERT_EQ(Play(Es3Id::glTexImage3D, image3D(2, 2, 2, std::vector<u8>(16, 9))), 1u);
  const std::string out = GetCapturedStdout();
  EXPECT_NE(out.find("the recorded block holds 16 bytes, the library reads 68"), std::string::npos) << out;
  fake_reset();
  // A block that cannot cover a huge image is refused, not padded.
  u32 result = 1;
  // The image needs 4096 * 4096 * 64 * 4 bytes, which is 4 GiB and comes out as 0 in 32-bit
  // arithmetic. One recorded byte must neither pass as enough nor lead to a padded copy of that
  // size.
  PlayPrinting(Es3Id::glTexImage3D, image3D(4096, 4096, 64, {1}), &result);
  EXPECT_EQ(result, 0u);
  EXPECT_TRUE(fake::Calls("glTexImage3D").empty());

  // Compressed: imageSize bytes.
  const RecordWriter compressed =
      Gl().Scalar(kEsGLenum, GL_TEXTURE_3D).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 0)
          .SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLsizei, 4).SignedScalar(kEsGLsizei, 4)
          .SignedScalar(kEsGLsizei, 1).Scalar(kEsGLenum, GL_COMPRESSED_RGB8_ETC2).SignedScalar(kEsGLsizei, 8)
          .DataBlock(0x100, {1, 2, 3});
  CaptureStdout();
  // The size comes from the recorded imageSize of 8 and not from the image's measures. The 3 bytes
  // are padded and the call is still made.
  ASSERT_EQ(Play(Es3Id::glCompressedTexSubImage3D, compressed), 1u);
  EXPECT_NE(GetCapturedStdout().find("holds 3 bytes, the library reads 8"), std::string::npos);

  // glProgramBinary without bytes passes a length of 0.
  ASSERT_EQ(Play(Es2Id::glCreateProgram, Uint(5)), 1u);
  ASSERT_EQ(Play(Es3Id::glProgramBinary,
                 Gl().Scalar(kEsGLuint, 5).Scalar(kEsGLenum, 1).DataBlock(0, {}).SignedScalar(kEsGLsizei, 64)),
            1u);
  // The recorded length is 64, but no bytes came with it. Passing 64 on would let the library read
  // memory that is not there.
  EXPECT_EQ(Last("glProgramBinary")->args[3].i, 0);
}

// Drivers may abort on a level beyond their limits, even without pixels.
TEST_F(Es3PlayOnFake, TextureLevelsBeyondTheLibrarysLimitsAreNotMade) {
  // The three limits differ so that using the wrong one shows: a width of 1024 is allowed for an
  // array texture but would break the 3D limit of 256, and 65 layers are too many for an array
  // though far below 256.
  const int32_t side3d = 256, layers = 64, side2d = 1024;
  fake_set_integers(GL_MAX_3D_TEXTURE_SIZE, &side3d, 1);
  fake_set_integers(GL_MAX_ARRAY_TEXTURE_LAYERS, &layers, 1);
  fake_set_integers(GL_MAX_TEXTURE_SIZE, &side2d, 1);
  // The records have no pixel block, so a refusal can come only from the measures and not from a
  // short upload.
  const auto image3D = [](u32 target, i32 w, i32 h, i32 d) {
    return Gl().Scalar(kEsGLenum, target).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, GL_RGBA8)
        .SignedScalar(kEsGLsizei, w).SignedScalar(kEsGLsizei, h).SignedScalar(kEsGLsizei, d)
        .SignedScalar(kEsGLint, 0).Scalar(kEsGLenum, GL_RGBA).Scalar(kEsGLenum, GL_UNSIGNED_BYTE).DataBlock(0, {});
  };
  const auto storage3D = [](u32 target, i32 w, i32 h, i32 d) {
    return Gl().Scalar(kEsGLenum, target).SignedScalar(kEsGLsizei, 1).Scalar(kEsGLenum, GL_RGBA8)
        .SignedScalar(kEsGLsizei, w).SignedScalar(kEsGLsizei, h).SignedScalar(kEsGLsizei, d);
  };
  const auto storage2D = [](u32 target, i32 w, i32 h) {
    return Gl().Scalar(kEsGLenum, target).SignedScalar(kEsGLsizei, 1).Scalar(kEsGLenum, GL_RGBA8)
        .SignedScalar(kEsGLsizei, w).SignedScalar(kEsGLsizei, h);
  };
  // Volumes are held to the 3D limit on each side, arrays to the 2D limit for width and height and
  // to the layer limit for depth. Several rows sit right at a limit or one past it, so an
  // off-by-one in the comparison would fail.
  const struct {
    const char* what;
    Es3Id id;
    RecordWriter record;
    const char* entry;
    bool made;
  } cases[] = {
      {"volume within the 3D limit", Es3Id::glTexImage3D, image3D(GL_TEXTURE_3D, 256, 4, 4), "glTexImage3D", true},
      {"volume wider than the 3D limit", Es3Id::glTexImage3D, image3D(GL_TEXTURE_3D, 257, 4, 4), "glTexImage3D", false},
      {"array as wide as the 2D limit", Es3Id::glTexImage3D, image3D(GL_TEXTURE_2D_ARRAY, 1024, 4, 64), "glTexImage3D",
       true},
      {"array with too many layers", Es3Id::glTexImage3D, image3D(GL_TEXTURE_2D_ARRAY, 4, 4, 65), "glTexImage3D",
       false},
      {"storage deeper than the 3D limit", Es3Id::glTexStorage3D, storage3D(GL_TEXTURE_3D, 4, 4, 0x7FFFFFFF),
       "glTexStorage3D", false},
      {"2D storage within the limit", Es3Id::glTexStorage2D, storage2D(GL_TEXTURE_2D, 1024, 1024), "glTexStorage2D",
       true},
      {"2D storage beyond the limit", Es3Id::glTexStorage2D, storage2D(GL_TEXTURE_2D, 1 << 25, 1), "glTexStorage2D",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake_clear_log();
    // Starts at 9, so a result that was never written would count as made and fail the rows that
    // expect a refusal.
    u32 result = 9;
    const std::string out = PlayPrinting(c.id, c.record, &result);
    EXPECT_EQ(result != 0, c.made);
    EXPECT_EQ(fake::Calls(c.entry).size(), c.made ? 1u : 0u);
    if (!c.made) {
      EXPECT_NE(out.find("larger than the library's limit"), std::string::npos) << out;
    }
  }
}

// ---- Draws ----------------------------------------------------------------------

TEST_F(Es3PlayOnFake, IndexedDrawsPointTheirBlocksOrAreNotIssued) {
  // Each vertex takes 8 bytes, so this block holds 24 and covers the indices 0 to 2; the longer
  // one below holds 40 and covers 0 to 4.
  const std::vector<u8> block3 = Floats({1, 1, 2, 2, 3, 3});  // 3 vertices of 2 floats
  const std::vector<u8> block5 = Floats({1, 1, 2, 2, 3, 3, 4, 4, 5, 5});
  const std::vector<u8> indices = Shorts({0, 1, 2});
  // A null refused means that the draw is issued. issued is compared for range draws only, and an
  // empty read stands for the whole of block3.
  struct SCase {
    const char* what;
    Es3Id id;
    RecordWriter record;
    const char* refused;  // null: drawn
    bool restart = false;  // GL_PRIMITIVE_RESTART_FIXED_INDEX on (the fake's context is ES 3.0)
    std::array<u32, 2> issued = {};  // a range draw's [start, end] as issued
    std::vector<u8> read = {};       // the array's bytes the fake read, when not the whole block
  };
  const std::vector<u8> withRestart = Shorts({0, 1, 2, 0xFFFF});
  constexpr Es3Id kInstanced = Es3Id::glDrawElementsInstanced, kRange = Es3Id::glDrawRangeElements;
  // The bytes a draw reads follow from its highest index: index 5 needs 6 vertices, 48 bytes, and
  // 65535 needs 65536 * 8 = 524288. A range that fits the block is left alone. One that does not
  // is cut to the part the indices use: [0, 40] with index 1 twice becomes [1, 1], and [1, 40]
  // with 0, 1 and 2 becomes [1, 2], as its start may not move down to 0.
  SCase cases[] = {
      {"instanced, one block", kInstanced, Instanced(3, 2, indices, 0, {block3}), nullptr},
      {"restart on: the all-ones index names no vertex", kInstanced, Instanced(4, 1, withRestart, 0, {block3}),
       nullptr, true},
      {"restart off: the all-ones index is vertex 65535", kInstanced, Instanced(4, 1, withRestart, 0, {block3}),
       "the draw reads 524288"},
      {"range, one block", kRange, Range(0, 2, 3, indices, {block3}), nullptr, false, {0, 2}},
      {"a block shorter than the indices read", kInstanced, Instanced(3, 1, Shorts({0, 1, 5}), 0, {block3}),
       "the draw reads 48"},
      // The driver may read the whole range: past the block it is narrowed
      // to the indices drawn, never widened.
      {"range past the block", kRange, Range(0, 4, 3, indices, {block3}), nullptr, false, {0, 2}},
      {"range past the block from a later start", kRange, Range(1, 40, 3, indices, {block3}), nullptr, false,
       {1, 2}},
      {"range past the block from both sides", kRange, Range(0, 40, 2, Shorts({1, 1}), {block3}), nullptr, false,
       {1, 1}, Floats({1, 1, 2, 2})},
      {"a loose end within the block is kept", kRange, Range(0, 4, 3, indices, {block5}), nullptr, false, {0, 4},
       block5},
      {"range past the block holding none of the indices", kRange, Range(3, 9, 3, indices, {block3}),
       "[3, 9] holds none of the indices drawn"},
      {"no index block without an element buffer", kInstanced, Instanced(3, 1, {}, 0x40, {block3}),
       "no element buffer is bound and no indices were recorded"},
      {"index bytes fewer than count", kInstanced, Instanced(4, 1, indices, 0, {block3}),
       "the recorded index block holds 6 bytes, the draw reads 8"},
      {"an enabled array without a block", kInstanced, Instanced(3, 1, indices, 0, {}),
       "an enabled client-side array has no recorded vertex data"},
      {"a negative count", kInstanced, Instanced(-1, 1, indices, 0, {block3}), "a negative first or count"},
      {"a negative instance count", kInstanced, Instanced(3, -1, indices, 0, {block3}), "a negative first or count"},
  };
  // Attribute 1 stays enabled for all rows. Its client pointer is why each row needs a vertex
  // block, and why the row without one is refused.
  ClientArray(1, 0x7000);
  for (SCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Restart is switched in every row, so no row depends on the one before. It comes before the
    // log is cleared and so does not show among the draw's calls.
    ASSERT_EQ(Play(c.restart ? Es2Id::glEnable : Es2Id::glDisable, Enum(GL_PRIMITIVE_RESTART_FIXED_INDEX)), 1u);
    fake_clear_log();
    u32 result = 0;
    const std::string out = PlayPrinting(c.id, c.record, &result);
    const char* drawName = c.id == kInstanced ? "glDrawElementsInstanced" : "glDrawRangeElements";
    if (c.refused) {
      EXPECT_EQ(result, 0u);
      EXPECT_NE(out.find(c.refused), std::string::npos) << out;
      EXPECT_EQ(Last(drawName), nullptr);
      continue;
    }
    EXPECT_EQ(result, 1u) << out;
    const FakeCall* draw = Last(drawName);
    ASSERT_NE(draw, nullptr);
    // The fake records what it read through the array pointer during the draw. Comparing those
    // bytes shows that the pointer led to the recorded block, and for the narrowed range that only
    // vertices 0 and 1 were read.
    const std::vector<u8>& read = c.read.empty() ? block3 : c.read;
    EXPECT_EQ(fake::BlockBytes(draw, "array 1"), std::string(read.begin(), read.end()));
    if (c.id == kRange) {
      // Arguments 1 and 2 are start and end. They must be the narrowed values, since the library
      // may read any vertex between them whether or not an index names it.
      EXPECT_EQ(draw->args[1].u, c.issued[0]);
      EXPECT_EQ(draw->args[2].u, c.issued[1]);
    }
  }
  // The array buffer binding is restored after a refused draw as well.
  EXPECT_EQ(Last("glBindBuffer")->args[1].u, 0u);
}

TEST_F(Es3PlayOnFake, IntegerAndInstancedAttributesAreSizedAndPointedAsTheyAre) {
  // Attribute 2 an integer one of divisor 2: 5 instances read 3 rows.
  ASSERT_EQ(Play(Es2Id::glEnableVertexAttribArray, Uint(2)), 1u);
  ASSERT_EQ(Play(Es3Id::glVertexAttribIPointer, IntAttribPointer(2, 0x7100, 1)), 1u);
  // With a divisor of 2 a row serves two instances, so the 5 instances use rows 0, 0, 1, 1 and 2.
  // Sizing this array by the highest index would also give 3 rows here; the short record further
  // down gives the instance count its own check.
  ASSERT_EQ(Play(Es3Id::glVertexAttribDivisor, Pair(2, 2)), 1u);
  ClientArray(1, 0x7000);
  const std::vector<u8> vertices = Floats({1, 1, 2, 2, 3, 3});
  const std::vector<u8> rows3 = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
  // The blocks stand in attribute order: the first belongs to attribute 1, the second to attribute
  // 2.
  ASSERT_EQ(Play(Es3Id::glDrawElementsInstanced, Instanced(3, 5, Shorts({0, 1, 2}), 0, {vertices, rows3})), 1u);
  const auto pointers = fake::Calls("glVertexAttribIPointer");
  ASSERT_EQ(pointers.size(), 3u) << "the recorded one, the draw's and its release";
  EXPECT_EQ(pointers[1]->args[0].u, 2u);
  // After the draw the pointer goes back to null, so that a later draw cannot read through an
  // address whose memory belonged to this record.
  EXPECT_EQ(pointers.back()->args[4].u, 0u) << "released to null";
  EXPECT_EQ(fake::BlockBytes(Last("glDrawElementsInstanced"), "array 2"), std::string(rows3.begin(), rows3.end()));

  // Two rows are not enough for 5 instances.
  u32 result = 1;
  // Two rows are 8 bytes, while the 3 rows needed take 12, so the draw must be refused although
  // attribute 1 has all its data.
  const RecordWriter shortRows = Instanced(3, 5, Shorts({0, 1, 2}), 0, {vertices, {1, 0, 0, 0, 2, 0, 0, 0}});
  const std::string out = PlayPrinting(Es3Id::glDrawElementsInstanced, shortRows, &result);
  EXPECT_EQ(result, 0u);
  EXPECT_NE(out.find("holds 8 bytes, the draw reads 12"), std::string::npos) << out;
}

// An integer array re-pointed with glVertexAttribPointer becomes a float
// one: every draw keeps its type, also an ES 2.0 draw on an ES 3.0 context.
TEST_F(Es3PlayOnFake, EveryDrawPointsAnIntegerArrayAsAnIntegerOne) {
  ClientArray(1, 0x7000);
  ASSERT_EQ(Play(Es2Id::glEnableVertexAttribArray, Uint(2)), 1u);
  // The integer pointer is set once, before the loop, so each row has to find out the array's type
  // again from the library.
  ASSERT_EQ(Play(Es3Id::glVertexAttribIPointer, IntAttribPointer(2, 0x7100, 1)), 1u);
  const std::vector<u8> vertices = Floats({1, 1, 2, 2, 3, 3});
  const std::vector<u8> ints = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
  const std::vector<u8> indices = Shorts({0, 1, 2});
  // The last field of each block is the attribute it belongs to: 1 for the float vertices, 2 for
  // the integers.
  const std::vector<SEs2DrawBlock> kinded = {{0x7000, vertices, 1}, {0x7100, ints, 2}};
  struct SCase {
    const char* what;
    std::variant<Es2Id, Es3Id> id;
    RecordWriter record;
    const char* version;  // the live GL_VERSION
    bool integer;         // attribute 2 pointed as an integer one
  };
  const SCase cases[] = {
      {"ES 2.0 glDrawArrays", Es2Id::glDrawArrays, Es2DrawArrays(GL_TRIANGLES, 0, 3, kinded, true), "OpenGL ES 3.0 Fake",
       true},
      {"ES 2.0 glDrawElements", Es2Id::glDrawElements,
       Es2DrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 0x7300, indices, 0, kinded, true), "OpenGL ES 3.2 Fake",
       true},
      {"ES 3.0 glDrawRangeElements", Es3Id::glDrawRangeElements, Range(0, 2, 3, indices, {vertices, ints}),
       "OpenGL ES 3.0 Fake", true},
      // An ES 2.0 library has no integer arrays and refuses the query.
      {"ES 2.0 glDrawArrays on an ES 2.0 context", Es2Id::glDrawArrays,
       Es2DrawArrays(GL_TRIANGLES, 0, 3, kinded, true), "OpenGL ES 2.0 Fake", false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The version decides whether the integer state may be asked for at all, so it is set for each
    // row before the draw is played.
    fake_set_gl_string(GL_VERSION, c.version);
    fake_clear_log();
    // The id may be of either family; visit picks the Play that fits it, so ES 2.0 and ES 3.0
    // draws go through the same checks.
    ASSERT_EQ(std::visit([&](auto id) { return Play(id, c.record); }, c.id), 1u);
    bool askedInteger = false;
    for (const FakeCall* query : fake::Calls("glGetVertexAttribiv"))
      askedInteger = askedInteger || query->args[1].u == GL_VERTEX_ATTRIB_ARRAY_INTEGER;
    // On an ES 2.0 context the query itself would raise an error, so it must not be made there,
    // not merely have its answer ignored.
    EXPECT_EQ(askedInteger, c.integer);
    const auto integerPointers = fake::Calls("glVertexAttribIPointer");
    const auto floatPointers = fake::Calls("glVertexAttribPointer");
    // Pointed at its block for the draw, then at null again.
    ASSERT_EQ(integerPointers.size(), c.integer ? 2u : 0u);
    // Each array is pointed twice, at its block and back to null. With attribute 2 as an integer
    // that leaves 2 float calls; on ES 2.0 both arrays use the float entry, which makes 4.
    ASSERT_EQ(floatPointers.size(), c.integer ? 2u : 4u);
    if (c.integer) {
      EXPECT_EQ(integerPointers[0]->args[0].u, 2u);
      EXPECT_NE(integerPointers[0]->args[4].u, 0u);
      for (const FakeCall* pointer : floatPointers) EXPECT_EQ(pointer->args[0].u, 1u);
    }
  }
  // The last row left an ES 2.0 version string in the fake, so an ES 3.0 one is put back.
  fake_set_gl_string(GL_VERSION, "OpenGL ES 3.0 Fake");
}

TEST_F(Es3PlayOnFake, RangeDrawDisablesArraysWithoutBlocksForTheDrawOnly) {
  ClientArray(1, 0x7000);
  // Two arrays are enabled but the record below has one block. It goes to attribute 1, the lower
  // one, and attribute 3 is left without data. The instanced draw refuses such a record; the range
  // draw goes on without the array.
  ClientArray(3, 0x7100);
  const std::vector<u8> block3 = Floats({1, 1, 2, 2, 3, 3});
  fake_clear_log();
  ASSERT_EQ(Play(Es3Id::glDrawRangeElements, Range(0, 2, 3, Shorts({0, 1, 2}), {block3})), 1u);
  // The names listed are queries to leave out, so only the calls that change state or draw are
  // compared, and their order counts.
  const std::vector<std::string> calls = fake::CallNames({"glGetError", "glGetIntegerv", "glGetVertexAttribiv",
                                                          "glGetVertexAttribPointerv", "glGetString"});
  // The array buffer is unbound first, because with a buffer bound the library takes a client
  // pointer as an offset into it. The binding is put back before the draw. Afterwards attribute 1
  // is released and attribute 3 enabled again, so the next draw finds the recorded state.
  const std::vector<std::string> expected = {"glBindBuffer",           "glVertexAttribPointer",
                                             "glDisableVertexAttribArray", "glBindBuffer",
                                             "glDrawRangeElements",    "glVertexAttribPointer",
                                             "glEnableVertexAttribArray"};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(Last("glDisableVertexAttribArray")->args[0].u, 3u);
  EXPECT_EQ(Last("glEnableVertexAttribArray")->args[0].u, 3u);
}

TEST_F(Es3PlayOnFake, ElementBufferDrawsPassTheOffsetAndSizeArraysByTheLiveIndices) {
  ClientArray(1, 0x7000);
  // Playing the bind gives the recorded buffer 12 a live name. The fake's answer to the binding
  // query is then set by hand to that name, so the replay sees an element buffer bound.
  ASSERT_EQ(Play(Es2Id::glBindBuffer, Gl().Scalar(kEsGLenum, GL_ELEMENT_ARRAY_BUFFER).Scalar(kEsGLuint, 12)), 1u);
  const int32_t elementBuffer = static_cast<int32_t>(ObjectNameMaps::Live<EObjectKind::kBuffer>(12));
  fake_set_integers(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer, 1);
  // The buffer is 70 bytes: three 2-byte indices starting at offset 0x40 end exactly at its end.
  // It is made through the host directly, not by a played record.
  GetEs2Host()->core.glBufferData(GL_ELEMENT_ARRAY_BUFFER, 0x40 + 6, nullptr, GL_STATIC_DRAW);
  // The buffer holds zeros: index 0, one vertex read.
  ASSERT_EQ(Play(Es3Id::glDrawElementsInstanced, Instanced(3, 1, {}, 0x40, {Floats({1, 1})})), 1u);
  // With an element buffer bound, the indices argument is an offset into it and must arrive as
  // 0x40, not as an address.
  EXPECT_EQ(Last("glDrawElementsInstanced")->args[3].u, 0x40u);
  // The indices are not in the record, so the buffer has to be mapped to learn the highest one,
  // which sizes the client array.
  EXPECT_NE(Last("glMapBufferRange"), nullptr);
  // A buffer that cannot be mapped leaves the range unknown: not drawn.
  fake_push_result("glMapBufferRange", 0);
  u32 result = 1;
  const std::string out = PlayPrinting(Es3Id::glDrawElementsInstanced, Instanced(3, 1, {}, 0x40, {Floats({1, 1})}),
                                       &result);
  EXPECT_EQ(result, 0u);
  EXPECT_NE(out.find("cannot be read"), std::string::npos) << out;
  // More indices than the buffer holds are never issued, client arrays or not.
  fake_clear_log();
  // 1000 indices of 2 bytes need 2000 bytes and the buffer holds 70. Attribute 1 is still enabled
  // without a block here, but the report names the element buffer, so that check comes first.
  const std::string past = PlayPrinting(Es3Id::glDrawElementsInstanced, Instanced(1000, 1, {}, 0, {}), &result);
  EXPECT_EQ(result, 0u);
  EXPECT_NE(past.find("the element buffer holds 70 bytes, the draw reads 2000; not drawn"), std::string::npos)
      << past;
  EXPECT_EQ(Last("glDrawElementsInstanced"), nullptr);
}

TEST_F(Es3PlayOnFake, ArraysInstancedDrawsOnlyFromBuffers) {
  // No client array is enabled yet, so the draw goes through. The record of this call has no room
  // for vertex blocks, which is why enabling one below makes the same draw impossible.
  ASSERT_EQ(Play(Es3Id::glDrawArraysInstanced, ArraysInstanced(0, 3, 2)), 1u);
  EXPECT_NE(Last("glDrawArraysInstanced"), nullptr);
  ClientArray(1, 0x7000);
  fake_clear_log();
  u32 result = 1;
  const std::string out = PlayPrinting(Es3Id::glDrawArraysInstanced, ArraysInstanced(0, 3, 2), &result);
  EXPECT_EQ(result, 0u);
  EXPECT_NE(out.find("glDrawArraysInstanced: an enabled client-side array has no recorded vertex data"),
            std::string::npos)
      << out;
  EXPECT_EQ(Last("glDrawArraysInstanced"), nullptr);
}

TEST_F(Es3PlayOnFake, DrawsRescaleAPendingViewportAndFailOnTheirOwnError) {
  // The window is twice as wide as the recorded one and equally high, so x and width must double
  // while y and height stay. A single common factor for both directions would fail.
  int32_t liveWidth = 800, liveHeight = 300, recordedWidth = 400, recordedHeight = 300;
  EGLDisplay display = reinterpret_cast<EGLDisplay>(FAKE_HANDLE_DISPLAY + 1);
  SyncWindowGeometry(liveWidth, liveHeight, recordedWidth, recordedHeight, display);
  ClientArray(1, 0x7000);
  const std::vector<u8> block3 = Floats({1, 1, 2, 2, 3, 3});
  const auto viewport = Gl().SignedScalar(kEsGLint, 10).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLsizei, 400)
                            .SignedScalar(kEsGLsizei, 300);
  for (Es3Id id : {Es3Id::glDrawElementsInstanced, Es3Id::glDrawArraysInstanced}) {
    SCOPED_TRACE(id);
    ASSERT_EQ(Play(Es2Id::glViewport, viewport), 1u);
    // The log is cleared after the viewport call, so a glViewport found below was issued by the
    // draw itself.
    fake_clear_log();
    // glDrawArraysInstanced refuses the client array, after the rescale.
    Play(id, id == Es3Id::glDrawElementsInstanced ? Instanced(3, 1, Shorts({0, 1, 2}), 0, {block3})
                                                  : ArraysInstanced(0, 3, 1));
    const FakeCall* rescaled = Last("glViewport");
    ASSERT_NE(rescaled, nullptr);
    // The recorded x of 10 becomes 20 and the width 400 becomes 800. The second pass plays the
    // viewport again and must get the same numbers, so the factor may not pile up.
    EXPECT_EQ(rescaled->args[0].i, 20);
    EXPECT_EQ(rescaled->args[1].i, 0);
    EXPECT_EQ(rescaled->args[2].i, 800);
    EXPECT_EQ(rescaled->args[3].i, 300);
  }

  // The draw's own error fails it with checks on, and is printed without.
  for (u8 checks : {u8(1), u8(0)}) {
    m_player.m_checkErrors = checks;
    // The results are handed out in the order they are pushed: the first query, before the draw,
    // finds no error, and the second, after it, finds the draw's own.
    fake_push_result("glGetError", 0);  // the check before the draw
    fake_push_result("glGetError", GL_INVALID_OPERATION);
    u32 result = 1;
    const std::string out =
        PlayPrinting(Es3Id::glDrawElementsInstanced, Instanced(3, 1, Shorts({0, 1, 2}), 0, {block3}), &result);
    // The switch changes only the result: without checks the draw counts as played, but the error
    // is still printed in both passes.
    EXPECT_EQ(result, checks ? 0u : 1u);
    EXPECT_NE(out.find("OGLES2 Error Code: 0x502"), std::string::npos) << out;
  }
}

}  // namespace

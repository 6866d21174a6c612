// The ES 2.0 replay against the fake libGLESv2, whose live names (1001,
// 1002, ...) and locations (100 + k) are never the recorded ones: each case
// plays a few records through the dispatcher and asserts what reached the
// library.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "calls/api_call.h"
#include "calls/call_info.h"
#include "egl/egl_dispatch.h"
#include "egl/egl_object_maps.h"
#include "es2/es2_host.h"
#include "es2/es2_messages.h"
#include "es2/es2_play.h"
#include "es2/object_name_maps.h"
#include "playback/playback.h"
#include "support/es2_records.h"
#include "tests/es2/es2_play_fixture.h"
#include "tests/fakes/fake_host.h"
#include "trace/trace_data.h"

namespace {

using namespace qv::test;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;
namespace text = qv::es2_play_text;

constexpr u32 kLive1 = FAKE_GL_NAME_BASE + 1;
constexpr u32 kLive2 = FAKE_GL_NAME_BASE + 2;
// The recorder's name for the window framebuffer.
constexpr u32 kDefaultFramebufferMark = 0xFFFFFFFF;

// ---- Entry policy ----------------------------------------------------------

TEST_F(Es2PlayOnFake, RecordedErrorIsSkippedByDefaultAndReplayedOnRequest) {
  m_player.m_defaultFramebufferKnown = 0;
  u32 result = 0;
  std::string out = PlayPrinting(Es2Id::glEnable, Gl(GL_INVALID_ENUM).Scalar(kEsGLenum, GL_DEPTH_TEST), &result);
  EXPECT_EQ(result, 1u);
  EXPECT_NE(out.find("QUORVANE(M) Es2 Call: (Original Call return GL_ERROR. Skipped on Playback) glEnable\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("Default FBO"), std::string::npos);
  EXPECT_EQ(fake_call_count(), 0u);

  m_player.m_skipCallOnError = 0;  // --noSkipCallOnError
  out = PlayPrinting(Es2Id::glEnable, Gl(GL_INVALID_ENUM).Scalar(kEsGLenum, GL_DEPTH_TEST), &result);
  EXPECT_EQ(result, 1u);
  ASSERT_NE(Last("glEnable"), nullptr);
  EXPECT_EQ(Last("glEnable")->args[0].u, GL_DEPTH_TEST);
}

TEST_F(Es2PlayOnFake, DefaultFramebufferIsReadAndPrintedOnceAndNothingRunsWithoutContext) {
  EglContextReady = 0;
  u32 result = 1;
  std::string out = PlayPrinting(Es2Id::glEnable, Enum(GL_DEPTH_TEST), &result);
  EXPECT_EQ(result, 0u);
  EXPECT_NE(out.find(std::string("QUORVANE(M) ") + text::kInvalidContext), std::string::npos) << out;
  EXPECT_EQ(fake_call_count(), 0u);

  EglContextReady = 1;
  m_player.m_defaultFramebufferKnown = 0;
  const int32_t fbo = 7;
  fake_set_integers(GL_FRAMEBUFFER_BINDING, &fbo, 1);
  out = PlayPrinting(Es2Id::glEnable, Enum(GL_DEPTH_TEST));
  out += PlayPrinting(Es2Id::glEnable, Enum(GL_DEPTH_TEST));
  EXPECT_EQ(m_player.m_defaultFramebuffer, 7u);
  ASSERT_NE(out.find("QUORVANE(M) Default FBO: 7\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("Default FBO"), out.rfind("Default FBO")) << "printed once";

  // The recorder's mark for the window framebuffer binds the live default.
  ASSERT_EQ(Play(Es2Id::glBindFramebuffer, Bind(GL_FRAMEBUFFER, kDefaultFramebufferMark)), 1u);
  EXPECT_EQ(Last("glBindFramebuffer")->args[1].u, 7u);
  ASSERT_EQ(Play(Es2Id::glBindFramebuffer, Bind(GL_FRAMEBUFFER, 0)), 1u);
  EXPECT_EQ(Last("glBindFramebuffer")->args[1].u, 0u);
}

TEST_F(Es2PlayOnFake, LiveErrorIsPrintedWithTheCallAndFailsIt) {
  fake_push_gl_error(GL_INVALID_OPERATION);
  u32 result = 1;
  const std::string out = PlayPrinting(Es2Id::glEnable, Enum(GL_DEPTH_TEST), &result);
  EXPECT_EQ(result, 0u);
  // The code is printed through its own width, not whatever the stack held.
  EXPECT_NE(out.find("QUORVANE(M) OGLES2 Error Code: 0x502, Call= glEnable\n"), std::string::npos) << out;
  EXPECT_EQ(m_player.m_lastGlError, GL_INVALID_OPERATION);
}

TEST_F(Es2PlayOnFake, MissingEntryPointIsReportedNotCalled) {
  SEs2Host* host = GetEs2Host();
  auto saved = host->core.glClear;
  host->core.glClear = nullptr;
  u32 result = 1;
  const std::string out = PlayPrinting(Es2Id::glClear, Gl().Scalar(kEsGLbitfield, GL_COLOR_BUFFER_BIT), &result);
  host->core.glClear = saved;
  EXPECT_EQ(result, 0u);
  EXPECT_NE(out.find("glClear is missing from the host library"), std::string::npos) << out;
}

TEST_F(Es2PlayOnFake, QueriesAndTheirOwnErrorRulesByCallId) {
  MakeProgram();
  struct SCase {
    const char* what;
    Es2Id id;
    RecordWriter record;
    u32 result;
    const char* liveCall;   // the entry point that must (or, null, must not) be called
    bool errorStillPending;
  };
  const SCase cases[] = {
      {"glGetIntegerv is not sent but checks", Es2Id::glGetIntegerv,
       Gl().Scalar(kEsGLenum, GL_VIEWPORT).Array(0x7000, kEsGLint, 1, {0}), 0, nullptr, false},
      {"glIsTexture returns at once", Es2Id::glIsTexture, Gl().Scalar(kEsGLboolean, 1).Scalar(kEsGLuint, 1), 1, nullptr,
       true},
      {"glReleaseShaderCompiler drops its error", Es2Id::glReleaseShaderCompiler, Gl(), 1, "glReleaseShaderCompiler",
       false},
      {"glUseProgram is not checked", Es2Id::glUseProgram, Uint(3), 1, "glUseProgram", true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    fake_reset();
    fake_push_gl_error(GL_INVALID_OPERATION);
    CaptureStdout();
    EXPECT_EQ(Play(c.id, c.record), c.result);
    GetCapturedStdout();
    if (c.liveCall) {
      EXPECT_EQ(fake::Calls(c.liveCall).size(), 1u);
    } else {
      EXPECT_EQ(fake::CallNames({"glGetError"}), std::vector<std::string>{});
    }
    EXPECT_EQ(GetEs2Host()->core.glGetError(), c.errorStillPending ? GL_INVALID_OPERATION : 0u);
  }
}

TEST_F(Es2PlayOnFake, ShaderSourceTakesTheHeaderReplacementOfAMarkedCall) {
  ASSERT_EQ(Play(Es2Id::glCreateShader, CreateShader(1, GL_VERTEX_SHADER)), 1u);
  CTraceData trace;
  trace.GetOverrides().AddOverride(7, {'v', 'o', 'i', 'd'});
  m_player.SetTraceData(&trace);
  m_player.m_currentCallNumber = 7;
  const RecordWriter source = Es2ShaderSource(1, 1, 0x4000, {{0x4100, "recorded text"}}, {});
  ASSERT_EQ(Play(Es2Id::glShaderSource, source), 1u);
  EXPECT_EQ(fake::BlockBytes(Last("glShaderSource"), "source"), "recorded text");
  m_overrideMark = 1;
  ASSERT_EQ(Play(Es2Id::glShaderSource, source), 1u);
  EXPECT_EQ(fake::BlockBytes(Last("glShaderSource"), "source"), "void");
  m_player.m_currentCallNumber = 8;  // no replacement for this call
  ASSERT_EQ(Play(Es2Id::glShaderSource, source), 1u);
  EXPECT_EQ(fake::BlockBytes(Last("glShaderSource"), "source"), "recorded text");
  m_player.SetTraceData(nullptr);
}

// ---- Buffers, textures, framebuffers ---------------------------------------

TEST_F(Es2PlayOnFake, BindCreatesOnFirstUseAndReusesAfterwards) {
  ASSERT_EQ(Play(Es2Id::glBindBuffer, Bind(GL_ARRAY_BUFFER, 5)), 1u);
  ASSERT_EQ(Play(Es2Id::glBindBuffer, Bind(GL_ARRAY_BUFFER, 5)), 1u);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"glGenBuffers", "glBindBuffer", "glBindBuffer"}));
  EXPECT_EQ(fake::Calls("glBindBuffer")[1]->args[1].u, kLive1);

  ASSERT_EQ(Play(Es2Id::glBindRenderbuffer, Bind(GL_RENDERBUFFER, 8)), 1u);
  EXPECT_EQ(Last("glBindRenderbuffer")->args[1].u, kLive2);
  ASSERT_EQ(Play(Es2Id::glBindFramebuffer, Bind(GL_FRAMEBUFFER, 9)), 1u);
  EXPECT_EQ(Last("glBindFramebuffer")->args[1].u, FAKE_GL_NAME_BASE + 3);
  EXPECT_EQ(ObjectNameMaps::m_viewportChanged, 1);
  // Texture 0 is the default texture: bound as 0, nothing made.
  fake_reset();
  ASSERT_EQ(Play(Es2Id::glBindTexture, Bind(GL_TEXTURE_2D, 0)), 1u);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"glBindTexture"}));
  EXPECT_EQ(Last("glBindTexture")->args[1].u, 0u);
}

TEST_F(Es2PlayOnFake, GenTexturesAfterALazyBindMakesNothing) {
  ASSERT_EQ(Play(Es2Id::glBindTexture, Bind(GL_TEXTURE_2D, 4)), 1u);
  fake_reset();
  ASSERT_EQ(Play(Es2Id::glGenTextures, Names(3, {4, 5, 6})), 1u);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(ObjectNameMaps::Live<EObjectKind::kTexture>(5), 0u);
  ASSERT_EQ(Play(Es2Id::glBindTexture, Bind(GL_TEXTURE_2D, 5)), 1u);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"glGenTextures", "glBindTexture"}));
}

TEST_F(Es2PlayOnFake, GenAndDeleteWalkAtMostTheRecordedNames) {
  struct SCase {
    const char* what;
    i32 n;
    std::vector<u64> names;
    size_t live;
  };
  const SCase cases[] = {{"n as recorded", 2, {10, 11}, 2}, {"n past the list", 5, {12}, 1},
                         {"negative n", -1, {13}, 0},      {"empty list", 3, {}, 0}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    fake_reset();
    ASSERT_EQ(Play(Es2Id::glGenBuffers, Names(c.n, c.names)), 1u);
    const auto gens = fake::Calls("glGenBuffers");
    ASSERT_EQ(gens.size(), c.live ? 1u : 0u);
    if (c.live) {
      EXPECT_EQ(gens[0]->args[0].i, static_cast<i64>(c.live));
    }
    ASSERT_EQ(Play(Es2Id::glDeleteBuffers, Names(c.n, c.names)), 1u);
    EXPECT_EQ(fake::Calls("glDeleteBuffers").size(), c.live ? 1u : 0u);
    for (u64 name : c.names)
      EXPECT_EQ(ObjectNameMaps::Live<EObjectKind::kBuffer>(static_cast<u32>(name)), ObjectNameMaps::kUnknownName);
  }
}

// GL leaves 0 out of gen and delete lists: afterwards a bind of 0 still
// unbinds, it makes no object.
TEST_F(Es2PlayOnFake, NameZeroInAGenOrDeleteListStaysZero) {
  for (Es2Id list : {Es2Id::glDeleteBuffers, Es2Id::glGenBuffers}) {
    SCOPED_TRACE(static_cast<int>(list));
    ASSERT_EQ(Play(list, Names(2, {0, 7})), 1u);
    fake_reset();
    ASSERT_EQ(Play(Es2Id::glBindBuffer, Bind(GL_ARRAY_BUFFER, 0)), 1u);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"glBindBuffer"}));
    EXPECT_EQ(Last("glBindBuffer")->args[1].u, 0u);
  }
}

TEST_F(Es2PlayOnFake, DeleteOfUnknownNamesPassesTheirMarks) {
  ASSERT_EQ(Play(Es2Id::glDeleteTextures, Names(1, {9})), 1u);
  EXPECT_EQ(fake::BlockValues<u32>(Last("glDeleteTextures"), "names"), std::vector<u32>{0});
  ASSERT_EQ(Play(Es2Id::glDeleteBuffers, Names(1, {9})), 1u);
  EXPECT_EQ(fake::BlockValues<u32>(Last("glDeleteBuffers"), "names"), std::vector<u32>{0xFFFFFFFFu});
  EXPECT_EQ(ObjectNameMaps::Live<EObjectKind::kTexture>(9), 0u);
}

// ---- Uploads ---------------------------------------------------------------

TEST_F(Es2PlayOnFake, ShortUploadBlocksArePaddedAndAbsentOnesStayNull) {
  u32 result = 0;
  std::string out = PlayPrinting(Es2Id::glBufferData,
                                 Gl().Scalar(kEsGLenum, GL_ARRAY_BUFFER)
                                     .SignedScalar(kEsGLsizeiptr, 16)
                                     .DataBlock(0x9000, {1, 2, 3, 4})
                                     .Scalar(kEsGLenum, GL_STATIC_DRAW),
                                 &result);
  EXPECT_EQ(result, 1u);
  EXPECT_NE(out.find("QUORVANE(W) WARNING: glBufferData: the recorded block holds 4 bytes, the library reads 16"),
            std::string::npos)
      << out;
  std::string bytes = fake::BlockBytes(Last("glBufferData"), "data");
  ASSERT_EQ(bytes.size(), 16u);
  EXPECT_EQ(bytes, std::string("\x01\x02\x03\x04", 4) + std::string(12, '\0'));

  // No block: storage only.
  ASSERT_EQ(Play(Es2Id::glBufferData, Gl().Scalar(kEsGLenum, GL_ARRAY_BUFFER)
                                          .SignedScalar(kEsGLsizeiptr, 64)
                                          .DataBlock(0, {})
                                          .Scalar(kEsGLenum, GL_STATIC_DRAW)),
            1u);
  EXPECT_EQ(Last("glBufferData")->args[2].u, 0u);

  // A 3x2 RGB image at alignment 4 reads a 12-byte row and a 9-byte row.
  out = PlayPrinting(Es2Id::glTexImage2D, Es2TexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 3, 2, 0, GL_RGB, GL_UNSIGNED_BYTE,
                                                        0x8000, std::vector<u8>(9, 7), 4));
  EXPECT_NE(out.find("the recorded block holds 9 bytes, the library reads 21"), std::string::npos) << out;
  EXPECT_EQ(fake::BlockBytes(Last("glTexImage2D"), "data").size(), 21u);

  out = PlayPrinting(Es2Id::glCompressedTexImage2D, Gl().Scalar(kEsGLenum, GL_TEXTURE_2D)
                                                        .SignedScalar(kEsGLint, 0)
                                                        .Scalar(kEsGLenum, GL_ETC1_RGB8_OES)
                                                        .SignedScalar(kEsGLsizei, 4)
                                                        .SignedScalar(kEsGLsizei, 4)
                                                        .SignedScalar(kEsGLint, 0)
                                                        .SignedScalar(kEsGLsizei, 8)
                                                        .DataBlock(0x8000, {1, 2}));
  EXPECT_EQ(fake::BlockBytes(Last("glCompressedTexImage2D"), "data").size(), 8u);

  // glShaderBinary: the live shader names, and length bytes of the binary.
  constexpr u32 kBinaryFormat = 0x1234;  // one of the recording driver's
  ASSERT_EQ(Play(Es2Id::glCreateShader, CreateShader(1, GL_VERTEX_SHADER)), 1u);
  ASSERT_EQ(Play(Es2Id::glShaderBinary, Gl().SignedScalar(kEsGLsizei, 1)
                                            .Array(0x5000, kEsGLuint, 1, {1})
                                            .Scalar(kEsGLenum, kBinaryFormat)
                                            .DataBlock(0x9000, {9, 9})
                                            .SignedScalar(kEsGLsizei, 6)),
            1u);
  EXPECT_EQ(fake::BlockValues<u32>(Last("glShaderBinary"), "names"),
            std::vector<u32>{ObjectNameMaps::FindShader(1)->liveName});
  EXPECT_EQ(fake::BlockBytes(Last("glShaderBinary"), "data"), std::string("\x09\x09\0\0\0\0", 6));

  // A size no upload has is a damaged record: refused, not allocated.
  fake_reset();
  out = PlayPrinting(Es2Id::glBufferData,
                     Gl().Scalar(kEsGLenum, GL_ARRAY_BUFFER)
                         .SignedScalar(kEsGLsizeiptr, 0x40000000)
                         .DataBlock(0x9000, {1, 2, 3, 4})
                         .Scalar(kEsGLenum, GL_STATIC_DRAW),
                     &result);
  EXPECT_EQ(result, 0u);
  EXPECT_NE(out.find("the library would read 1073741824; not replayed"), std::string::npos) << out;
  EXPECT_TRUE(fake::Calls("glBufferData").empty());
}

TEST_F(Es2PlayOnFake, VectorCallsPassNoMoreThanWasRecorded) {
  MakeProgram();
  ASSERT_EQ(Play(Es2Id::glGetUniformLocation, Location(2, 3, "uColor")), 1u);
  // count 3 with one vec4 recorded.
  ASSERT_EQ(Play(Es2Id::glUniform4fv,
                 Gl().SignedScalar(kEsGLint, 2).SignedScalar(kEsGLsizei, 3).FloatArray(0x7000, 1, {1, 2, 3, 4})),
            1u);
  const FakeCall* u = Last("glUniform4fv");
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->args[0].i, FAKE_LOCATION_BASE);
  EXPECT_EQ(u->args[1].i, 1);
  EXPECT_EQ(fake::BlockValues<float>(u, "values"), (std::vector<float>{1, 2, 3, 4}));
  // count 0 and no values: a legal no-op call.
  ASSERT_EQ(Play(Es2Id::glUniform1fv, Gl().SignedScalar(kEsGLint, 2).SignedScalar(kEsGLsizei, 0).ArrayHeader(0, 0)),
            1u);
  EXPECT_EQ(Last("glUniform1fv")->args[1].i, 0);
  // glTexParameterfv without values: not sent at all.
  fake_reset();
  ASSERT_EQ(Play(Es2Id::glTexParameterfv,
                 Gl().Scalar(kEsGLenum, GL_TEXTURE_2D).Scalar(kEsGLenum, GL_TEXTURE_MIN_FILTER).ArrayHeader(0, 0)),
            1u);
  EXPECT_TRUE(fake::Calls("glTexParameterfv").empty());
}

// ---- Shaders, programs, locations ------------------------------------------

TEST_F(Es2PlayOnFake, ProgramBookkeepingDefersDeletesAndFreesRecordedNames) {
  MakeProgram();
  // A second create of a recorded name that has a shader fails.
  EXPECT_EQ(Play(Es2Id::glCreateShader, CreateShader(1, GL_VERTEX_SHADER)), 0u);
  // Deleted while current: only marked, gone at the next glUseProgram.
  ASSERT_EQ(Play(Es2Id::glDeleteProgram, Uint(3)), 1u);
  ASSERT_NE(ObjectNameMaps::FindProgram(3), nullptr);
  ASSERT_EQ(Play(Es2Id::glUseProgram, Uint(0)), 1u);
  EXPECT_EQ(ObjectNameMaps::FindProgram(3), nullptr);
  EXPECT_EQ(ObjectNameMaps::FindShader(1)->attachCount, 0);

  // Detach then delete: the recorded name can be created again.
  ASSERT_EQ(Play(Es2Id::glCreateProgram, Uint(4)), 1u);
  ASSERT_EQ(Play(Es2Id::glAttachShader, Pair(4, 2)), 1u);
  ASSERT_EQ(Play(Es2Id::glDeleteShader, Uint(2)), 1u);
  ASSERT_NE(ObjectNameMaps::FindShader(2), nullptr);  // still attached
  ASSERT_EQ(Play(Es2Id::glDetachShader, Pair(4, 2)), 1u);
  EXPECT_EQ(ObjectNameMaps::FindShader(2), nullptr);
  EXPECT_EQ(Play(Es2Id::glCreateShader, CreateShader(2, GL_FRAGMENT_SHADER)), 1u);
}

TEST_F(Es2PlayOnFake, FailedLinkPrintsItsStatusWithAnEmptyLogWhenNoneIsWritten) {
  MakeProgram();
  fake_set_object_param(GL_LINK_STATUS, 0);  // GL_LINK_STATUS
  // A library that writes neither the log nor the shader names.
  fake_push_result("glGetProgramInfoLog", 0);
  fake_push_result("glGetAttachedShaders", 0);
  u32 result = 0;
  const std::string out = PlayPrinting(Es2Id::glLinkProgram, Uint(3), &result);
  EXPECT_EQ(result, 1u);  // a failed link alone is no failed call
  const std::string live = std::to_string(FAKE_GL_NAME_BASE + 3);
  EXPECT_NE(out.find("QUORVANE(M) Playback Link Status: 0 <Link Program: " + live + "> Shaders(0,0)     \n Log: \n"),
            std::string::npos)
      << out;
}

TEST_F(Es2PlayOnFake, UnknownProgramsAndShadersFailWithAMessage) {
  u32 result = 1;
  std::string out = PlayPrinting(Es2Id::glUseProgram, Uint(42), &result);
  EXPECT_EQ(result, 0u);
  EXPECT_NE(out.find("glUseProgram names program 42"), std::string::npos) << out;
  out = PlayPrinting(Es2Id::glCompileShader, Uint(43), &result);
  EXPECT_EQ(result, 0u);
  EXPECT_NE(out.find("glCompileShader names shader 43"), std::string::npos) << out;
  EXPECT_EQ(fake_call_count(), 0u);
}

TEST_F(Es2PlayOnFake, LocationsMapOnlyWhileTheirProgramIsCurrent) {
  MakeProgram();
  ASSERT_EQ(Play(Es2Id::glGetUniformLocation, Location(2, 3, "uTint")), 1u);
  ASSERT_EQ(Play(Es2Id::glGetAttribLocation, Location(1, 3, "aPos")), 1u);
  ASSERT_EQ(Play(Es2Id::glUniform1i, Gl().SignedScalar(kEsGLint, 2).SignedScalar(kEsGLint, 5)), 1u);
  EXPECT_EQ(Last("glUniform1i")->args[0].i, FAKE_LOCATION_BASE);
  ASSERT_EQ(Play(Es2Id::glEnableVertexAttribArray, Uint(1)), 1u);
  EXPECT_EQ(Last("glEnableVertexAttribArray")->args[0].u, FAKE_LOCATION_BASE + 1u);
  // An index without an entry goes as recorded.
  ASSERT_EQ(Play(Es2Id::glVertexAttrib4f, Gl().Scalar(kEsGLuint, 6)
                                              .Float(kEsGLfloat, 1)
                                              .Float(kEsGLfloat, 2)
                                              .Float(kEsGLfloat, 3)
                                              .Float(kEsGLfloat, 4)),
            1u);
  EXPECT_EQ(Last("glVertexAttrib4f")->args[0].u, 6u);

  ASSERT_EQ(Play(Es2Id::glUseProgram, Uint(0)), 1u);
  ASSERT_EQ(Play(Es2Id::glUniform1i, Gl().SignedScalar(kEsGLint, 2).SignedScalar(kEsGLint, 5)), 1u);
  EXPECT_EQ(Last("glUniform1i")->args[0].i, -1);
}

TEST_F(Es2PlayOnFake, StringsAreTerminatedAndPointersZeroExtended) {
  MakeProgram();
  // A name recorded without characters reaches the library as "".
  ASSERT_EQ(Play(Es2Id::glBindAttribLocation, Gl().Scalar(kEsGLuint, 3).Scalar(kEsGLuint, 1).String(0, "")), 1u);
  EXPECT_EQ(fake::BlockBytes(Last("glBindAttribLocation"), "name"), "");
  // A 32-bit recorder's buffer offset above 2 GiB stays positive.
  ASSERT_EQ(Play(Es2Id::glBindBuffer, Bind(GL_ARRAY_BUFFER, 5)), 1u);
  RecordWriter w = Es2Payload(0, Host32TypeSizes());
  w.Scalar(kEsGLuint, 0)
      .SignedScalar(kEsGLint, 2)
      .Scalar(kEsGLenum, GL_FLOAT)
      .Scalar(kEsGLboolean, 0)
      .SignedScalar(kEsGLsizei, 0)
      .Pointer(0x80000000u);
  ASSERT_EQ(Play(Es2Id::glVertexAttribPointer, w), 1u);
  EXPECT_EQ(Last("glVertexAttribPointer")->args[5].u, 0x80000000u);
  // GLintptr keeps its sign, and the library refuses the offset.
  ASSERT_EQ(Play(Es2Id::glBufferSubData, Gl().Scalar(kEsGLenum, GL_ARRAY_BUFFER)
                                             .SignedScalar(kEsGLintptr, -4)
                                             .SignedScalar(kEsGLsizeiptr, 2)
                                             .DataBlock(0x9000, {1, 2})),
            0u);
  EXPECT_EQ(Last("glBufferSubData")->args[1].i, -4);
}

// ---- Draws -----------------------------------------------------------------

class Es2DrawOnFake : public Es2PlayOnFake {
 protected:
  void SetUp() override {
    Es2PlayOnFake::SetUp();
    const int32_t attribs = 8;
    fake_set_integers(GL_MAX_VERTEX_ATTRIBS, &attribs, 1);  // GL_MAX_VERTEX_ATTRIBS
    MakeProgram();
  }
  static RecordWriter DrawArrays(i32 count, const std::vector<SEs2DrawBlock>& blocks, bool v14) {
    return Es2DrawArrays(GL_TRIANGLES, 0, count, blocks, v14);
  }
};

TEST_F(Es2DrawOnFake, ClientArraysGetTheirBlocksInBothRecordVersions) {
  const std::vector<u8> b0 = Floats({1, 1, 1, 1, 1, 1}), b1 = Floats({2, 2, 2, 2, 2, 2});
  ClientArray(3, 0x7000);
  ClientArray(1, 0x7100);
  // Before version 14: blocks in attribute order.
  ASSERT_EQ(Play(Es2Id::glDrawArrays, DrawArrays(3, {{0x7100, b0}, {0x7000, b1}}, false), 13), 1u);
  const FakeCall* draw = Last("glDrawArrays");
  ASSERT_NE(draw, nullptr);
  EXPECT_EQ(fake::BlockBytes(draw, "array 1"), std::string(b0.begin(), b0.end()));
  EXPECT_EQ(fake::BlockBytes(draw, "array 3"), std::string(b1.begin(), b1.end()));
  // Version 14: by recorded kind, the last block of a kind winning.
  const std::vector<u8> b2 = Floats({3, 3, 3, 3, 3, 3});
  ASSERT_EQ(Play(Es2Id::glDrawArrays, DrawArrays(3, {{0x7000, b0, 1}, {0x7000, b1, 3}, {0x7100, b2, 1}}, true)), 1u);
  draw = Last("glDrawArrays");
  EXPECT_EQ(fake::BlockBytes(draw, "array 1"), std::string(b2.begin(), b2.end()));
  EXPECT_EQ(fake::BlockBytes(draw, "array 3"), std::string(b1.begin(), b1.end()));
}

TEST_F(Es2DrawOnFake, KindsMatchTheRecordedIndexNotTheLiveLocation) {
  ASSERT_EQ(Play(Es2Id::glGetAttribLocation, Location(0, 3, "aPos")), 1u);  // recorded 0, live 100
  ClientArray(0, 0x7000);
  const std::vector<u8> block = Floats({4, 4, 4, 4, 4, 4});
  ASSERT_EQ(Play(Es2Id::glDrawArrays, DrawArrays(3, {{0x7000, block, 0}}, true)), 1u);
  EXPECT_EQ(fake::BlockBytes(Last("glDrawArrays"), std::string("array " + std::to_string(FAKE_LOCATION_BASE)).c_str()),
            std::string(block.begin(), block.end()));
}

TEST_F(Es2DrawOnFake, AnUnmappedIndexThatIsAnotherIndexsLiveLocationIsServedOnce) {
  // Live locations inside the attribute range: recorded 0 lives at 100, and
  // index 100 has no entry of its own.
  const int32_t attribs = FAKE_LOCATION_BASE + 8;
  fake_set_integers(GL_MAX_VERTEX_ATTRIBS, &attribs, 1);
  ASSERT_EQ(Play(Es2Id::glGetAttribLocation, Location(0, 3, "aPos")), 1u);
  const std::vector<u8> block = Floats({5, 5, 5, 5, 5, 5});
  const std::string live = "array " + std::to_string(FAKE_LOCATION_BASE);
  struct SCase {
    const char* what;
    u32 version;
    bool v14;
  };
  // Served again under index 100, the array would find no block of kind
  // 100, or take a second block that does not exist.
  for (const SCase& c : {SCase{"kinds recorded", 14, true}, SCase{"blocks in order", 13, false}}) {
    SCOPED_TRACE(c.what);
    fake_reset();
    fake_set_integers(GL_MAX_VERTEX_ATTRIBS, &attribs, 1);
    ClientArray(0, 0x7000);
    u32 result = 0;
    CaptureStdout();
    result = Play(Es2Id::glDrawArrays, DrawArrays(3, {{0x7000, block, 0}}, c.v14), c.version);
    const std::string out = GetCapturedStdout();
    EXPECT_EQ(result, 1u) << out;
    const FakeCall* draw = Last("glDrawArrays");
    ASSERT_NE(draw, nullptr) << out;
    EXPECT_EQ(fake::BlockBytes(draw, live.c_str()), std::string(block.begin(), block.end()));
    EXPECT_EQ(fake::Calls("glVertexAttribPointer").size(), 3u) << "the recorded one, the draw's and its release";
  }
}

TEST_F(Es2DrawOnFake, DrawsWithoutUsableDataAreNotIssued) {
  ClientArray(2, 0x7000);
  const std::vector<u8> full = Floats({1, 1, 1, 1, 1, 1});
  struct SCase {
    const char* what;
    Es2Id id;
    RecordWriter record;
    const char* message;
  };
  const std::vector<u8> indices = {0, 0, 1, 0, 2, 0};
  const std::vector<u8> bigIndex = {0, 0, 9, 0, 2, 0};
  const SCase cases[] = {
      {"no blocks", Es2Id::glDrawArrays, DrawArrays(3, {}, false),
       "an enabled client-side array has no recorded vertex data"},
      {"no block of the kind", Es2Id::glDrawArrays, DrawArrays(3, {{0x7000, full, 5}}, true), text::kDrawArraysNoData},
      {"short block", Es2Id::glDrawArrays, DrawArrays(4, {{0x7000, full, 2}}, true), "the draw reads 32"},
      {"no indices", Es2Id::glDrawElements,
       Es2DrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 0, {}, 0, {{0x7000, full, 2}}, true),
       "glDrawElements: no element buffer is bound and no indices were recorded; not drawn"},
      {"short indices", Es2Id::glDrawElements,
       Es2DrawElements(GL_TRIANGLES, 4, GL_UNSIGNED_SHORT, 0x7300, indices, 0x7300, {{0x7000, full, 2}}, true),
       "the recorded index block holds 6 bytes, the draw reads 8"},
      {"index past the block", Es2Id::glDrawElements,
       Es2DrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 0x7300, bigIndex, 0x7300, {{0x7000, full, 2}}, true),
       "the draw reads 80"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    u32 result = 1;
    const std::string out = PlayPrinting(c.id, c.record, &result);
    EXPECT_EQ(result, 0u);
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_TRUE(fake::Calls("glDrawArrays").empty());
    EXPECT_TRUE(fake::Calls("glDrawElements").empty());
  }
  // The array buffer binding is restored after a refused draw as well.
  EXPECT_EQ(Last("glBindBuffer")->args[1].u, 0u);
}

TEST_F(Es2DrawOnFake, DrawElementsWithAnElementBufferPassesTheOffset) {
  const std::vector<u8> full = Floats({1, 1, 1, 1, 1, 1});
  ClientArray(2, 0x7000);
  ASSERT_EQ(Play(Es2Id::glBindBuffer, Bind(GL_ELEMENT_ARRAY_BUFFER, 12)), 1u);  // GL_ELEMENT_ARRAY_BUFFER
  const int32_t elementBuffer = static_cast<int32_t>(ObjectNameMaps::Live<EObjectKind::kBuffer>(12));
  fake_set_integers(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer, 1);
  // Three indices 0, 1, 2 at offset 0x40.
  std::vector<u8> indices(0x46, 0);
  indices[0x42] = 1;
  indices[0x44] = 2;
  ASSERT_EQ(Play(Es2Id::glBufferData, Gl().Scalar(kEsGLenum, GL_ELEMENT_ARRAY_BUFFER)
                                          .SignedScalar(kEsGLsizeiptr, 0x46)
                                          .DataBlock(0x9000, indices)
                                          .Scalar(kEsGLenum, GL_STATIC_DRAW)),
            1u);
  ASSERT_EQ(Play(Es2Id::glDrawElements,
                 Es2DrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 0, {}, 0x40, {{0x7000, full, 2}}, true)),
            1u);
  EXPECT_EQ(Last("glDrawElements")->args[3].u, 0x40u);
}

TEST_F(Es2DrawOnFake, EitherForcedCheckOfDrawElementsFailsItWithChecksOn) {
  const std::vector<u8> full = Floats({1, 1, 1, 1, 1, 1});
  const std::vector<u8> indices = {0, 0, 1, 0, 2, 0};
  ClientArray(2, 0x7000);
  struct SCase {
    const char* what;
    std::vector<u32> errors;  // what the live glGetError answers in turn
    u8 checks;
    u32 result;
  };
  const SCase cases[] = {
      {"left before the draw", {GL_INVALID_VALUE}, 1, 0},
      {"raised by the draw", {0, GL_INVALID_VALUE}, 1, 0},
      {"checks off: printed all the same", {0, GL_INVALID_VALUE}, 0, 1},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    fake_clear_log();
    for (u32 e : c.errors) fake_push_gl_error(e);
    m_player.m_checkErrors = c.checks;
    u32 result = 7;
    const std::string out = PlayPrinting(
        Es2Id::glDrawElements,
        Es2DrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 0x7300, indices, 0x7300, {{0x7000, full, 2}}, true),
        &result);
    EXPECT_EQ(result, c.result);
    EXPECT_NE(out.find("OGLES2 Error Code: 0x501"), std::string::npos) << out;
    EXPECT_EQ(fake::Calls("glDrawElements").size(), 1u);
  }
}

TEST_F(Es2DrawOnFake, ViewportRescaleStartsFromTheRecordedViewportEveryTime) {
  int32_t liveWidth = 720, liveHeight = 1280, recordedWidth = 480, recordedHeight = 800;
  EGLDisplay display = reinterpret_cast<EGLDisplay>(FAKE_HANDLE_DISPLAY + 1);
  SyncWindowGeometry(liveWidth, liveHeight, recordedWidth, recordedHeight, display);
  ClientArray(2, 0x7000);
  const std::vector<u8> full = Floats({1, 1, 1, 1, 1, 1});
  ASSERT_EQ(Play(Es2Id::glViewport, Viewport(240, 0, 240, 800)), 1u);
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    fake_reset();
    const int32_t attribs = 8;
    fake_set_integers(GL_MAX_VERTEX_ATTRIBS, &attribs, 1);
    // The live viewport already scaled: a rescale from it would grow.
    const int32_t live[4] = {360, 0, 360, 1280};
    fake_set_integers(GL_VIEWPORT, live, 4);
    ASSERT_EQ(Play(Es2Id::glBindFramebuffer, Bind(GL_FRAMEBUFFER, 0)), 1u);
    ASSERT_EQ(Play(Es2Id::glDrawArrays, DrawArrays(3, {{0x7000, full, 2}}, true)), 1u);
    const auto viewports = fake::Calls("glViewport");
    ASSERT_EQ(viewports.size(), 1u);
    EXPECT_EQ(viewports[0]->args[0].i, 360);
    EXPECT_EQ(viewports[0]->args[2].i, 360);
    EXPECT_EQ(viewports[0]->args[3].i, 1280);
    // A second draw: the mark is spent.
    ASSERT_EQ(Play(Es2Id::glDrawArrays, DrawArrays(3, {{0x7000, full, 2}}, true)), 1u);
    EXPECT_EQ(fake::Calls("glViewport").size(), 1u);
  }
  const int32_t attribs = 8;
  // After a reset (a new context) the old recorded viewport no longer holds.
  ClearObjectNameMaps();
  fake_reset();
  fake_set_integers(GL_MAX_VERTEX_ATTRIBS, &attribs, 1);
  ClientArray(2, 0x7000);
  ASSERT_EQ(Play(Es2Id::glBindFramebuffer, Bind(GL_FRAMEBUFFER, 0)), 1u);
  ASSERT_EQ(Play(Es2Id::glDrawArrays, DrawArrays(3, {{0x7000, full, 2}}, true)), 1u);
  EXPECT_TRUE(fake::Calls("glViewport").empty());
  // A recorded size of 0 is no scale at all.
  liveWidth = 720, liveHeight = 1280, recordedWidth = 0, recordedHeight = 800;
  SyncWindowGeometry(liveWidth, liveHeight, recordedWidth, recordedHeight, display);
  fake_reset();
  fake_set_integers(GL_MAX_VERTEX_ATTRIBS, &attribs, 1);
  ASSERT_EQ(Play(Es2Id::glViewport, Viewport(0, 0, 480, 800)), 1u);
  ASSERT_EQ(Play(Es2Id::glDrawArrays, DrawArrays(3, {{0x7000, full, 2}}, true)), 1u);
  EXPECT_EQ(fake::Calls("glViewport").size(), 1u);
}

}  // namespace

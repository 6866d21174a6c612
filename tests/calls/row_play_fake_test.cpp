// Object names played from their rows (calls/row_play.h) on the fake host
// libraries, whose live names (1001, 1002, ...) are never the recorded ones:
// for every kind, a name the family made live reaches the library as its
// live name, 0 as 0 where 0 is the default object, and a name the family
// never made follows its kind's rule.
#include <gtest/gtest.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <GLES3/gl3.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "calls/api_call.h"
#include "egl/egl_dispatch.h"
#include "egl/egl_host.h"
#include "es1/es1_calls.h"
#include "es1/es1_host.h"
#include "es1/es1_object_name_maps.h"
#include "es2/es2_calls.h"
#include "es2/es2_host.h"
#include "es2/es2_messages.h"
#include "es3/es3_calls.h"
#include "es3/es3_host.h"
#include "ext/ext_calls.h"
#include "playback/family_play.h"
#include "playback/playback.h"
#include "support/es2_records.h"
#include "support/record_file.h"
#include "tests/fakes/fake_host.h"
#include "trace/call_families.h"
#include "trace/trace_data.h"

namespace {

using namespace qv::test;
namespace text = qv::es2_play_text;

constexpr u32 kKnown = 5, kNeverMade = 9;
constexpr u32 kFirstLive = FAKE_GL_NAME_BASE + 1, kSecondLive = FAKE_GL_NAME_BASE + 2;
constexpr u32 kUnknownName = 0xFFFFFFFFu;

RecordWriter Gl() { return Es2Payload(); }
// An extension record: the head names the API it was recorded on.
RecordWriter Ext(u32 api) { return Es2Payload().Scalar(kEsGLubyte, api); }
RecordWriter OneName(RecordWriter w, u32 name, int esType = kEsGLuint) {
  return w.SignedScalar(kEsGLsizei, 1).Array(0x5000, esType, 1, {name});
}

// What a name the family never made becomes.
enum class EUnknown {
  kMapsTo,    // the library gets `unknownLive`
  kMadeLive,  // a bind makes it a live object first: the library gets it
  kFails,     // reported, and the call is not made
};

struct SCase {
  const char* kind;
  u16 make;                       // the call that makes recorded names live
  RecordWriter (*made)(u32 name);  // its record for one recorded name
  u16 use;                        // the row under test
  RecordWriter (*named)(u32 name);  // its record naming `name`
  const char* function;           // the entry point it reaches
  u32 position;                   // of the name among the entry's arguments
  EUnknown unknown;
  u32 unknownLive = 0;
  bool zeroIsDefault = true;  // false: 0 is a name the family never made
  const char* unknownLine = nullptr;
};

RecordWriter GenNames(u32 name) { return OneName(Gl(), name); }
RecordWriter Es1ExtGen(u32 name) { return OneName(Ext(1), name); }
// glGenVertexArraysOES records its names as GLenum elements.
RecordWriter Es2ExtGenVertexArrays(u32 name) { return OneName(Ext(2), name, kEsGLenum); }
RecordWriter Created(u32 name) { return Gl().Scalar(kEsGLuint, name); }
RecordWriter CreatedShader(u32 name) { return Gl().Scalar(kEsGLuint, name).Scalar(kEsGLenum, GL_VERTEX_SHADER); }

const SCase kCases[] = {
    {"buffer, ES 3.0 bind", u16(Es2Id::glGenBuffers), GenNames, u16(Es3Id::glBindBufferBase),
     [](u32 n) { return Gl().Scalar(kEsGLenum, GL_UNIFORM_BUFFER).Scalar(kEsGLuint, 0).Scalar(kEsGLuint, n); },
     "glBindBufferBase", 2, EUnknown::kMapsTo, kUnknownName},
    {"buffer, ES 2.0 bind", u16(Es2Id::glGenBuffers), GenNames, u16(Es2Id::glBindBuffer),
     [](u32 n) { return Gl().Scalar(kEsGLenum, GL_ARRAY_BUFFER).Scalar(kEsGLuint, n); }, "glBindBuffer", 1,
     EUnknown::kMadeLive},
    {"texture", u16(Es2Id::glGenTextures), GenNames, u16(Es2Id::glFramebufferTexture2D),
     [](u32 n) {
       return Gl().Scalar(kEsGLenum, GL_FRAMEBUFFER).Scalar(kEsGLenum, GL_COLOR_ATTACHMENT0)
           .Scalar(kEsGLenum, GL_TEXTURE_2D).Scalar(kEsGLuint, n).SignedScalar(kEsGLint, 0);
     },
     "glFramebufferTexture2D", 3, EUnknown::kMapsTo, 0},
    {"texture, ES 1.1 bind", u16(Es1Id::glGenTextures), GenNames, u16(Es1Id::glBindTexture),
     [](u32 n) { return Gl().Scalar(kEsGLenum, GL_TEXTURE_2D).Scalar(kEsGLuint, n); }, "glBindTexture", 1,
     EUnknown::kMadeLive},
    {"sampler", u16(Es3Id::glGenSamplers), GenNames, u16(Es3Id::glSamplerParameteri),
     [](u32 n) {
       return Gl().Scalar(kEsGLuint, n).Scalar(kEsGLenum, GL_TEXTURE_MIN_FILTER).SignedScalar(kEsGLint, GL_NEAREST);
     },
     "glSamplerParameteri", 0, EUnknown::kMapsTo, 0},
    {"renderbuffer", u16(Es2Id::glGenRenderbuffers), GenNames, u16(Es2Id::glFramebufferRenderbuffer),
     [](u32 n) {
       return Gl().Scalar(kEsGLenum, GL_FRAMEBUFFER).Scalar(kEsGLenum, GL_COLOR_ATTACHMENT0)
           .Scalar(kEsGLenum, GL_RENDERBUFFER).Scalar(kEsGLuint, n);
     },
     "glFramebufferRenderbuffer", 3, EUnknown::kMapsTo, kUnknownName},
    {"framebuffer, OES bind", u16(ExtId::glGenFramebuffersOES), Es1ExtGen, u16(ExtId::glBindFramebufferOES),
     [](u32 n) { return Ext(1).Scalar(kEsGLenum, GL_FRAMEBUFFER_OES).Scalar(kEsGLuint, n); },
     "glBindFramebufferOES", 1, EUnknown::kMadeLive},
    {"vertex array", u16(Es3Id::glGenVertexArrays), GenNames, u16(Es3Id::glBindVertexArray),
     [](u32 n) { return Gl().Scalar(kEsGLuint, n); }, "glBindVertexArray", 0, EUnknown::kMapsTo, kUnknownName},
    {"vertex array, OES bind", u16(ExtId::glGenVertexArraysOES), Es2ExtGenVertexArrays,
     u16(ExtId::glBindVertexArrayOES), [](u32 n) { return Ext(2).Scalar(kEsGLuint, n); }, "glBindVertexArrayOES", 0,
     EUnknown::kMapsTo, kUnknownName},
    {"program", u16(Es2Id::glCreateProgram), Created, u16(Es3Id::glProgramParameteri),
     [](u32 n) {
       return Gl().Scalar(kEsGLuint, n).Scalar(kEsGLenum, GL_PROGRAM_BINARY_RETRIEVABLE_HINT).SignedScalar(kEsGLint, 1);
     },
     "glProgramParameteri", 0, EUnknown::kFails, 0, true, text::kUnknownProgram},
    {"shader", u16(Es2Id::glCreateShader), CreatedShader, u16(Es2Id::glCompileShader),
     [](u32 n) { return Gl().Scalar(kEsGLuint, n); }, "glCompileShader", 0, EUnknown::kFails, 0, false,
     text::kUnknownShader},
};

class RowPlayOnFake : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  // Empty name tables and call log, holders built.
  void Fresh() {
    fake_reset();
    ClearFamilyNameMaps();
    // The ES 1.1 framebuffer and renderbuffer tables outlive the clear.
    for (u32 name : {kKnown, kNeverMade}) {
      Es1ObjectNameMaps::Remove<EObjectKind::kFramebuffer>(name);
      Es1ObjectNameMaps::Remove<EObjectKind::kRenderbuffer>(name);
    }
    Es1ObjectNameMaps es1Names;  // maps 0 to 0
    EglContextReady = 1;
    m_player.m_checkErrors = 1;
    m_player.m_defaultFramebufferKnown = 1;
    GetEglHost();
    GetEs1Host();
    GetEs2Host();
    GetEs3Host();
    fake_reset();
  }
  void TearDown() override {
    EglContextReady = 0;
    ClearFamilyNameMaps();
  }

  u32 Play(u16 id, const RecordWriter& w, std::string* out = nullptr) {
    auto file = std::make_unique<RecordFile>(w.Payload(), w.TypeSizes());
    const SCallFamily* family = FamilyBuilding(id);
    EXPECT_NE(family, nullptr) << id;
    if (!family) return 0;
    std::unique_ptr<CApiCall> call(family->create(&file->Trace(), id));
    EXPECT_NE(call, nullptr) << id;
    if (!call) return 0;
    call->SetId(id);
    SCallEntry entry{call.get()};
    if (out) testing::internal::CaptureStdout();
    const u32 result = PlayFamilyCall(*family, &m_player, &entry);
    if (out) *out = testing::internal::GetCapturedStdout();
    entry.ReleaseCallInfo();
    return result;
  }

  // The name the last call of `function` handed the library at `position`.
  static u32 Passed(const char* function, u32 position) {
    const FakeCall* call = fake::Last(function);
    EXPECT_NE(call, nullptr) << function;
    return call ? static_cast<u32>(call->args[position].u) : 0;
  }

  CPlayback m_player;
};

TEST_F(RowPlayOnFake, EachKindReachesTheLibraryAsItsLiveNameAndZeroAndUnknownNamesFollowTheirRules) {
  for (const SCase& c : kCases) {
    SCOPED_TRACE(c.kind);
    Fresh();
    ASSERT_EQ(Play(c.make, c.made(kKnown)), 1u);
    ASSERT_EQ(Play(c.use, c.named(kKnown)), 1u);
    EXPECT_EQ(Passed(c.function, c.position), kFirstLive);

    const size_t before = fake::Calls(c.function).size();
    std::string out;
    const u32 zero = Play(c.use, c.named(0), &out);
    if (c.zeroIsDefault) {
      EXPECT_EQ(zero, 1u);
      EXPECT_EQ(Passed(c.function, c.position), 0u);
    } else {
      EXPECT_EQ(zero, 0u);
      EXPECT_EQ(fake::Calls(c.function).size(), before) << "no call";
    }

    const size_t calls = fake::Calls(c.function).size();
    const u32 result = Play(c.use, c.named(kNeverMade), &out);
    switch (c.unknown) {
      case EUnknown::kMapsTo:
        EXPECT_EQ(result, 1u);
        EXPECT_EQ(Passed(c.function, c.position), c.unknownLive);
        break;
      case EUnknown::kMadeLive:
        EXPECT_EQ(result, 1u);
        EXPECT_EQ(Passed(c.function, c.position), kSecondLive);
        // Made once: bound again, the name is the same object.
        ASSERT_EQ(Play(c.use, c.named(kNeverMade)), 1u);
        EXPECT_EQ(Passed(c.function, c.position), kSecondLive);
        break;
      case EUnknown::kFails: {
        EXPECT_EQ(result, 0u);
        EXPECT_EQ(fake::Calls(c.function).size(), calls) << "no call";
        char line[256];
        std::snprintf(line, sizeof line, c.unknownLine, c.function, kNeverMade);
        EXPECT_EQ(out, std::string("QUORVANE(M) ") + line + "\n");
        break;
      }
    }
  }
}

}  // namespace

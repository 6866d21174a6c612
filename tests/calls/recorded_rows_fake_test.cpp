// Every RECORDED and BIND row of every family table, played on the fake host
// with values of its own: the fake libraries are generated from the Khronos
// headers, so what they receive is checked against a second source. Each
// call must arrive by its name, in table order, with every argument at the
// prototype's type: floats as floats, signed values sign-extended, unsigned
// and 64-bit ones at their whole width, an object name as the live name its
// family's tables give it. The records are written from the rows' value
// types, so a new RECORDED or BIND row is played without a change here.
#include <gtest/gtest.h>

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "calls/call_info.h"
#include "egl/egl_dispatch.h"
#include "egl/egl_host.h"
#include "es1/es1_host.h"
#include "es1/es1_object_name_maps.h"
#include "es2/es2_host.h"
#include "es2/es2_messages.h"
#include "es2/object_name_maps.h"
#include "ext/ext_slots.h"
#include "playback/family_play.h"
#include "playback/playback.h"
#include "support/call_records.h"
#include "support/process_state.h"
#include "tests/fakes/fake_host.h"
#include "trace/call_families.h"
#include "trace/trace_data.h"

namespace {

using namespace qv::test;

// One argument as the fake records it (tests/fakes/fake_host.h).
struct SArg {
  char kind = 0;
  u64 u = 0;
  i64 i = 0;
  double f = 0;
  bool anyAddress = false;  // a string: the address of the player's copy
};

// An object name of a case: the table of its kind maps `recorded` to `live`
// before the case is played.
struct SLiveName {
  EObjectKind kind;
  u32 recorded;
  u32 live;
};

// The value of scalar value type T for argument k of case n, as the host
// must receive it: distinct from the other arguments and cases, and as wide
// as the type's recorded width (`width` bytes) holds.
template <class T>
SArg DistinctArg(u32 width, u32 n, u32 k) {
  using X = typename T::ValueType;
  width = std::min<u32>(width, sizeof(X));
  if constexpr (std::is_floating_point_v<X>) {
    // Exact in single precision, negative for every other argument.
    const float v = (k % 2 ? -1.0f : 1.0f) * (static_cast<float>(k + 1) + static_cast<float>(n + 1) / 256.0f);
    return {FAKE_ARG_FLOAT, 0, 0, v};
  } else if constexpr (std::is_same_v<T, TPointer>) {
    const u64 v = 0x7F0000000000ull + (u64(n + 1) << 12) + k;
    return {FAKE_ARG_POINTER, v, i64(v), 0};
  } else if constexpr (std::is_signed_v<X>) {
    const i64 v = width == 1 ? -i64(k + 1) : -(i64(n + 1) * 0x10000 + i64(k + 1) * 0x100 + 1);
    return {FAKE_ARG_INT, u64(v), v, 0};
  } else {
    u64 v = width == 1 ? 0x80 | ((n * 4 + k) & 0x7F) : u64(n + 1) * 0x10000 + u64(k + 1) * 0x100 + 0x5A;
    if (width == 8) v |= u64(k + 1) << 40;  // past 32 bits: the whole width must reach the host
    return {FAKE_ARG_UINT, v, i64(v), 0};
  }
}

template <class T>
void WriteArg(RecordWriter& w, const SArg& arg) {
  switch (arg.kind) {
    case FAKE_ARG_FLOAT: WriteValue<T>(w, static_cast<float>(arg.f)); break;
    case FAKE_ARG_INT: WriteValue<T>(w, arg.i); break;
    default: WriteValue<T>(w, arg.u); break;
  }
}

// A RECORDED row's record with distinct values, and the arguments the host
// must receive, in order.
struct SCase {
  RecordWriter record;
  std::vector<SArg> args;
  std::vector<SLiveName> names;
  bool written = true;  // false: a value the test cannot write
};

template <class F>
void AddField(SCase& c, u32 n, u32& k) {
  using T = typename F::Type;
  if constexpr (qv::kIsObjectName<T>) {
    SArg arg = DistinctArg<T>(c.record.Width(T::kEsType), n, k++);
    WriteArg<T>(c.record, arg);
    const u32 recorded = static_cast<u32>(arg.u);
    arg.u = recorded + 0x01000000u;
    arg.i = i64(arg.u);
    c.names.push_back({T::kKind, recorded, static_cast<u32>(arg.u)});
    if (F::kListed) c.args.push_back(arg);
  } else if constexpr (ScalarValueType<T>) {
    const SArg arg = DistinctArg<T>(c.record.Width(T::kEsType), n, k++);
    WriteArg<T>(c.record, arg);
    if (F::kListed) c.args.push_back(arg);
  } else if constexpr (std::is_same_v<T, SString>) {
    c.record.String(0x6000 + k, "name" + std::to_string(k));
    ++k;
    if (F::kListed) c.args.push_back({FAKE_ARG_POINTER, 0, 0, 0, true});
  } else {
    c.written = false;
  }
}

template <class Call, class... F>
SCase MakeCase(const SRecordHead& head, [[maybe_unused]] u32 n, TFields<F...>) {
  using L = TRecordLayout<Call>;
  using Return = typename L::Return;
  SCase c;
  L::Family::Head(c.record, head);
  if constexpr (ScalarValueType<Return>) {
    WriteValue<Return>(c.record, 1);  // a call that succeeded
  } else if constexpr (!std::is_void_v<Return>) {
    c.written = false;
  }
  [[maybe_unused]] u32 k = 0;
  (AddField<F>(c, n, k), ...);
  return c;
}

// The call of a case, built by its family's factory and played through the
// family's dispatcher in the registry, as the player does; what the play
// printed goes to `out`.
struct SPlayed {
  std::unique_ptr<CApiCall> call;
  u32 result = 0;
};

template <class Call>
SPlayed PlayCase(CPlayback& player, const SCase& c, std::string& out) {
  SPlayed played;
  played.call = BuildCallFrom<Call>(c.record);
  if (!played.call) return played;
  SCallEntry entry{played.call.get()};
  const SCallFamily* family = FamilyPlaying(played.call->GetId());
  EXPECT_NE(family, nullptr) << Call::kApiName;
  if (!family) return played;
  testing::internal::CaptureStdout();
  played.result = PlayFamilyCall(*family, &player, &entry);
  out = testing::internal::GetCapturedStdout();
  return played;
}

// What the test knows of every row class, by class name.
struct SRowPlayer {
  SCase (*make)(const SRecordHead& head, u32 n);
  SPlayed (*play)(CPlayback& player, const SCase& c, std::string& out);
};

template <class Call>
SCase MakeRowCase(const SRecordHead& head, u32 n) {
  return MakeCase<Call>(head, n, typename TRecordLayout<Call>::Fields{});
}

#define QV_TEST_ROW_PLAYER(prefix, kind, id, fn, layout, ...)     \
  {QV_CT_STR(QV_CT_CLASS_NAME(prefix, fn, layout)),                \
   {&MakeRowCase<QV_CT_CLASS_NAME(prefix, fn, layout)>, &PlayCase<QV_CT_CLASS_NAME(prefix, fn, layout)>}},

const std::map<std::string, SRowPlayer>& RowPlayers() {
  static const std::map<std::string, SRowPlayer> players = {
#define QV_CT_TABLE "egl/egl_calls.def"
#define QV_CT_EXPAND(...) QV_TEST_ROW_PLAYER(CEgl_, __VA_ARGS__)
#include "calls/call_table_expand.inc"
#define QV_CT_TABLE "es2/es2_calls.def"
#define QV_CT_EXPAND(...) QV_TEST_ROW_PLAYER(CEs2_, __VA_ARGS__)
#include "calls/call_table_expand.inc"
#define QV_CT_TABLE "es1/es1_calls.def"
#define QV_CT_EXPAND(...) QV_TEST_ROW_PLAYER(CEs1_, __VA_ARGS__)
#include "calls/call_table_expand.inc"
#define QV_CT_TABLE "es3/es3_calls.def"
#define QV_CT_EXPAND(...) QV_TEST_ROW_PLAYER(CEs3_, __VA_ARGS__)
#include "calls/call_table_expand.inc"
#define QV_CT_TABLE "ext/ext_calls.def"
#define QV_CT_EXPAND(...) QV_TEST_ROW_PLAYER(CExt_, __VA_ARGS__)
#include "calls/call_table_expand.inc"
  };
  return players;
}

bool NamedIn(const char* function, const char* const* names, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (std::strcmp(names[i], function) == 0) return true;
  return false;
}

// The APIs an extension row is played on: each whose holder has its slot.
std::vector<u32> ExtensionApis(const char* function) {
  std::vector<u32> apis;
  if (NamedIn(function, kEs1ExtensionNames, kEs1ExtensionsKnown)) apis.push_back(CExtCall::kEs1Api);
  if (NamedIn(function, kEs2ExtensionNames, kEs2ExtensionsKnown)) apis.push_back(CExtCall::kEs2Api);
  return apis;
}

// A family table and the fake library its host calls reach; extension
// slots come from eglGetProcAddress, which may answer from either GL library.
// Its object names live in the ES 1.1 or the ES 2.0 tables, the extension
// calls' in those of the API they were recorded on.
struct STable {
  const qv::SCallTable& rows;
  std::optional<int> lib;
  bool extension = false;
  bool es1Names = false;
};

template <class Maps>
void EnterName(const SLiveName& name) {
  switch (name.kind) {
    case EObjectKind::kBuffer: Maps::template Set<EObjectKind::kBuffer>(name.recorded, name.live); break;
    case EObjectKind::kTexture: Maps::template Set<EObjectKind::kTexture>(name.recorded, name.live); break;
    case EObjectKind::kSampler: Maps::template Set<EObjectKind::kSampler>(name.recorded, name.live); break;
    case EObjectKind::kRenderbuffer: Maps::template Set<EObjectKind::kRenderbuffer>(name.recorded, name.live); break;
    case EObjectKind::kFramebuffer: Maps::template Set<EObjectKind::kFramebuffer>(name.recorded, name.live); break;
    case EObjectKind::kVertexArray: Maps::template Set<EObjectKind::kVertexArray>(name.recorded, name.live); break;
    case EObjectKind::kProgram: ObjectNameMaps::SetProgram(name.recorded, name.live); break;
    case EObjectKind::kShader: ObjectNameMaps::SetShader(name.recorded, name.live, 0, 0, 0); break;
  }
}

struct SExpectedCall {
  const SCallRow* row;
  std::optional<int> lib;
  u32 api;  // extension calls: the API recorded
  bool es1Names;
  SCase c;
};

class RecordedRowsOnFake : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_reset();
    ResetPlayerProcessState();
    EglContextReady = 1;
    m_player.m_checkErrors = 1;
    m_player.m_defaultFramebufferKnown = 1;
    GetEglHost();
    GetEs1Host();
    GetEs2Host();
    // The extension slots, from the fake's GL_EXTENSIONS naming them all.
    Es1ObjectNameMaps::EnsureExtensionEntryPoints();
    ObjectNameMaps::EnsureExtensionEntryPoints();
    fake_clear_log();
  }
  void TearDown() override {
    EglContextReady = 0;
    ResetPlayerProcessState();
  }
  CPlayback m_player;
};

TEST_F(RecordedRowsOnFake, EveryRowReachesItsPrototypeByNameInOrderWithEveryArgument) {
  const STable tables[] = {{EglCallRows(), FAKE_LIB_EGL},
                           {Es2CallRows(), FAKE_LIB_GLES2},
                           {Es1CallRows(), FAKE_LIB_GLES1, false, true},
                           {Es3CallRows(), FAKE_LIB_GLES2},
                           {ExtCallRows(), std::nullopt, true}};
  std::vector<SExpectedCall> expected;
  for (const STable& table : tables) {
    for (const SCallRow& row : table.rows) {
      // A bind of a name its family knows is a RECORDED call.
      if (row.play != ECallPlay::kRecorded && row.play != ECallPlay::kBind) continue;
      const auto player = RowPlayers().find(row.className);
      ASSERT_NE(player, RowPlayers().end()) << row.className;
      const std::vector<u32> apis = table.extension ? ExtensionApis(row.function) : std::vector<u32>{0};
      EXPECT_FALSE(apis.empty()) << row.function << ": no extension slot on either API";
      for (u32 api : apis) {
        SCase c = player->second.make(RecordedOn(api), u32(expected.size()));
        ASSERT_TRUE(c.written) << row.function << ": a RECORDED row with a value the test cannot write";
        expected.push_back({&row, table.lib, api, table.es1Names || api == CExtCall::kEs1Api, std::move(c)});
      }
    }
  }
  ASSERT_FALSE(expected.empty());

  std::vector<SPlayed> kept;
  std::vector<std::string> names;
  for (const SExpectedCall& e : expected) {
    SCOPED_TRACE(e.row->function);
    for (const SLiveName& name : e.c.names)
      e.es1Names ? EnterName<Es1ObjectNameMaps>(name) : EnterName<ObjectNameMaps>(name);
    std::string out;
    kept.push_back(RowPlayers().at(e.row->className).play(m_player, e.c, out));
    EXPECT_NE(kept.back().result, 0u) << out;
    names.push_back(e.row->function);
  }
  EXPECT_EQ(fake::CallNames({"glGetError", "eglGetError"}), names);

  size_t at = 0;
  for (const SExpectedCall& e : expected) {
    SCOPED_TRACE(testing::Message() << e.row->function << " api " << e.api);
    at = fake::Find(e.row->function, at);
    const FakeCall* call = fake_call(at++);
    ASSERT_NE(call, nullptr);
    if (e.lib) {
      EXPECT_EQ(call->lib, *e.lib);
    }
    ASSERT_EQ(call->arg_count, int(e.c.args.size())) << "one listed argument per parameter";
    for (size_t k = 0; k < e.c.args.size(); ++k) {
      SCOPED_TRACE(testing::Message() << "argument " << k);
      const SArg& want = e.c.args[k];
      const FakeArg& got = call->args[k];
      if (want.anyAddress) {
        EXPECT_EQ(got.kind, FAKE_ARG_POINTER);
        continue;
      }
      // Floats and pointers as such; an integer the table types by its
      // meaning (an enum for a GLint parameter) as the prototype's integer.
      const auto integer = [](char kind) { return kind == FAKE_ARG_INT || kind == FAKE_ARG_UINT; };
      if (!integer(want.kind) || !integer(got.kind)) {
        ASSERT_EQ(got.kind, want.kind) << "the prototype's type";
      }
      switch (got.kind) {
        case FAKE_ARG_FLOAT: EXPECT_EQ(got.f, want.f); break;
        case FAKE_ARG_INT: EXPECT_EQ(got.i, want.i); break;
        default: EXPECT_EQ(got.u, want.u); break;
      }
    }
  }
}

// ---- Object names by kind ----------------------------------------------------
// For every kind, a name the family made live reaches the library as its
// live name, 0 as 0 where 0 is the default object, and a name the family
// never made follows its kind's rule.

constexpr u32 kKnown = 5, kNeverMade = 9;
constexpr u32 kFirstLive = FAKE_GL_NAME_BASE + 1, kSecondLive = FAKE_GL_NAME_BASE + 2;
constexpr u32 kUnknownName = 0xFFFFFFFFu;

// Plays Call, built from its values by its row, as the player does.
template <class Call, class... V>
u32 PlayBuilt(CPlayback& player, const SRecordHead& head, std::string* out, const V&... values) {
  std::unique_ptr<Call> call = BuildCallWith<Call>(head, values...);
  if (!call) return 0;
  SCallEntry entry{call.get()};
  if (out) testing::internal::CaptureStdout();
  const u32 result = PlayFamilyCall(*FamilyPlaying(call->GetId()), &player, &entry);
  if (out) *out = testing::internal::GetCapturedStdout();
  entry.ReleaseCallInfo();
  return result;
}

// What a name the family never made becomes.
enum class EUnknown {
  kMapsTo,    // the library gets `unknownLive`
  kMadeLive,  // a bind makes it a live object first: the library gets it
  kFails,     // reported, and the call is not made
};

struct SKindCase {
  const char* kind;
  u32 (*make)(CPlayback& player, u32 name);                    // makes a recorded name live
  u32 (*use)(CPlayback& player, u32 name, std::string* out);  // the row under test
  const char* function;                                        // the entry point it reaches
  u32 position;                                                // of the name among its arguments
  EUnknown unknown;
  u32 unknownLive = 0;
  bool zeroIsDefault = true;  // false: 0 is a name the family never made
  const char* unknownLine = nullptr;
};

const SRecordHead kGl{}, kOnEs1 = RecordedOn(CExtCall::kEs1Api), kOnEs2 = RecordedOn(CExtCall::kEs2Api);

// A gen call of one name (an extension call recorded on API Api).
template <class Gen, u32 Api = CExtCall::kEs2Api>
u32 GenOne(CPlayback& player, u32 name) {
  return PlayBuilt<Gen>(player, RecordedOn(Api), nullptr, 1, std::vector<u64>{name});
}

const SKindCase kKindCases[] = {
    {"buffer, ES 3.0 bind", &GenOne<CEs2_glGenBuffers_v1>,
     [](CPlayback& p, u32 n, std::string* out) {
       return PlayBuilt<CEs3_glBindBufferBase_v1>(p, kGl, out, GL_UNIFORM_BUFFER, 0, n);
     },
     "glBindBufferBase", 2, EUnknown::kMapsTo, kUnknownName},
    {"buffer, ES 2.0 bind", &GenOne<CEs2_glGenBuffers_v1>,
     [](CPlayback& p, u32 n, std::string* out) {
       return PlayBuilt<CEs2_glBindBuffer_v1>(p, kGl, out, GL_ARRAY_BUFFER, n);
     },
     "glBindBuffer", 1, EUnknown::kMadeLive},
    {"texture", &GenOne<CEs2_glGenTextures_v1>,
     [](CPlayback& p, u32 n, std::string* out) {
       return PlayBuilt<CEs2_glFramebufferTexture2D_v1>(p, kGl, out, GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                         GL_TEXTURE_2D, n, 0);
     },
     "glFramebufferTexture2D", 3, EUnknown::kMapsTo, 0},
    {"texture, ES 1.1 bind", &GenOne<CEs1_glGenTextures_v1>,
     [](CPlayback& p, u32 n, std::string* out) {
       return PlayBuilt<CEs1_glBindTexture_v1>(p, kGl, out, GL_TEXTURE_2D, n);
     },
     "glBindTexture", 1, EUnknown::kMadeLive},
    {"sampler", &GenOne<CEs3_glGenSamplers_v1>,
     [](CPlayback& p, u32 n, std::string* out) {
       return PlayBuilt<CEs3_glSamplerParameteri_v1>(p, kGl, out, n, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
     },
     "glSamplerParameteri", 0, EUnknown::kMapsTo, 0},
    {"renderbuffer", &GenOne<CEs2_glGenRenderbuffers_v1>,
     [](CPlayback& p, u32 n, std::string* out) {
       return PlayBuilt<CEs2_glFramebufferRenderbuffer_v1>(p, kGl, out, GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                            GL_RENDERBUFFER, n);
     },
     "glFramebufferRenderbuffer", 3, EUnknown::kMapsTo, kUnknownName},
    {"framebuffer, OES bind", &GenOne<CExt_glGenFramebuffersOES_v1, CExtCall::kEs1Api>,
     [](CPlayback& p, u32 n, std::string* out) {
       return PlayBuilt<CExt_glBindFramebufferOES_v1>(p, kOnEs1, out, GL_FRAMEBUFFER_OES, n);
     },
     "glBindFramebufferOES", 1, EUnknown::kMadeLive},
    {"vertex array", &GenOne<CEs3_glGenVertexArrays_v1>,
     [](CPlayback& p, u32 n, std::string* out) { return PlayBuilt<CEs3_glBindVertexArray_v1>(p, kGl, out, n); },
     "glBindVertexArray", 0, EUnknown::kMapsTo, kUnknownName},
    {"vertex array, OES bind", &GenOne<CExt_glGenVertexArraysOES_v1>,
     [](CPlayback& p, u32 n, std::string* out) {
       return PlayBuilt<CExt_glBindVertexArrayOES_v1>(p, kOnEs2, out, n);
     },
     "glBindVertexArrayOES", 0, EUnknown::kMapsTo, kUnknownName},
    {"program", [](CPlayback& p, u32 n) { return PlayBuilt<CEs2_glCreateProgram_v1>(p, kGl, nullptr, n); },
     [](CPlayback& p, u32 n, std::string* out) {
       return PlayBuilt<CEs3_glProgramParameteri_v1>(p, kGl, out, n, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, 1);
     },
     "glProgramParameteri", 0, EUnknown::kFails, 0, true, qv::es2_play_text::kUnknownProgram},
    {"shader",
     [](CPlayback& p, u32 n) { return PlayBuilt<CEs2_glCreateShader_v1>(p, kGl, nullptr, n, GL_VERTEX_SHADER); },
     [](CPlayback& p, u32 n, std::string* out) { return PlayBuilt<CEs2_glCompileShader_v1>(p, kGl, out, n); },
     "glCompileShader", 0, EUnknown::kFails, 0, false, qv::es2_play_text::kUnknownShader},
};

// The name the last call of `function` handed the library at `position`.
u32 Passed(const char* function, u32 position) {
  const FakeCall* call = fake::Last(function);
  EXPECT_NE(call, nullptr) << function;
  return call ? static_cast<u32>(call->args[position].u) : 0;
}

TEST_F(RecordedRowsOnFake, EachKindReachesTheLibraryAsItsLiveNameAndZeroAndUnknownNamesFollowTheirRules) {
  for (const SKindCase& c : kKindCases) {
    SCOPED_TRACE(c.kind);
    ResetPlayerProcessState();
    EglContextReady = 1;
    // The ES 1.1 framebuffer and renderbuffer tables outlive the clear.
    for (u32 name : {kKnown, kNeverMade}) {
      Es1ObjectNameMaps::Remove<EObjectKind::kFramebuffer>(name);
      Es1ObjectNameMaps::Remove<EObjectKind::kRenderbuffer>(name);
    }
    fake_reset();
    ASSERT_EQ(c.make(m_player, kKnown), 1u);
    ASSERT_EQ(c.use(m_player, kKnown, nullptr), 1u);
    EXPECT_EQ(Passed(c.function, c.position), kFirstLive);

    const size_t before = fake::Calls(c.function).size();
    std::string out;
    const u32 zero = c.use(m_player, 0, &out);
    if (c.zeroIsDefault) {
      EXPECT_EQ(zero, 1u);
      EXPECT_EQ(Passed(c.function, c.position), 0u);
    } else {
      EXPECT_EQ(zero, 0u);
      EXPECT_EQ(fake::Calls(c.function).size(), before) << "no call";
    }

    const size_t calls = fake::Calls(c.function).size();
    const u32 result = c.use(m_player, kNeverMade, &out);
    switch (c.unknown) {
      case EUnknown::kMapsTo:
        EXPECT_EQ(result, 1u);
        EXPECT_EQ(Passed(c.function, c.position), c.unknownLive);
        break;
      case EUnknown::kMadeLive:
        EXPECT_EQ(result, 1u);
        EXPECT_EQ(Passed(c.function, c.position), kSecondLive);
        // Made once: bound again, the name is the same object.
        ASSERT_EQ(c.use(m_player, kNeverMade, nullptr), 1u);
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

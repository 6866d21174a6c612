// Extension discovery and replay against the fake host libraries, whose
// GL_EXTENSIONS can be scripted and whose live names (1001, 1002, ...) are
// never the recorded ones.
#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "calls/call_info.h"
#include "egl/egl_host.h"
#include "es1/es1_host.h"
#include "es1/es1_object_name_maps.h"
#include "es2/es2_host.h"
#include "es2/object_name_maps.h"
#include "es3/es3_host.h"
#include "ext/ext_calls.h"
#include "ext/ext_dispatch.h"
#include "ext/ext_messages.h"
#include "ext/ext_slots.h"
#include "playback/playback.h"
#include "support/es1_fake_fixture.h"
#include "support/es2_records.h"
#include "tests/fakes/fake_host.h"
#include "trace/call_families.h"
#include "trace/trace_data.h"

namespace {

using namespace qv::test;
namespace text = qv::ext_play_text;

// The first name the fake hands out, 1001. Recorded names in these tests are small, so an argument
// of 1 or 4 at the library means that a recorded name got through untranslated.
constexpr u32 kLive1 = FAKE_GL_NAME_BASE + 1;
// Values of the API byte that leads an extension record. It decides which library, which slots and
// which name tables a replayed call uses.
constexpr u32 kEs1 = 1, kEs2 = 2;
constexpr u32 kNoSuchTarget = 0x1234;  // a target no library knows

// Common start of the records here: the recorded error, then the API byte. The call's own fields
// are appended by the caller.
RecordWriter Ext(u32 api, u32 error = 0) { return Es2Payload(error).Scalar(kEsGLubyte, api); }
// The claimed count n is passed apart from the names, so a record can claim more names than it
// holds.
RecordWriter Names(u32 api, i32 n, const std::vector<u64>& names) {
  // An empty list is written with a null address, as a recorded null pointer would be.
  return Ext(api).SignedScalar(kEsGLsizei, n).Array(names.empty() ? 0 : 0x5000, kEsGLuint,
                                                    static_cast<u32>(names.size()), names);
}
RecordWriter Bind(u32 api, u32 target, u32 name) { return Ext(api).Scalar(kEsGLenum, target).Scalar(kEsGLuint, name); }
RecordWriter Uint(u32 api, u32 v) { return Ext(api).Scalar(kEsGLuint, v); }

// The complete text, blank line included. Tests compare it for equality with what was printed, so
// a second message would fail them as well.
std::string NotAvailable(const char* name) {
  return std::string("QUORVANE(W) WARNING: The extension function '") + name + "' is not available on this platform\n\n";
}

// Names handed to the latest call of fn. The result is also empty when fn was not called at all,
// so a test that expects no names has to check the call separately.
std::vector<u32> NamesPassed(const char* fn) {
  const auto calls = fake::Calls(fn);
  return calls.empty() ? std::vector<u32>{} : fake::BlockValues<u32>(calls.back(), "names");
}

// Replays one extension call at a time on the fake. The slots and the name tables are static or
// belong to the shared hosts, so they outlive a test and have to be emptied around each one.
class ExtPlayOnFake : public OneCallOnFake<ExtId, CreateExtCall> {
 public:
  // The order matters: the fake is reset before the host getters run, so they do not see a script
  // left by an earlier test, and the slots are emptied once the hosts exist.
  void SetUp() override {
    fake_reset();
    ClearEs1ObjectNameMaps();
    ClearObjectNameMaps();
    Es1ObjectNameMaps es1Names;  // maps 0 to 0
    GetEglHost();
    GetEs1Host();
    GetEs2Host();
    ForgetSlots();
    // Resets again so that calls made while the hosts were being fetched do not show up in a
    // test's counts.
    fake_reset();
  }
  // A load keeps the slots of extensions it does not find: start empty.
  static void ForgetSlots() {
    // The loop variable is a reference to the pointer, so this writes the host's own array.
    for (void*& slot : GetEs1Host()->ext) slot = nullptr;
    for (void*& slot : GetEs2Host()->ext) slot = nullptr;
  }
  // Leaves no recorded-to-live pairs for the next test, whose fake would hand out the same live
  // numbers again.
  void TearDown() override {
    ClearEs1ObjectNameMaps();
    ClearObjectNameMaps();
  }
};

// Checks the loader by the entry points it asks for. The string names its extensions in another
// order than they are fetched, which shows that the table sets the order and the string merely
// selects.
TEST_F(ExtPlayOnFake, DiscoveryFillsTheSlotsOfTheExtensionsTheStringNamesInTableOrder) {
  // GL_OES_mapbuffer_x begins with the name of a known extension. A plain substring search would
  // accept it and fetch glMapBufferOES, which the expected list does not have.
  fake_set_gl_string(GL_EXTENSIONS,
                     "GL_OES_vertex_array_object GL_IMG_multisampled_render_to_texture GL_OES_mapbuffer_x "
                     "GL_EXT_discard_framebuffer");
  u8 api = 2;
  ASSERT_TRUE(LoadExtensionEntryPoints(&api));
  std::vector<std::string> fetched;
  for (const FakeCall* call : fake::Calls("eglGetProcAddress")) fetched.push_back(fake::BlockBytes(call, "name"));
  EXPECT_EQ(fetched, (std::vector<std::string>{"glDiscardFramebufferEXT", "glBindVertexArrayOES",
                                                "glDeleteVertexArraysOES", "glGenVertexArraysOES",
                                                "glIsVertexArrayOES", "glRenderbufferStorageMultisampleIMG",
                                                "glFramebufferTexture2DMultisampleIMG"}));
  void* const* ext = GetEs2Host()->ext;
  // Checks both directions: a fetched name has its slot filled, and a name that was not fetched
  // leaves its slot null.
  for (u32 slot = 0; slot < kEs2ExtensionsKnown; ++slot) {
    const bool named = std::count(fetched.begin(), fetched.end(), kEs2ExtensionNames[slot]) == 1;
    EXPECT_EQ(ext[slot] != nullptr, named) << kEs2ExtensionNames[slot];
  }
  EXPECT_TRUE(GetEs1Host()->ext[kEs1Ext_glBindVertexArrayOES] == nullptr) << "api 2 leaves the ES 1.1 slots";

  // API 1 fills both holders; another api reads nothing.
  fake_clear_log();
  // The slots were emptied in SetUp and the ES 1.1 ones are still null after the load for API 2,
  // so what is found in them now comes from this load.
  api = 1;
  ASSERT_TRUE(LoadExtensionEntryPoints(&api));
  EXPECT_NE(GetEs1Host()->ext[kEs1Ext_glBindVertexArrayOES], nullptr);
  // The scripted string has no framebuffer extension, so this slot stays null although the load as
  // a whole succeeded.
  EXPECT_EQ(GetEs1Host()->ext[kEs1Ext_glBindFramebufferOES], nullptr);
  // One glGetString for each of the two holders.
  EXPECT_EQ(fake::Calls("glGetString").size(), 2u);
  fake_clear_log();
  api = 3;
  EXPECT_FALSE(LoadExtensionEntryPoints(&api));
  EXPECT_EQ(fake_call_count(), 0u);
}

// As Mesa's ES 1.1 does (GL_INVALID_OPERATION even for binding 0): the
// extension counts as absent, its calls warn, the other groups stay.
TEST_F(ExtPlayOnFake, AnEs1LibraryThatRefusesBindingVertexArrayZeroHasNoVertexArrays) {
  // Pushed errors are handed out in order. The first answers the question asked before the probe,
  // the second the one asked after it. With the first push missing, the error would be taken for
  // an old one and not for the probe's.
  fake_push_gl_error(GL_NO_ERROR);           // nothing pending before the probe
  fake_push_gl_error(GL_INVALID_OPERATION);  // its glBindVertexArrayOES(0)
  u32 result = 0;
  // This first call triggers the load, and with it the probe, before it is played itself. A call
  // without an entry point prints its warning and still answers 1, so playback goes on.
  EXPECT_EQ(PlayPrinting(ExtId::glBindVertexArrayOES, Uint(kEs1, 4), &result), NotAvailable("glBindVertexArrayOES"));
  EXPECT_EQ(result, 1u);
  const auto probes = fake::Calls("glBindVertexArrayOES");
  // The single logged call is the probe with 0. The recorded name 4 never got as far as the
  // library.
  ASSERT_EQ(probes.size(), 1u);
  EXPECT_EQ(probes[0]->args[0].u, 0u);
  EXPECT_EQ(PlayPrinting(ExtId::glGenVertexArraysOES, Names(kEs1, 1, {4}), &result),
            NotAvailable("glGenVertexArraysOES"));
  // The refusal empties the whole vertex-array group, not just the bind that was tried.
  EXPECT_EQ(GetEs1Host()->ext[kEs1Ext_glIsVertexArrayOES], nullptr);
  EXPECT_NE(GetEs1Host()->ext[kEs1Ext_glBindFramebufferOES], nullptr);
  EXPECT_NE(GetEs2Host()->ext[kEs2Ext_glBindVertexArrayOES], nullptr) << "the ES 2.0 library keeps its own";

  // One that binds 0 keeps them.
  ClearEs1ObjectNameMaps();
  // Clearing the tables makes the next call load again, and emptying the slots makes sure that
  // what it finds is new. No error is pushed this time, so the probe succeeds.
  ForgetSlots();
  fake_clear_log();
  EXPECT_EQ(Play(ExtId::glBindVertexArrayOES, Uint(kEs1, 0)), 1u);
  EXPECT_EQ(fake::Calls("glBindVertexArrayOES").size(), 2u) << "the probe, then the call";
}

// A failed load must not be remembered as done. The flag stays false when there is no string, so a
// later call, made when the library can answer, loads after all.
TEST_F(ExtPlayOnFake, WithoutAStringNothingLoadsAndTheProbeTriesAgain) {
  fake_set_gl_string(GL_EXTENSIONS, nullptr);
  u32 result = 0;
  const std::string out = PlayPrinting(ExtId::glBindVertexArrayOES, Uint(kEs2, 0), &result);
  EXPECT_EQ(result, 1u);
  EXPECT_EQ(out, NotAvailable("glBindVertexArrayOES"));
  EXPECT_FALSE(ObjectNameMaps::ExtensionEntryPointsLoaded());

  fake_set_gl_string(GL_EXTENSIONS, "GL_OES_vertex_array_object");
  // The extension is named but one of its functions cannot be found. The load still counts as
  // done, and the missing function is noticed when it is called.
  fake_hide_proc("glGenVertexArraysOES");
  EXPECT_EQ(Play(ExtId::glBindVertexArrayOES, Uint(kEs2, 0)), 1u);
  EXPECT_TRUE(ObjectNameMaps::ExtensionEntryPointsLoaded());
  ASSERT_EQ(fake::Calls("glBindVertexArrayOES").size(), 1u);
  EXPECT_EQ(fake::Calls("glBindVertexArrayOES")[0]->args[0].u, 0u) << "recorded 0 binds the default";
  EXPECT_EQ(PlayPrinting(ExtId::glGenVertexArraysOES, Names(kEs2, 1, {3}), &result),
            NotAvailable("glGenVertexArraysOES"))
      << "a hidden entry point leaves its slot null";
}

// Covers the ways a call can lack an entry point: recorded for an API that does not have it, or on
// the right API with a string that does not name the extension. In both the call warns, answers 1
// and skips the error check.
TEST_F(ExtPlayOnFake, EachCallEndsNotAvailableOffItsApiOrWithoutItsExtension) {
  struct Case {
    ExtId id;
    u32 api;
    const char* extensions;
    RecordWriter record;
    const char* name;
  };
  // No case is recorded on ES 1.1, whose load asks for errors itself and would upset the count of
  // glGetError calls below. A null string keeps the fake's default extensions.
  const Case cases[] = {
      {ExtId::glBindFramebufferOES, kEs2, nullptr, Bind(kEs2, GL_FRAMEBUFFER_OES, 3), "glBindFramebufferOES"},
      {ExtId::glDiscardFramebufferEXT, kEs2, "GL_OES_mapbuffer",
       Ext(kEs2).Scalar(kEsGLenum, GL_FRAMEBUFFER).SignedScalar(kEsGLsizei, 1).Array(0x5000, kEsGLenum, 1,
                                                                                    {GL_COLOR_EXT}),
       "glDiscardFramebufferEXT"},
      {ExtId::glCurrentPaletteMatrixOES, 3, nullptr, Uint(3, 1), "glCurrentPaletteMatrixOES"},
      {ExtId::glMultiDrawElementsEXT, kEs2, "GL_OES_mapbuffer", Ext(kEs2), "glMultiDrawElementsEXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a load of its own, because the extension string may differ. Without emptied
    // slots, an entry point found for an earlier case would stay and the call would go through.
    ClearObjectNameMaps();
    ClearEs1ObjectNameMaps();
    ForgetSlots();
    if (c.extensions) fake_set_gl_string(GL_EXTENSIONS, c.extensions);
    // Clears the log alone. A full reset here would also undo the string scripted just above.
    fake_clear_log();
    u32 result = 0;
    EXPECT_EQ(PlayPrinting(c.id, c.record, &result), NotAvailable(c.name));
    EXPECT_EQ(result, 1u);
    EXPECT_TRUE(fake::Calls(c.name).empty());
    EXPECT_TRUE(fake::Calls("glGetError").empty() && fake::Calls("eglGetError").empty()) << "no check";
    // Takes back the scripted string so that the next case starts from the default again.
    fake_reset();
  }
}

// One record per call, with the arguments the library has to receive. Counts are cut to what the
// record holds, and recorded names are translated.
TEST_F(ExtPlayOnFake, ReplayedCallsReachTheLibraryAsRecordedOrBounded) {
  struct Case {
    ExtId id;
    RecordWriter record;
    const char* live;
    std::vector<u64> args;
  };
  // Arguments are compared as unsigned 64-bit values by position, so a recorded address such as
  // 0x7000 can stand in the same list as enums and sizes.
  const Case cases[] = {
      // Five attachments claimed, two recorded: two passed.
      {ExtId::glDiscardFramebufferEXT,
       Ext(kEs2).Scalar(kEsGLenum, GL_FRAMEBUFFER).SignedScalar(kEsGLsizei, 5).Array(0x5000, kEsGLenum, 2,
                                                                                    {GL_COLOR_EXT, GL_DEPTH_EXT}),
       "glDiscardFramebufferEXT", {GL_FRAMEBUFFER, 2}},
      {ExtId::glMapBufferOES,
       Ext(kEs2).Pointer(0x1234).Scalar(kEsGLenum, GL_ARRAY_BUFFER).Scalar(kEsGLenum, GL_WRITE_ONLY_OES),
       "glMapBufferOES", {GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES}},
      {ExtId::glCurrentPaletteMatrixOES, Uint(kEs1, 3), "glCurrentPaletteMatrixOES", {3}},
      {ExtId::glLoadPaletteFromModelViewMatrixOES, Ext(kEs1), "glLoadPaletteFromModelViewMatrixOES", {}},
      // The recorded address is passed as it is; nothing reads through it.
      {ExtId::glMatrixIndexPointerOES,
       Ext(kEs1).SignedScalar(kEsGLint, 2).Scalar(kEsGLenum, GL_UNSIGNED_BYTE).SignedScalar(kEsGLsizei, 0)
           .Pointer(0x7000),
       "glMatrixIndexPointerOES", {2, GL_UNSIGNED_BYTE, 0, 0x7000}},
      {ExtId::glWeightPointerOES,
       Ext(kEs1).SignedScalar(kEsGLint, 3).Scalar(kEsGLenum, GL_FLOAT).SignedScalar(kEsGLsizei, 12).Pointer(0x40),
       "glWeightPointerOES", {3, GL_FLOAT, 12, 0x40}},
      {ExtId::glRenderbufferStorageOES,
       Ext(kEs1).Scalar(kEsGLenum, GL_RENDERBUFFER_OES).Scalar(kEsGLenum, GL_RGBA4_OES).SignedScalar(kEsGLsizei, 8)
           .SignedScalar(kEsGLsizei, 6),
       "glRenderbufferStorageOES", {GL_RENDERBUFFER_OES, GL_RGBA4_OES, 8, 6}},
      // A texture the table does not know attaches none.
      {ExtId::glFramebufferTexture2DOES,
       Ext(kEs1).Scalar(kEsGLenum, GL_FRAMEBUFFER_OES).Scalar(kEsGLenum, GL_COLOR_ATTACHMENT0_OES)
           .Scalar(kEsGLenum, GL_TEXTURE_2D).Scalar(kEsGLuint, 9).SignedScalar(kEsGLint, 0),
       "glFramebufferTexture2DOES", {GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, 0, 0}},
      {ExtId::glGenerateMipmapOES, Ext(kEs1).Scalar(kEsGLenum, GL_TEXTURE_2D), "glGenerateMipmapOES", {GL_TEXTURE_2D}},
  };
  // Loaded first: the loader's own calls are not the cases'.
  Es1ObjectNameMaps::EnsureExtensionEntryPoints();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.live);
    fake_clear_log();
    EXPECT_EQ(Play(c.id, c.record), 1u);
    const auto calls = fake::Calls(c.live);
    ASSERT_EQ(calls.size(), 1u);
    // glDiscardFramebufferEXT has a third argument, the address of the attachments. It is counted
    // here but left out of the comparison, because its value differs from run to run.
    ASSERT_EQ(calls[0]->arg_count, static_cast<int>(c.args.size() + (c.id == ExtId::glDiscardFramebufferEXT ? 1 : 0)));
    for (size_t i = 0; i < c.args.size(); ++i) EXPECT_EQ(calls[0]->args[i].u, c.args[i]) << "argument " << i;
    EXPECT_EQ(fake::Calls("glGetError").size(), 1u) << "the after-call check runs, flag or not";
  }
  // Error checking was switched off during these calls, which shows that the glGetError counted
  // for each of them does not depend on the flag.
  EXPECT_EQ(m_player.m_checkErrors, 0);
}

// Goes through the kinds of answer in turn: calls that only check, replayed calls, ids that fail
// outright and calls recorded with an error. Each pushed error is used up by the call right after
// it.
TEST_F(ExtPlayOnFake, ChecksDecideCheckOnlyAndReplayedCallsAndFailedIdsAnswerZero) {
  // Check-only: nothing replayed, the live error of the recorded API decides
  // (the loader, which asks for errors itself, has run).
  Es1ObjectNameMaps::EnsureExtensionEntryPoints();
  fake_push_gl_error(GL_INVALID_OPERATION);
  EXPECT_EQ(Play(ExtId::glIsFramebufferOES, Uint(kEs1, 3)), 0u);
  // The error found is kept in the player, not just turned into a 0.
  EXPECT_EQ(m_player.m_lastGlError, u32{GL_INVALID_OPERATION});
  EXPECT_TRUE(fake::Calls("glIsFramebufferOES").empty());
  // The same record again, now with no error waiting, answers 1: the 0 above came from the live
  // error and not from the call.
  EXPECT_EQ(Play(ExtId::glIsFramebufferOES, Uint(kEs1, 3)), 1u);
  EXPECT_EQ(Play(ExtId::glMultiDrawArraysEXT, Ext(kEs2)), 1u);
  EXPECT_TRUE(fake::Calls("glMultiDrawArraysEXT").empty()) << "the record carries nothing to draw";
  // The record below has API 3, for which the check asks EGL and not GL. The pushed EGL error
  // fails the first try and is gone by the second.
  fake_push_egl_error(EGL_BAD_CONTEXT);
  const RecordWriter status = Ext(3).Scalar(kEsGLenum, 0).Scalar(kEsGLenum, GL_FRAMEBUFFER_OES);
  EXPECT_EQ(Play(ExtId::glCheckFramebufferStatusOES, status), 0u);
  EXPECT_EQ(Play(ExtId::glCheckFramebufferStatusOES, status), 1u);
  // A replayed call with an error left behind fails.
  fake_push_gl_error(GL_INVALID_ENUM);
  EXPECT_EQ(Play(ExtId::glGenerateMipmapOES, Ext(kEs1).Scalar(kEsGLenum, kNoSuchTarget)), 0u);

  // Failed ids and recorded errors touch nothing live.
  fake_clear_log();
  // An id of this kind answers 0 without looking at the library, so no error needs to be pushed
  // for it.
  EXPECT_EQ(Play(ExtId::glTexBindStreamIMG, Ext(kEs1).SignedScalar(kEsGLint, 1).SignedScalar(kEsGLint, 2)), 0u);
  EXPECT_EQ(Play(ExtId::glAlphaFuncxOES, Ext(kEs1).Scalar(kEsGLenum, GL_ALWAYS).Scalar(kEsGLclampx, 0)), 0u);
  // A call that failed when it was recorded is not repeated. It answers 1, since skipping it is
  // the right replay.
  EXPECT_EQ(Play(ExtId::glBindFramebufferOES,
                 Ext(kEs1, GL_INVALID_OPERATION).Scalar(kEsGLenum, GL_FRAMEBUFFER_OES).Scalar(kEsGLuint, 3)),
            1u);
  // The log was cleared before these three calls, so a single total covers them: no entry point,
  // no error query and no load.
  EXPECT_EQ(fake_call_count(), 0u);
}

// The OES framebuffer and renderbuffer names (ES 1.1) share one path.
struct SNameKind {
  // One row holds what differs between the two kinds of object, so that the test body is written
  // once. The last member looks up the live name for a recorded one.
  ExtId gen, bind, del;
  GLenum target;
  const char *genName, *bindName, *delName;
  u32 (*live)(u32);
};
// Live is a static member template, so the address of each instance fits the plain function
// pointer.
const SNameKind kNameKinds[] = {
    {ExtId::glGenFramebuffersOES, ExtId::glBindFramebufferOES, ExtId::glDeleteFramebuffersOES, GL_FRAMEBUFFER_OES,
     "glGenFramebuffersOES", "glBindFramebufferOES", "glDeleteFramebuffersOES",
     &Es1ObjectNameMaps::Live<EObjectKind::kFramebuffer>},
    {ExtId::glGenRenderbuffersOES, ExtId::glBindRenderbufferOES, ExtId::glDeleteRenderbuffersOES, GL_RENDERBUFFER_OES,
     "glGenRenderbuffersOES", "glBindRenderbufferOES", "glDeleteRenderbuffersOES",
     &Es1ObjectNameMaps::Live<EObjectKind::kRenderbuffer>},
};

// Follows names through generate, delete and bind. The delete is the delicate step: its list mixes
// a known name, an unknown one and 0, and each is treated differently.
TEST_F(ExtPlayOnFake, OesFramebufferNamesMapDeleteAndForgetTheirLiveObjects) {
  for (const SNameKind& k : kNameKinds) {
    SCOPED_TRACE(k.genName);
    // Starts the fake's names at 1001 again, so both kinds can expect the same numbers.
    fake_reset();
    // Recorded 1, 2 and 3 become live 1001, 1002 and 1003.
    ASSERT_EQ(Play(k.gen, Names(kEs1, 3, {1, 2, 3})), 1u);
    EXPECT_EQ(k.live(2), kLive1 + 1);

    // Five claimed, three recorded: 2 (live 1002), 7 (never made: left
    // out, its number may be another object's) and 0.
    ASSERT_EQ(Play(k.del, Names(kEs1, 5, {2, 7, 0})), 1u);
    // 2 goes out as 1002 and 0 stays 0, while 7 is dropped. The count passed along has to shrink
    // with the list, from the claimed 5 to 2.
    EXPECT_EQ(NamesPassed(k.delName), (std::vector<u32>{kLive1 + 1, 0}));
    const FakeCall* deleted = fake::Last(k.delName);
    ASSERT_NE(deleted, nullptr);
    EXPECT_EQ(deleted->args[0].i, 2);
    EXPECT_EQ(k.live(2), Es1ObjectNameMaps::kUnknownName) << "a deleted name is forgotten";
    EXPECT_EQ(k.live(0), 0u);
    EXPECT_EQ(k.live(1), kLive1) << "the others stay";

    // A bind of a forgotten name makes a new object; 0 binds the default.
    ASSERT_EQ(Play(k.bind, Bind(kEs1, k.target, 2)), 1u);
    ASSERT_EQ(Play(k.bind, Bind(kEs1, k.target, 0)), 1u);
    const auto binds = fake::Calls(k.bindName);
    ASSERT_EQ(binds.size(), 2u);
    // 1001 to 1003 are taken, so the object made for the forgotten 2 is 1004. The deleted 1002 is
    // not handed out again.
    EXPECT_EQ(binds[0]->args[1].u, kLive1 + 3);
    EXPECT_EQ(binds[1]->args[1].u, 0u);
    // One generate came from the record and one from the bind of 2. The bind of 0 made no object.
    EXPECT_EQ(fake::Calls(k.genName).size(), 2u);
    // The second kind starts with empty tables, which fits the fake's names starting over.
    ClearEs1ObjectNameMaps();
  }
}

// A delete removes the pairs of the names it lists, and 0 may be among them. Losing the pair 0 to
// 0 would turn a later bind of the default vertex array into a bind of an unknown name.
TEST_F(ExtPlayOnFake, VertexArrayDeletesNeverForgetNameZero) {
  // The two APIs keep separate name tables, so the same steps run once on each.
  for (u32 api : {kEs1, kEs2}) {
    SCOPED_TRACE(api);
    fake_reset();
    // Three claimed, one recorded.
    ASSERT_EQ(Play(ExtId::glGenVertexArraysOES, Ext(api).SignedScalar(kEsGLsizei, 3).Array(0x5000, kEsGLenum, 1, {4})),
              1u);
    const FakeCall* gen = fake::Last("glGenVertexArraysOES");
    ASSERT_NE(gen, nullptr);
    // The record claims 3 names but has room for one, so one is generated: asking for more would
    // leave live objects that no recorded name leads to.
    EXPECT_EQ(gen->args[0].i, 1);
    // Puts 0 first in the list, next to the name that really goes away. Both are passed on, as 0
    // and 1001.
    ASSERT_EQ(Play(ExtId::glDeleteVertexArraysOES, Names(api, 2, {0, 4})), 1u);
    EXPECT_EQ(NamesPassed("glDeleteVertexArraysOES"), (std::vector<u32>{0, kLive1}));
    ASSERT_EQ(Play(ExtId::glBindVertexArrayOES, Uint(api, 0)), 1u);
    const FakeCall* bindZero = fake::Last("glBindVertexArrayOES");
    ASSERT_NE(bindZero, nullptr);
    EXPECT_EQ(bindZero->args[0].u, 0u);
    const u32 zero = api == kEs1 ? Es1ObjectNameMaps::Live<EObjectKind::kVertexArray>(0)
                                 : ObjectNameMaps::Live<EObjectKind::kVertexArray>(0);
    EXPECT_EQ(zero, 0u) << "0 still maps to 0";
    // An unknown name reaches the library as one it ignores.
    ASSERT_EQ(Play(ExtId::glBindVertexArrayOES, Uint(api, 4)), 1u);
    const FakeCall* bindUnknown = fake::Last("glBindVertexArrayOES");
    ASSERT_NE(bindUnknown, nullptr);
    EXPECT_EQ(bindUnknown->args[0].u, ObjectNameMaps::kUnknownName);
  }
}

// A trace may ask for more samples than this library offers. The count is cut to the library's
// maximum with a message, but the maximum is asked for only when the extension is there.
TEST_F(ExtPlayOnFake, SampleCountsAreClampedOnlyWhereTheLibraryNamesTheExtension) {
  const i32 four = 4;
  // Both builders leave the sample count open, because it is the one value that the cases vary.
  auto storage = [](u32 api, i32 samples) {
    return Ext(api).Scalar(kEsGLenum, GL_RENDERBUFFER).SignedScalar(kEsGLsizei, samples).Scalar(kEsGLenum, GL_RGBA4)
        .SignedScalar(kEsGLsizei, 16).SignedScalar(kEsGLsizei, 16);
  };
  auto texture = [](u32 api, i32 samples) {
    return Ext(api).Scalar(kEsGLenum, GL_FRAMEBUFFER).Scalar(kEsGLenum, GL_COLOR_ATTACHMENT0)
        .Scalar(kEsGLenum, GL_TEXTURE_2D).Scalar(kEsGLuint, 5).SignedScalar(kEsGLint, 0)
        .SignedScalar(kEsGLsizei, samples);
  };
  struct Case {
    ExtId id;
    RecordWriter record;
    const char* live;
    // The position of the sample count among the live arguments: 1 for the storage call, 5 for the
    // texture call.
    int samplesArg;
    i64 samples;
    std::string printed;
  };
  // With a maximum of 4, a request for 8 or 6 becomes 4 and prints a message, while 2 passes
  // unchanged and silently. The two messages are not built alike: one has the ID_EXT_ prefix and
  // the other has not.
  const Case cases[] = {
      {ExtId::glRenderbufferStorageMultisampleIMG, storage(kEs2, 8), "glRenderbufferStorageMultisampleIMG", 1, 4,
       "QUORVANE(M) ID_EXT_glRenderbufferStorageMultisampleIMG:  Requested samples is not supported (8), set to 4\n\n"},
      {ExtId::glRenderbufferStorageMultisampleIMG, storage(kEs2, 2), "glRenderbufferStorageMultisampleIMG", 1, 2, ""},
      {ExtId::glFramebufferTexture2DMultisampleIMG, texture(kEs2, 6), "glFramebufferTexture2DMultisampleIMG", 5, 4,
       "QUORVANE(M) glFramebufferTexture2DMultisampleIMG:  Requested samples is not supported (6), set to 4\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printed);
    fake_reset();
    // Set after the reset, which would otherwise wipe the scripted maximum.
    fake_set_integers(GL_MAX_SAMPLES_IMG, &four, 1);
    ClearObjectNameMaps();
    u32 result = 0;
    EXPECT_EQ(PlayPrinting(c.id, c.record, &result), c.printed);
    EXPECT_EQ(result, 1u);
    const auto calls = fake::Calls(c.live);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]->args[c.samplesArg].i, c.samples);
  }

  // Recorded on ES 1.1: clamped, then not available there.
  u32 result = 0;
  // The maximum of 4 from the loop is still scripted. Both messages are expected in this order, so
  // the clamp has to come before the look at the slot.
  EXPECT_EQ(PlayPrinting(ExtId::glRenderbufferStorageMultisampleIMG, storage(kEs1, 8), &result),
            "QUORVANE(M) ID_EXT_glRenderbufferStorageMultisampleIMG:  Requested samples is not supported (8), set to "
            "4\n\n" +
                NotAvailable("glRenderbufferStorageMultisampleIMG"));

  // A library without the extension is never asked for its maximum, so no
  // GL_INVALID_ENUM waits for the next checked call.
  fake_reset();
  ClearObjectNameMaps();
  // A load does not empty the slots of extensions it fails to find. Without this, the entry point
  // from the cases above would still be there and the call would go through.
  ForgetSlots();
  fake_set_gl_string(GL_EXTENSIONS, "GL_OES_mapbuffer");
  EXPECT_EQ(PlayPrinting(ExtId::glRenderbufferStorageMultisampleIMG, storage(kEs2, 8), &result),
            NotAvailable("glRenderbufferStorageMultisampleIMG"));
  // Other limits may be queried, so the test looks at the name asked for and not at the number of
  // calls.
  for (const FakeCall* call : fake::Calls("glGetIntegerv")) EXPECT_NE(call->args[0].u, u64{GL_MAX_SAMPLES_IMG});
}

// The record holds a null address and no values, yet the library writes its answer through the
// pointer it is given. The fourth argument must therefore point to storage of the player's own.
TEST_F(ExtPlayOnFake, AttachmentQueryWritesALocalEvenWithNoRecordedValues) {
  const RecordWriter query = Ext(kEs1).Scalar(kEsGLenum, GL_FRAMEBUFFER_OES).Scalar(kEsGLenum, GL_COLOR_ATTACHMENT0_OES)
                                 .Scalar(kEsGLenum, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_OES).Array(0, kEsGLint, 0, {});
  EXPECT_EQ(Play(ExtId::glGetFramebufferAttachmentParameterivOES, query), 1u);
  const auto calls = fake::Calls("glGetFramebufferAttachmentParameterivOES");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0]->args[3].u, 0u);
}

// An unmap record carries the bytes written while the buffer was mapped. They are copied into the
// live mapping before the real unmap, and the copy is bounded by the live buffer: here 12 bytes
// are recorded and 4 fit.
TEST_F(ExtPlayOnFake, UnmapCopiesNoMoreThanTheLiveBufferHoldsAndNothingWhenNotMapped) {
  SEs2Host* host = GetEs2Host();
  // Buffer 5 is made directly on the library, around the player's name tables, so its size of 4 is
  // known to the library alone.
  host->core.glBindBuffer(GL_ARRAY_BUFFER, 5);
  host->core.glBufferData(GL_ARRAY_BUFFER, 4, nullptr, GL_STATIC_DRAW);
  const RecordWriter unmap = Ext(kEs2).Scalar(kEsGLboolean, 1).Scalar(kEsGLenum, GL_ARRAY_BUFFER)
                                 .DataBlock(0x9000, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});

  fake_clear_log();
  ASSERT_EQ(Play(ExtId::glUnmapBufferOES, unmap), 1u);
  EXPECT_TRUE(fake::Calls("glGetBufferPointervOES").empty()) << "not mapped: no copy";
  // Nothing is copied, but the unmap itself still reaches the library.
  EXPECT_EQ(fake::Calls("glUnmapBufferOES").size(), 1u);

  // The recorded address 0x1234 belongs to the traced process. The live address is a different one
  // and has to be asked for.
  ASSERT_EQ(Play(ExtId::glMapBufferOES,
                 Ext(kEs2).Pointer(0x1234).Scalar(kEsGLenum, GL_ARRAY_BUFFER).Scalar(kEsGLenum, GL_WRITE_ONLY_OES)),
            1u);
  void* mapped = nullptr;
  // Slots are plain void pointers, so the entry point has to be cast to its real type before it is
  // called.
  reinterpret_cast<PFNGLGETBUFFERPOINTERVOESPROC>(host->ext[kEs2Ext_glGetBufferPointervOES])(
      GL_ARRAY_BUFFER, GL_BUFFER_MAP_POINTER_OES, &mapped);
  ASSERT_NE(mapped, nullptr);
  // The fake keeps its storage when the unmap is scripted.
  fake_push_result("glUnmapBufferOES", 1);
  ASSERT_EQ(Play(ExtId::glUnmapBufferOES, unmap), 1u);
  const u8* bytes = static_cast<const u8*>(mapped);
  EXPECT_EQ(std::vector<u8>(bytes, bytes + 5), (std::vector<u8>{1, 2, 3, 4, 0})) << "four copied, the rest untouched";
}

}  // namespace

namespace {

// A buffer an ES 3.0 range mapped: the unmap writes only that range, from its
// start, whatever the recorded block holds.
TEST_F(ExtPlayOnFake, UnmapWritesNoMoreThanTheMappedRange) {
  // Ranges belong to ES 3.0, so the fake has to report a version that has them before the entry
  // points are loaded.
  fake_set_gl_string(GL_VERSION, "OpenGL ES 3.2 fake");
  fake_set_gl_string(GL_EXTENSIONS, "GL_OES_mapbuffer");
  u8 api = kEs2;
  ASSERT_TRUE(LoadExtensionEntryPoints(&api));
  constexpr GLuint kLive = 5;
  SEs2Host* host = GetEs2Host();
  host->core.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, kLive);
  host->core.glBufferData(GL_ELEMENT_ARRAY_BUFFER, 64, nullptr, GL_STATIC_DRAW);
  // The buffer was filled by calling the library directly, which leaves the player's copy unset.
  // It is given the same 64 bytes by hand, so that the unmap has something to patch.
  ObjectNameMaps::SetElementBytes(kLive, std::vector<u8>(64, 0).data(), 64);
  // Offset 16 and length 4, so bytes 16 to 19 are mapped.
  ASSERT_NE(GetEs3Host()->core.glMapBufferRange(GL_ELEMENT_ARRAY_BUFFER, 16, 4, GL_MAP_WRITE_BIT), nullptr);
  // The record brings 64 bytes of 0x11 where 4 may be written. The rest must be ignored, not
  // written past the range.
  ASSERT_EQ(Play(ExtId::glUnmapBufferOES, Ext(kEs2).Scalar(kEsGLboolean, 1).Scalar(kEsGLenum, GL_ELEMENT_ARRAY_BUFFER)
                                              .DataBlock(0x9000, std::vector<u8>(64, 0x11))),
            1u);
  // The expected copy has 0x11 at 16 to 19 and zeros elsewhere. Writing from the buffer's start
  // would put the four bytes at 0 to 3 instead.
  std::vector<u8> want(64, 0);
  std::fill(want.begin() + 16, want.begin() + 20, 0x11);
  const qv::CZeroedBytes* copy = ObjectNameMaps::GetElementBytes(kLive);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::vector<u8>(copy->data(), copy->data() + copy->size()), want);
}

// Draws from an element buffer take their largest index from the player's
// copy of its bytes: what an unmap writes must reach that copy too, once the
// library took it. An unmap that reports the contents lost, or leaves an
// error, leaves them unknown: the copy is forgotten.
TEST_F(ExtPlayOnFake, UnmapPatchesThePlayersCopyOfTheBufferOnlyWhenTheLibraryTookIt) {
  // Read as 16-bit little-endian indices these are 0, 1, 9 and 0, 1, 2. With a stale copy a draw
  // would work with a largest index of 9 where the buffer now holds 2.
  const std::vector<u8> before = {0, 0, 1, 0, 9, 0}, written = {0, 0, 1, 0, 2, 0};
  constexpr GLuint kLive = 5;
  // script prepares the fake for the unmap alone. It is a plain function pointer, so the lambdas
  // below must not capture anything.
  struct SCase {
    const char* what;
    void (*script)();
    u32 result;
    bool copyKept;
    bool writes = true;  // the unmap's record holds the bytes written while mapped
  };
  // An unmap that returns GL_FALSE is no GL error, so the call still answers 1 although the copy
  // is dropped. That holds without recorded bytes too, since the old contents are lost either way.
  // An error answers 0.
  const SCase cases[] = {
      {"an unmap the library took", [] {}, 1, true},
      {"an unmap that reports the contents lost", [] { fake_push_result("glUnmapBufferOES", GL_FALSE); }, 1, false},
      {"an unmap without bytes that reports the contents lost",
       [] { fake_push_result("glUnmapBufferOES", GL_FALSE); }, 1, false, false},
      {"an unmap that leaves an error", [] { fake_push_gl_error(GL_INVALID_OPERATION); }, 0, false},
  };
  for (const auto api : {kEs1, kEs2}) {
    for (const SCase& c : cases) {
      SCOPED_TRACE(testing::Message() << (api == kEs1 ? "ES 1.1: " : "ES 2.0: ") << c.what);
      // The entry points come from the library of the current context.
      SEglHost* egl = GetEglHost();
      const EGLDisplay display = egl->core.eglGetDisplay(EGL_DEFAULT_DISPLAY);
      // Client version 1 or 2 makes the fake's current library the one that the loop's API needs.
      const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, api == kEs1 ? 1 : 2, EGL_NONE};
      const EGLContext context = egl->core.eglCreateContext(display, nullptr, EGL_NO_CONTEXT, version);
      egl->core.eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
      fake_set_gl_string(GL_EXTENSIONS, "GL_OES_mapbuffer");
      ForgetSlots();
      u8 loaded = static_cast<u8>(api);
      ASSERT_TRUE(LoadExtensionEntryPoints(&loaded));
      // Fills the library's buffer and the player's copy with the same bytes, since a direct call
      // to the host does not touch the copy. Each API keeps its copies in its own table.
      if (api == kEs1) {
        GetEs1Host()->core.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, kLive);
        GetEs1Host()->core.glBufferData(GL_ELEMENT_ARRAY_BUFFER, 6, before.data(), GL_STATIC_DRAW);
        Es1ObjectNameMaps::SetBufferBytes(kLive, before.data(), before.size());
      } else {
        GetEs2Host()->core.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, kLive);
        GetEs2Host()->core.glBufferData(GL_ELEMENT_ARRAY_BUFFER, 6, before.data(), GL_STATIC_DRAW);
        ObjectNameMaps::SetElementBytes(kLive, before.data(), before.size());
      }
      ASSERT_EQ(Play(ExtId::glMapBufferOES, Ext(api).Pointer(0x1234).Scalar(kEsGLenum, GL_ELEMENT_ARRAY_BUFFER)
                                                .Scalar(kEsGLenum, GL_WRITE_ONLY_OES)),
                1u);
      // Run after the map: the map checks for errors as well and would use up an error pushed
      // earlier.
      c.script();
      // The case without bytes is recorded as a null address with an empty block.
      EXPECT_EQ(Play(ExtId::glUnmapBufferOES, Ext(api).Scalar(kEsGLboolean, 1).Scalar(kEsGLenum, GL_ELEMENT_ARRAY_BUFFER)
                                                  .DataBlock(c.writes ? 0x9000 : 0, c.writes ? written : std::vector<u8>{})),
                c.result);
      const qv::CZeroedBytes* copy =
          api == kEs1 ? Es1ObjectNameMaps::FindBufferBytes(kLive) : ObjectNameMaps::GetElementBytes(kLive);
      // A forgotten copy is looked up as null, which is not the same as an empty one. There are no
      // bytes to compare then.
      if (!c.copyKept) {
        EXPECT_EQ(copy, nullptr);
        continue;
      }
      ASSERT_NE(copy, nullptr);
      EXPECT_EQ(std::vector<u8>(copy->data(), copy->data() + copy->size()), written);
    }
  }
}

}  // namespace

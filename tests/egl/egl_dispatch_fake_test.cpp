// The EGL dispatcher against the fake libEGL: what each call replays, what
// counts as played without a replay, and the failure paths.
#include <dlfcn.h>

#include <iterator>
#include <string>
#include <vector>

#include "egl/egl_fake_fixture.h"
#include "egl/egl_host.h"
#include "egl/egl_messages.h"

namespace qv::test {
namespace {

using Names = std::vector<std::string>;

// Table of records played with no bring-up first. Play gives the dispatcher's verdict and
// CallsSinceClear the entry points that were reached, so a call accepted without a replay can be
// told apart from one that is not handled.
TEST_F(EglFakeHostTest, EachCallReplaysItsEntryPointOrNothing) {
  struct SCase {
    SEglRecord record;
    // Entry points expected in the fake's log, in order. CallsSinceClear leaves out eglGetError,
    // so error checks around a call don't show here.
    Names replayed;
    // True with an empty list means the call was accepted without reaching the library; false
    // means the dispatcher did not handle it.
    bool played;
  };
  const EglRecordBuilder& egl = m_egl;
  const SCase cases[] = {
      {egl.ChooseConfig(kDpy, kRgba8WindowConfig, kConfig), {}, true},
      {egl.NoArguments(EglId::eglCopyBuffers, kEsEGLBoolean, 1), {}, true},  // copy buffers: pixmaps
      {egl.NoArguments(EglId::eglCreatePixmapSurface, kEsEGLSurface, 7), {}, true},  // pixmap surface
      {egl.NoArguments(EglId::eglGetConfigAttrib, kEsEGLBoolean, 1), {}, true},
      {egl.NoArguments(EglId::eglGetConfigs, kEsEGLBoolean, 1), {}, true},
      {egl.NoArguments(EglId::eglGetCurrentContext, kEsEGLContext, 1), {}, true},
      {egl.NoArguments(EglId::eglGetCurrentDisplay, kEsEGLDisplay, 1), {}, true},
      {egl.NoArguments(EglId::eglGetCurrentSurface, kEsEGLSurface, 1), {}, true},
      {egl.GetError(EGL_SUCCESS), {}, true},
      {egl.NoArguments(EglId::eglGetProcAddress, kEsPointer, 0x1234), {}, true},
      {egl.NoArguments(EglId::eglQueryContext, kEsEGLBoolean, 1), {}, true},
      {egl.NoArguments(EglId::eglQueryString, kEsPointer, 0), {}, true},
      {egl.NoArguments(EglId::eglWaitGL, kEsEGLBoolean, 1), {"eglWaitGL"}, true},
      {egl.WaitNative(0x1234), {"eglWaitNative"}, true},
      {egl.SwapInterval(kDpy, 2), {"eglSwapInterval"}, true},
      {egl.BindAPI(EGL_OPENGL_ES_API), {"eglBindAPI"}, true},
      {egl.NoArguments(EglId::eglCreatePbufferFromClientBuffer, kEsEGLSurface, 7), {}, true},  // client-buffer pbuffer
      {egl.NoArguments(EglId::eglQueryAPI, kEsEGLenum, EGL_OPENGL_ES_API), {}, true},
      {egl.NoArguments(EglId::eglReleaseThread, kEsEGLBoolean, 1), {"eglReleaseThread"}, true},
      {egl.NoArguments(EglId::eglWaitClient, kEsEGLBoolean, 1), {"eglWaitClient"}, true},
      {egl.SwapBuffers(kDpy, kSurface), {"eglSwapBuffers"}, true},
      // Extensions are read and listed, never replayed.
      {egl.NoArguments(EglId::eglSetSwapRectangleANDROID, kEsEGLBoolean, 1), {}, false},
      {egl.NoArguments(EglId::eglCreateImageKHR, kEsEGLImageKHR, 1), {}, false},
  };
  // Play moves the log start before each record, so every comparison covers that record alone, and
  // the order of the table does not matter to it.
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.record.id);
    EXPECT_EQ(Play(c.record), c.played);
    EXPECT_EQ(CallsSinceClear(), c.replayed);
  }
  // LastCall is not bound by the log start that Play moves, so the eglWaitNative call is still
  // found after the later cases have run. The record held 0x1234 as its engine.
  const FakeCall* native = LastCall("eglWaitNative");
  ASSERT_NE(native, nullptr);
  EXPECT_EQ(native->args[0].i, EGL_CORE_NATIVE_ENGINE);  // whatever engine was recorded
  EXPECT_EQ(LastCall("eglBindAPI")->args[0].u, static_cast<u64>(EGL_OPENGL_ES_API));
}

// The error recorded with a call decides here: a call that failed in the recording had no effect,
// so replaying it would make the live state differ from the recorded one.
TEST_F(EglFakeHostTest, ACallThatFailedWhenRecordedCountsAsPlayedUnreplayed) {
  m_egl.WithError(EGL_BAD_SURFACE);
  for (const SEglRecord& r : {m_egl.SwapBuffers(kDpy, kSurface), m_egl.GetDisplay(kDpy, 0), m_egl.Terminate(kDpy)}) {
    SCOPED_TRACE(r.id);
    EXPECT_TRUE(Play(r));
    // The raw count also includes eglGetError, so 0 means that the library was not touched at all,
    // not even for an error query.
    EXPECT_EQ(fake_call_count(), 0u);
  }
}

TEST_F(EglFakeHostTest, UnknownIdsAreReported) {
  bool played = true;
  const std::string out = PlayPrinting(m_egl.NoArguments(EglId::eglSetSwapRectangleANDROID, kEsEGLBoolean, 1), &played);
  EXPECT_FALSE(played);
  EXPECT_NE(out.find(egl_text::kUnknownCall), std::string::npos);
}

TEST_F(EglFakeHostTest, ALiveErrorFailsTheCallOnlyWithErrorChecks) {
  BringUp();
  // The expected message names eglSwapBuffers, so the dispatcher must set the current call's name
  // before the check; a leftover name would show up as "stale".
  m_player.m_currentCallName = "stale";
  fake_push_egl_error(EGL_BAD_SURFACE);
  bool played = true;
  const std::string out = PlayPrinting(m_egl.SwapBuffers(kDpy, kSurface), &played);
  EXPECT_FALSE(played);
  EXPECT_NE(out.find("EGL Error Code: 0x300d, Call= eglSwapBuffers"), std::string::npos) << out;

  // The same error is queued again, and only the flag differs: with checks off the call counts as
  // played whatever the library reports.
  m_player.m_checkErrors = 0;
  fake_push_egl_error(EGL_BAD_SURFACE);
  EXPECT_TRUE(Play(m_egl.SwapBuffers(kDpy, kSurface)));
}

// The whole bring-up on 64-bit live handles: each recorded handle reaches
// its live one at full width.
TEST_F(EglFakeHostTest, BringUpMapsEveryRecordedHandleToItsLiveOne) {
  // The ASSERTs inside BringUp return from BringUp only, not from the test, so the null checks on
  // each logged call below are still needed before its arguments are read.
  BringUp(320, 240);
  EXPECT_EQ(EglContextReady, 1);
  EXPECT_EQ(EglObjectMaps::GetLiveDisplay(kDpy), FakeDisplay());
  EXPECT_EQ(EglObjectMaps::GetLiveSurface(FakeDisplay(), kSurface), FakeSurface());
  EXPECT_EQ(EglObjectMaps::GetLiveContext(FakeDisplay(), kContext), FakeContext());

  const FakeCall* window = LastCall("eglCreateWindowSurface");
  ASSERT_NE(window, nullptr);
  // The fake numbers its handles from 1, so the first display is the base plus 1. The base lies
  // above 4 GiB, so a handle cut to 32 bits anywhere on the way would not match.
  EXPECT_EQ(window->args[0].u, FAKE_HANDLE_DISPLAY + 1);
  EXPECT_EQ(window->args[1].u, fake_config_handle(0));
  // FakeCreateWindow returns 0x4000 plus a counter that SetUp puts back to 0, so the first window
  // of a case is 0x4001.
  EXPECT_EQ(window->args[2].u, 0x4001u);  // the window made for recorded window 0x99
  EXPECT_EQ(window->args[3].u, 0u);       // the recorded attrib_list is not passed

  const FakeCall* context = LastCall("eglCreateContext");
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->args[1].u, fake_config_handle(0));
  EXPECT_EQ(fake::BlockValues<EGLint>(context, "attrib_list"), kEs2ContextAttribs);

  const FakeCall* current = LastCall("eglMakeCurrent");
  ASSERT_NE(current, nullptr);
  // The arguments of eglMakeCurrent are display, draw, read, context: index 1 is the draw surface
  // and index 3 the context.
  EXPECT_EQ(current->args[1].u, FAKE_HANDLE_SURFACE + 1);
  EXPECT_EQ(current->args[3].u, FAKE_HANDLE_CONTEXT + 1);

  // The fake's surfaces are 640 x 480; the recorded window was 320 x 240.
  i32 lw = -1, lh = -1, rw = -1, rh = -1;
  EGLDisplay d = EGL_NO_DISPLAY;
  // The outputs start at -1, a size no surface has, so a value that the call left unwritten would
  // fail the comparisons.
  SyncWindowGeometry(lw, lh, rw, rh, d);
  EXPECT_EQ(lw, 640);
  EXPECT_EQ(lh, 480);
  EXPECT_EQ(rw, 320);
  EXPECT_EQ(rh, 240);
  EXPECT_EQ(d, FakeDisplay());

  // The context's config came from the window surface's match: one try.
  EXPECT_EQ(fake::Calls("eglChooseConfig").size(), 1u);
}

TEST_F(EglFakeHostTest, ASecondWindowSurfaceForAMappedSurfaceMakesNothing) {
  BringUp();
  // The window counter is read before the second creation, since a new native window would raise
  // it even if no EGL surface were made for it.
  const u64 windows = g_fakeWindows;
  EXPECT_TRUE(Play(m_egl.CreateWindowSurface(kSurface, kDpy, kConfig, {0x99, 320, 240}, {}, kRgba8WindowConfig)));
  // eglInitialize is still issued for a mapped surface, but neither a config match nor a surface
  // creation follows it.
  EXPECT_EQ(CallsSinceClear(), (Names{"eglInitialize"}));
  EXPECT_EQ(g_fakeWindows, windows);
}

TEST_F(EglFakeHostTest, AOneByOneSurfaceIsRememberedAs640x480) {
  // The size has to be set before the bring-up, because the live size is queried while the surface
  // is created and made current.
  fake_set_surface_size(1, 1);
  BringUp();
  i32 lw = -1, lh = -1, rw = -1, rh = -1;
  EGLDisplay d = EGL_NO_DISPLAY;
  SyncWindowGeometry(lw, lh, rw, rh, d);
  EXPECT_EQ(lw, 640);
  EXPECT_EQ(lh, 480);
}

TEST_F(EglFakeHostTest, AWindowSurfaceThatCannotBeMadeFailsTheCall) {
  ASSERT_TRUE(Play(m_egl.GetDisplay(kDpy, 0)));
  // Creating the context first gets kConfig matched. The surface creation below then makes no
  // config try, which would take one of the queued errors and add eglChooseConfig to the expected
  // calls.
  ASSERT_TRUE(Play(m_egl.CreateContext(kContext, kDpy, kConfig, 0, kEs2ContextAttribs, kRgba8WindowConfig)));
  // A result of 0 is EGL_NO_SURFACE, the library's way of refusing. The error queued with it is
  // read only after the call.
  fake_push_result("eglCreateWindowSurface", 0);
  fake_push_egl_error(EGL_SUCCESS);  // the clear before the call
  fake_push_egl_error(EGL_BAD_NATIVE_WINDOW);
  bool played = true;
  const std::string out =
      PlayPrinting(m_egl.CreateWindowSurface(kSurface, kDpy, kConfig, {0x99, 320, 240}, {}, kRgba8WindowConfig), &played);
  EXPECT_FALSE(played);
  // This failure has a line format of its own, with the call's name first and its numeric id last,
  // unlike the "Call= name" form used for the other calls. 0x300b is EGL_BAD_NATIVE_WINDOW.
  const std::string line = "eglCreateWindowSurface EGL Error Code: 0x300b, CallID = " +
                           std::to_string(IdNumber(EglId::eglCreateWindowSurface));
  EXPECT_NE(out.find(line), std::string::npos) << out;
  EXPECT_EQ(CallsSinceClear(), (Names{"eglInitialize", "eglCreateWindowSurface"}));

  // Without error checks it counts as played; no size was queried or stored.
  m_player.m_checkErrors = 0;
  fake_push_result("eglCreateWindowSurface", 0);
  EXPECT_TRUE(Play(m_egl.CreateWindowSurface(kSurface, kDpy, kConfig, {0x99, 320, 240}, {}, kRgba8WindowConfig)));
  i32 lw = -1, lh = -1, rw = -1, rh = -1;
  EGLDisplay d = EGL_NO_DISPLAY;
  SyncWindowGeometry(lw, lh, rw, rh, d);
  // 0 and not -1: the geometry was written out, but it holds no live size because the surface
  // never came to exist.
  EXPECT_EQ(lw, 0);
  EXPECT_EQ(lh, 0);
}

TEST_F(EglFakeHostTest, AFailedContextCreationIsReportedAndFails) {
  ASSERT_TRUE(Play(m_egl.GetDisplay(kDpy, 0)));
  // The window surface gets the config matched beforehand, so the two errors queued below meet
  // only the clear before eglCreateContext and the check after it.
  ASSERT_TRUE(Play(m_egl.CreateWindowSurface(kSurface, kDpy, kConfig, {0x99, 320, 240}, {}, kRgba8WindowConfig)));
  fake_push_egl_error(EGL_BAD_DISPLAY);  // left by eglInitialize: cleared, not blamed
  fake_push_result("eglCreateContext", 0);
  fake_push_egl_error(EGL_BAD_CONFIG);
  bool played = true;
  const std::string out =
      PlayPrinting(m_egl.CreateContext(kContext, kDpy, kConfig, 0, kEs2ContextAttribs, kRgba8WindowConfig), &played);
  EXPECT_FALSE(played);
  // 0x3005 is EGL_BAD_CONFIG, the second error queued. Blaming the leftover from eglInitialize
  // would print 0x3008, EGL_BAD_DISPLAY.
  EXPECT_NE(out.find("EGL Error Code: 0x3005, Call= eglCreateContext"), std::string::npos) << out;
  // A failed creation must not leave a mapping, or later calls would take the recorded context for
  // a live one.
  EXPECT_EQ(EglObjectMaps::GetLiveContext(FakeDisplay(), kContext), EGL_NO_CONTEXT);
}

TEST_F(EglFakeHostTest, MakeCurrentIsJudgedByItsOwnError) {
  BringUp();
  fake_push_egl_error(EGL_BAD_MATCH);
  bool played = true;
  const std::string out = PlayPrinting(m_egl.MakeCurrent(kDpy, kSurface, kSurface, kContext), &played);
  EXPECT_FALSE(played);
  EXPECT_NE(out.find("EGL Error Code: 0x3009, Call= eglMakeCurrent"), std::string::npos) << out;
  EXPECT_EQ(CallsSinceClear(), (Names{"eglMakeCurrent"}));  // no size queries after a failure

  // A failing size query is neither blamed on the call nor left pending.
  fake_push_result("eglQuerySurface", 0);
  // Errors are taken in the order queued: the success answers the check after eglMakeCurrent, and
  // EGL_BAD_SURFACE is what the failed size query leaves.
  fake_push_egl_error(EGL_SUCCESS);
  fake_push_egl_error(EGL_BAD_SURFACE);
  EXPECT_TRUE(Play(m_egl.MakeCurrent(kDpy, kSurface, kSurface, kContext)));
  // A probe: eglBindAPI queues no error of its own, so it could fail here only by picking up one
  // that the previous call left pending.
  EXPECT_TRUE(Play(m_egl.BindAPI(EGL_OPENGL_ES_API)));

  // Without error checks a refused make-current counts as played, but
  // nothing is synced or sized on it.
  m_player.m_checkErrors = 0;
  // With sync on, a successful make-current would also issue eglSwapInterval, so a log holding
  // eglMakeCurrent alone shows that both the sync and the size queries were skipped.
  m_player.m_sync = 1;
  fake_push_result("eglMakeCurrent", EGL_FALSE);
  fake_push_egl_error(EGL_BAD_MATCH);
  EXPECT_TRUE(Play(m_egl.MakeCurrent(kDpy, kSurface, kSurface, kContext)));
  EXPECT_EQ(CallsSinceClear(), (Names{"eglMakeCurrent"}));
  m_player.m_checkErrors = 1;
  EXPECT_TRUE(Play(m_egl.BindAPI(EGL_OPENGL_ES_API)));  // the refusal's error is not left behind
}

// Two windows drawn in turn: the rescale starts from the sizes of the
// surface made current, not from the window created last.
TEST_F(EglFakeHostTest, EachSurfaceMadeCurrentBringsItsOwnSizes) {
  constexpr u32 kSecond = 0x21, kPbuffer = 0x22;
  BringUp(320, 240);
  // kSurface stays current while these two are created, so their sizes must be kept per surface
  // and must not replace the current geometry.
  ASSERT_TRUE(Play(m_egl.CreateWindowSurface(kSecond, kDpy, kConfig, {0x98, 160, 120}, {}, kRgba8WindowConfig)));
  ASSERT_TRUE(Play(m_egl.CreatePbufferSurface(kPbuffer, kDpy, kConfig, {EGL_WIDTH, 64, EGL_HEIGHT, 32, EGL_NONE})));
  // live: the fake's surface size while the step plays, and the live size
  // the geometry holds after it.
  struct SStep {
    const char* what;
    SEglRecord record;
    i32 live[2];
    // Size the recording had for the surface, expected back from the geometry after the step.
    i32 recorded[2];
  };
  // The steps build on each other and must keep this order. The second window starts at 160 x 120,
  // a swap changes it to 200 x 100, the next swap carries no size and keeps that, and going back
  // to the first window must bring 320 x 240 again.
  const SStep steps[] = {
      {"a window created while another is current changes nothing", m_egl.BindAPI(EGL_OPENGL_ES_API), {640, 480},
       {320, 240}},
      {"the second window", m_egl.MakeCurrent(kDpy, kSecond, kSecond, kContext), {800, 600}, {160, 120}},
      {"a swap that records a size", m_egl.SwapBuffers(kDpy, kSecond, 1, EGL_TRUE, 200, 100), {800, 600},
       {200, 100}},
      {"a swap of a size of 0 records none", m_egl.SwapBuffers(kDpy, kSecond, 2), {800, 600}, {200, 100}},
      {"the first window again", m_egl.MakeCurrent(kDpy, kSurface, kSurface, kContext), {800, 600}, {320, 240}},
      {"a pbuffer was made at its live size", m_egl.MakeCurrent(kDpy, kPbuffer, kPbuffer, kContext), {64, 32},
       {64, 32}},
  };
  for (const SStep& step : steps) {
    SCOPED_TRACE(step.what);
    // Set before the record is played, because the live size is queried during the make-current
    // itself.
    fake_set_surface_size(step.live[0], step.live[1]);
    // A fatal check, since each later step relies on the state this one leaves.
    ASSERT_TRUE(Play(step.record));
    i32 lw = -1, lh = -1, rw = -1, rh = -1;
    EGLDisplay d = EGL_NO_DISPLAY;
    SyncWindowGeometry(lw, lh, rw, rh, d);
    EXPECT_EQ(lw, step.live[0]);
    EXPECT_EQ(lh, step.live[1]);
    EXPECT_EQ(rw, step.recorded[0]);
    EXPECT_EQ(rh, step.recorded[1]);
  }
  // A destroyed surface takes its sizes with it.
  ASSERT_TRUE(Play(m_egl.DestroySurface(kDpy, kSecond)));
  // Only the destroyed surface's entry may go. The first window is still mapped, and a later
  // make-current needs its sizes.
  EXPECT_EQ(EglObjectMaps::FindSurfaceSizes(FakeDisplay(), kSecond), nullptr);
  EXPECT_NE(EglObjectMaps::FindSurfaceSizes(FakeDisplay(), kSurface), nullptr);
}

TEST_F(EglFakeHostTest, MakeCurrentWithAnUnmappedContextKeepsTheGeometry) {
  BringUp();
  // The fake's size is changed so that a new query would be noticed: the geometry must still say
  // 640, from the bring-up, and not 1024.
  fake_set_surface_size(1024, 768);
  EXPECT_TRUE(Play(m_egl.MakeCurrent(kDpy, kSurface, kSurface, 0x77)));
  const FakeCall* current = LastCall("eglMakeCurrent");
  // No context was ever created for 0x77, so the lookup gives EGL_NO_CONTEXT and the library gets
  // 0.
  EXPECT_EQ(current->args[3].u, 0u);
  EXPECT_EQ(CallsSinceClear(), (Names{"eglMakeCurrent"}));
  i32 lw = -1, lh = -1, rw = -1, rh = -1;
  EGLDisplay d = EGL_NO_DISPLAY;
  SyncWindowGeometry(lw, lh, rw, rh, d);
  EXPECT_EQ(lw, 640);
}

TEST_F(EglFakeHostTest, SyncSetsSwapIntervalZeroAndSkipsTheRecordedOne) {
  // Sync has to be on before the bring-up, since the interval is set when the context is made
  // current.
  m_player.m_sync = 1;
  BringUp();
  const FakeCall* interval = LastCall("eglSwapInterval");
  ASSERT_NE(interval, nullptr);
  EXPECT_EQ(interval->args[0].u, FAKE_HANDLE_DISPLAY + 1);
  EXPECT_EQ(interval->args[1].i, 0);
  EXPECT_TRUE(Play(m_egl.SwapInterval(kDpy, 1)));
  // The recorded interval of 1 would undo the 0 set for sync, so it is dropped, yet the call still
  // counts as played.
  EXPECT_EQ(CallsSinceClear(), Names{});

  m_player.m_sync = 0;
  EXPECT_TRUE(Play(m_egl.SwapInterval(kDpy, 1)));
  EXPECT_EQ(LastCall("eglSwapInterval")->args[1].i, 1);
}

// Paths without the end check leave no error behind for the next call.
TEST_F(EglFakeHostTest, PathsWithoutTheEndCheckLeaveNoErrorPending) {
  BringUp();
  fake_push_egl_error(EGL_BAD_PARAMETER);
  // Plays successfully although an error is waiting, because this path does not judge the call by
  // it. The eglBindAPI after it would fail if the error were still there.
  EXPECT_TRUE(Play(m_egl.WaitNative(EGL_CORE_NATIVE_ENGINE)));
  EXPECT_TRUE(Play(m_egl.BindAPI(EGL_OPENGL_ES_API)));

  // A surface query that fails inside eglCreateWindowSurface.
  fake_push_result("eglQuerySurface", 0);
  fake_push_egl_error(EGL_SUCCESS);  // config try
  fake_push_egl_error(EGL_SUCCESS);  // clear before the call
  fake_push_egl_error(EGL_SUCCESS);  // after the call
  fake_push_egl_error(EGL_BAD_SURFACE);  // after the failed query
  // Config 0x34 is new, so it takes a config try and with it the first queued success. With
  // kConfig, already matched, the queue would be one entry too long and EGL_BAD_SURFACE would
  // reach the eglBindAPI below.
  EXPECT_TRUE(Play(m_egl.CreateWindowSurface(0x21, kDpy, 0x34, {0x98, 320, 240}, {}, kRgba8WindowConfig)));
  EXPECT_TRUE(Play(m_egl.BindAPI(EGL_OPENGL_ES_API)));
}

TEST_F(EglFakeHostTest, TerminateForgetsObjectsAndConfigsButKeepsTheDisplay) {
  BringUp();
  EXPECT_TRUE(Play(m_egl.Terminate(kDpy)));
  EXPECT_EQ(EglContextReady, 0);
  // The display mapping must outlive eglTerminate, because a recording may initialise the same
  // display again without another eglGetDisplay, as happens below.
  EXPECT_EQ(EglObjectMaps::GetLiveDisplay(kDpy), FakeDisplay());
  EXPECT_EQ(EglObjectMaps::SurfaceCount(FakeDisplay()), 0);
  EXPECT_EQ(EglObjectMaps::ContextCount(FakeDisplay()), 0);
  EXPECT_EQ(EglObjectMaps::ConfigCount(FakeDisplay()), 0);

  EXPECT_TRUE(Play(m_egl.Initialize(kDpy)));
  EXPECT_EQ(LastCall("eglInitialize")->args[0].u, FAKE_HANDLE_DISPLAY + 1);
  // The flag follows the initialisation of the display: it is 1 again here, before any context has
  // been recreated.
  EXPECT_EQ(EglContextReady, 1);
  // The config is matched again on the new display lifetime.
  EXPECT_TRUE(Play(m_egl.CreateContext(kContext, kDpy, kConfig, 0, kEs2ContextAttribs, kRgba8WindowConfig)));
  // The count runs over the whole log: one match from the bring-up and one after the terminate. A
  // match kept across it would hand the library a config of the old lifetime.
  EXPECT_EQ(fake::Calls("eglChooseConfig").size(), 2u);
}

TEST_F(EglFakeHostTest, AWrongRecordedWindowSizeIsFixedByTheQueriedOne) {
  ASSERT_TRUE(Play(m_egl.GetDisplay(kDpy, 0)));
  // A recorded window of 1 x 1 is taken as wrong. The answers recorded for later size queries then
  // supply the real size, one dimension at a time.
  ASSERT_TRUE(Play(m_egl.CreateWindowSurface(kSurface, kDpy, kConfig, {0x99, 1, 1}, {}, kRgba8WindowConfig)));
  const std::string out = PlayPrinting(m_egl.QuerySurface(kDpy, kSurface, EGL_WIDTH, 1280));
  EXPECT_NE(out.find(egl_text::kInvalidScreenSize), std::string::npos);
  PlayPrinting(m_egl.QuerySurface(kDpy, kSurface, EGL_HEIGHT, 720));
  const SSurfaceSizes* sizes = EglObjectMaps::FindSurfaceSizes(FakeDisplay(), kSurface);
  ASSERT_NE(sizes, nullptr);
  EXPECT_EQ(sizes->recordedWidth, 1280);
  EXPECT_EQ(sizes->recordedHeight, 720);
  EXPECT_EQ(CallsSinceClear(), Names{});  // queries are not replayed

  // A right size is left alone.
  const std::string quiet = PlayPrinting(m_egl.QuerySurface(kDpy, kSurface, EGL_WIDTH, 99));
  EXPECT_EQ(quiet.find(egl_text::kInvalidScreenSize), std::string::npos);
}

TEST_F(EglFakeHostTest, DestroyCallsForgetTheirObjects) {
  BringUp();
  EXPECT_TRUE(Play(m_egl.DestroySurface(kDpy, kSurface)));
  // The live handle has to be looked up before the mapping is dropped, otherwise the library would
  // be asked to destroy a null surface.
  EXPECT_EQ(LastCall("eglDestroySurface")->args[1].u, FAKE_HANDLE_SURFACE + 1);
  EXPECT_TRUE(Play(m_egl.DestroyContext(kDpy, kContext)));
  EXPECT_EQ(LastCall("eglDestroyContext")->args[1].u, FAKE_HANDLE_CONTEXT + 1);
  EXPECT_EQ(EglObjectMaps::SurfaceCount(FakeDisplay()), 0);
  EXPECT_EQ(EglObjectMaps::ContextCount(FakeDisplay()), 0);
}

// The live library gets a bounded, terminated copy of a recorded list,
// whatever the recording left out.
TEST_F(EglFakeHostTest, AttributeListsReachTheLibraryBoundedAndTerminated) {
  struct SCase {
    AttribWords recorded;
    AttribWords live;
  };
  // In order: a missing EGL_NONE is added; an attribute without its value is dropped, so three
  // words become one pair and the terminator; words after EGL_NONE are cut off; a list of EGL_NONE
  // alone stays as it is.
  const SCase cases[] = {
      {{EGL_CONTEXT_CLIENT_VERSION, 2}, {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE}},
      {{EGL_CONTEXT_CLIENT_VERSION, 2, EGL_CONTEXT_MAJOR_VERSION}, {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE}},
      {{EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE, 7, 8}, {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE}},
      {{EGL_NONE}, {EGL_NONE}},
  };
  ASSERT_TRUE(Play(m_egl.GetDisplay(kDpy, 0)));
  u32 context = kContext;
  for (const SCase& c : cases) {
    // Each case uses a recorded context id of its own, 0x31 onwards, so every record asks for a
    // new live context.
    ASSERT_TRUE(Play(m_egl.CreateContext(++context, kDpy, kConfig, 0, c.recorded, kRgba8WindowConfig)));
    EXPECT_EQ(fake::BlockValues<EGLint>(LastCall("eglCreateContext"), "attrib_list"), c.live);
  }
  // No list at all: null.
  ASSERT_TRUE(Play(m_egl.CreateContext(++context, kDpy, kConfig, 0, {}, kRgba8WindowConfig)));
  // An empty recorded list gives a null pointer, whereas a recorded {EGL_NONE} above still gives a
  // list of one word.
  EXPECT_EQ(LastCall("eglCreateContext")->args[3].u, 0u);

  // The config's list is matched from the same bounded copy: a new recorded
  // config per case, so each is asked for.
  const SCase configCases[] = {
      {{EGL_RED_SIZE, 8}, {EGL_RED_SIZE, 8, EGL_NONE}},
      {{EGL_RED_SIZE, 8, EGL_GREEN_SIZE}, {EGL_RED_SIZE, 8, EGL_NONE}},
      {{EGL_RED_SIZE, 8, EGL_NONE, EGL_BLUE_SIZE, 99}, {EGL_RED_SIZE, 8, EGL_NONE}},
  };
  u32 config = 0x40;
  for (const SCase& c : configCases) {
    ASSERT_TRUE(Play(m_egl.CreateContext(++context, kDpy, ++config, 0, kEs2ContextAttribs, c.recorded)));
    // LastCall would find an older eglChooseConfig if this config were already matched, and the
    // comparison would then be made against the wrong list.
    EXPECT_EQ(fake::BlockValues<EGLint>(LastCall("eglChooseConfig"), "attrib_list"), c.live);
  }
}

// A pbuffer record is built without config attributes, so there is nothing to match a config from;
// the one matched for kConfig during the bring-up has to be found by its recorded handle.
TEST_F(EglFakeHostTest, PbufferSurfacesUseTheConfigAlreadyMatched) {
  BringUp();
  const AttribWords size = {EGL_WIDTH, 16, EGL_HEIGHT, 8, EGL_NONE};
  EXPECT_TRUE(Play(m_egl.CreatePbufferSurface(0x21, kDpy, kConfig, size)));
  const FakeCall* pbuffer = LastCall("eglCreatePbufferSurface");
  ASSERT_NE(pbuffer, nullptr);
  EXPECT_EQ(pbuffer->args[1].u, fake_config_handle(0));
  // Unlike the window surface's list, the pbuffer's is passed on, since it carries the size of the
  // surface.
  EXPECT_EQ(fake::BlockValues<EGLint>(pbuffer, "attrib_list"), size);
  EXPECT_NE(EglObjectMaps::GetLiveSurface(FakeDisplay(), 0x21), EGL_NO_SURFACE);
}

}  // namespace
}  // namespace qv::test


namespace qv::test {
namespace {

TEST(EglHost, IsLoadedOnceWithEveryCoreEntryPointIndexedByCallId) {
  SEglHost* host = GetEglHost();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(GetEglHost(), host);
  // The names stand in call-id order: the entry at k belongs to id kEglFirstCoreId + k. Moving a
  // name breaks the comparison with dlsym below.
  const char* names[] = {"eglChooseConfig",  "eglCopyBuffers",     "eglCreateContext",    "eglCreatePbufferSurface",
                         "eglCreatePixmapSurface", "eglCreateWindowSurface", "eglDestroyContext", "eglDestroySurface",
                         "eglGetConfigAttrib", "eglGetConfigs",    "eglGetCurrentContext", "eglGetCurrentDisplay",
                         "eglGetCurrentSurface", "eglGetDisplay",  "eglGetError",         "eglGetProcAddress",
                         "eglInitialize",    "eglMakeCurrent",     "eglQueryContext",     "eglQueryString",
                         "eglQuerySurface",  "eglSwapBuffers",     "eglTerminate",        "eglWaitGL",
                         "eglWaitNative",    "eglBindTexImage",    "eglReleaseTexImage",  "eglSurfaceAttrib",
                         "eglSwapInterval",  "eglBindAPI",         "eglCreatePbufferFromClientBuffer",
                         "eglQueryAPI",      "eglReleaseThread",   "eglWaitClient"};
  // Ties the table to the entry count at compile time, so the loop cannot run past the names and
  // no entry is left unchecked.
  static_assert(std::size(names) == kEglEntryCount);
  for (u32 k = 0; k < kEglEntryCount; ++k) {
    SCOPED_TRACE(names[k]);
    EXPECT_NE(host->GetCoreEntry(kEglFirstCoreId + k), nullptr);
    EXPECT_EQ(host->GetCoreEntry(kEglFirstCoreId + k), dlsym(host->handle, names[k]));
  }
  // Ids just below the core range and extension ids must give null instead of reading outside the
  // table.
  EXPECT_EQ(host->GetCoreEntry(kEglFirstCoreId - 1), nullptr);
  EXPECT_EQ(host->GetCoreEntry(EglId::eglSetSwapRectangleANDROID), nullptr);
}

TEST(EglHost, CheckEglErrorNamesTheCallAndTheErrorInLowerCaseHex) {
  // There is no fixture here to reset the fake, so errors queued by an earlier test have to be
  // cleared by hand.
  fake_reset();
  GetEglHost();  // its load message is not part of the check's output
  CPlayback player;
  player.m_currentCallName = "eglSwapBuffers";
  testing::internal::CaptureStdout();
  // With nothing queued the check passes and must print nothing: the output compared at the end
  // holds only the message of the second check.
  EXPECT_TRUE(CheckEglError(player));
  fake_push_egl_error(EGL_BAD_SURFACE);
  EXPECT_FALSE(CheckEglError(player));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "QUORVANE(M) EGL Error Code: 0x300d, Call= eglSwapBuffers\n\n");
}

}  // namespace
}  // namespace qv::test

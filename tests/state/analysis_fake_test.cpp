// The analysis player on the fake host libraries: what the EGL restore and
// the frame loop hand the libraries shows which state a frame starts from.
// One table of traces and frame orders, each with the calls it must make.
#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "egl/egl_dispatch.h"
#include "egl/egl_object_maps.h"
#include "es2/es2_calls.h"
#include "es3/es3_calls.h"
#include "playback/analysis_playback.h"
#include "playback/native_windows.h"
#include "playback/playback_interface.h"
#include "playback/playback_messages.h"
#include "support/egl_records.h"
#include "support/es2_records.h"
#include "support/played_trace.h"
#include "support/trace_writer.h"
#include "tests/fakes/fake_host.h"

using namespace qv::test;

namespace {

namespace text = qv::playback_text;

constexpr u32 kDpy = 1, kConfig = 0x10;
constexpr u32 kSurface = 0x20, kSecondSurface = 0x22, kContext = 0x30, kSecondContext = 0x32;

uintptr_t g_windows = 0;
uintptr_t OpenDisplay() { return 0; }
// Gives each window its own nonzero handle, 0x4001 for the first after a reset, without opening
// anything on the host.
uintptr_t CreateWindow(i32, i32, const char*) { return 0x4000 + ++g_windows; }
void DestroyWindow(uintptr_t) {}
u32 ProcessEvents(uintptr_t, u32) { return 1; }

// The handle expected for the n-th object of a kind, counting from 1: Live(FAKE_HANDLE_SURFACE, 2)
// is the second surface the fake made since its reset.
u64 Live(u64 base, u64 n) { return base + n; }

// A trace written call by call; frames end at each Swap.
class Scene {
 public:
  Scene() {
    TraceHeader header;
    header.typeSizes = Host64TypeSizes();
    m_trace = TraceWriter(header);
  }
  Scene& Add(const SEglRecord& r) {
    m_trace.Record(r.id, r.payload);
    return *this;
  }
  Scene& Surface(u32 surface, u64 window) {
    return Add(m_egl.CreateWindowSurface(surface, kDpy, kConfig, {window, 320, 240}, {}, kRgba8WindowConfig));
  }
  Scene& Context(u32 context) {
    return Add(m_egl.CreateContext(context, kDpy, kConfig, 0, kEs2ContextAttribs, kRgba8WindowConfig));
  }
  Scene& Current(u32 surface, u32 context) { return Add(m_egl.MakeCurrent(kDpy, surface, surface, context)); }
  Scene& Display() { return Add(m_egl.GetDisplay(kDpy, 0)).Add(m_egl.Initialize(kDpy)); }
  // Display, one window surface and context, made current.
  Scene& BringUp(u32 surface = kSurface, u32 context = kContext) {
    return Display().Surface(surface, 0x99).Context(context).Current(surface, context);
  }
  Scene& Clear() {
    m_trace.Record(Es2Id::glClear, Es2Payload().Scalar(kEsGLbitfield, GL_COLOR_BUFFER_BIT).Payload());
    return *this;
  }
  Scene& Draw(int times = 1) {
    const Bytes payload = Es2DrawArrays(GL_TRIANGLES, 0, 3, {}, true).Payload();
    for (int i = 0; i < times; ++i) m_trace.Record(Es2Id::glDrawArrays, payload);
    return *this;
  }
  // A 2 x 2 texture, named, bound and filled.
  // glDrawArraysInstanced, an ES 3.0 draw.
  Scene& DrawInstanced(int times = 1) {
    const Bytes payload = Es2Payload()
                              .Scalar(kEsGLenum, GL_TRIANGLES)
                              .SignedScalar(kEsGLint, 0)
                              .SignedScalar(kEsGLsizei, 3)
                              .SignedScalar(kEsGLsizei, 1)
                              .Payload();
    for (int i = 0; i < times; ++i) m_trace.Record(Es3Id::glDrawArraysInstanced, payload);
    return *this;
  }
  Scene& Texture() {
    m_trace.Record(Es2Id::glGenTextures,
                   Es2Payload().SignedScalar(kEsGLsizei, 1).Array(0x5000, kEsGLuint, 1, {1}).Payload());
    m_trace.Record(Es2Id::glBindTexture, Es2Payload().Scalar(kEsGLenum, GL_TEXTURE_2D).Scalar(kEsGLuint, 1).Payload());
    m_trace.Record(Es2Id::glTexImage2D,
                   Es2TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0x8000,
                                              std::vector<u8>(16, 0x7F), 4)
                                    .Payload());
    return *this;
  }
  Scene& Swap(u32 surface = kSurface) { return Add(m_egl.SwapBuffers(kDpy, surface)); }
  Scene& Terminate() { return Current(0, 0).Add(m_egl.Terminate(kDpy)); }

  const TraceWriter& Trace() const { return m_trace; }

 private:
  TraceWriter m_trace;
  EglRecordBuilder m_egl{kCurrentVersion};
};

// The EGL object calls and the swap, in order: what the restore did.
std::vector<std::string> EglObjectCalls(size_t from) {
  // Only calls that create, destroy, select or present objects are kept, so queries the player
  // makes along the way do not disturb the expected lists.
  static const std::vector<std::string> kShown = {"eglGetDisplay",     "eglInitialize",     "eglCreateWindowSurface",
                                                  "eglDestroySurface", "eglCreateContext",  "eglDestroyContext",
                                                  "eglMakeCurrent",    "eglTerminate",      "eglSwapBuffers"};
  std::vector<std::string> out;
  for (size_t i = from, n = fake_call_count(); i < n; ++i) {
    const std::string name = fake_call(i)->name;
    for (const std::string& shown : kShown)
      if (name == shown) out.push_back(name);
  }
  return out;
}

// The first call of that name at or after the given log position. The checks rely on null when
// there is none, so test the result before reading its arguments.
const FakeCall* FirstCall(const char* name, size_t from) { return fake_call(fake::Find(name, from)); }

using TStrings = std::vector<std::string>;

class AnalysisOnFakeHost : public testing::Test {
 public:
  void SetUp() override {
    fake_reset();
    // The maps and the window cache outlive a player; entries left by an earlier case would make
    // its objects look live and hide a missing create call.
    EglObjectMaps::ResetForTesting();
    GetNativeWindowCache().windows.Clear();
    GetNativeWindowCache().displays.Clear();
    EglContextReady = 0;
    g_windows = 0;
  }
  void TearDown() override {
    // The front end goes before the maps are cleared, so that whatever it still releases on
    // destruction finds them intact.
    m_frontEnd.reset();
    std::remove(m_path.c_str());
    EglObjectMaps::ResetForTesting();
    EglContextReady = 0;
  }

  CAnalysisPlayback& Load(const Scene& scene) {
    m_path = TempTracePath("analysis_fake_test.qvt");
    EXPECT_TRUE(scene.Trace().WriteFile(m_path));
    return LoadForAnalysis(m_frontEnd, m_path, {OpenDisplay, CreateWindow, DestroyWindow, ProcessEvents});
  }

  // Analyses a frame; `from` receives the fake log position at its start.
  u32 Analyse(CAnalysisPlayback& player, i32 frame, size_t* from = nullptr, std::string* out = nullptr) {
    if (from) *from = fake_call_count();
    // Flushes text still buffered from earlier, which would otherwise land in this frame's
    // capture.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    const u32 result = player.Analyse(frame);
    std::fflush(stdout);
    const std::string printed = testing::internal::GetCapturedStdout();
    if (out) *out = printed;
    return result;
  }

  std::unique_ptr<AdvancedPlaybackInterface> m_frontEnd;
  std::string m_path;
};

// The scene is a function rather than a finished object, so the very long traces are built only
// when their case runs.
struct SEdgeCase {
  const char* name;
  std::function<Scene()> scene;
  std::function<void(AnalysisOnFakeHost&, CAnalysisPlayback&)> check;
};

TEST_F(AnalysisOnFakeHost, EdgeCases) {
  const std::vector<SEdgeCase> cases = {
      {"a snapshot equal to the tracker makes no EGL call; frames outside the trace touch nothing",
       [] { return Scene().BringUp().Clear().Draw().Swap().Draw().Swap(); },
       [](AnalysisOnFakeHost& t, CAnalysisPlayback& p) {
         // Frame 2 itself holds just a draw and a swap, so the five calls before eglSwapBuffers
         // come from the restore. The second run finds that state already live and leaves only the
         // swap.
         size_t from = 0;
         EXPECT_EQ(t.Analyse(p, 2, &from), 1u);
         EXPECT_EQ(EglObjectCalls(from), (TStrings{"eglGetDisplay", "eglInitialize", "eglCreateWindowSurface",
                                                   "eglCreateContext", "eglMakeCurrent", "eglSwapBuffers"}));
         EXPECT_EQ(t.Analyse(p, 2, &from), 1u);
         EXPECT_EQ(EglObjectCalls(from), TStrings{"eglSwapBuffers"});
         // The trace has two frames, numbered from 1, so 0, -1 and 3 lie just outside it. The
         // result is 0 and the log does not grow.
         for (i32 outside : {0, -1, 3}) {
           EXPECT_EQ(t.Analyse(p, outside, &from), 0u);
           EXPECT_EQ(fake_call_count(), from) << outside;
         }
       }},
      {"a frame without draws is cleared before its swap, one with a draw (ES 2.0 or ES 3.0) is not",
       [] { return Scene().BringUp().Clear().Draw().Swap().Clear().Swap().Clear().DrawInstanced().Swap(); },
       [](AnalysisOnFakeHost& t, CAnalysisPlayback& p) {
         // Frame 2 has a clear but no draw, which shows that a recorded glClear does not count as
         // drawing.
         for (const auto& [frame, cleared] : {std::pair{2, true}, std::pair{1, false}, std::pair{3, false}}) {
           size_t from = 0;
           EXPECT_EQ(t.Analyse(p, frame, &from), 1u);
           std::vector<const FakeCall*> gl;
           for (size_t i = from; i < fake_call_count(); ++i) {
             const std::string name = fake_call(i)->name;
             if (name == "glClearColor" || name == "glClear" || name == "glDrawArrays" ||
                 name == "glDrawArraysInstanced" || name == "eglSwapBuffers")
               gl.push_back(fake_call(i));
           }
           ASSERT_GE(gl.size(), 2u);
           // A wipe is glClearColor, glClear, swap, so its colour call is third from the end. In
           // frame 1 that place holds the recorded glClear, before the draw and the swap. Looking
           // from the end also ignores any clear colour set by the restore.
           const FakeCall* colour = gl.size() >= 3 ? gl[gl.size() - 3] : nullptr;
           const bool wiped = colour != nullptr && std::string(colour->name) == "glClearColor" &&
                              colour->args[3].f == 0.0 && colour->args[0].f == 0.0;
           EXPECT_EQ(wiped, cleared) << "frame " << frame;
           EXPECT_STREQ(gl.back()->name, "eglSwapBuffers");
         }
       }},
      {"a switch of context and surface on one display is made current",
       [] {
         Scene s;
         // Both pairs are created in frame 1, so switching between them later needs no create
         // call.
         s.Display().Surface(kSurface, 0x99).Surface(kSecondSurface, 0x98).Context(kContext).Context(kSecondContext);
         s.Current(kSurface, kContext).Draw().Swap(kSurface);
         s.Current(kSecondSurface, kSecondContext).Draw().Swap(kSecondSurface);
         s.Current(kSurface, kContext).Draw().Swap(kSurface);
         return s;
       },
       [](AnalysisOnFakeHost& t, CAnalysisPlayback& p) {
         EXPECT_EQ(t.Analyse(p, 3), 1u);
         // Frame 3 left the first pair current; it starts with the second.
         size_t from = 0;
         EXPECT_EQ(t.Analyse(p, 3, &from), 1u);
         // The first call must come from the restore and select the second pair, made current by
         // frame 2. Frame 3's own eglMakeCurrent, for the first pair, comes later in the log.
         const FakeCall* made = FirstCall("eglMakeCurrent", from);
         ASSERT_NE(made, nullptr);
         EXPECT_EQ(made->args[1].u, Live(FAKE_HANDLE_SURFACE, 2));
         EXPECT_EQ(made->args[2].u, Live(FAKE_HANDLE_SURFACE, 2));
         EXPECT_EQ(made->args[3].u, Live(FAKE_HANDLE_CONTEXT, 2));
       }},
      {"eglTerminate and re-creation mid-trace: stale objects go before new ones are made",
       [] {
         Scene s;
         s.BringUp().Draw().Swap().Draw().Swap();
         // New ids, 0x21 and 0x31, set the second generation of objects apart from the first in
         // the snapshots.
         s.Terminate().BringUp(0x21, 0x31).Draw().Swap(0x21);
         return s.Draw().Swap(0x21);
       },
       [](AnalysisOnFakeHost& t, CAnalysisPlayback& p) {
         size_t from = 0;
         EXPECT_EQ(t.Analyse(p, 4, &from), 1u);
         EXPECT_EQ(t.Analyse(p, 2, &from), 1u);
         // Frame 4 left 0x21 and 0x31 live, while frame 2 needs 0x20 and 0x30. The old pair is
         // released before its surface is destroyed, and the display stays initialized, so
         // eglGetDisplay and eglInitialize are absent.
         EXPECT_EQ(EglObjectCalls(from), (TStrings{"eglMakeCurrent", "eglDestroySurface", "eglCreateWindowSurface",
                                                   "eglDestroyContext", "eglCreateContext", "eglMakeCurrent",
                                                   "eglSwapBuffers"}));
         const FakeCall* destroyed = FirstCall("eglDestroySurface", from);
         ASSERT_NE(destroyed, nullptr);
         // The first live surface of this run is the one made for frame 4, since that frame was
         // analysed first.
         EXPECT_EQ(destroyed->args[1].u, Live(FAKE_HANDLE_SURFACE, 1));
         const FakeCall* released = FirstCall("eglMakeCurrent", from);
         // A zero context marks this call as the release, not the selection of the new pair.
         EXPECT_EQ(released->args[3].u, 0u);
         // Frame 3 terminates and builds everything again itself.
         EXPECT_EQ(t.Analyse(p, 3, &from), 1u);
         EXPECT_EQ(t.Analyse(p, 4, &from), 1u);
         EXPECT_EQ(EglObjectCalls(from), TStrings{"eglSwapBuffers"});
       }},
      {"after a replayed eglTerminate the ES 2.0 objects are uploaded again",
       [] {
         Scene s;
         s.BringUp().Texture().Draw().Swap().Draw().Swap();
         // The second BringUp reuses the same surface and context ids, so ids alone cannot show
         // that the texture was lost with the terminated display.
         return s.Terminate().BringUp().Draw().Swap().Draw().Swap();
       },
       [](AnalysisOnFakeHost& t, CAnalysisPlayback& p) {
         size_t from = 0;
         EXPECT_EQ(t.Analyse(p, 3, &from), 1u);
         // The upload is recorded in frame 1 only, so a glTexImage2D seen while analysing frame 3
         // or 2 must come from the restore.
         EXPECT_NE(FirstCall("glTexImage2D", from), nullptr);
         // Frame 3 terminated the display: its texture is gone live.
         EXPECT_EQ(t.Analyse(p, 2, &from), 1u);
         EXPECT_NE(FirstCall("glTexImage2D", from), nullptr);
         EXPECT_EQ(t.Analyse(p, 2, &from), 1u);
         EXPECT_EQ(FirstCall("glTexImage2D", from), nullptr);
       }},
      {"a context that cannot be made fails the frame and is made again next time",
       [] { return Scene().BringUp().Draw().Swap().Clear().Draw().Swap(); },
       [](AnalysisOnFakeHost& t, CAnalysisPlayback& p) {
         // Makes one eglCreateContext return 0; the second Analyse below gets a working context
         // again.
         fake_push_result("eglCreateContext", 0);
         size_t from = 0;
         std::string out;
         EXPECT_EQ(t.Analyse(p, 2, &from, &out), 0u);
         EXPECT_NE(out.find(std::string("QUORVANE(M) ") + text::kRenderFailed), std::string::npos) << out;
         // Frame 2 records a glClear, so its absence shows that none of the frame was played after
         // the failed restore.
         EXPECT_EQ(FirstCall("glClear", from), nullptr);
         EXPECT_EQ(FirstCall("eglMakeCurrent", from), nullptr);
         EXPECT_EQ(t.Analyse(p, 2, &from), 1u);
         EXPECT_NE(FirstCall("eglCreateContext", from), nullptr);
         EXPECT_NE(FirstCall("glClear", from), nullptr);
       }},
      {"a surface that reports 1 x 1 is remembered as 640 x 480",
       [] { return Scene().BringUp().Draw().Swap().Draw().Swap(); },
       [](AnalysisOnFakeHost& t, CAnalysisPlayback& p) {
         fake_set_surface_size(1, 1);
         EXPECT_EQ(t.Analyse(p, 2), 1u);
         // Starting at -1 makes a value that SyncWindowGeometry leaves unset fail the checks.
         i32 width = -1, height = -1, recordedWidth = -1, recordedHeight = -1;
         EGLDisplay display = EGL_NO_DISPLAY;
         SyncWindowGeometry(width, height, recordedWidth, recordedHeight, display);
         EXPECT_EQ(width, 640);
         EXPECT_EQ(height, 480);
         EXPECT_EQ(recordedWidth, 320);
         EXPECT_EQ(recordedHeight, 240);
       }},
      {"frames above 65,535 restore their own snapshot",
       [] {
         Scene s;
         s.Swap();  // frame 1 starts with nothing
         s.BringUp();
         // Frame 1 is the lone swap above, and this loop closes frames 2 to 65,540.
         for (int f = 2; f <= 65540; ++f) s.Swap();
         return s;
       },
       [](AnalysisOnFakeHost& t, CAnalysisPlayback& p) {
         size_t from = 0;
         // 65,537 mod 65,536 is frame 1, whose snapshot has no context.
         EXPECT_EQ(t.Analyse(p, 65537, &from), 1u);
         // The only recorded eglCreateContext is in frame 2, so this one is the restore's. A frame
         // number cut to 16 bits would pick frame 1's empty snapshot and make no context.
         EXPECT_NE(FirstCall("eglCreateContext", from), nullptr);
         // The tracker holds the id from the trace, not the live handle of the fake.
         EXPECT_EQ(p.EglTracker().m_currentContext, kContext);
       }},
      {"a frame of more than 65,535 draws, ES 2.0 or ES 3.0 ones, is presented after the 65,535th",
       [] { return Scene().BringUp().Draw().Swap().Draw(65540).Swap().DrawInstanced(65540).Swap(); },
       [](AnalysisOnFakeHost& t, CAnalysisPlayback& p) {
         // Frame 2 starts at call 8: five set-up calls, then frame 1's two;
         // frame 3 after frame 2's draws and swap.
         for (const auto& [frame, start] : {std::pair{2, 8u}, std::pair{3, 8u + 65541u}}) {
           // Recording is off so that tens of thousands of draws do not fill the fake log; the
           // check reads the player's call number instead.
           fake_set_recording(0);
           const u32 result = t.Analyse(p, frame);
           fake_set_recording(1);
           EXPECT_EQ(result, 1u);
           // The last call played is the draw that reaches the limit. For frame 2 that is 8 +
           // 65,535 - 1 = 65,542, five draws short of the recorded swap at 65,548.
           EXPECT_EQ(p.m_currentCallNumber, start + CAnalysisPlayback::kDrawLimit - 1) << "frame " << frame;
         }
       }},
  };
  for (const SEdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one test, so the fixture is torn down and set up by hand to give each a
    // fresh fake and empty maps.
    TearDown();
    SetUp();
    CAnalysisPlayback& player = Load(c.scene());
    // A failed ASSERT inside a check returns from that lambda only, so the remaining cases still
    // run.
    c.check(*this, player);
  }
}

}  // namespace

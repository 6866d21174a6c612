#pragma once
// Replaying EGL calls against the fake libEGL: every live handle it gives is
// above 4 GiB, every call it gets is logged. A case builds its records with
// EglRecordBuilder and plays them through the dispatcher one by one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calls/call_info.h"
#include "egl/egl_calls.h"
#include "egl/egl_dispatch.h"
#include "egl/egl_object_maps.h"
#include "egl/egl_record_file.h"
#include "playback/family_play.h"
#include "playback/native_windows.h"
#include "playback/playback.h"
#include "support/egl_records.h"
#include "tests/fakes/fake_host.h"
#include "support/process_state.h"
#include "trace/call_families.h"
#include "trace/trace_data.h"

namespace qv::test {

// Windows without a window system: each new one gets the next id.
inline uintptr_t g_fakeWindows = 0;
inline uintptr_t FakeOpenDisplay() { return 0; }
inline uintptr_t FakeCreateWindow(i32, i32, const char*) { return 0x4000 + ++g_fakeWindows; }
inline void FakeDestroyWindow(uintptr_t) {}
inline u32 FakeProcessEvents(uintptr_t, u32) { return 1; }

inline EGLDisplay FakeDisplay(u64 n = 1) { return reinterpret_cast<EGLDisplay>(FAKE_HANDLE_DISPLAY + n); }
inline EGLSurface FakeSurface(u64 n = 1) { return reinterpret_cast<EGLSurface>(FAKE_HANDLE_SURFACE + n); }
inline EGLContext FakeContext(u64 n = 1) { return reinterpret_cast<EGLContext>(FAKE_HANDLE_CONTEXT + n); }

class EglFakeHostTest : public testing::Test {
 protected:
  // Recorded handles of the trace the cases replay.
  static constexpr u32 kDpy = 0x1;
  static constexpr u32 kConfig = 0x33;
  static constexpr u32 kSurface = 0x20;
  static constexpr u32 kContext = 0x30;

  void SetUp() override {
    fake_reset();
    qv::test::ResetPlayerProcessState();
    g_fakeWindows = 0;
    m_player.m_windowCallbacks = {FakeOpenDisplay, FakeCreateWindow, FakeDestroyWindow, FakeProcessEvents};
    m_player.m_checkErrors = 1;
  }
  void TearDown() override { qv::test::ResetPlayerProcessState(); }

  // Plays one record as the player would; the fake's log is cleared first
  // unless keepLog is set.
  bool Play(const SEglRecord& record, bool keepLog = false) {
    if (!keepLog) ClearLog();
    EglRecordFile file(record.payload, m_egl.Version());
    std::unique_ptr<CApiCall> call(CreateEglCall(file.Trace(), IdNumber(record.id)));
    EXPECT_NE(call, nullptr) << record.id;
    if (!call) return false;
    SCallEntry entry{call.get()};
    return PlayFamilyCall(*FamilyBuilding(IdNumber(record.id)), &m_player, &entry) != 0;
  }

  // Plays a record and gives what it printed.
  std::string PlayPrinting(const SEglRecord& record, bool* result = nullptr) {
    testing::internal::CaptureStdout();
    const bool ok = Play(record);
    if (result) *result = ok;
    return testing::internal::GetCapturedStdout();
  }

  // The fake's log without the error queries.
  static std::vector<std::string> Calls() { return fake::CallNames({"eglGetError"}); }
  // Clears the call log, keeping the scripted state.
  void ClearLog() { m_logStart = fake_call_count(); }
  std::vector<std::string> CallsSinceClear() const {
    std::vector<std::string> out;
    for (size_t i = m_logStart, n = fake_call_count(); i < n; ++i) {
      const std::string name = fake_call(i)->name;
      if (name != "eglGetError") out.push_back(name);
    }
    return out;
  }
  const FakeCall* LastCall(const char* name) const { return fake::Last(name); }

  // Display, initialise, window surface, context, make current.
  void BringUp(u32 surfaceWidth = 320, u32 surfaceHeight = 240) {
    ASSERT_TRUE(Play(m_egl.GetDisplay(kDpy, 0)));
    ASSERT_TRUE(Play(m_egl.Initialize(kDpy)));
    ASSERT_TRUE(Play(m_egl.CreateWindowSurface(kSurface, kDpy, kConfig, {0x99, surfaceWidth, surfaceHeight}, {},
                                               kRgba8WindowConfig)));
    ASSERT_TRUE(Play(m_egl.CreateContext(kContext, kDpy, kConfig, 0, kEs2ContextAttribs, kRgba8WindowConfig)));
    ASSERT_TRUE(Play(m_egl.MakeCurrent(kDpy, kSurface, kSurface, kContext)));
  }

  CPlayback m_player;
  EglRecordBuilder m_egl{14};
  size_t m_logStart = 0;
};

}  // namespace qv::test

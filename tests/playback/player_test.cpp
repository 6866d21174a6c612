// The basic player over hand-built loaded traces: the call log line, which
// frames the skip range plays, disabled and overridden calls, ids without a
// dispatcher, and an exception while a call is played.
//
// No family builds call objects from records yet, so the traces are made of
// small test calls. Ids 2 to 4 count as played without a dispatcher;
// eglUnlockSurfaceKHR and a number of no family have none; the swaps that split frames are disabled in the
// overrides, so no family dispatcher is ever reached and the expectations
// hold whatever the families do.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/log.h"
#include "calls/api_call.h"
#include "calls/call_info.h"
#include "calls/composite_types.h"
#include "calls/value_types.h"
#include "egl/egl_calls.h"
#include "ext/ext_calls.h"
#include "playback/playback.h"
#include "playback/playback_messages.h"
#include "support/call_id.h"
#include "trace/trace_data.h"

namespace text = qv::playback_text;

namespace {

using qv::test::IdNumber;

constexpr u16 kPlayedId = 2;  // counts as played
constexpr u16 kUnlockSurfaceId = IdNumber(EglId::eglUnlockSurfaceKHR);  // EGL extension: read, never played
constexpr u16 kSwapId = IdNumber(EglId::eglSwapBuffers);
constexpr u16 kNoFamilyId = 6000;  // in no family's range

class CTestCall : public CApiCall {
 public:
  CTestCall(u16 id, const char* name, std::vector<int> params = {}, bool returns = false,
            bool blockList = false)
      : CApiCall(nullptr), m_name(name), m_returns(returns), m_blockList(blockList) {
    SetId(id);
    for (int p : params) m_params.push_back(std::make_unique<TintType<17>>(p));
    m_return.value = 7;
    m_error.value = EGL_SUCCESS;
  }
  void ListParams(CCallInfo* info, int withData) override {
    CApiCall::ListParams(info, withData);
    info->SetApiFamily("TEST");
    info->SetError(&m_error);
    if (m_returns) info->SetReturnValue(&m_return);
    for (auto& p : m_params) info->AddParameter("p", p.get(), 0);
    if (m_blockList) info->AddParameter("vertexData", &m_blocks, 1);
  }
  const char* GetApiName() const override { return m_name; }

 private:
  const char* m_name;
  bool m_returns;
  bool m_blockList;
  SVectorData<int> m_blocks;  // a draw's block list: writes no text of its own
  std::vector<std::unique_ptr<TintType<17>>> m_params;
  TuintType<21> m_return;
  TuintType<21> m_error;
};

// A loaded trace built call by call; swaps close frames and are disabled.
class TraceBuilder {
 public:
  TraceBuilder() { m_data.Reset(); }
  TraceBuilder& Call(u16 id, const char* name, std::vector<int> params = {}, bool returns = false) {
    m_data.AddCall(new CTestCall(id, name, std::move(params), returns), 0, 0, 0, 1);
    return *this;
  }
  TraceBuilder& CallWithBlockList(u16 id, const char* name, std::vector<int> params) {
    m_data.AddCall(new CTestCall(id, name, std::move(params), false, true), 0, 0, 0, 1);
    return *this;
  }
  TraceBuilder& Swap() {
    Call(kSwapId, "eglSwapBuffers");
    return Disable(m_data.GetCallCount());
  }
  TraceBuilder& Disable(u32 number) {
    m_data.GetOverrides().AddDisabledCall(number);
    return *this;
  }
  TraceBuilder& Override(u32 number) {
    m_data.GetOverrides().AddOverride(number, {1, 2, 3});
    return *this;
  }
  CTraceData* Done() {
    m_data.GetOverrides().Apply(&m_data);
    return &m_data;
  }
  CTraceData& Data() { return m_data; }

 private:
  CTraceData m_data;
};

std::string Capture(const std::function<void()>& run) {
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  run();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

std::string Message(const std::string& s) { return "QUORVANE(M) " + s + "\n"; }
std::string Error(const std::string& s) { return "QUORVANE(W) ERROR: " + s + "\n"; }

std::string FrameLine(u32 frame, u32 counter, const std::string& name, const std::string& params,
                      const std::string& ret) {
  return Message("Frame(P): " + std::to_string(frame) + " Call:" + std::to_string(counter) + " " + name + " " +
                 params + " => " + ret + " :: Error: 12288 ");
}

std::string NotPlayed(const std::string& name, u16 id) {
  return Message("Error call:" + name + " " + std::to_string(id)) + Error(text::kPlayCallError);
}

// Frame numbers of the "Frame(P)" lines, in order.
std::vector<u32> PlayedFrames(const std::string& out) {
  std::vector<u32> frames;
  for (size_t at = out.find("Frame(P): "); at != std::string::npos; at = out.find("Frame(P): ", at + 1)) {
    frames.push_back(static_cast<u32>(std::stoul(out.substr(at + 10))));
  }
  return frames;
}

TEST(BasicPlayer, LogsEveryCallInOrder) {
  TraceBuilder b;
  b.Call(kPlayedId, "glTwoParams", {1, -2}, true).Call(kUnlockSurfaceId, "eglUnlockSurfaceKHR").Swap();
  b.Call(kPlayedId, "glNoParams").Swap().Call(kPlayedId, "glThird").Swap();
  CPlayback player;
  player.SetTraceData(b.Done());
  const u32 base = CPlayback::LoggedCallCount();
  const std::string out = Capture([&] { player.PlayFrames(); });

  std::string expected;
  expected += FrameLine(1, base + 1, "glTwoParams", " (1 , -2 , )", "7");
  expected += FrameLine(1,
                        base + 2, "eglUnlockSurfaceKHR", "", "") + NotPlayed("eglUnlockSurfaceKHR", kUnlockSurfaceId);
  expected += FrameLine(1, base + 3, "eglSwapBuffers", "", "");  // the swap belongs to the frame it ends
  expected += FrameLine(2, base + 4, "glNoParams", "", "");
  expected += FrameLine(2, base + 5, "eglSwapBuffers", "", "");
  expected += FrameLine(3, base + 6, "glThird", "", "");
  expected += FrameLine(3, base + 7, "eglSwapBuffers", "", "");
  EXPECT_EQ(out, expected);
  EXPECT_EQ(CPlayback::LoggedCallCount(), base + 7);

  // A played call drops its description; a failed or disabled one keeps it.
  CTraceData& data = b.Data();
  EXPECT_EQ(data.GetCallEntry(1)->PeekCallInfo(), nullptr);
  EXPECT_NE(data.GetCallEntry(2)->PeekCallInfo(), nullptr);
  EXPECT_NE(data.GetCallEntry(3)->PeekCallInfo(), nullptr);
}

// A parameter that writes no text prints as nothing, not as the text of the
// parameter before it.
TEST(BasicPlayer, ParameterWithoutTextPrintsNothing) {
  TraceBuilder b;
  b.CallWithBlockList(kPlayedId, "glDrawArrays", {4, 0, 3}).Swap();
  CPlayback player;
  player.SetTraceData(b.Done());
  const u32 base = CPlayback::LoggedCallCount();
  const std::string out = Capture([&] { player.PlayFrames(); });
  EXPECT_EQ(out.substr(0, out.find('\n') + 1), FrameLine(1, base + 1, "glDrawArrays", " (4 , 0 , 3 ,  , )", ""));
}

TEST(BasicPlayer, SkipRangePlaysTheFramesOutsideIt) {
  const std::string header = Message(text::kRangeHeader);
  const struct {
    const char* name;
    i32 start, end;  // -1: bound not given
    std::vector<u32> frames;
    bool reportedInvalid;
  } cases[] = {
      {"no range", -1, -1, {1, 2, 3, 4, 5, 6}, false},
      {"2-4", 2, 4, {1, 5, 6}, false},
      {"last frame", 6, 6, {1, 2, 3, 4, 5}, false},
      {"start above end", 4, 2, {1, 2, 3, 4, 5, 6}, true},
      {"end beyond the trace", 2, 9, {1, 2, 3, 4, 5, 6}, true},
      {"start only: end stays 0", 5, -1, {1, 2, 3, 4, 5, 6}, true},
      // Valid as signed numbers, but -5 is above every frame as unsigned.
      {"-5 to 3", -5, 3, {1, 2, 3, 4, 5, 6}, false},
      {"0 to 0 skips nothing", 0, 0, {1, 2, 3, 4, 5, 6}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TraceBuilder b;
    for (int f = 0; f < 6; ++f) b.Call(kPlayedId, "glFrameWork").Swap();
    CPlayback player;
    player.SetTraceData(b.Done());
    player.SetSkipFrameRange(c.start, c.end);
    const std::string out = Capture([&] { player.PlayFrames(); });
    std::vector<u32> expected;
    for (u32 f : c.frames) expected.insert(expected.end(), {f, f});  // the call and its swap
    EXPECT_EQ(PlayedFrames(out), expected);
    const std::string invalid = header + Message(CKvetString::FromFormat(text::kRangeNotValid, c.start == -1 ? 0 : c.start,
                                                                      c.end == -1 ? 0 : c.end)
                                                     .CStr());
    EXPECT_EQ(out.starts_with(invalid), c.reportedInvalid) << out;
    EXPECT_EQ(player.m_skipFrameRange.enabled, c.start != -1 || c.end != -1 ? !c.reportedInvalid : false);
  }
}

TEST(BasicPlayer, OverrideMarkedCalls) {
  TraceBuilder b;
  b.Call(kPlayedId, "glDisabled").Disable(1);
  b.Call(kUnlockSurfaceId, "eglOverridden").Override(2);  // marked, not disabled, fails
  b.Call(kPlayedId, "glOverriddenPlayed").Override(3);
  b.Call(kPlayedId, "glAfter");
  CPlayback player;
  player.SetTraceData(b.Done());
  const u32 base = CPlayback::LoggedCallCount();
  const std::string out = Capture([&] { player.PlayFrames(); });

  std::string expected;
  expected += FrameLine(1, base + 1, "glDisabled", "", "");
  expected += FrameLine(1, base + 2, "eglOverridden", "", "") + NotPlayed("eglOverridden", kUnlockSurfaceId);
  expected += FrameLine(1, base + 3, "glOverriddenPlayed", "", "");
  expected += FrameLine(1, base + 4, "glAfter", "", "");
  EXPECT_EQ(out, expected);

  CTraceData& data = b.Data();
  EXPECT_NE(data.GetCallEntry(1)->PeekCallInfo(), nullptr);  // disabled: neither played nor released
  EXPECT_EQ(data.GetCallEntry(2)->PeekCallInfo(), nullptr);  // marked: released whatever the result
  EXPECT_EQ(data.GetCallEntry(3)->PeekCallInfo(), nullptr);
  EXPECT_EQ(player.m_currentCallNumber, 3u);  // set for marked calls only
}

TEST(BasicPlayer, CallsWithoutDispatcherAreReportedAndPlaybackGoesOn) {
  const struct {
    u16 id;
    const char* name;
  } cases[] = {{kUnlockSurfaceId, "eglUnlockSurfaceKHR"},
               {IdNumber(EglId::eglDestroyImageKHR), "eglLastExtension"},
               {IdNumber(ExtId::glGetProgramBinaryOES), "glExtAbove4090"},
               {kNoFamilyId, "glUnknownFamily"},
               {0, "glNoId"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TraceBuilder b;
    b.Call(c.id, c.name).Call(kPlayedId, "glNext");
    CPlayback player;
    player.SetTraceData(b.Done());
    const std::string out = Capture([&] { EXPECT_EQ(player.PlayFrame(1), 1u); });
    EXPECT_NE(out.find(NotPlayed(c.name, c.id)), std::string::npos) << out;
    EXPECT_NE(out.find("glNext"), std::string::npos);
  }
}

TEST(BasicPlayer, PlayCallChecks) {
  CPlayback player;
  std::string out = Capture([&] { EXPECT_EQ(player.PlayCall(nullptr, 1), 0u); });
  EXPECT_EQ(out, Error(text::kPlayCallError));
  EXPECT_EQ(player.m_checkErrors, 1);

  SCallEntry entry;
  entry.m_call = new CTestCall(3, "glMarker");
  out = Capture([&] { EXPECT_EQ(player.PlayCall(&entry, 0), 1u); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(player.m_checkErrors, 0);
  entry.Release();
}

// An exception while a call is played ends the frame and the playback: the
// window pump is part of playing a call, so a failing pump stands in for a
// failing dispatcher.
int g_pumpCalls = 0;
int g_throwAtPump = 0;
u32 ThrowingPump(uintptr_t, u32) {
  if (++g_pumpCalls == g_throwAtPump) throw std::runtime_error("window gone");
  return 1;
}

TEST(BasicPlayer, ExceptionWhilePlayingEndsPlayback) {
  TraceBuilder b;
  b.Call(kPlayedId, "glFirst").Call(kPlayedId, "glThrows").Call(kPlayedId, "glNeverLogged").Swap();
  b.Call(kPlayedId, "glNextFrame");
  CPlayback player;
  player.SetTraceData(b.Done());
  player.m_windowCallbacks.processEvents = ThrowingPump;
  g_pumpCalls = 0;
  g_throwAtPump = 2;
  const u32 base = CPlayback::LoggedCallCount();
  const std::string out = Capture([&] { player.PlayFrames(); });
  std::string expected;
  expected += FrameLine(1, base + 1, "glFirst", "", "");
  expected += FrameLine(1, base + 2, "glThrows", "", "");
  expected += Error(text::kExceptionDrawing) + Message(text::kAborting);
  EXPECT_EQ(out, expected);
}

TEST(BasicPlayer, FramesOutsideTheTracePlayNothing) {
  CTraceData empty;
  empty.Reset();
  CPlayback player;
  player.SetTraceData(&empty);
  EXPECT_EQ(Capture([&] { player.PlayFrames(); }), "");

  TraceBuilder b;
  b.Call(kPlayedId, "glOnly").Swap();
  player.SetTraceData(b.Done());
  for (u32 frame : {0u, 2u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(frame);
    ASSERT_TRUE(b.Data().SelectFrame(1, true));
    b.Data().NextCall();  // leave the cursor inside frame 1
    u32 result = 0;
    EXPECT_EQ(Capture([&] { result = player.PlayFrame(frame); }), "");
    EXPECT_EQ(result, 1u);
  }
}

}  // namespace

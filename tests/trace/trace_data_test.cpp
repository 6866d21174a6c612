#include "trace/trace_data.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>

#include "calls/call_info.h"
#include "state/context_state.h"
#include "state/egl_state.h"
#include "state/es1_context_state.h"
#include "support/egl_records.h"
#include "support/es2_records.h"
#include "support/window_trace.h"
#include "trace/trace_reader.h"
#include "trace_fixture.h"

namespace qv::test {
namespace {

// A frame owns a snapshot when it does not share the previous frame's.
template <class Member>
bool OwnsSnapshot(CTraceData* data, u32 frame, Member member) {
  // The frame must be 2 or higher, because GetFrame(0) is null and would be dereferenced here. The
  // snapshot members themselves are compared, not the state behind them.
  return data->GetFrame(frame)->*member != data->GetFrame(frame - 1)->*member;
}


constexpr u8 kEgl = 1;
constexpr u8 kEs1 = 2;
constexpr u8 kEs2 = 4;

// Frame contents as lists of call ids.
std::vector<std::vector<u16>> Frames(CTraceData* data) {
  std::vector<std::vector<u16>> frames;
  // The count leaves out an empty frame after a final swap, so that frame is not listed. The walk
  // moves the data's own cursor and leaves it in the last counted frame.
  for (u32 f = 1; f <= data->GetFrameCount(); ++f) {
    // With false, selecting the frame the cursor is already in returns false; true makes the
    // selection succeed there too.
    EXPECT_TRUE(data->SelectFrame(f, true));
    std::vector<u16> ids;
    while (SCallEntry* entry = data->NextCall()) ids.push_back(entry->m_call->GetId());
    frames.push_back(ids);
  }
  return frames;
}

using TraceDataTest = ReaderTest;

TEST_F(TraceDataTest, OneFrameWithoutSwap) {
  TraceWriter w = Writer();
  Call(w, kEgl1);
  Call(w, kEgl2);
  ASSERT_EQ(Open(w.Build()).status, kTraceOk);
  CTraceData* data = Reader()->GetTraceData();
  EXPECT_EQ(data->GetFrameCount(), 1u);
  EXPECT_EQ(Frames(data), (std::vector<std::vector<u16>>{{kEgl1, kEgl2}}));
  EXPECT_EQ(data->GetFrame(1)->m_fileOffset, w.RecordOffsets()[0]);
  Reader()->Close();

  // Data that no reader has filled answers as empty rather than failing.
  CTraceData empty;
  EXPECT_EQ(empty.GetFrameCount(), 0u);
  EXPECT_EQ(empty.NextCall(), nullptr);
}

TEST_F(TraceDataTest, FinalSwapLeavesAnUncountedEmptyFrame) {
  TraceWriter w = Writer();
  Call(w, kEgl1);
  Call(w, kSwap);
  Call(w, kEgl2);
  Call(w, kSwap);
  ASSERT_EQ(Open(w.Build()).status, kTraceOk);
  CTraceData* data = Reader()->GetTraceData();
  EXPECT_EQ(data->GetFrameCount(), 2u);
  EXPECT_EQ(Frames(data), (std::vector<std::vector<u16>>{{kEgl1, kSwap}, {kEgl2, kSwap}}));
  // The swap that is call 4 has already opened frame 3, so its record exists although the count is
  // 2.
  SFrameRecord* last = data->GetFrame(3);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->m_firstCall, 4u);
  EXPECT_EQ(last->m_lastCall, kNoLastCall);
  // These call positions count from 0: 1 is the first swap, still in frame 1, 2 is kEgl2 in frame
  // 2, and 4 is the place after the last call. GetCallEntry, in contrast, counts from 1.
  EXPECT_EQ(data->GetFrameOfCall(4), 3u);
  EXPECT_EQ(data->GetFrameOfCall(1), 1u);
  EXPECT_EQ(data->GetFrameOfCall(2), 2u);
  EXPECT_EQ(data->GetFrame(0), nullptr);
  EXPECT_EQ(data->GetFrame(4), nullptr);
  EXPECT_EQ(data->GetFrame(2)->m_fileOffset, w.RecordOffsets()[2]);
}

TEST_F(TraceDataTest, MarkerRegionSplitsTheFirstFrame) {
  // marker, c1, c2, marker, c3, c4, swap, c5.
  TraceWriter w = Writer();
  w.Marker();
  Call(w, kEs1Call1, kEs1);
  Call(w, kEs1Call2, kEs1);
  // Id 3 ends the region here, while WhichCallsUpdateTheTrackers ends it with id 2. The markers
  // show up in no frame's call list.
  w.Marker(3);
  Call(w, kEgl1, kEgl);
  Call(w, kEs2Call, kEs2);
  Call(w, kSwap, kEgl);
  Call(w, kEgl3, kEgl);
  ASSERT_EQ(Open(w.Build()).status, kTraceOk);
  CTraceData* data = Reader()->GetTraceData();
  EXPECT_EQ(data->IsMarkerSeen(), 1);
  EXPECT_EQ(Frames(data), (std::vector<std::vector<u16>>{{kEs1Call1, kEs1Call2}, {kEgl1, kEs2Call, kSwap}, {kEgl3}}));
  // Frame 2's snapshots are the state after c2: ES1 changed, EGL not yet
  // (c3 updates the tracker after the split).
  SFrameRecord* f2 = data->GetFrame(2);
  EXPECT_EQ(OwnsSnapshot(data, 2, &SFrameRecord::m_es1Snapshot), true);
  EXPECT_EQ(OwnsSnapshot(data, 2, &SFrameRecord::m_eglSnapshot), false);
  EXPECT_EQ(OwnsSnapshot(data, 2, &SFrameRecord::m_es2Snapshot), false);
  EXPECT_EQ(f2->m_eglSnapshot, data->GetFrame(1)->m_eglSnapshot);
  // By the swap, c3 has changed the EGL state and c4 the ES2 state, so frame 3 shares neither with
  // frame 2.
  EXPECT_EQ(OwnsSnapshot(data, 3, &SFrameRecord::m_eglSnapshot), true);
  EXPECT_EQ(OwnsSnapshot(data, 3, &SFrameRecord::m_es1Snapshot), true);  // stays changed once changed
  EXPECT_EQ(OwnsSnapshot(data, 3, &SFrameRecord::m_es2Snapshot), true);
}

TEST_F(TraceDataTest, MarkerAfterTheFirstSwapSplitsNothing) {
  TraceWriter w = Writer();
  Call(w, kEgl1);
  Call(w, kSwap);
  // Before the first swap, this pair of markers would put kEgl2 and kEgl3 into separate frames.
  w.Marker();
  Call(w, kEgl2);
  w.Marker();
  Call(w, kEgl3);
  ASSERT_EQ(Open(w.Build()).status, kTraceOk);
  EXPECT_EQ(Frames(Reader()->GetTraceData()), (std::vector<std::vector<u16>>{{kEgl1, kSwap}, {kEgl2, kEgl3}}));
}

TEST_F(TraceDataTest, WhichCallsUpdateTheTrackers) {
  struct Case {
    const char* name;
    std::vector<u32> disabled;
    u32 es2Error;
    bool marker;  // c1 inside a marker region, so c2 opens frame 2
    // Compared only in the rows without a marker; the marker rows check the ES2 snapshots instead.
    u8 eglOwnedByFrame2;
    bool es2Snapshot;
  } cases[] = {
      {"plain", {}, 0, false, 1, true},
      {"disabled EGL call", {1}, 0, false, 0, true},
      {"ES2 call with a recorded error", {}, GL_INVALID_OPERATION, false, 1, false},
      {"disabled call opening frame 2 still updates", {2}, 0, true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TraceWriter w = Writer();
    // Disabled calls are numbered from 1 without the markers: in the last row, 2 means c2,
    // although it is the fourth record in the stream.
    w.Header().disabledCalls = c.disabled;
    if (c.marker) w.Marker();
    Call(w, kEgl1, kEgl);  // c1
    if (c.marker) w.Marker();
    Call(w, kEs2Call, kEs2, c.es2Error);  // c2
    // With the EGL family the swap could change the EGL tracker itself, and frame 2 would own a
    // snapshot even in the row where c1 is disabled.
    Call(w, kSwap, 0);                    // a swap that touches no tracker
    Call(w, kEgl4, kEgl);
    ASSERT_EQ(Open(w.Build()).status, kTraceOk);
    CTraceData* data = Reader()->GetTraceData();
    ASSERT_GE(data->GetFrameCount(), 2u);
    if (!c.marker) {
      EXPECT_EQ(OwnsSnapshot(data, 2, &SFrameRecord::m_eglSnapshot), static_cast<bool>(c.eglOwnedByFrame2));
    }
    ContextState es2;
    // In the marker row frame 2 still answers while sharing frame 1's snapshot, because c2 changes
    // the ES2 state later in the trace.
    EXPECT_EQ(data->GetEs2Snapshot(2, es2), c.es2Snapshot);
    if (c.marker) {
      // The opening call's update lands after frame 2's snapshot.
      EXPECT_EQ(OwnsSnapshot(data, 2, &SFrameRecord::m_es2Snapshot), false);
      EXPECT_EQ(OwnsSnapshot(data, 3, &SFrameRecord::m_es2Snapshot), true);
    }
    // The same reader opens the next row's trace.
    Reader()->Close();
  }
}

TEST_F(TraceDataTest, Snapshots) {
  TraceWriter w = Writer();
  Call(w, kEgl1, kEgl);
  Call(w, kSwap, kEgl);
  Call(w, kEgl2, kEgl);
  ASSERT_EQ(Open(w.Build()).status, kTraceOk);
  CTraceData* data = Reader()->GetTraceData();
  SEglState egl;
  Es1ContextState es1;
  ContextState es2;
  for (u32 f : {1u, 2u}) {
    EXPECT_TRUE(data->GetEglSnapshot(f, egl));
    // No ES1 or ES2 call occurs in the trace, so those families have nothing to answer with in
    // either frame.
    EXPECT_FALSE(data->GetEs1Snapshot(f, es1));
    EXPECT_FALSE(data->GetEs2Snapshot(f, es2));
  }
  EXPECT_FALSE(data->GetEglSnapshot(0, egl));
  // The trace does not end in a swap, so 3 is past the last frame.
  EXPECT_FALSE(data->GetEglSnapshot(3, egl));
}

TEST_F(TraceDataTest, CursorStaysInItsFrame) {
  TraceWriter w = Writer();
  for (int frame = 0; frame < 4; ++frame) {
    // Relies on kEgl1 to kEgl4 being consecutive ids, so that frame n opens with kEgl followed by
    // n.
    Call(w, static_cast<u16>(kEgl1 + frame));
    Call(w, kSwap);
  }
  ASSERT_EQ(Open(w.Build()).status, kTraceOk);
  CTraceData* data = Reader()->GetTraceData();
  EXPECT_TRUE(data->SelectFrame(3, true));
  EXPECT_EQ(data->NextCall()->m_call->GetId(), kEgl3);
  // Two frames of two calls come before it, so kEgl3 is call 5.
  EXPECT_EQ(data->GetCurrentCallNumber(), 5u);
  EXPECT_EQ(data->NextCall()->m_call->GetId(), kSwap);
  EXPECT_EQ(data->NextCall(), nullptr);  // frame 4 follows but is not entered
  EXPECT_EQ(data->GetCurrentFrameNumber(), 3u);
  EXPECT_FALSE(data->SelectFrame(3, false));  // already there
  EXPECT_TRUE(data->SelectFrame(4, false));  // the cursor goes on from frame 3
  EXPECT_EQ(data->NextCall()->m_call->GetId(), kEgl4);
  EXPECT_EQ(data->NextCall()->m_call->GetId(), kSwap);
  EXPECT_EQ(data->NextCall(), nullptr);
  // Goes back to the start of the current frame, whereas Rewind below returns to frame 1.
  data->ResetCallCursor();
  EXPECT_EQ(data->NextCall()->m_call->GetId(), kEgl4);
  EXPECT_FALSE(data->SelectFrame(0, true));
  // The last swap opened an empty frame 5, so 6 is the first number with no frame behind it.
  EXPECT_FALSE(data->SelectFrame(6, true));
  data->Rewind();
  EXPECT_EQ(data->GetCurrentFrameNumber(), 1u);
  EXPECT_EQ(data->NextCall()->m_call->GetId(), kEgl1);
  // Four frames of two calls give entries 1 to 8.
  EXPECT_EQ(data->GetCallEntry(0), nullptr);
  EXPECT_EQ(data->GetCallEntry(9), nullptr);
  ASSERT_NE(data->GetCallEntry(8), nullptr);
}

TEST_F(TraceDataTest, DescriptionIsBuiltOnceAndReleased) {
  TraceWriter w = Writer();
  Call(w, kEgl1);
  ASSERT_EQ(Open(w.Build()).status, kTraceOk);
  SCallEntry* entry = Reader()->GetTraceData()->GetCallEntry(1);
  CGenCallInfo* info = entry->GetCallInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_STREQ(info->GetApiName(), "testCall");
  EXPECT_EQ(entry->GetCallInfo(), info);
  // The description info points to is gone after this. PeekCallInfo only looks, while the next
  // GetCallInfo builds a new one.
  entry->ReleaseCallInfo();
  EXPECT_EQ(entry->PeekCallInfo(), nullptr);
  EXPECT_NE(entry->GetCallInfo(), nullptr);  // released with the call on Close
}

TEST_F(TraceDataTest, StreamingFramesStayBounded) {
  TraceWriter w = Writer();
  for (int i = 0; i < 50; ++i) Call(w, kSwap);
  Call(w, kEgl1);
  // Opened with false, the trace is streamed: calls are read as NextCall asks for them, and old
  // frames are dropped on the way.
  ASSERT_EQ(Open(w.Build(), false).status, kTraceOk);
  CTraceData* data = Reader()->GetTraceData();
  u32 calls = 0;
  while (data->NextCall() != nullptr) {
    ++calls;
    // The player logs each streamed call with the frame it belongs to: swap n
    // ends frame n, even after the frames before it were dropped.
    EXPECT_EQ(data->GetFrameOfCall(data->GetCurrentCallNumber() - 1), calls) << calls;
  }
  EXPECT_EQ(calls, 51u);
  EXPECT_EQ(data->GetCurrentFrameNumber(), 51u);
  EXPECT_EQ(data->GetFrameCount(), 51u);
  // Frame 4 was dropped while streaming, though the count still includes it.
  EXPECT_EQ(data->GetFrame(4), nullptr);
}

// The room for calls is set aside by the file's size, as if every record
// were small: a trace of large blocks keeps little beyond its bytes once
// loaded.
TEST(LoadedTrace, ATraceOfLargeBlocksHoldsLittleBeyondThem) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps its own counts";
#endif
  constexpr int kFrames = 200;
  const std::vector<u8> block(32 * 1024, 7);
  std::string path;
  {
    // The scope frees the writer and its copy of the blocks before the first reading, so that
    // memory does not distort the difference.
    WindowTrace trace;
    for (int f = 0; f < kFrames; ++f)
      trace.Gl(Es2Id::glBufferSubData, Es2BufferSubData(GL_COPY_READ_BUFFER, 0, block)).Swap();
    path = trace.Write("large_blocks.qvt");
  }
  // Large allocations are mapped apart from the heap.
  const auto allocated = [] { return mallinfo2().uordblks + mallinfo2().hblkhd; };
  CTraceReader reader;
  const size_t before = allocated();
  testing::internal::CaptureStdout();
  const i32 opened = reader.OpenTrace(CKvetString(path.c_str()), true);
  // Read before Close, while the loaded calls are still held. The vector block is alive at both
  // readings and cancels out.
  const size_t held = allocated() - before;
  reader.Close();
  testing::internal::GetCapturedStdout();
  std::remove(path.c_str());
  // Checked only after the capture has ended and the file is removed, since a failed ASSERT leaves
  // the test at once.
  ASSERT_EQ(opened, kTraceOk);
  EXPECT_GT(held, kFrames * block.size()) << "the blocks are held";
  // The 200 blocks take 6,553,600 bytes, and the limit of 4096 more per frame allows 7,372,800 in
  // all.
  EXPECT_LT(held, kFrames * (block.size() + 4096)) << held / kFrames << " bytes a frame";
}

TEST(CallOverrides, ListsAndApply) {
  CCallOverrides overrides;
  overrides.AddDisabledCall(3);
  overrides.AddOverride(4, {1, 2});
  // A second override for the same call replaces the first, so one byte, 3, comes back rather than
  // 1, 2 or all three.
  overrides.AddOverride(4, {3});
  EXPECT_EQ(overrides.IsCallDisabled(3), 1);
  EXPECT_EQ(overrides.IsCallDisabled(4), 0);
  u8* data = nullptr;
  u32 size = 0;
  u8 flag = 0;
  ASSERT_TRUE(overrides.GetReplacementData(4, data, size, flag));
  EXPECT_EQ(size, 1u);
  EXPECT_EQ(data[0], 3);
  overrides.Apply(nullptr);  // no trace: nothing to mark
  overrides.Clear();
  EXPECT_EQ(overrides.IsCallDisabled(3), 0);
  EXPECT_FALSE(overrides.GetReplacementData(4, data, size, flag));
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// With the real families: a failed EGL call still updates the tracker (the
// registry tracks EGL calls whatever they recorded); a failed ES 2.0 call
// does not.
TEST_F(TraceDataTest, RecordedErrorsOfTheFamilies) {
  Reader()->SetCallFactory(nullptr);
  TraceHeader header;
  // The record builders write 64-bit widths; under the header's default table, with 4-byte
  // pointers, the payloads would be misread.
  header.typeSizes = Host64TypeSizes();
  TraceWriter w(header);
  EglRecordBuilder egl(kCurrentVersion);
  EglRecordBuilder failing(kCurrentVersion);
  failing.WithError(EGL_BAD_DISPLAY);
  const SEglRecord getDisplay = failing.GetDisplay(1, 0);
  w.Record(getDisplay.id, getDisplay.payload);
  w.Record(Es2Id::glClear, Es2Payload(GL_INVALID_OPERATION).Scalar(kEsGLbitfield, GL_COLOR_BUFFER_BIT).Payload());
  const SEglRecord swap = egl.SwapBuffers(1, 2);
  w.Record(swap.id, swap.payload);
  // This clear succeeds but comes after frame 2's snapshot, so it changes the ES2 state without
  // giving frame 2 a snapshot of its own.
  w.Record(Es2Id::glClear, Es2Payload(0).Scalar(kEsGLbitfield, GL_COLOR_BUFFER_BIT).Payload());
  ASSERT_EQ(Open(w.Build()).status, kTraceOk);
  CTraceData* data = Reader()->GetTraceData();
  ASSERT_EQ(data->GetCallCount(), 4u);
  EXPECT_EQ(data->GetCallEntry(1)->m_call->GetFamily(), 1);
  EXPECT_EQ(data->GetCallEntry(2)->m_call->GetFamily(), 4);
  ASSERT_EQ(data->GetFrameCount(), 2u);
  EXPECT_EQ(OwnsSnapshot(data, 2, &SFrameRecord::m_eglSnapshot), true);
  EXPECT_EQ(OwnsSnapshot(data, 2, &SFrameRecord::m_es2Snapshot), false);
  ContextState es2;
  // Once any ES 2.0 state changed, every frame answers (frame 2 shares frame 1's).
  EXPECT_TRUE(data->GetEs2Snapshot(2, es2));
  Reader()->Close();
}

}  // namespace
}  // namespace qv::test

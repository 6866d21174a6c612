// The front end and the basic player over trace files from the test writer,
// in both reading modes. The records become stand-in test calls (no family
// is involved): eglUnlockSurfaceKHR has no dispatcher, and the header disables the swaps
// when the whole trace is loaded, so nothing reaches a host library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "egl/egl_calls.h"
#include "playback/playback_messages.h"
#include "support/call_id.h"
#include "support/played_trace.h"
#include "support/test_calls.h"
#include "support/trace_writer.h"
#include "trace/trace_reader.h"

namespace text = qv::playback_text;
using qv::test::TestCallPayload;
using qv::test::TraceWriter;

namespace {

constexpr EglId kNoDispatcherId = EglId::eglUnlockSurfaceKHR;
constexpr EglId kSwapId = EglId::eglSwapBuffers;

class WrittenTrace : public testing::Test {
 protected:
  void SetUp() override { GetTraceReader()->SetCallFactory(qv::test::CreateTestCall); }
  void TearDown() override { GetTraceReader()->SetCallFactory(nullptr); }

  // Loads and plays the file through a front end; the front end's options
  // are set as main sets them. Returns the console output.
  static std::string Play(const TraceWriter& writer, u8 loadInMemory, i32 rangeStart = -1, i32 rangeEnd = -1) {
    return qv::test::PlayWrittenTrace(writer, "written_trace_test.trace", loadInMemory, rangeStart, rangeEnd);
  }
};

TEST_F(WrittenTrace, LoadedFramesHonourTheSkipRangeAndDisabledSwaps) {
  qv::test::TraceHeader header;
  header.disabledCalls = {3, 6, 9};  // the swaps
  TraceWriter writer(header);
  for (int frame = 0; frame < 3; ++frame) {
    writer.Record(kNoDispatcherId, TestCallPayload()).Record(kNoDispatcherId, TestCallPayload());
    writer.Record(kSwapId, TestCallPayload());
  }
  const std::string out = Play(writer, 1, 2, 2);
  EXPECT_EQ(qv::test::CountOf(out, "Frame(P): 1 "), 3u);
  EXPECT_EQ(qv::test::CountOf(out, "Frame(P): 2 "), 0u);
  EXPECT_EQ(qv::test::CountOf(out, "Frame(P): 3 "), 3u);
  EXPECT_EQ(qv::test::CountOf(out, "Error call:testCall " + std::to_string(qv::test::IdNumber(kNoDispatcherId))), 4u);
  EXPECT_EQ(qv::test::CountOf(out, "Error call:eglSwapBuffers"), 0u);  // disabled: logged only
  EXPECT_EQ(qv::test::CountOf(out, "Aborting"), 0u);
}

// Streaming reads each record while the frame loop asks for the next call; a
// record that cannot be read there ends the trace (the reader reports it) and
// the playback stops after the calls before it, without a crash.
TEST_F(WrittenTrace, StreamingStopsAtARecordThatCannotBeRead) {
  const struct {
    const char* name;
    u8 badPayload;
    const char* ending;
  } cases[] = {
      {"logic_error", qv::test::kThrowOther, "PlayCall Error: Unrecognized/Error call\n"},  // stderr has the report
      {"thrown text", qv::test::kThrowText, "Exception: test call could not be read\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TraceWriter writer;
    for (int i = 0; i < 3; ++i) writer.Record(kNoDispatcherId, TestCallPayload());
    writer.Record(kNoDispatcherId, {c.badPayload});
    writer.Record(kNoDispatcherId, TestCallPayload());
    // The range is not used when streaming.
    const std::string out = Play(writer, 0, 1, 1);
    EXPECT_EQ(qv::test::CountOf(out, "Frame(P): "), 3u) << out;
    EXPECT_TRUE(out.ends_with(c.ending)) << out;
  }
}

// Loading all, the reader itself reports the same record and the calls read
// before it are played.
TEST_F(WrittenTrace, LoadedTraceKeepsTheCallsBeforeABadRecord) {
  TraceWriter writer;
  for (int i = 0; i < 3; ++i) writer.Record(kNoDispatcherId, TestCallPayload());
  writer.Record(kNoDispatcherId, {qv::test::kThrowOther});
  const std::string out = Play(writer, 1);
  EXPECT_EQ(qv::test::CountOf(out, "Frame(P): 1 "), 3u) << out;
  EXPECT_EQ(qv::test::CountOf(out, "Aborting"), 0u);
}

}  // namespace

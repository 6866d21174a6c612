/*
 * Writes small trace files with TraceWriter, opens them through the one shared reader, and checks
 * the status, the printed text and the calls that come out. The usual path is writer, Build, Open,
 * then LoadedIds for a trace read whole or StreamedIds and NextCall for one read call by call.
 * Because the reader is shared, loops here mostly call Close before the next file, and the
 * fixture's teardown expects no test call to be left alive. Data pointers taken from the reader
 * belong to the trace open at that moment. The last cases also hook listeners into the reader's
 * progress events, and these must be unregistered before the local listener goes away.
 */
#include "trace/trace_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "base/log.h"
#include "calls/record_context.h"
#include "es3/es3_host.h"
#include "ext/ext_calls.h"
#include "trace/call_families.h"
#include "trace/trace_listener.h"
#include "trace/trace_messages.h"
#include "trace_fixture.h"

namespace qv::test {
namespace {

namespace text = qv::trace_text;

// Ends without a newline, unlike MessageLine, so it suits a search within the output; MessageLine
// gives whole lines that can be joined and compared exactly.
std::string ErrorLine(const char* message) { return std::string("QUORVANE(W) ERROR: ") + message; }
std::string MessageLine(const std::string& message) { return "QUORVANE(M) " + message + "\n"; }

// A small valid trace: two calls, a swap and a call.
TraceWriter SmallTrace(u32 version = kCurrentVersion) {
  // The family argument has to go with the id: the EGL calls take the default 1, the ES 2 call 4
  // and the ES 1 call 2. Other cases count on exactly four calls here.
  TraceWriter w = Writer(version);
  Call(w, kEgl1);
  Call(w, kEs2Call, 4);
  Call(w, kSwap);
  Call(w, kEs1Call1, 2);
  return w;
}

struct HeaderCase {
  const char* name;
  // Applied to a default header before the writer is made, so a case states only what differs from
  // a header that is accepted.
  std::function<void(TraceHeader&)> change;
  const char* message;  // error line expected; null: accepted
};

const HeaderCase kHeaderCases[] = {
    {"bad magic", [](TraceHeader& h) { h.magic = "Quorvanf"; }, text::kUnrecognizedFileType},
    {"other mark", [](TraceHeader& h) { h.byteOrderMark = 0x01020304; }, text::kUnsupportedEndianness},
    {"opposite mark", [](TraceHeader& h) { h.byteOrderMark = kOppositeByteOrderMark; }, nullptr},
    {"version 6", [](TraceHeader& h) { h.version = 6; }, text::kUnsupportedVersion},
    {"no data", [](TraceHeader& h) { h.recordedWithData = 0; }, text::kRecordedWithNoData},
    {"data byte 7", [](TraceHeader& h) { h.recordedWithData = 7; }, nullptr},
    {"disabled list longer than the file", [](TraceHeader& h) { h.disabledCountField = 0x10000000; },
     text::kCorruptedHeader},
    {"disabled count -1 is none", [](TraceHeader& h) { h.disabledCountField = -1; }, nullptr},
    {"override list longer than the file", [](TraceHeader& h) { h.overrideCountField = 0x7FFFFFFF; },
     text::kCorruptedHeader},
    {"override size beyond the file",
     [](TraceHeader& h) {
       // The entry really holds three bytes while its size field claims nearly 4 GiB. Added to a
       // position in 32 bits such a size would wrap, as 0xFFFFFFF0 + 16 gives 0, so this also
       // covers a bounds check that overflows.
       h.overrides = {{3, {1, 2, 3}}};
       h.overrideSizeField = 0xFFFFFFF0u;
     },
     text::kCorruptedHeader},
    {"type table longer than the file", [](TraceHeader& h) { h.typeCountField = 255; h.version = 8; h.typeSizes.resize(3); },
     text::kCorruptedHeader},
};

TEST_F(ReaderTest, HeaderChecks) {
  for (const HeaderCase& c : kHeaderCases) {
    SCOPED_TRACE(c.name);
    TraceHeader header;
    c.change(header);
    TraceWriter w(header);
    // The type table case gets no call record, so its count of 255 stands against three table
    // bytes with no record bytes behind them.
    if (!c.name || std::string(c.name) != "type table longer than the file") Call(w, kEgl1);
    const Opened o = Open(w.Build());
    if (c.message == nullptr) {
      EXPECT_EQ(o.status, kTraceOk) << o.out;
      EXPECT_EQ(LoadedIds(), std::vector<u16>{kEgl1});
    } else {
      EXPECT_EQ(o.status, kTraceHeaderRejected);
      EXPECT_NE(o.out.find(ErrorLine(c.message)), std::string::npos) << o.out;
      // The pointer is checked directly because LoadedIds gives an empty list both for no data and
      // for data without calls. A bad header leaves no data at all, whereas the same status can
      // also come from a bad first record.
      EXPECT_EQ(Reader()->GetTraceData(), nullptr);
    }
    Reader()->Close();
  }
}

TEST_F(ReaderTest, OppositeByteOrderIsReadUnswapped) {
  TraceWriter w = SmallTrace();
  // Only the mark changes; the writer's numbers keep their usual order. The reader must raise its
  // flag and still read the version and ids as they stand, so swapping on this mark would break
  // the checks below.
  w.Header().byteOrderMark = kOppositeByteOrderMark;
  EXPECT_EQ(Open(w.Build()).status, kTraceOk);
  EXPECT_EQ(Reader()->IsOppositeByteOrder(), 1);
  EXPECT_EQ(Reader()->GetVersion(), kCurrentVersion);
  EXPECT_EQ(LoadedIds(), (std::vector<u16>{kEgl1, kEs2Call, kSwap, kEs1Call1}));
}

struct VersionCase {
  u32 version;
  u32 headerWord;
  size_t tableSize;
  size_t tableOffset;  // where the writer puts the table; the reader must agree
};

TEST_F(ReaderTest, HeaderLayoutByVersion) {
  // At version 7 the header word decides the table length, 28 sizes for word 1 and 27 for word 2,
  // both from byte 21. The table starts one byte later from version 8 and one more from version
  // 11, where the header byte is first reported.
  const VersionCase cases[] = {
      {7, 1, 28, 21}, {7, 2, 27, 21}, {8, 2, 32, 22}, {10, 2, 32, 22}, {11, 2, 32, 23}, {12, 2, 32, 23}, {14, 2, 32, 23},
  };
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version << " word " << c.headerWord);
    TraceHeader header;
    header.version = c.version;
    header.headerWord = c.headerWord;
    header.headerByte = 0x5A;
    header.typeSizes.assign(c.tableSize, 0);
    // Gives 0, -1, 2, -3 and so on, so neighbours differ and a table read one byte off, or read as
    // unsigned, does not compare equal.
    for (size_t i = 0; i < c.tableSize; ++i) header.typeSizes[i] = static_cast<i8>(i % 2 ? -(int)i : (int)i);
    TraceWriter w(header);
    // Two calls follow the table so that a wrong table length shows up as well: the record reads
    // would start at the wrong byte and the ids would not match.
    Call(w, kEgl1);
    Call(w, kEgl2);
    const Bytes bytes = w.Build();
    // Checks the writer before the reader. Entry 1 is used since entry 0 is zero and could match
    // an unrelated byte.
    ASSERT_EQ(static_cast<i8>(bytes[c.tableOffset + 1]), header.typeSizes[1]);
    ASSERT_EQ(Open(bytes).status, kTraceOk);
    EXPECT_EQ(Reader()->GetTypeSizes(), header.typeSizes);
    EXPECT_EQ(Reader()->GetHeaderWord(), c.headerWord);
    // The writer is given 0x5A for every version, but before version 11 the reader must report 0
    // instead of taking some other byte for it.
    EXPECT_EQ(Reader()->GetHeaderByte(), c.version >= 11 ? 0x5A : 0);
    EXPECT_EQ(Reader()->GetCallStreamStart(), static_cast<i64>(w.HeaderSize()));
    EXPECT_EQ(LoadedIds(), (std::vector<u16>{kEgl1, kEgl2}));
    EXPECT_EQ(Reader()->GetTraceData()->GetHeaderByte(), c.version >= 11 ? 0x5A : 0);
    Reader()->Close();
  }
}

TEST_F(ReaderTest, MissingFileIsStatusFourAndSilent) {
  for (bool loadAll : {true, false}) {
    const Opened o = OpenPath(TempTracePath("does-not-exist.trace"), loadAll);
    // A file that cannot be opened shares its status with a valid trace that holds no calls, so
    // callers cannot tell the two apart by status alone.
    EXPECT_EQ(o.status, kTraceNoCalls);
    EXPECT_EQ(o.out.find("Trace file open"), std::string::npos);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // starts-with test.
    EXPECT_EQ(o.out.rfind("QUORVANE(M) Opening Trace file", 0), 0u) << o.out;
  }
}

TEST_F(ReaderTest, LoadingAllPrintsItsSteps) {
  const Opened o = Open(SmallTrace().Build());
  EXPECT_EQ(o.status, kTraceOk);
  // Built after Open, since Open is what sets path_. The whole output is compared, so one extra
  // line printed while loading fails the case.
  const std::string expected = MessageLine("Opening Trace file: " + path_) + MessageLine("Trace file open : " + path_) +
                               MessageLine(text::kProcessing) + MessageLine(text::kProcessingDone);
  EXPECT_EQ(o.out, expected);
  EXPECT_EQ(o.err, "");
}

TEST_F(ReaderTest, EmptyFileAndHeaderOnly) {
  EXPECT_EQ(Open({}).status, kTraceHeaderRejected);
  // A header with no records is a valid trace: processing runs to its end and prints so, and only
  // the status tells that there was nothing in it.
  const Opened o = Open(Writer().Build());
  EXPECT_EQ(o.status, kTraceNoCalls);
  EXPECT_NE(o.out.find(text::kProcessingDone), std::string::npos);
}

TEST_F(ReaderTest, DisabledCallsAndOverrides) {
  TraceWriter w = Writer(13);
  // Call numbers start at 1. The disabled list repeats 5, the overrides name call 2 twice, and 40
  // lies beyond the ten calls; none of this may fail the load.
  w.Header().disabledCalls = {5, 9, 5};
  w.Header().overrides = {{2, {1, 2}}, {2, {7, 8, 9}}, {40, {1}}};
  for (int i = 0; i < 10; ++i) Call(w, static_cast<u16>(kEgl1 + i));
  ASSERT_EQ(Open(w.Build()).status, kTraceOk);
  CTraceData* data = Reader()->GetTraceData();
  for (u32 n = 1; n <= 10; ++n) {
    SCOPED_TRACE(n);
    // One mark serves both lists: calls 5 and 9 get it for being disabled, call 2 for having
    // replacement data.
    EXPECT_EQ(data->GetCallEntry(n)->m_call->overrideMark, (n == 5 || n == 9 || n == 2) ? 1 : 0);
  }
  EXPECT_EQ(data->GetOverrides().IsCallDisabled(5), 1);
  EXPECT_EQ(data->GetOverrides().IsCallDisabled(6), 0);
  u8* bytes = nullptr;
  u32 size = 0;
  u8 flag = 0;
  ASSERT_TRUE(data->GetOverrides().GetReplacementData(2, bytes, size, flag));
  EXPECT_EQ(Bytes(bytes, bytes + size), (Bytes{7, 8, 9}));  // the later entry wins
  EXPECT_EQ(flag, 1);
  EXPECT_FALSE(data->GetOverrides().GetReplacementData(3, bytes, size, flag));
  Reader()->Close();

  // Streaming keeps the lists but marks nothing.
  ASSERT_EQ(Open(w.Build(), false).status, kTraceOk);
  // Fetched again because the earlier pointer came from the trace that Close ended.
  data = Reader()->GetTraceData();
  for (int i = 0; i < 10; ++i) {
    SCallEntry* entry = data->NextCall();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_call->overrideMark, 0);
  }
  EXPECT_EQ(data->NextCall(), nullptr);
}

TEST_F(ReaderTest, OldVersionsReadToTheEndOfTheFile) {
  // Version 11 has no footer: ten trailing bytes that look like one are a
  // record cut short.
  TraceWriter w = SmallTrace(11);
  EXPECT_EQ(Open(w.Build()).status, kTraceOk);
  EXPECT_EQ(LoadedIds().size(), 4u);
  Reader()->Close();
  // Added to the same writer, so the four good records stay in front. Read as a record, the tail's
  // first four bytes give a size of 19 + 16 * 256 = 4115, far more than what is left.
  w.Raw({19, 16, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(Open(w.Build()).status, kTraceTruncated);
  EXPECT_EQ(LoadedIds().size(), 4u);
}

struct FooterCase {
  const char* name;
  TraceFooter footer;
  // Null also means that the output must not mention a footer at all.
  const char* message;  // printed footer message, or null
  i32 status;
  size_t calls;
};

TEST_F(ReaderTest, FooterChecks) {
  // A wrong check value makes the trace count as truncated, while a footer with good check values
  // and an offset outside the call stream prints the message yet leaves the status at ok. The
  // all-ones offset is truncated without a message. The four calls survive in each case.
  const FooterCase cases[] = {
      {"zero offset", {19, 16, 0}, nullptr, kTraceOk, 4},
      {"bad first check", {18, 16, 0}, text::kFooterCorrupted, kTraceTruncated, 4},
      {"bad second check", {19, 17, 0}, text::kFooterCorruptedCheck2, kTraceTruncated, 4},
      {"all-ones offset", {19, 16, kNoRenderState}, nullptr, kTraceTruncated, 4},
      {"offset inside the header", {19, 16, 5}, text::kFooterCorrupted, kTraceOk, 4},
      {"offset past the footer", {19, 16, 1u << 20}, text::kFooterCorrupted, kTraceOk, 4},
  };
  for (const FooterCase& c : cases) {
    SCOPED_TRACE(c.name);
    TraceWriter w = SmallTrace(12);
    w.Footer(c.footer);
    const Opened o = Open(w.Build());
    EXPECT_EQ(o.status, c.status) << o.out;
    EXPECT_EQ(LoadedIds().size(), c.calls);
    if (c.message) {
      EXPECT_NE(o.out.find(MessageLine(c.message)), std::string::npos) << o.out;
    } else {
      // The search must stay case-sensitive: Open makes the path from the test's name,
      // FooterChecks, and the reader prints that path.
      EXPECT_EQ(o.out.find("footer"), std::string::npos) << o.out;
    }
    Reader()->Close();
  }
}

TEST_F(ReaderTest, RenderStateRecordsComeFirst) {
  for (bool loadAll : {true, false}) {
    SCOPED_TRACE(loadAll);
    TraceWriter w = Writer();
    Call(w, kEgl1);
    Call(w, kEgl2);
    w.RenderStateRecord(kRenderState1, TestCallPayload());
    // A marker among the render-state records yields no call, and the record after it must still
    // be read.
    w.RenderStateRecord(2, {});
    w.RenderStateRecord(kRenderState2, TestCallPayload());
    const Opened o = Open(w.Build(), loadAll);
    ASSERT_EQ(o.status, kTraceOk);
    // The footer's offset points just past the last call-stream record, so it is both the end of
    // one phase and the start of the other.
    EXPECT_EQ(Reader()->GetRenderStateOffset(), w.CallStreamEnd());
    const std::vector<u16> expected{kRenderState1, kRenderState2, kEgl1, kEgl2};
    EXPECT_EQ(loadAll ? LoadedIds() : StreamedIds(), expected);
    Reader()->Close();
  }
}

TEST_F(ReaderTest, RecordsMustFitTheirPhase) {
  // A call-stream record running over the render-state offset, and a
  // render-state record running into the footer.
  {
    TraceWriter w = Writer();
    Call(w, kEgl1);
    // Declares 20 bytes but brings only the short test payload, so by its own size it reaches past
    // the start of the render-state records.
    w.RawRecord(20, kEgl2, TestCallPayload());
    w.RenderStateRecord(kRenderState1, TestCallPayload());
    EXPECT_EQ(Open(w.Build()).status, kTraceTruncated);
    // Render-state records are read first, so that call is kept along with the call before the bad
    // record; only the overlong record is lost.
    EXPECT_EQ(LoadedIds(), (std::vector<u16>{kRenderState1, kEgl1}));
    Reader()->Close();
  }
  {
    TraceWriter w = Writer();
    Call(w, kEgl1);
    w.RenderStateRecord(kRenderState1, TestCallPayload());
    Bytes bytes = w.Build();
    TraceWriter::Poke32(bytes, w.CallStreamEnd(), 6);  // payload 5 -> 6: one footer byte
    // The bad record is the first one read, ahead of kEgl1 in the call stream, so no call exists
    // yet and the trace is rejected instead of reported as truncated.
    EXPECT_EQ(Open(bytes).status, kTraceHeaderRejected);
    EXPECT_EQ(LoadedIds().size(), 0u);
    Reader()->Close();
  }
  {
    // A marker record cut by the end of the file, after one call.
    TraceWriter w = Writer(11);
    Call(w, kEgl1);
    // Claims 100 bytes and has none. A marker produces no call, but its size must still fit the
    // file.
    w.RawRecord(100, 2, {});
    EXPECT_EQ(Open(w.Build()).status, kTraceTruncated);
  }
}

TEST_F(ReaderTest, HugeRecordSize) {
  for (bool callBefore : {false, true}) {
    TraceWriter w = Writer();
    if (callBefore) Call(w, kEgl1);
    w.RawRecord(0xFFFFFFFFu, kEgl2, TestCallPayload());
    const Opened o = Open(w.Build());
    // The same damage gives two statuses: truncated when at least one call was read before it,
    // rejected when none was.
    EXPECT_EQ(o.status, callBefore ? kTraceTruncated : kTraceHeaderRejected);
    EXPECT_NE(o.out.find("Processing File... Done with Errors:"), std::string::npos);
    Reader()->Close();
  }
}

TEST_F(ReaderTest, EveryTruncationPoint) {
  // Version 11 (no footer) so every cut has one right answer.
  TraceWriter w = SmallTrace(11);
  w.Thread(7);
  Call(w, kEgl1);
  const Bytes full = w.Build();
  const std::vector<size_t> starts = w.RecordOffsets();
  for (size_t length = 0; length < full.size(); ++length) {
    SCOPED_TRACE(length);
    // Six records exist, numbered from 0. A cut inside the last one leaves 4 complete calls, since
    // the thread record does not count, and expects truncated; a cut inside the first leaves 0 and
    // expects rejected.
    size_t complete = 0;  // call records wholly inside the cut
    // A cut between records is indistinguishable from a trace that simply ends there. The end of
    // the header is such a place too, with no calls before it.
    bool boundary = length == w.HeaderSize();
    for (size_t i = 0; i < starts.size(); ++i) {
      // A record ends where the next one starts, and the last ends with the file.
      const size_t end = i + 1 < starts.size() ? starts[i + 1] : full.size();
      if (end <= length && i != 4) ++complete;  // record 4 is the thread record
      if (end == length) boundary = true;
    }
    i32 expected;
    if (length < w.HeaderSize()) {
      expected = kTraceHeaderRejected;
    } else if (boundary) {
      expected = complete > 0 ? kTraceOk : kTraceNoCalls;
    } else {
      expected = complete > 0 ? kTraceTruncated : kTraceHeaderRejected;
    }
    const Bytes cut = TraceWriter::Truncated(full, length);
    EXPECT_EQ(Open(cut).status, expected);
    if (length >= w.HeaderSize()) {
      EXPECT_EQ(LoadedIds().size(), complete);
    }
    Reader()->Close();
    // Streaming gives the same calls and then ends.
    if (Open(cut, false).status == kTraceOk) {
      EXPECT_EQ(StreamedIds().size(), complete);
    }
    Reader()->Close();
  }
}

TEST_F(ReaderTest, EveryTruncationPointWithFooterIsClean) {
  TraceWriter w = SmallTrace();
  // Fills both header lists, so that some cuts fall inside them too.
  w.Header().disabledCalls = {1, 2};
  w.Header().overrides = {{1, {1, 2, 3, 4}}};
  w.RenderStateRecord(kRenderState1, TestCallPayload());
  const Bytes full = w.Build();
  for (size_t length = 0; length <= full.size(); ++length) {
    SCOPED_TRACE(length);
    const Bytes cut = TraceWriter::Truncated(full, length);
    const i32 status = Open(cut).status;
    // A cut removes the real footer, and what the remaining bytes then look like varies, so only
    // the set of outcomes is fixed. kTraceException is left out on purpose: no cut may end in that
    // status.
    EXPECT_TRUE(status == kTraceOk || status == kTraceHeaderRejected || status == kTraceTruncated ||
                status == kTraceNoCalls);
    if (length < w.HeaderSize()) {
      EXPECT_EQ(status, kTraceHeaderRejected);
    }
    if (length == full.size()) {
      // Four calls plus the one render-state call.
      EXPECT_EQ(LoadedIds().size(), 5u);
    }
    Reader()->Close();
    // The ids are not compared; the point is that streaming a cut file runs to its end.
    if (Open(cut, false).status == kTraceOk) StreamedIds();
    Reader()->Close();
  }
}

TEST_F(ReaderTest, SkippedRecords) {
  for (bool loadAll : {true, false}) {
    SCOPED_TRACE(loadAll);
    TraceWriter w = Writer();
    Call(w, kEgl1);
    // These ids come with a good payload and still give no call. Finding kEgl2 afterwards shows
    // that skipping moves on by the record's declared size.
    for (u16 id : {0, 6, 1500, 6000, 65535}) Call(w, id);
    w.Record(1, {1, 2, 3});  // a thread record too short for an id
    Call(w, kEgl2);
    ASSERT_EQ(Open(w.Build(), loadAll).status, kTraceOk);
    const std::vector<u16> expected{kEgl1, kEgl2};
    EXPECT_EQ(loadAll ? LoadedIds() : StreamedIds(), expected);
    Reader()->Close();
  }
}

TEST_F(ReaderTest, FamilyFactoriesThatBuildNothingSkipTheRecord) {
  // Without the test factory the reader falls back on the real call families, which is what this
  // case is about.
  Reader()->SetCallFactory(nullptr);
  TraceWriter w = Writer();
  // The ES 3.0 family's first number, which has no class, and one past the
  // last extension class.
  w.Record(FamilyBuilding(kEs3FirstCallId)->firstId, {0, 0, 0, 0});
  w.Record(kExtLastCallId + 1, {});
  // Records for which nothing is built are skipped, not treated as damage, so the status is that
  // of a trace without calls.
  EXPECT_EQ(Open(w.Build()).status, kTraceNoCalls);
}

TEST_F(ReaderTest, MultipleThreadsReportedOnce) {
  TraceWriter w = Writer();
  w.Thread(0x100000000ull);  // low 32 bits 0: no previous thread
  Call(w, kEgl1);
  w.Thread(5);
  w.Thread(0x500000005ull);  // same low 32 bits
  Call(w, kEgl2);
  EXPECT_EQ(Open(w.Build()).status, kTraceOk);
  // Thread ids are compared by their low 32 bits: the three records read as 0, 5 and 5, so no
  // change of thread is seen.
  EXPECT_EQ(Reader()->GetTraceData()->IsMultiThread(), 0);
  Reader()->Close();

  // Appended to the same writer, so the second file runs 0, 5, 5, 6, 7. That is two changes of
  // thread, but the message may be printed only once.
  w.Thread(6);
  w.Thread(7);
  Call(w, kEgl3);
  const Opened o = Open(w.Build());
  EXPECT_EQ(o.status, kTraceOk);
  EXPECT_EQ(Reader()->GetTraceData()->IsMultiThread(), 1);
  const std::string line = MessageLine(text::kMultipleThreads);
  const size_t first = o.out.find(line);
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(o.out.find(line, first + 1), std::string::npos);
}

TEST_F(ReaderTest, StreamingReadsOneCallPerRequest) {
  TraceWriter w = SmallTrace();
  // A trailing marker must not count as a fifth call; the request after the fourth returns null.
  w.Marker();
  const Opened o = Open(w.Build(), false);
  ASSERT_EQ(o.status, kTraceOk);
  EXPECT_NE(o.out.find("Opening Trace file (noMemory): "), std::string::npos);
  EXPECT_EQ(o.out.find(text::kProcessingDone), std::string::npos);
  CTraceData* data = Reader()->GetTraceData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetCallCount(), 0u);
  // Opening for streaming builds no call; the first one appears with the first NextCall.
  EXPECT_EQ(CTestCall::s_live, 0);
  for (u32 n = 1; n <= 4; ++n) {
    // Asking for the next call releases the previous one, so an entry must not be used after
    // another NextCall.
    SCallEntry* entry = data->NextCall();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(CTestCall::s_live, 1);  // only the current call is held
    EXPECT_EQ(data->GetCurrentCallNumber(), n);
    EXPECT_EQ(static_cast<CTestCall*>(entry->m_call)->m_callNumberSeen, n);
  }
  EXPECT_EQ(data->NextCall(), nullptr);
  EXPECT_EQ(data->GetCallEntry(1), nullptr);
  // Reaching the end does not advance the number; it stays at the last call delivered.
  EXPECT_EQ(data->GetCurrentCallNumber(), 4u);
  EXPECT_EQ(data->NextCall(), nullptr);
}

TEST_F(ReaderTest, ConstructorSeesItsOwnCallNumber) {
  TraceWriter w = Writer();
  // The render-state call takes number 1, so the three calls of the stream are numbers 2 to 4. The
  // number must be set before the call is built, as the test call notes it in its constructor.
  w.RenderStateRecord(kRenderState1, TestCallPayload());
  for (int i = 0; i < 3; ++i) Call(w, kEgl1);
  ASSERT_EQ(Open(w.Build()).status, kTraceOk);
  CTraceData* data = Reader()->GetTraceData();
  for (u32 n = 1; n <= 4; ++n) EXPECT_EQ(static_cast<CTestCall*>(data->GetCallEntry(n)->m_call)->m_callNumberSeen, n);
}

TEST_F(ReaderTest, ExceptionsWhileLoading) {
  struct {
    u8 kind;
    i32 status;
    const char* out;
    const char* err;
  } cases[] = {
      {kThrowText, kTraceHeaderRejected, "Exception: test call could not be read\n", "test call could not be read\n"},
      {kThrowOther, kTraceException, "", "An exception occurred\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    TraceWriter w = Writer();
    w.Header().disabledCalls = {1};
    Call(w, kEgl1);
    // The payload is only the kind byte, which makes the test call throw while being built. The
    // good record after it must not be loaded.
    w.Record(kEgl2, {c.kind});
    Call(w, kEgl3);
    const Opened o = Open(w.Build());
    // The text exception gives the rejected status even though one call was already loaded, unlike
    // a truncated record after a call.
    EXPECT_EQ(o.status, c.status);
    EXPECT_NE(o.out.find(c.out), std::string::npos) << o.out;
    EXPECT_EQ(o.err, c.err);
    // The calls read before are kept, and the header's disabled call holds.
    ASSERT_EQ(LoadedIds(), std::vector<u16>{kEgl1});
    EXPECT_EQ(Reader()->GetTraceData()->GetCallEntry(1)->m_call->overrideMark, 1);
    Reader()->Close();
  }
}

TEST_F(ReaderTest, ExceptionWhileStreamingEndsTheTrace) {
  for (u8 kind : {kThrowText, kThrowOther}) {
    SCOPED_TRACE(kind);
    TraceWriter w = Writer();
    Call(w, kEgl1);
    w.Record(kEgl2, {kind});
    Call(w, kEgl3);
    // Opening succeeds because no record has been built yet; the exception comes out of a later
    // NextCall, which reports it and returns null.
    ASSERT_EQ(Open(w.Build(), false).status, kTraceOk);
    std::string out;
    EXPECT_EQ(StreamedIds(&out), std::vector<u16>{kEgl1});
    EXPECT_NE(out.find(kind == kThrowText ? "Exception: test call could not be read" : "An exception occurred"),
              std::string::npos)
        << out;
    // The end is final: asking again does not go on to the good record behind the bad one.
    EXPECT_EQ(Reader()->GetTraceData()->NextCall(), nullptr);
    Reader()->Close();
  }
}

TEST_F(ReaderTest, SecondOpenClosesTheFirst) {
  ASSERT_EQ(Open(SmallTrace().Build()).status, kTraceOk);
  TraceWriter w = Writer();
  Call(w, IdNumber(EglId::eglGetConfigAttrib));
  ASSERT_EQ(Open(w.Build()).status, kTraceOk);
  EXPECT_EQ(LoadedIds(), std::vector<u16>{IdNumber(EglId::eglGetConfigAttrib)});
  // Only the new trace's single call is alive, so opening it released the four calls of the first
  // without an explicit Close.
  EXPECT_EQ(CTestCall::s_live, 1);
}

// The player's exit: the loaded trace is let go of, not released; leaving
// the next one releases it, so nothing is lost in a process that opens many.
TEST_F(ReaderTest, LeavingATraceToTheExitKeepsItsCalls) {
  ASSERT_EQ(Open(SmallTrace().Build()).status, kTraceOk);
  Reader()->LeaveTraceToExit();
  EXPECT_EQ(Reader()->GetTraceData(), nullptr);
  EXPECT_EQ(CTestCall::s_live, 4);
  // The second trace has no calls of its own, so the live count below speaks for the first trace
  // alone: opening another file leaves its four calls alive.
  ASSERT_EQ(Open(Writer().Build()).status, kTraceNoCalls);
  EXPECT_EQ(CTestCall::s_live, 4);
  // Leaving a second time is what releases the trace left before.
  Reader()->LeaveTraceToExit();
  EXPECT_EQ(CTestCall::s_live, 0);
}

// The count is unsigned: a 200-entry table works like any other.
TEST_F(ReaderTest, LargeTypeTable) {
  TraceWriter w = Writer();
  // As a signed byte 200 would be -56. Resizing keeps entries that are already there, so the last
  // one is checked, as it is sure to be -4 when newly added.
  w.Header().typeSizes.resize(200, -4);
  Call(w, kEgl1);
  ASSERT_EQ(Open(w.Build()).status, kTraceOk);
  const CTrace* trace = Reader()->GetTraceData()->GetCallEntry(1)->m_call->GetTrace();
  EXPECT_EQ(trace->GetEsTypeCount(), 200);
  EXPECT_EQ(trace->GetEsTypeSize(199), -4);
}

TEST(ReadSized, WidthsAndFailures) {
  const Bytes bytes{0x81, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA};
  const std::string path = TempTracePath("sized.bin");
  ASSERT_TRUE(TraceWriter::WriteBytes(path, bytes));
  IOManager io;
  ASSERT_TRUE(io.Open(CKvetString(path.c_str()), true));
  // Width 0 means the natural width of the type: one byte here, eight for the 64-bit reads below.
  EXPECT_EQ(ReadSizedU8(&io, 0, 1), 0x81);
  EXPECT_EQ(io.Tell(), 1);
  // The sign of the width is ignored: -2 moves on by two bytes, and the first of them is the
  // value.
  EXPECT_EQ(ReadSizedI8(&io, -2, 1), 0x22);  // one byte used, one dropped
  EXPECT_EQ(io.Tell(), 3);
  io.Seek(0, 0);
  // 0x81 is 129, which as a signed byte is 129 - 256 = -127.
  EXPECT_EQ(ReadSizedI8(&io, 1, 1), -127);
  io.Seek(0, 0);
  // The lowest byte comes first: 0x81 + (0x22 << 8) + (0x33 << 16) = 0x332281, with the missing
  // upper bytes zero.
  EXPECT_EQ(ReadSizedU64(&io, 3, 1), 0x332281u);
  io.Seek(0, 0);
  EXPECT_EQ(ReadSizedU64(&io, 0, 1), 0x8877665544332281ull);
  io.Seek(0, 0);
  // A width above eight uses the first eight bytes and drops the rest, but the position still
  // moves by the full ten.
  EXPECT_EQ(ReadSizedU64(&io, 10, 1), 0x8877665544332281ull);
  EXPECT_EQ(io.Tell(), 10);
  EXPECT_EQ(ReadSizedU8(&io, 0, 1), 0);  // past the end
  io.Seek(4, 2);
  EXPECT_EQ(ReadSizedU64(&io, 0, 1), 0u);
  io.Close();
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

class ProgressLog : public CBasicEvent {
 public:
  void OnEvent(u32 key, void* data) override {
    const auto* reader = static_cast<CTraceReader*>(data);
    // The reader passes itself as the event data. Its text changes from event to event, so a copy
    // is stored.
    texts.emplace_back(reader->GetProgressText().CStr());
    positions.push_back(reader->GetProgressPosition());
  }
  std::vector<std::string> texts;
  std::vector<u64> positions;
};

TEST_F(ReaderTest, ProgressIsReportedAboutOncePerPercent) {
  TraceWriter w = Writer();
  // Every fiftieth call is a swap, so 5000 calls make 100 frames and the last swap is also the
  // last call.
  for (int i = 0; i < 5000; ++i) Call(w, i % 50 == 49 ? kSwap : kEgl1);
  ProgressLog log;
  GetTraceListenerRegistry()->Register(0, &log);
  const Opened o = Open(w.Build());
  // Done before the first ASSERT, which leaves the function on failure and would otherwise keep a
  // pointer to a dead local in the registry.
  GetTraceListenerRegistry()->Unregister(0, &log);
  ASSERT_EQ(o.status, kTraceOk);
  // Must stop the test on failure, because the checks below index the second and the
  // second-to-last text.
  ASSERT_GE(log.texts.size(), 50u);
  // Room for 101 percent values, 0 to 100, plus the opening and closing texts.
  EXPECT_LE(log.texts.size(), 103u);
  EXPECT_EQ(log.texts.front(), text::kProgressRead);
  EXPECT_EQ(log.texts.back(), text::kProgressProcessed);
  EXPECT_EQ(log.texts[1].rfind("Frame: 1  @ ", 0), 0u) << log.texts[1];
  EXPECT_EQ(log.texts[log.texts.size() - 2].rfind("Frame: 100  @ ", 0), 0u) << log.texts[log.texts.size() - 2];
}

}  // namespace
}  // namespace qv::test


namespace qv::test {
namespace {

// Cuts the open file short when the reader announces it was opened, so the
// header read fails inside the file window.
class TruncateOnOpen : public CBasicEvent {
 public:
  explicit TruncateOnOpen(std::string path) : m_path(std::move(path)) {}
  void OnEvent(u32, void* data) override {
    const auto* reader = static_cast<CTraceReader*>(data);
    // Acts only on the first text, sent once the file is open; cutting on other progress events
    // would come too late to hit the header.
    if (std::string(reader->GetProgressText().CStr()) == text::kProgressRead) {
      EXPECT_EQ(::truncate(m_path.c_str(), 2), 0);
    }
  }

 private:
  std::string m_path;
};

TEST_F(ReaderTest, FileFailureWhileReadingTheHeaderRejectsTheTrace) {
  for (bool loadAll : {true, false}) {
    SCOPED_TRACE(loadAll);
    const std::string path = TempTracePath("vanishing.trace");
    // Written anew in each pass, as the previous pass left only two bytes of it.
    ASSERT_TRUE(SmallTrace().WriteFile(path));
    GetMemoryManager()->SetCapacity(4);  // the header cannot come from the first window
    TruncateOnOpen cutter(path);
    GetTraceListenerRegistry()->Register(0, &cutter);
    const Opened o = OpenPath(path, loadAll);
    GetTraceListenerRegistry()->Unregister(0, &cutter);
    // The memory manager is shared, so the capacity is put back before the checks and later cases
    // do not run with a window of four bytes.
    GetMemoryManager()->SetCapacity(MemoryManager::kDefaultCapacity);
    // A failure inside the header ends as a rejected trace, not as kTraceException, which a
    // non-text exception from a call record gives.
    EXPECT_EQ(o.status, kTraceHeaderRejected);
    EXPECT_EQ(o.err, std::string(text::kExceptionOccurred) + "\n");
    EXPECT_EQ(Reader()->GetTraceData(), nullptr);
  }
}

}  // namespace
}  // namespace qv::test

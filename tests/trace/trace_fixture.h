#pragma once
// Opens traces written by the test writer through the single reader, with the
// test call factory installed, and captures what the reader prints.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "calls/api_call.h"
#include "egl/egl_calls.h"
#include "es1/es1_calls.h"
#include "es2/es2_calls.h"
#include "support/call_id.h"
#include "support/test_calls.h"
#include "support/trace_writer.h"
#include "trace/trace_data.h"
#include "trace/trace_reader.h"

namespace qv::test {

struct Opened {
  i32 status = -1;
  std::string out;
  std::string err;
};

class ReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { Reader()->SetCallFactory(CreateTestCall); }
  void TearDown() override {
    // Must come before the count below: closing is what deletes the loaded calls.
    Reader()->Close();
    Reader()->SetCallFactory(nullptr);
    EXPECT_EQ(CTestCall::s_live, 0) << "calls left after Close";
  }
  static CTraceReader* Reader() { return GetTraceReader(); }

  Opened Open(const Bytes& bytes, bool loadAll = true) {
    // Named after the running test, so a second Open in the same test overwrites the first file.
    path_ = TempTracePath(::testing::UnitTest::GetInstance()->current_test_info()->name());
    EXPECT_TRUE(TraceWriter::WriteBytes(path_, bytes));
    return OpenPath(path_, loadAll);
  }
  Opened OpenPath(const std::string& path, bool loadAll = true) {
    Opened result;
    // Pushes out text buffered earlier, so that it is not taken for the reader's output.
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    result.status = Reader()->OpenTrace(CKvetString(path.c_str()), loadAll);
    std::fflush(stdout);
    std::fflush(stderr);
    result.out = ::testing::internal::GetCapturedStdout();
    result.err = ::testing::internal::GetCapturedStderr();
    return result;
  }
  // Ids of the loaded calls in trace order.
  static std::vector<u16> LoadedIds() {
    std::vector<u16> ids;
    CTraceData* data = Reader()->GetTraceData();
    if (data == nullptr) return ids;
    for (u32 n = 1; n <= data->GetCallCount(); ++n) ids.push_back(data->GetCallEntry(n)->m_call->GetId());
    return ids;
  }
  // Ids returned by a streamed trace, with output captured.
  static std::vector<u16> StreamedIds(std::string* out = nullptr) {
    std::vector<u16> ids;
    CTraceData* data = Reader()->GetTraceData();
    if (data == nullptr) return ids;
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The bound ends the test even if NextCall never returns null.
    for (int guard = 0; guard < 100000; ++guard) {
      SCallEntry* entry = data->NextCall();
      if (entry == nullptr) break;
      ids.push_back(entry->m_call->GetId());
    }
    std::fflush(stdout);
    std::string captured = ::testing::internal::GetCapturedStdout();
    // All of stdout comes before stderr, so the text does not show the order in which the two were
    // written.
    captured += ::testing::internal::GetCapturedStderr();
    if (out) *out = captured;
    return ids;
  }

  std::string path_;
};

// A trace writer preloaded with a header of the given version.
inline TraceWriter Writer(u32 version = kCurrentVersion) {
  TraceHeader header;
  header.version = version;
  // Version 7 writes no type count, so the table itself must have the right length: 27 of the
  // default 32 sizes.
  if (version == 7) header.typeSizes.resize(27);
  return TraceWriter(header);
}

// Ids the stand-in calls carry. The reader and the loaded trace keep and
// count calls by id and end a frame at eglSwapBuffers; which call an id
// names matters nowhere else, so the cases take these by the place they
// hold.
inline constexpr u16 kSwap = IdNumber(EglId::eglSwapBuffers);
inline constexpr u16 kEgl1 = IdNumber(EglId::eglChooseConfig), kEgl2 = IdNumber(EglId::eglCopyBuffers),
                     kEgl3 = IdNumber(EglId::eglCreateContext), kEgl4 = IdNumber(EglId::eglCreatePbufferSurface);
inline constexpr u16 kEs1Call1 = IdNumber(Es1Id::glActiveTexture), kEs1Call2 = IdNumber(Es1Id::glAlphaFunc);
inline constexpr u16 kEs2Call = IdNumber(Es2Id::glActiveTexture);
// Ids the reader takes before the call stream, from the render-state records.
inline constexpr u16 kRenderState1 = IdNumber(EglId::eglSetSwapRectangleANDROID),
                     kRenderState2 = IdNumber(EglId::eglGetRenderBufferANDROID);

// The defaults give an EGL call without an error. Use id 1022 to end a frame.
inline TraceWriter& Call(TraceWriter& w, u16 id, u8 family = 1, u32 error = 0) {
  return w.Record(id, TestCallPayload(family, error));
}

}  // namespace qv::test

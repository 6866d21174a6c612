// The reader over file windows much smaller than the records it reads: the
// same trace must come out call for call, and a data block larger than the
// window is read straight from the file.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "base/io_manager.h"
#include "calls/api_call.h"
#include "calls/call_info.h"
#include "calls/composite_types.h"
#include "es2/es2_calls.h"
#include "support/es2_records.h"
#include "support/es2_sample_scene.h"
#include "support/trace_writer.h"
#include "trace/trace_data.h"
#include "trace/trace_reader.h"

namespace qv::test {
namespace {

// Texts do not show a block's bytes: a hash of them is added.
std::string Hash(const u8* bytes, u32 size) {
  // Mixes the bytes in one at a time, modulo 2^64, so their order matters as well as their values.
  // A null block leaves the starting value, but its recorded size still goes into the text.
  u64 h = 1469598103934665603ull;
  for (u32 i = 0; bytes != nullptr && i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  return " #" + std::to_string(size) + ":" + std::to_string(h);
}

// Flattens a call to one string that holds no pointers into the trace, so it can be compared after
// the trace is closed.
std::string Describe(SCallEntry* entry) {
  std::string line = entry->GetCallInfo()->GetApiName();
  CGenCallInfo* info = entry->GetCallInfo();
  for (size_t k = 0; k < info->GetParamCount(); ++k) {
    SApiTypeBase* value = info->GetParam(k);
    line += std::string(" ") + value->ShortText().CStr();
    if (auto* block = dynamic_cast<SDataPtr*>(value)) line += Hash(block->data.get(), block->size);
    if (auto* image = dynamic_cast<SImageData*>(value)) line += Hash(image->data.get(), image->size);
  }
  // Must stay last: the parameter values above are reached through this call info.
  entry->ReleaseCallInfo();
  return line;
}

class WindowSlices : public ::testing::Test {
 protected:
  void TearDown() override {
    GetTraceReader()->Close();
    GetMemoryManager()->SetCapacity(MemoryManager::kDefaultCapacity);
  }
  // Every call's description, loading all or streamed, with the given window.
  std::vector<std::string> Read(const std::string& path, u64 capacity, bool loadAll, i32* status) {
    // Set before opening, so that the header is read through the small window as well. When
    // streaming, each entry is described before the next is requested, and output is captured
    // until the last call because reading goes on after the open.
    GetMemoryManager()->SetCapacity(capacity);
    ::testing::internal::CaptureStdout();
    *status = GetTraceReader()->OpenTrace(CKvetString(path.c_str()), loadAll);
    std::vector<std::string> calls;
    CTraceData* data = GetTraceReader()->GetTraceData();
    if (data != nullptr && loadAll) {
      for (u32 n = 1; n <= data->GetCallCount(); ++n) calls.push_back(Describe(data->GetCallEntry(n)));
    } else if (data != nullptr) {
      while (SCallEntry* entry = data->NextCall()) calls.push_back(Describe(entry));
    }
    ::testing::internal::GetCapturedStdout();
    GetTraceReader()->Close();
    return calls;
  }
};

TEST_F(WindowSlices, TinyWindowsReadTheSameTrace) {
  const std::string path = TempTracePath("sample.trace");
  ASSERT_TRUE(WriteEs2SampleTrace(path));
  i32 status = -1;
  const std::vector<std::string> expected = Read(path, MemoryManager::kDefaultCapacity, true, &status);
  ASSERT_EQ(status, kTraceOk);
  // Guards against two nearly empty lists comparing equal.
  ASSERT_GT(expected.size(), 20u);
  // With windows of 1 byte even a single number is split; 7 makes fields straddle window edges at
  // changing places.
  for (u64 capacity : {1u, 7u, 64u, 1000u}) {
    for (bool loadAll : {true, false}) {
      SCOPED_TRACE(testing::Message() << "window " << capacity << (loadAll ? " loading all" : " streamed"));
      EXPECT_EQ(Read(path, capacity, loadAll, &status), expected);
      EXPECT_EQ(status, kTraceOk);
    }
  }
}

TEST_F(WindowSlices, DataBlockLargerThanTheWindow) {
  std::vector<u8> pixels(64 * 64 * 4);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<u8>(i * 13);
  TraceHeader header;
  header.typeSizes = Host64TypeSizes();
  TraceWriter w(header);
  w.Record(Es2Id::glTexImage2D,
           Es2TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0x9000, pixels, 4).Payload());
  w.Record(Es2Id::glClear, Es2Payload().Scalar(kEsGLbitfield, GL_COLOR_BUFFER_BIT).Payload());
  const std::string path = TempTracePath("texture.trace");
  ASSERT_TRUE(w.WriteFile(path));
  i32 status = -1;
  const std::vector<std::string> whole = Read(path, MemoryManager::kDefaultCapacity, true, &status);
  ASSERT_EQ(status, kTraceOk);
  ASSERT_EQ(whole.size(), 2u);
  ASSERT_NE(whole[0].find(Hash(pixels.data(), static_cast<u32>(pixels.size()))), std::string::npos) << whole[0];
  for (bool loadAll : {true, false}) {
    SCOPED_TRACE(loadAll);
    EXPECT_EQ(Read(path, 4096, loadAll, &status), whole);
    EXPECT_EQ(status, kTraceOk);
  }
}

}  // namespace
}  // namespace qv::test

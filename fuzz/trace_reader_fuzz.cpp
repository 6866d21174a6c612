// Feeds arbitrary bytes to the trace reader as a trace file: loaded whole and
// streamed through the family factories, then loaded with a stand-in call
// that reads a few values, so the loaded trace's frames are exercised even
// for families that build nothing yet. Every loaded call is described and
// its text built as the player's call log line does, into a string.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/io_manager.h"
#include "calls/api_call.h"
#include "calls/call_info.h"
#include "calls/record_context.h"
#include "calls/value_types.h"
#include "fuzz/fuzz_input_file.h"
#include "trace/trace_data.h"
#include "trace/trace_reader.h"

namespace {

class CFuzzCall : public CApiCall {
 public:
  explicit CFuzzCall(CTrace* trace) : CApiCall(trace) {
    u8 bytes[5] = {};
    const u64 n = trace->BytesLeft() < sizeof(bytes) ? trace->BytesLeft() : sizeof(bytes);
    if (n > 0 && trace->GetFile()->Read(bytes, n, 1)) {
      familyByte = bytes[0] % 6;
      recordedError.value = bytes[1];
      (void)trace->GetEsTypeSize(bytes[2] % 40);  // may throw, as a value reader does
    }
  }
  const char* GetApiName() const override { return "fuzzCall"; }
};

// The texts of the player's "Frame(P)" line: each parameter's short form,
// the return value's and the recorded error's full forms.
void DescribeCall(SCallEntry* entry) {
  if (entry->m_call == nullptr) return;
  CGenCallInfo* info = entry->GetCallInfo();
  if (info == nullptr) return;
  CKvetString line(info->GetApiName() != nullptr ? info->GetApiName() : "");
  if (const auto* params = info->GetParams()) {
    CKvetString one;
    for (const SApiTypeBase* value : *params) {
      one.SetLength(0);
      if (value != nullptr) value->ToText(one, nullptr);
      line.Append(one);
    }
  }
  if (info->GetReturnValue() != nullptr) info->GetReturnValue()->ToFullText(line);
  if (info->GetError() != nullptr) info->GetError()->ToFullText(line);
  entry->ReleaseCallInfo();
}

CApiCall* CreateFuzzCall(CTrace* trace, u16) { return new CFuzzCall(trace); }

void Walk(CTraceReader* reader, bool loadAll) {
  const i32 status = reader->OpenTrace(CKvetString(qv::fuzz::InputPath().c_str()), loadAll);
  CTraceData* data = reader->GetTraceData();
  if (data != nullptr && status != kTraceHeaderRejected) {
    if (loadAll) {
      for (u32 f = 1; f <= data->GetFrameCount() + 1; ++f) {
        data->SelectFrame(f, true);
        while (SCallEntry* entry = data->NextCall()) DescribeCall(entry);
      }
    } else {
      for (int i = 0; i < 100000 && data->NextCall() != nullptr; ++i) {
      }
    }
  }
  reader->Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!qv::fuzz::WriteInput(data, size)) return 0;
  CTraceReader* reader = GetTraceReader();
  reader->SetCallFactory(nullptr);
  Walk(reader, true);
  Walk(reader, false);
  // The stand-in walks run over a window smaller than most records, so every
  // read crosses slices.
  reader->SetCallFactory(CreateFuzzCall);
  GetMemoryManager()->SetCapacity(1 + size % 61);
  Walk(reader, true);
  Walk(reader, false);
  GetMemoryManager()->SetCapacity(MemoryManager::kDefaultCapacity);
  reader->SetCallFactory(nullptr);
  return 0;
}

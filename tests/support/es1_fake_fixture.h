#pragma once
// The fixture of the ES 1.1 fake-host tests: plays one record at a time
// through a family's call factory and its replay, as the player does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calls/api_call.h"
#include "calls/call_info.h"
#include "playback/family_play.h"
#include "playback/playback.h"
#include "support/call_id.h"
#include "support/record_file.h"
#include "support/record_writer.h"
#include "trace/call_families.h"
#include "trace/trace_data.h"

namespace qv::test {

// Id is the family's id enum (Es1Id, ExtId): the fixture plays calls by name.
template <FamilyCallId Id, CApiCall* (*Create)(CTrace*, u16)>
class OneCallOnFake : public ::testing::Test {
 public:
  // Plays one record; the call and its blocks live until the case ends, as
  // client arrays point into them.
  u32 Play(Id id, const RecordWriter& w, u32 version = 14) {
    auto file = std::make_unique<RecordFile>(w.Payload(), w.TypeSizes(), version);
    std::unique_ptr<CApiCall> call(Create(&file->Trace(), IdNumber(id)));
    EXPECT_NE(call, nullptr) << id;
    if (!call) return 0;
    call->SetId(IdNumber(id));
    SCallEntry entry{call.get()};
    const u32 result = PlayFamilyCall(*FamilyBuilding(IdNumber(id)), &m_player, &entry);
    entry.ReleaseCallInfo();
    m_kept.push_back({std::move(file), std::move(call)});
    return result;
  }
  std::string PlayPrinting(Id id, const RecordWriter& w, u32* result, u32 version = 14) {
    testing::internal::CaptureStdout();
    *result = Play(id, w, version);
    return testing::internal::GetCapturedStdout();
  }

  struct Kept {
    std::unique_ptr<RecordFile> file;
    std::unique_ptr<CApiCall> call;
  };
  CPlayback m_player;
  std::vector<Kept> m_kept;
};

}  // namespace qv::test

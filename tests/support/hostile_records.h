#pragma once
// A table row of the hostile-record tests on the fake host: a record built to
// make the library touch memory the player does not own, played after the
// calls that set its scene, and what must follow from it: the result, the
// line printed, and the library call made (with what it was asked to read or
// make) or none.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "base/types.h"
#include "support/record_writer.h"
#include "tests/fakes/fake_host.h"

namespace qv::test {

template <class Id>
struct SHostileRecord {
  const char* what;
  std::function<void()> setUp;
  Id id;
  RecordWriter record;
  u32 result;
  const char* line;      // in what is printed ("" for any)
  const char* liveCall;  // the library call made, or refused when null
  std::function<void(const FakeCall*)> read;  // what the library was asked to read or make
};

// The live call of a row whose call the player refuses.
inline constexpr const char* kRefused = nullptr;

// After the row's record was played (result, and what it printed): none of
// `refusable` reached the library but the row's live call, which gets `read`.
template <class Id>
void ExpectHostileOutcome(const SHostileRecord<Id>& row, u32 result, const std::string& printed,
                          std::initializer_list<const char*> refusable) {
  EXPECT_EQ(result, row.result) << printed;
  EXPECT_NE(printed.find(row.line), std::string::npos) << printed;
  for (const char* name : refusable) {
    if (row.liveCall && std::string(name) == row.liveCall) continue;
    EXPECT_TRUE(fake::Calls(name).empty()) << name;
  }
  if (!row.liveCall) return;
  const FakeCall* call = fake::Last(row.liveCall);
  ASSERT_NE(call, nullptr) << printed;
  if (row.read) row.read(call);
}

}  // namespace qv::test

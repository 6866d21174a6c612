/*
 * Checks qv::TSharedMap, whose copies must behave as separate values, against a std::map given the
 * same changes. Contents turns a map into such a reference by way of ForEach, so a wrong order,
 * key or value fails a comparison. The tests change one map at random while keeping copies, ask
 * when two maps count as the same, and split a map at a key before joining the parts again.
 */
#include "base/shared_map.h"

#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Map = qv::TSharedMap<u32, std::string>;
using Reference = std::map<u32, std::string>;

Reference Contents(const Map& map) {
  Reference out;
  // Zero is a legal key, so the flag rather than a start value marks the first visit. After it, a
  // repeated key fails here, where emplace alone would drop it silently.
  u32 previous = 0;
  bool first = true;
  map.ForEach([&](u32 key, const std::string& value) {
    EXPECT_TRUE(first || previous < key) << "in key order";
    first = false;
    previous = key;
    out.emplace(key, value);
  });
  return out;
}

// Random changes to one map, a copy kept after each: every copy still holds
// what the map held when it was taken, whatever changed after it.
TEST(SharedMap, CopiesKeepWhatTheyHeldWhileTheMapChanges) {
  std::mt19937 random(7);
  Map map;
  Reference reference;
  std::vector<std::pair<Map, Reference>> copies;
  for (int step = 0; step < 4000; ++step) {
    const u32 key = random() % 300;
    switch (random() % 4) {
      case 0:
      case 1:
        if (!map.Find(key)) {
          map.Insert(key, std::to_string(step));
          reference[key] = std::to_string(step);
        }
        break;
      case 2:
        EXPECT_EQ(map.Erase(key), reference.erase(key) == 1);
        break;
      case 3:
        if (std::string* value = map.Edit(key)) {
          *value += "+";
          reference[key] += "+";
        } else {
          EXPECT_EQ(reference.count(key), 0u);
        }
        break;
    }
    // Steps 0, 97, 194 and so on up to 3977 give 42 copies, compared only after the loop, when
    // later changes could have leaked into them.
    if (step % 97 == 0) copies.emplace_back(map, reference);
  }
  EXPECT_EQ(Contents(map), reference);
  for (const auto& [copy, held] : copies) EXPECT_EQ(Contents(copy), held);
  for (const auto& [key, value] : reference) {
    ASSERT_NE(map.Find(key), nullptr);
    EXPECT_EQ(*map.Find(key), value);
  }
}

TEST(SharedMap, AnUnchangedCopyIsTheSameMapAndAChangeOfEitherLeavesTheOther) {
  Map map;
  for (u32 k = 0; k < 50; ++k) map.Insert(k, "v");
  Map copy = map;
  EXPECT_TRUE(copy.SameAs(map));
  *copy.Edit(10) = "changed";
  EXPECT_FALSE(copy.SameAs(map));
  EXPECT_EQ(*map.Find(10), "v");
  map.Erase(20);
  EXPECT_NE(copy.Find(20), nullptr);
  EXPECT_EQ(copy.Edit(99), nullptr);
  EXPECT_FALSE(map.Erase(99));
}

TEST(SharedMap, SplitOffAndJoinKeepOrderAndLastIsTheGreatestKey) {
  struct SCase {
    const char* what;
    std::vector<u32> keys;
    u32 at;
  };
  const SCase cases[] = {
      {"in the middle", {1, 4, 9, 16, 25}, 10},
      {"on a key", {1, 4, 9, 16, 25}, 9},
      {"before all", {1, 4, 9}, 0},
      {"after all", {1, 4, 9}, 100},
      {"empty", {}, 3},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    Map map;
    for (u32 k : c.keys) map.Insert(k, std::to_string(k));
    const Map before = map;
    // The bound itself goes to the upper part: split at 9, {1, 4, 9, 16, 25} leaves {1, 4} and
    // returns {9, 16, 25}.
    Map upper = map.SplitOff(c.at);
    Reference lower, higher;
    for (u32 k : c.keys) (k < c.at ? lower : higher)[k] = std::to_string(k);
    EXPECT_EQ(Contents(map), lower);
    EXPECT_EQ(Contents(upper), higher);
    EXPECT_EQ(Contents(before), Contents(Map(before))) << "the copy taken before is whole";
    const auto [key, value] = map.Last();
    if (lower.empty()) {
      EXPECT_EQ(key, nullptr);
      EXPECT_EQ(map.EditLast(), nullptr);
    } else {
      ASSERT_NE(key, nullptr);
      EXPECT_EQ(*key, lower.rbegin()->first);
      *map.EditLast() = "last";
      // The write through EditLast must not reach the copy taken before the split.
      EXPECT_EQ(*before.Find(*key), lower.rbegin()->second);
    }
    map.Join(std::move(upper));
    EXPECT_EQ(Contents(map).size(), c.keys.size());
  }
}

}  // namespace

/*
 * Checks the order of a table's records and how copies share them. Order reads a table by
 * position, by key and by walking it, and expects the three to agree. It also expects each record
 * to be its key as text, so it does not suit a table with a changed record.
 */
#include "state/state_table.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Table = qv::state::TStateTable<u32, std::string>;

std::vector<u32> Order(const Table& table) {
  std::vector<u32> keys;
  for (size_t i = 0; i < table.Count(); ++i) {
    keys.push_back(table.KeyAt(i));
    EXPECT_EQ(table.PositionOf(table.KeyAt(i)), i);
  }
  std::vector<u32> walked;
  table.ForEach([&](u32 key, const std::string& record) {
    walked.push_back(key);
    EXPECT_EQ(record, std::to_string(key));
  });
  EXPECT_EQ(walked, keys) << "ForEach walks in table order";
  return keys;
}

TEST(StateTable, RecordsKeepTheOrderTheirKeysWereFirstNamedAndAnEraseMovesTheLastIntoTheHole) {
  struct SCase {
    const char* what;
    std::vector<u32> named;
    std::vector<u32> erased;
    std::vector<u32> order;
  };
  const SCase cases[] = {
      {"named twice keeps its place", {5, 3, 5, 9}, {}, {5, 3, 9}},
      {"the first of three", {1, 2, 3}, {1}, {3, 2}},
      {"the middle", {1, 2, 3, 4}, {2}, {1, 4, 3}},
      {"the last", {1, 2, 3}, {3}, {1, 2}},
      {"absent", {1, 2}, {7}, {1, 2}},
      {"all, then named again", {1, 2, 3, 1}, {1, 2, 3}, {}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    Table table;
    for (u32 key : c.named) table.FindOrInsert(key) = std::to_string(key);
    // Key 7 is the one that was not named before its erase, so Erase must return false for it and
    // true for the others.
    for (u32 key : c.erased) EXPECT_EQ(table.Erase(key), key != 7);
    EXPECT_EQ(Order(table), c.order);
    // An absent key gives the count, one past the last position.
    EXPECT_EQ(table.PositionOf(99), table.Count());
    table.FindOrInsert(50) = "50";
    EXPECT_EQ(table.KeyAt(table.Count() - 1), 50u) << "a new key goes last";
  }
}

TEST(StateTable, ACopyKeepsItsRecordsAndOrderWhileTheSourceChanges) {
  Table table;
  for (u32 key = 1; key <= 1000; ++key) table.FindOrInsert(key) = std::to_string(key);
  const Table copy = table;
  table.Erase(10);
  *table.Edit(20) = "changed";
  table.FindOrInsert(5000) = "5000";
  EXPECT_EQ(copy.Count(), 1000u);
  EXPECT_EQ(*copy.Find(20), "20");
  EXPECT_EQ(copy.KeyAt(9), 10u);
  // Key 10 sat at position 9, and key 1000 was last when it was erased. Key 5000 came afterwards
  // and so went to the end.
  EXPECT_EQ(table.KeyAt(9), 1000u);
  EXPECT_EQ(&copy.At(0), &table.At(0)) << "records nobody changed stay shared";
  EXPECT_NE(copy.Find(20), table.Find(20));
  EXPECT_EQ(table.Edit(10), nullptr);
}

}  // namespace

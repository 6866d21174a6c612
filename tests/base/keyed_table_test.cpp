#include "base/keyed_table.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Table32 = TKeyedTable<SKeyedNode32>;

// Slot i holds the node with this key, and slots count.. are null.
void ExpectSlots(const Table32& table, const std::vector<u32>& keys) {
  ASSERT_EQ(table.Count(), static_cast<i32>(keys.size()));
  for (i32 i = 0; i < table.Capacity(); ++i) {
    SCOPED_TRACE(i);
    if (i < table.Count()) {
      ASSERT_NE(table.Slot(i), nullptr);
      EXPECT_EQ(table.Slot(i)->key, keys[static_cast<size_t>(i)]);
    } else {
      EXPECT_EQ(table.Slot(i), nullptr);
    }
  }
}

TEST(KeyedTable, GrowthDoublesAndKeepsNodesInPlace) {
  Table32 table;
  EXPECT_EQ(table.Capacity(), 10);
  std::vector<u32*> refs;
  std::vector<u32> keys;
  for (u32 k = 1; k <= 10; ++k) {
    refs.push_back(&table.FindOrInsert(k * 7));
    *refs.back() = k + 100;
    keys.push_back(k * 7);
  }
  EXPECT_EQ(table.Capacity(), 10);
  table.FindOrInsert(999) = 5;
  keys.push_back(999);
  EXPECT_EQ(table.Capacity(), 20);
  ExpectSlots(table, keys);
  for (u32 k = 1; k <= 10; ++k) {
    // References handed out before the growth still name the same values.
    EXPECT_EQ(table.Find(k * 7), refs[k - 1]);
    EXPECT_EQ(*refs[k - 1], k + 100);
  }
  for (u32 k = 0; k < 29; ++k) table.FindOrInsert(1000 + k);  // 40 nodes
  EXPECT_EQ(table.Capacity(), 40);
  table.Clear();
  EXPECT_EQ(table.Capacity(), 40);
  ExpectSlots(table, {});
  EXPECT_EQ(table.Find(7), nullptr);
}

TEST(KeyedTable, EraseMovesLastNodeIntoHole) {
  struct Case {
    const char* name;
    std::vector<u32> before;
    u32 erase;
    std::vector<u32> after;
  };
  const Case cases[] = {
      {"only node", {5}, 5, {}},
      {"slot 0 of three", {1, 2, 3}, 1, {3, 2}},
      {"middle", {1, 2, 3, 4}, 2, {1, 4, 3}},
      {"last", {1, 2, 3}, 3, {1, 2}},
      {"absent", {1, 2, 3}, 9, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Table32 table;
    for (u32 k : c.before) table.FindOrInsert(k) = k * 10;
    table.Erase(c.erase);
    ExpectSlots(table, c.after);
    EXPECT_EQ(table.Capacity(), 10);
    EXPECT_EQ(table.Find(c.erase), nullptr);
    for (u32 k : c.after) {
      ASSERT_NE(table.Find(k), nullptr);
      EXPECT_EQ(*table.Find(k), k * 10);
    }
  }
  // After the hole is filled, a new node lands at the end again.
  Table32 table;
  table.FindOrInsert(5);
  table.Erase(5);
  table.FindOrInsert(6);
  ExpectSlots(table, {6});
}

TEST(KeyedTable, FindOrInsertReturnsExistingOrZero) {
  Table32 table;
  u32& first = table.FindOrInsert(3);
  EXPECT_EQ(first, 0u);
  first = 77;
  EXPECT_EQ(&table.FindOrInsert(3), &first);
  EXPECT_EQ(table.FindOrInsert(3), 77u);
  EXPECT_EQ(table.Count(), 1);
  EXPECT_EQ(table.Find(4), nullptr);
  EXPECT_EQ(table.Count(), 1);
}

TEST(KeyedTable, WideKeysAndLiveValuesKeepAllBits) {
  // Keys differing only in the high word are different keys, and a live
  // handle above 4 GiB comes back whole.
  TKeyedTable<SKeyedNodeLive> table;
  const u64 low = 0x00000000'12345678ull;
  const u64 high = 0x00000001'12345678ull;
  const uintptr_t live = static_cast<uintptr_t>(0x00007f12'3456789aull);
  table.FindOrInsert(low) = live;
  table.FindOrInsert(high) = live + 1;
  EXPECT_EQ(table.Count(), 2);
  EXPECT_EQ(*table.Find(low), live);
  EXPECT_EQ(*table.Find(high), live + 1);
}

// A record that owns memory: the table must free it with the node (ASan
// reports a leak or a double free otherwise).
struct SOwningRecord {
  std::unique_ptr<int[]> data;
  int size = 0;
  SOwningRecord() = default;
  SOwningRecord(const SOwningRecord& o) : data(o.data ? new int[o.size] : nullptr), size(o.size) {
    for (int i = 0; i < size; ++i) data[i] = o.data[i];
  }
  SOwningRecord& operator=(const SOwningRecord&) = delete;
};

TEST(KeyedTable, CopiesDeepAndNestedTablesStartEmpty) {
  using Nested = TKeyedTable<TKeyedNode<uintptr_t, TKeyedTable<SKeyedNodeLive>>>;
  Nested outer;
  auto& inner = outer.FindOrInsert(0xdead0000beefull);
  EXPECT_EQ(inner.Count(), 0);
  EXPECT_EQ(inner.Capacity(), 10);
  inner.FindOrInsert(1) = 11;

  Nested copy(outer);
  copy.Find(0xdead0000beefull)->FindOrInsert(1) = 22;
  EXPECT_EQ(*outer.Find(0xdead0000beefull)->Find(1), 11u);
  Nested& alias = copy;
  copy = alias;  // self-assignment changes nothing
  EXPECT_EQ(*copy.Find(0xdead0000beefull)->Find(1), 22u);

  TKeyedTable<TKeyedNode<u32, SOwningRecord>> records;
  for (u32 k = 0; k < 12; ++k) {
    auto& r = records.FindOrInsert(k);
    r.size = 4;
    r.data.reset(new int[4]{1, 2, 3, static_cast<int>(k)});
  }
  auto records2 = records;
  records.Erase(3);
  records.Clear();
  EXPECT_EQ(records2.Find(3)->data[3], 3);
  EXPECT_EQ(records2.Capacity(), 20);

  auto moved = std::move(records2);
  EXPECT_EQ(moved.Count(), 12);
  EXPECT_EQ(records2.Find(3), nullptr);  // NOLINT: a moved-from table is empty and usable
  records2.FindOrInsert(1).size = 1;
  EXPECT_EQ(records2.Count(), 1);
}

}  // namespace

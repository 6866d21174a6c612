#pragma once
// TKeyedTable: the player's table of live names. A growable array of
// pointers to separately allocated {key, value} nodes in insertion order
// (an erase moves the last node into the hole), with a hash index from key
// to slot: one recorded call can name hundreds of thousands of objects.
// Node addresses stay put across growth because callers keep references
// returned by FindOrInsert; a node's key must not change.
//
// A node type has a `key` member of an integer type (compared with == and
// hashed by its value) and a `value` member that a new node value-initialises
// (0 for integers and pointers, an empty table for a nested TKeyedTable,
// default fields for a record). A record node that owns memory frees it in
// its own destructor.
//
// Keys recorded in a trace keep their recorded width (u32, or u64 for the
// 64-bit keys); keys and values that are live handles are uintptr_t or
// pointers, never squeezed into 32 bits.
#include <cstdint>
#include <new>
#include <random>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "base/types.h"

namespace qv {

// Keys come from the trace: the hash mixes in a seed drawn once per
// process, so no choice of recorded keys piles them into one bucket.
struct SSeededKeyHash {
  template <class Key>
  size_t operator()(const Key& key) const {
    static const u64 seed = u64{std::random_device{}()} << 32 | std::random_device{}();
    u64 x = static_cast<u64>(key) ^ seed;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return static_cast<size_t>(x ^ (x >> 31));
  }
};

}  // namespace qv

template <typename Key, typename Value>
struct TKeyedNode {
  Key key{};
  Value value{};
};

// The node kinds in use.
using SKeyedNode32 = TKeyedNode<u32, u32>;            // recorded name -> live GL name
using SKeyedNode64 = TKeyedNode<u64, u32>;            // 64-bit recorded key -> 32-bit value
using SKeyedNodeLive = TKeyedNode<u64, uintptr_t>;    // recorded handle -> live handle
using SKeyedNodeLiveKey = TKeyedNode<uintptr_t, uintptr_t>;  // live handle -> live value

template <typename Node>
class TKeyedTable {
 public:
  using NodeType = Node;
  using KeyType = decltype(Node::key);
  using ValueType = decltype(Node::value);

  static constexpr i32 kInitialCapacity = 10;

  TKeyedTable() : m_items(NewSlots(kInitialCapacity)), m_count(0), m_capacity(kInitialCapacity) {}

  ~TKeyedTable() {
    DeleteNodes();
    delete[] m_items;
    m_capacity = 0;
  }

  // Deep copy, keeping the source's slot order and capacity.
  TKeyedTable(const TKeyedTable& other)
      : m_items(NewSlots(other.m_capacity)), m_count(0), m_capacity(other.m_capacity) {
    try {
      m_index = other.m_index;
      for (; m_count < other.m_count; ++m_count) m_items[m_count] = new Node(*other.m_items[m_count]);
    } catch (...) {
      DeleteNodes();
      delete[] m_items;
      throw;
    }
  }

  TKeyedTable& operator=(const TKeyedTable& other) {
    if (this != &other) {
      TKeyedTable copy(other);
      Swap(copy);
    }
    return *this;
  }

  TKeyedTable(TKeyedTable&& other) noexcept
      : m_items(other.m_items), m_count(other.m_count), m_capacity(other.m_capacity),
        m_index(std::move(other.m_index)) {
    // Leave the source a valid empty table without allocating.
    other.m_index.clear();
    other.m_items = nullptr;
    other.m_count = 0;
    other.m_capacity = 0;
  }

  TKeyedTable& operator=(TKeyedTable&& other) noexcept {
    if (this != &other) {
      TKeyedTable moved(std::move(other));
      Swap(moved);
    }
    return *this;
  }

  // The value stored under key, or null.
  ValueType* Find(const KeyType& key) const {
    const i32 i = IndexOf(key);
    return i < 0 ? nullptr : &m_items[i]->value;
  }

  // The value stored under key; a node with a value-initialised value is
  // inserted first when there is none.
  ValueType& FindOrInsert(const KeyType& key) {
    if (ValueType* found = Find(key)) return *found;
    // Build the node, its index entry and room for it before touching
    // count, so a failed allocation leaves the table as it was.
    Node* node = new Node();
    node->key = key;
    try {
      m_index.emplace(key, m_count);
      if (m_count == m_capacity) Grow();
    } catch (...) {
      m_index.erase(key);
      delete node;
      throw;
    }
    m_items[m_count] = node;
    ++m_count;
    return node->value;
  }

  // Removes the node with this key; the last node moves into its slot.
  void Erase(const KeyType& key) {
    const i32 i = IndexOf(key);
    if (i < 0) return;
    Node* erased = m_items[i];
    const i32 last = m_count - 1;
    m_index.erase(key);
    if (i != last) {
      m_items[i] = m_items[last];
      m_index[m_items[i]->key] = i;
    }
    m_items[last] = nullptr;
    --m_count;
    delete erased;
  }

  // Removes every node; the capacity stays.
  void Clear() {
    DeleteNodes();
    m_index.clear();
    m_count = 0;
  }

  i32 Count() const { return m_count; }
  i32 Capacity() const { return m_capacity; }
  bool Empty() const { return m_count == 0; }

  // The slot of key, or -1.
  i32 SlotOf(const KeyType& key) const { return IndexOf(key); }
  // Slot access for walking the table in slot order (null past Count()).
  Node* Slot(i32 index) const {
    return index >= 0 && index < m_capacity ? m_items[index] : nullptr;
  }
  Node* const* begin() const { return m_items; }
  Node* const* end() const { return m_items + m_count; }

 private:
  static Node** NewSlots(i32 capacity) { return new Node*[static_cast<size_t>(capacity)](); }

  i32 IndexOf(const KeyType& key) const {
    const auto it = m_index.find(key);
    return it == m_index.end() ? -1 : it->second;
  }

  void Grow() {
    constexpr i32 kMaxCapacity = INT32_MAX / 2;
    if (m_capacity <= 0) {
      // A moved-from table: start over at the initial size.
      m_items = NewSlots(kInitialCapacity);
      m_capacity = kInitialCapacity;
      return;
    }
    if (m_capacity > kMaxCapacity) throw std::length_error("TKeyedTable capacity");
    Node** grown = NewSlots(m_capacity * 2);
    for (i32 i = 0; i < m_capacity; ++i) grown[i] = m_items[i];
    delete[] m_items;
    m_items = grown;
    m_capacity *= 2;
  }

  void DeleteNodes() {
    for (i32 i = 0; i < m_capacity; ++i) {
      delete m_items[i];
      m_items[i] = nullptr;
    }
  }

  void Swap(TKeyedTable& other) noexcept {
    std::swap(m_items, other.m_items);
    std::swap(m_count, other.m_count);
    std::swap(m_capacity, other.m_capacity);
    m_index.swap(other.m_index);
  }

  Node** m_items;
  i32 m_count;
  i32 m_capacity;
  std::unordered_map<KeyType, i32, qv::SSeededKeyHash> m_index;  // key -> slot
};

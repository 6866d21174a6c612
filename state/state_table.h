#pragma once
// What the trackers hold their parts and records in. A frame snapshot is a
// copy of a tracker, and the loader keeps one per frame: copies share
// everything, and a change copies only what it touches.
//
// TCow holds a part (a record, a table, a block of fixed-function state)
// copy-on-write. TStateTable is a table of records in table order: records
// keep the order in which their keys were first named, except that an erase
// moves the last record into the hole, and the restores walk them in that
// order, as the recording made its objects. A table holds its records by
// key and its keys by position in two shared maps (base/shared_map.h): a
// copy shares both, a lookup or a change costs the depth of the maps, and a
// frame that changes one record of a table of 400,000 copies a few dozen
// nodes.
#include <memory>

#include "base/shared_map.h"
#include "base/types.h"

namespace qv::state {

// Copy-on-write holder of a T; empty holders read as a default T.
template <class T>
class TCow {
 public:
  const T& Get() const { return m_p ? *m_p : Empty(); }
  const T& operator*() const { return Get(); }
  const T* operator->() const { return &Get(); }
  // The holder's own T, cloned first when another holder shares it.
  T& Edit() {
    if (!m_p) {
      m_p = std::make_shared<T>();
    } else if (m_p.use_count() > 1) {
      m_p = std::make_shared<T>(*m_p);
    }
    return *m_p;
  }
  bool SharesWith(const TCow& other) const { return m_p && m_p == other.m_p; }

 private:
  static const T& Empty() {
    static const T empty{};
    return empty;
  }
  std::shared_ptr<T> m_p;
};

template <class Key, class Rec>
class TStateTable {
 public:
  const Rec* Find(const Key& key) const {
    const SSlot* slot = m_byKey.Find(key);
    return slot ? &*slot->record : nullptr;
  }
  // Search without insertion; the record is this table's own.
  Rec* Edit(const Key& key) {
    SSlot* slot = m_byKey.Edit(key);
    return slot ? &slot->record.Edit() : nullptr;
  }
  Rec& FindOrInsert(const Key& key) {
    if (Rec* found = Edit(key)) return *found;
    m_byPosition.Insert(m_count, key);
    SSlot& slot = m_byKey.Insert(key, SSlot{m_count, {}});
    ++m_count;
    return slot.record.Edit();
  }
  // By value: the key may be one the table holds (KeyAt), which the move of
  // the last record overwrites.
  bool Erase(Key key) {
    const SSlot* slot = m_byKey.Find(key);
    if (!slot) return false;
    const size_t hole = slot->position, last = m_count - 1;
    if (hole != last) {
      const Key moved = *m_byPosition.Find(last);
      *m_byPosition.Edit(hole) = moved;
      m_byKey.Edit(moved)->position = hole;
    }
    m_byPosition.Erase(last);
    m_byKey.Erase(key);
    --m_count;
    return true;
  }
  void Clear() {
    m_byKey.Clear();
    m_byPosition.Clear();
    m_count = 0;
  }
  bool Has(const Key& key) const { return m_byKey.Find(key) != nullptr; }
  // Where key stands in table order; Count() when absent.
  size_t PositionOf(const Key& key) const {
    const SSlot* slot = m_byKey.Find(key);
    return slot ? slot->position : m_count;
  }

  size_t Count() const { return m_count; }
  bool Empty() const { return m_count == 0; }
  // Position i in table order, i below Count().
  const Key& KeyAt(size_t i) const { return *m_byPosition.Find(i); }
  const Rec& At(size_t i) const { return *Find(KeyAt(i)); }
  Rec& EditAt(size_t i) { return *Edit(Key(KeyAt(i))); }
  // f(key, record) in table order.
  template <class F>
  void ForEach(F&& f) const {
    m_byPosition.ForEach([&](size_t, const Key& key) { f(key, *Find(key)); });
  }

 private:
  struct SSlot {
    size_t position;
    TCow<Rec> record;
  };
  qv::TSharedMap<Key, SSlot> m_byKey;
  qv::TSharedMap<size_t, Key> m_byPosition;
  size_t m_count = 0;
};

}  // namespace qv::state

#pragma once
// Storage for the call objects of a trace loaded in memory: the calls are
// carved one after the other from large blocks owned by the loaded trace,
// instead of one heap block each, and the blocks go back all at once when
// the trace is released. While a CCallStorage::CScope lasts, every CApiCall
// built on that thread is placed in its storage (see CApiCall::operator new),
// and so is the room its values take through Place.
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "base/types.h"

class CCallStorage {
 public:
  // What every object placed here is aligned to: no call holds anything
  // wider than a pointer.
  static constexpr size_t kAlign = alignof(void*);

  CCallStorage() = default;
  ~CCallStorage();
  CCallStorage(const CCallStorage&) = delete;
  CCallStorage& operator=(const CCallStorage&) = delete;

  // Room for size bytes, kAlign-aligned, right after the previous object: no
  // header, no rounding beyond the alignment. Null for an object too large
  // for the storage's blocks.
  void* Allocate(size_t size) {
    size = (size + kAlign - 1) & ~(kAlign - 1);
    if (size > static_cast<size_t>(m_end - m_next)) return AllocateInNewBlock(size);
    u8* placed = m_next;
    m_next += size;
    return placed;
  }
  // Gives every block back; no object placed here may still be alive.
  void Release();
  size_t BlockBytes() const { return m_blockBytes; }
  // Whether the object at p was placed in this storage.
  bool Holds(const void* p) const;
  // Whether any storage alive holds the object at p.
  static bool AnyHolds(const void* p);

  // Room for size bytes, kAlign-aligned, in the storage of the innermost
  // scope, or on the heap when there is none (or the storage refuses): for
  // calls and what their values hold.
  static void* Place(size_t size) {
    void* placed = s_current != nullptr ? s_current->Allocate(size) : nullptr;
    return placed != nullptr ? placed : ::operator new(size);
  }
  // Gives back room from Place: nothing when a storage holds it, since the
  // storage gives its blocks back whole.
  static void Unplace(void* p);

  class CScope {
   public:
    explicit CScope(CCallStorage* storage);
    ~CScope();
    CScope(const CScope&) = delete;
    CScope& operator=(const CScope&) = delete;

   private:
    CCallStorage* m_previous;
  };
  // The storage of the innermost scope on this thread; null when none.
  static CCallStorage* Current() { return s_current; }

 private:
  void* AllocateInNewBlock(size_t size);

  static inline thread_local CCallStorage* s_current = nullptr;

  struct SFree {
    void operator()(u8* block) const;
  };
  struct SBlock {
    std::unique_ptr<u8, SFree> memory;
    size_t bytes;
  };
  // By address, for Holds.
  std::vector<SBlock> m_blocks;
  u8* m_next = nullptr;
  u8* m_end = nullptr;
  size_t m_blockBytes = 0;
  mutable size_t m_lastFound = 0;  // the block Holds found last: calls are released in order
};

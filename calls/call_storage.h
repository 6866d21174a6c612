#pragma once
// Storage for the call objects of a trace loaded in memory: the calls are
// carved one after the other from large blocks owned by the loaded trace,
// instead of one heap block each, and the blocks go back all at once when
// the trace is released. While a CCallStorage::CScope lasts, every CApiCall
// built on that thread is placed in its storage (see CApiCall::operator new).
#include <cstddef>
#include <memory>
#include <vector>

#include "base/types.h"

class CCallStorage {
 public:
  CCallStorage() = default;
  ~CCallStorage() = default;
  CCallStorage(const CCallStorage&) = delete;
  CCallStorage& operator=(const CCallStorage&) = delete;

  // Returns the place of an 8-byte tag followed by size bytes aligned like a
  // heap block: the same room a heap block of size bytes takes. Null for an
  // object too large for the storage's blocks.
  void* Allocate(size_t size);
  // Gives every block back; no object placed here may still be alive.
  void Release();
  size_t BlockBytes() const { return m_blockBytes; }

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
  static CCallStorage* Current();

 private:
  struct SFree {
    void operator()(u8* block) const;
  };
  std::vector<std::unique_ptr<u8, SFree>> m_blocks;
  u8* m_next = nullptr;  // the next tag's place; 8 past a 16-byte boundary
  u8* m_end = nullptr;
  size_t m_blockBytes = 0;
};

#pragma once
// The contents a tracked buffer or texture level holds: either a block it
// borrows from the call that recorded it (the call lives as long as the
// loaded trace, so the tracker never frees it) or a private block made by a
// partial update, held with shared ownership so that it is freed with the
// last record or snapshot that holds it. A private block is written in place
// only while one record holds it and its writing has not been ended (the
// loader ends it when it copies the tracker into a frame snapshot); any
// other write goes to a fresh copy, so a block that something else holds is
// never changed under it.
#include <cstring>
#include <memory>
#include <vector>

#include "base/types.h"

class CDataBlock {
 public:
  CDataBlock() = default;
  // The recorded block of a call; null data gives an empty block.
  static CDataBlock Borrow(const u8* data, u64 size) {
    CDataBlock block;
    block.m_data = data;
    block.m_size = data != nullptr ? size : 0;
    return block;
  }

  const u8* Data() const { return m_data; }
  u64 Size() const { return m_size; }
  bool Empty() const { return m_data == nullptr; }
  // Two records hold the same contents when they hold the same block.
  bool SameBlock(const CDataBlock& other) const { return m_data == other.m_data && m_size == other.m_size; }

  // Copies count bytes to offset; false (nothing written) when they do not
  // fit in the block.
  bool Write(u64 offset, const u8* bytes, u64 count) {
    if (m_data == nullptr || offset > m_size || count > m_size - offset) return false;
    if (!m_private || m_private.use_count() != 1 || m_writingEnded) {
      auto copy = std::make_shared<std::vector<u8>>(m_data, m_data + m_size);
      m_private = std::move(copy);
      m_data = m_private->data();
      m_writingEnded = false;
    }
    if (count != 0) std::memcpy(m_private->data() + offset, bytes, count);
    return true;
  }
  // Later writes go to a copy: something else may hold this block now.
  void EndWritingInPlace() { m_writingEnded = m_private != nullptr; }

 private:
  const u8* m_data = nullptr;
  u64 m_size = 0;
  std::shared_ptr<std::vector<u8>> m_private;  // null for a borrowed block
  bool m_writingEnded = false;
};

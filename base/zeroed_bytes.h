#pragma once
// CZeroedBytes: a block of bytes that starts as zeros and costs memory only
// where something other than zeros is written. The system hands out zeroed
// pages on first touch, so a copy the player keeps of a large buffer whose
// trace recorded a few bytes of it, or none, holds those bytes and not the
// buffer's size: a size is a recorded count, not recorded data.
#include <cstdlib>
#include <memory>

#include "base/types.h"

namespace qv {

class CZeroedBytes {
 public:
  CZeroedBytes() = default;
  // size zeros (none when the system has not that many), then the first
  // `held` of them from bytes (null: none).
  explicit CZeroedBytes(u64 size, const u8* bytes = nullptr, u64 held = 0);

  u64 size() const { return m_size; }
  const u8* data() const { return m_bytes.get(); }
  // n bytes from bytes at offset; false, nothing written, when they do not
  // lie within the block. A run of zeros among them is written only where
  // the block holds something else.
  bool Write(u64 offset, const u8* bytes, u64 n);

 private:
  struct SFree {
    void operator()(u8* bytes) const { std::free(bytes); }
  };
  std::unique_ptr<u8[], SFree> m_bytes;
  u64 m_size = 0;
};

}  // namespace qv

#include "base/zeroed_bytes.h"

#include <cstring>

namespace qv {

CZeroedBytes::CZeroedBytes(u64 size, const u8* bytes, u64 held)
    : m_bytes(static_cast<u8*>(std::calloc(static_cast<size_t>(size) + 1, 1))) {
  // + 1 above: never a null data().
  m_size = m_bytes && size < SIZE_MAX ? size : 0;
  if (bytes) Write(0, bytes, held < m_size ? held : m_size);
}

bool CZeroedBytes::Write(u64 offset, const u8* bytes, u64 n) {
  if (offset > m_size || n > m_size - offset) return false;
  if (n == 0) return true;
  u8* to = m_bytes.get() + offset;
  u64 end = n;
  while (end > 0 && bytes[end - 1] == 0) --end;
  std::memcpy(to, bytes, static_cast<size_t>(end));
  // Reading a page nothing wrote touches no memory; writing it would.
  for (u64 i = end; i < n; ++i)
    if (to[i] != 0) to[i] = 0;
  return true;
}

}  // namespace qv

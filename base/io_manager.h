#pragma once
// Trace file input: one process-wide sliding window over the open file
// (MemoryManager) and the byte stream every reader uses (IOManager).
// Offsets, sizes and positions are 64-bit so traces over 2 GiB work.
#include <bit>
#include <cstdio>
#include <cstring>

#include "base/kvet_string.h"
#include "base/types.h"

// Failure codes carried by MemoryManagerException. IOManager treats the fatal
// ones (kFileError, kNoWindow) as IOManagerException, the others as a failed
// read.
enum MemoryManagerCode : i32 {
  kMemoryFileError = 1,   // the file gave fewer bytes than it should have
  kMemoryPastEnd = 2,     // a read reaching past the end of the file
  kMemoryNoWindow = 3,    // a seek or read before any window was loaded
  kMemoryBadSeek = 4,     // a seek target outside [0, file size]
};

class MemoryManagerException {
 public:
  explicit MemoryManagerException(i32 code) : m_code(code) {}
  i32 GetCode() const { return m_code; }

 private:
  i32 m_code;
};

class IOManagerException {};

class MemoryManager {
 public:
  static constexpr u32 kDefaultCapacity = 0x1400000;  // 20 MiB
  static constexpr u32 kForgetSlice = 1 << 20;

  MemoryManager();
  ~MemoryManager();
  MemoryManager(const MemoryManager&) = delete;
  MemoryManager& operator=(const MemoryManager&) = delete;

  bool Open(const CKvetString& path);
  bool LoadWindow(i64 offset);
  i64 Seek(i64 offset, u32 whence);
  bool Read(void* buffer, u64 size);
  // Read's common case, inline: a read within the loaded window. False
  // changes nothing; Read then does the rest.
  bool ReadInWindow(void* buffer, u64 size) {
    if (m_window == nullptr || m_position < m_keptStart || size > m_valid) return false;
    const u64 at = static_cast<u64>(m_position - m_windowStart);
    if (at > m_valid - size) return false;
    // Most fields are 4 bytes: a copy of known size needs no call.
    if (size == 4) {
      std::memcpy(buffer, m_window + at, 4);
    } else {
      std::memcpy(buffer, m_window + at, size);
    }
    m_position += static_cast<i64>(size);
    return true;
  }
  // A number of n bytes (n at most 8), little-endian, read within the
  // loaded window and before limit; false changes nothing.
  bool ReadNumberBefore(u64& value, u32 n, i64 limit) {
    const i64 at = m_position - m_windowStart;
    // Eight bytes are loaded at once where the window has them.
    if (m_window == nullptr || m_position < m_keptStart || n - 1 > 7 || limit - m_position < static_cast<i64>(n) ||
        static_cast<u64>(at) + 8 > m_valid)
      return false;
    u64 raw;
    std::memcpy(&raw, m_window + at, 8);
    if constexpr (std::endian::native != std::endian::little) raw = __builtin_bswap64(raw);
    value = raw & (~u64(0) >> (64 - 8 * n));
    m_position += static_cast<i64>(n);
    return true;
  }
  void Close();
  // Nothing before offset will be read again (a trace loaded in memory is
  // read forward): the window's memory there goes back to the system, so a
  // loaded trace does not hold its file and its calls at once. A later read
  // there reloads the window. Acts once a slice's worth has been passed.
  void ForgetBefore(i64 offset) {
    if (offset - m_keptStart >= static_cast<i64>(kForgetSlice)) ReleaseBefore(offset);
  }

  i64 Tell() const { return m_position; }
  i64 FileSize() const { return m_fileSize; }
  bool IsOpen() const { return m_file != nullptr; }
  const CKvetString& GetFileName() const { return m_fileName; }
  i64 GetWindowStart() const { return m_windowStart; }
  u64 GetWindowValid() const { return m_valid; }
  u64 GetCapacity() const { return m_capacity; }
  // Bytes held by the window block (at most the capacity): the streaming
  // memory bound.
  u64 GetAllocated() const { return m_allocated; }
  // Test hook: a small window lets the slice logic be tested on small files.
  // Takes effect at the next Open.
  void SetCapacity(u64 capacity);

 private:
  void EnsureBlock(u64 bytes);
  bool ReadDirect(void* buffer, u64 size);
  void ReleaseBefore(i64 offset);

  u8* m_window = nullptr;
  i64 m_windowStart = 0;
  i64 m_keptStart = 0;  // the window holds the file from here on (ForgetBefore)
  u64 m_capacity = kDefaultCapacity;
  u64 m_valid = 0;
  i64 m_position = 0;
  std::FILE* m_file = nullptr;
  i64 m_fileSize = 0;
  CKvetString m_fileName;
  u64 m_allocated = 0;
  i64 m_filePosition = -1;  // where the C stream stands; saves seeks
};

// The single file window of the process.
MemoryManager* GetMemoryManager();

class IOManager {
 public:
  IOManager();

  bool Open(const CKvetString& path, bool useMemory);
  void Close();
  i64 FileSize() const;
  i64 Tell() const { return m_memory->Tell(); }
  i64 Seek(i64 offset, u32 whence);
  bool Read(void* buffer, u64 size, u32 count = 1) {
    return m_memory->ReadInWindow(buffer, size) || ReadOutsideWindow(buffer, size, count);
  }
  void ForgetBefore(i64 offset) { m_memory->ForgetBefore(offset); }
  bool ReadNumberBefore(u64& value, u32 n, i64 limit) { return m_memory->ReadNumberBefore(value, n, limit); }

  // Set only for a file of the opposite byte order, which this system never
  // does: values are read unswapped either way.
  u8 GetByteOrderFlag() const { return m_byteOrderFlag; }

 private:
  bool ReadOutsideWindow(void* buffer, u64 size, u32 count);

  MemoryManager* m_memory;
  u8 m_useMemory;
  u8 m_byteOrderFlag = 0;
};

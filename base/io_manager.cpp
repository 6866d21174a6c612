#include "base/io_manager.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

bool IsFatal(const MemoryManagerException& e) {
  return e.GetCode() == kMemoryFileError || e.GetCode() == kMemoryNoWindow;
}

}  // namespace

MemoryManager::MemoryManager() = default;

MemoryManager::~MemoryManager() { Close(); }

void MemoryManager::SetCapacity(u64 capacity) {
  m_capacity = capacity == 0 ? 1 : capacity;
  m_windowStart = -1;
  m_keptStart = -1;
  m_valid = 0;
}

void MemoryManager::EnsureBlock(u64 bytes) {
  if (bytes <= m_allocated) return;
  std::free(m_window);
  m_window = nullptr;
  m_allocated = 0;
  m_window = static_cast<u8*>(std::malloc(bytes));
  if (m_window == nullptr) throw std::bad_alloc();
  m_allocated = bytes;
}

bool MemoryManager::Open(const CKvetString& path) {
  if (m_file != nullptr) {
    std::fclose(m_file);
    m_file = nullptr;
  }
  std::FILE* file = std::fopen(path.CStr(), "rb");
  if (file == nullptr) return false;
  // The window is the buffer: every read is a large block into it or straight
  // into the caller's memory, so the stream's own buffer would only copy twice.
  std::setvbuf(file, nullptr, _IONBF, 0);
  // A directory or a device opens too, but has no size to trust.
  struct stat info;
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
    std::fclose(file);
    return false;
  }
  if (fseeko(file, 0, SEEK_END) != 0) {
    std::fclose(file);
    return false;
  }
  const off_t size = ftello(file);
  if (size < 0) {
    std::fclose(file);
    return false;
  }
  m_file = file;
  m_filePosition = size;
  m_fileName = path;
  m_fileSize = static_cast<i64>(size);
  // The block never needs to be larger than the file: small traces (and the
  // fuzzer's inputs) do not pay for a 20 MiB window.
  EnsureBlock(static_cast<u64>(m_fileSize) < m_capacity ? static_cast<u64>(m_fileSize) + 1 : m_capacity);
  m_windowStart = -1;
  m_keptStart = -1;
  m_valid = 0;
  m_position = 0;
  if (m_fileSize > 0) {
    LoadWindow(0);
  } else {
    // An empty file has nothing to load; every read then fails as a read past
    // the end, so the header check rejects it instead of an exception.
    m_windowStart = 0;
    m_keptStart = 0;
  }
  return true;
}

bool MemoryManager::LoadWindow(i64 offset) {
  if (m_file == nullptr || m_window == nullptr) throw MemoryManagerException(kMemoryNoWindow);
  if (offset < 0 || offset >= m_fileSize) throw MemoryManagerException(kMemoryBadSeek);
  const u64 left = static_cast<u64>(m_fileSize - offset);
  const u64 valid = left < m_capacity ? left : m_capacity;
  EnsureBlock(valid);
  m_windowStart = -1;
  m_keptStart = -1;
  m_valid = 0;
  if (m_filePosition != offset && fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0) {
    m_filePosition = -1;
    throw MemoryManagerException(kMemoryFileError);
  }
  const size_t got = std::fread(m_window, 1, valid, m_file);
  m_filePosition = offset + static_cast<i64>(got);
  if (got != valid) throw MemoryManagerException(kMemoryFileError);
  m_windowStart = offset;
  m_keptStart = offset;
  m_valid = valid;
  m_position = offset;
  return true;
}

void MemoryManager::ReleaseBefore(i64 offset) {
  if (m_window == nullptr || m_windowStart < 0) return;
  const i64 windowEnd = m_windowStart + static_cast<i64>(m_valid);
  const i64 until = offset < windowEnd ? offset : windowEnd;
  if (until <= m_keptStart) return;
  // Whole pages inside the block only: the allocator may keep its own data
  // next to it.
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t block = reinterpret_cast<uintptr_t>(m_window);
  const uintptr_t from = (block + static_cast<uintptr_t>(m_keptStart - m_windowStart) + page - 1) & ~(page - 1);
  const uintptr_t to = (block + static_cast<uintptr_t>(until - m_windowStart)) & ~(page - 1);
  if (to <= from) return;
  madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
  m_keptStart = m_windowStart + static_cast<i64>(to - block);
}

i64 MemoryManager::Seek(i64 offset, u32 whence) {
  if (m_file == nullptr || m_window == nullptr || m_windowStart < 0) {
    throw MemoryManagerException(kMemoryNoWindow);
  }
  i64 target = offset;
  if (whence == 1) {
    if (__builtin_add_overflow(m_position, offset, &target)) throw MemoryManagerException(kMemoryBadSeek);
  } else if (whence == 2) {
    if (__builtin_sub_overflow(m_fileSize, offset, &target)) throw MemoryManagerException(kMemoryBadSeek);
  }
  // The end of the file itself is a valid position: a record may end there.
  if (target < 0 || target > m_fileSize) throw MemoryManagerException(kMemoryBadSeek);
  // Only the position moves; the next read outside the window reloads it, so
  // a run of seeks costs no file access.
  m_position = target;
  return m_position;
}

bool MemoryManager::ReadDirect(void* buffer, u64 size) {
  if (m_filePosition != m_position && fseeko(m_file, static_cast<off_t>(m_position), SEEK_SET) != 0) {
    m_filePosition = -1;
    throw MemoryManagerException(kMemoryFileError);
  }
  const size_t got = std::fread(buffer, 1, size, m_file);
  m_filePosition = m_position + static_cast<i64>(got);
  if (got != size) throw MemoryManagerException(kMemoryFileError);
  m_position += static_cast<i64>(size);
  return true;
}

bool MemoryManager::Read(void* buffer, u64 size) {
  if (m_file == nullptr || m_window == nullptr || m_windowStart < 0) return false;
  if (size == 0) return true;
  if (size > static_cast<u64>(m_fileSize - m_position)) throw MemoryManagerException(kMemoryPastEnd);
  // Larger than the window: straight from the file, the window stays as it is.
  if (size > m_capacity) return ReadDirect(buffer, size);
  const bool inside = m_position >= m_keptStart &&
                      static_cast<u64>(m_position - m_windowStart) + size <= m_valid;
  if (!inside) LoadWindow(m_position);
  const u64 at = static_cast<u64>(m_position - m_windowStart);
  __builtin_memcpy(buffer, m_window + at, size);
  m_position += static_cast<i64>(size);
  return true;
}

void MemoryManager::Close() {
  if (m_file != nullptr) std::fclose(m_file);
  m_file = nullptr;
  std::free(m_window);
  m_window = nullptr;
  m_allocated = 0;
  m_windowStart = 0;
  m_keptStart = 0;
  m_valid = 0;
  m_position = 0;
  m_fileSize = 0;
  m_filePosition = -1;
}

MemoryManager* GetMemoryManager() {
  static MemoryManager manager;
  return &manager;
}

IOManager::IOManager() : m_memory(GetMemoryManager()), m_useMemory(1) {}

bool IOManager::Open(const CKvetString& path, bool useMemory) {
  m_useMemory = useMemory ? 1 : 0;
  try {
    return m_memory->Open(path);
  } catch (const MemoryManagerException& e) {
    if (IsFatal(e)) throw IOManagerException();
    return false;
  }
}

void IOManager::Close() { m_memory->Close(); }

i64 IOManager::FileSize() const { return m_memory->FileSize(); }

i64 IOManager::Seek(i64 offset, u32 whence) { return m_memory->Seek(offset, whence); }

bool IOManager::ReadOutsideWindow(void* buffer, u64 size, u32) {
  try {
    return m_memory->Read(buffer, size);
  } catch (const MemoryManagerException& e) {
    if (IsFatal(e)) throw IOManagerException();
    return false;
  }
}

#include "calls/call_storage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr size_t kAlign = 16;  // as a heap block
constexpr size_t kTag = 8;
constexpr size_t kFirstBlock = 64 * 1024;
constexpr size_t kLargestBlock = 1024 * 1024;
u8* NewBlock(size_t bytes) {
  void* block = std::malloc(bytes);
  if (block == nullptr) throw std::bad_alloc();
  return static_cast<u8*>(block);
}

thread_local CCallStorage* t_current = nullptr;

u8* TagPlace(u8* at) {
  // The smallest address from at that lies 8 past a 16-byte boundary.
  const uintptr_t a = reinterpret_cast<uintptr_t>(at);
  const uintptr_t placed = ((a + kTag + kAlign - 1) & ~uintptr_t(kAlign - 1)) - kTag;
  return reinterpret_cast<u8*>(placed);
}

}  // namespace

void CCallStorage::SFree::operator()(u8* block) const { std::free(block); }

void* CCallStorage::Allocate(size_t size) {
  if (size + kAlign > kFirstBlock) return nullptr;  // no call class comes near; the heap takes it
  if (m_next == nullptr || size + kTag > static_cast<size_t>(m_end - m_next)) {
    // Blocks double the storage up to the largest block size.
    const size_t bytes = m_blocks.empty() ? kFirstBlock : std::min(kLargestBlock, m_blockBytes);
    m_blocks.emplace_back(NewBlock(bytes));
    m_blockBytes += bytes;
    m_next = TagPlace(m_blocks.back().get());
    m_end = m_blocks.back().get() + bytes;
  }
  u8* tag = m_next;
  m_next = std::min(TagPlace(tag + kTag + size), m_end);
  return tag;
}

void CCallStorage::Release() {
  m_blocks.clear();
  m_next = nullptr;
  m_end = nullptr;
  m_blockBytes = 0;
}

CCallStorage::CScope::CScope(CCallStorage* storage) : m_previous(t_current) { t_current = storage; }

CCallStorage::CScope::~CScope() { t_current = m_previous; }

CCallStorage* CCallStorage::Current() { return t_current; }

#include "calls/call_storage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr size_t kFirstBlock = 64 * 1024;
constexpr size_t kLargestBlock = 1024 * 1024;

u8* NewBlock(size_t bytes) {
  void* block = std::malloc(bytes);
  if (block == nullptr) throw std::bad_alloc();
  return static_cast<u8*>(block);
}

// The storages that hold blocks, so a call can be deleted without knowing
// where it was built. There is one per loaded trace.
std::vector<const CCallStorage*>& Holders() {
  // Never destroyed: a storage may outlive the other static objects.
  static auto* holders = new std::vector<const CCallStorage*>;
  return *holders;
}

void Forget(const CCallStorage* storage) {
  std::vector<const CCallStorage*>& holders = Holders();
  holders.erase(std::remove(holders.begin(), holders.end(), storage), holders.end());
}

}  // namespace

void CCallStorage::SFree::operator()(u8* block) const { std::free(block); }

CCallStorage::~CCallStorage() { Release(); }

void* CCallStorage::AllocateInNewBlock(size_t size) {
  if (size > kFirstBlock) return nullptr;  // no call class comes near; the heap takes it
  // Blocks double the storage up to the largest block size.
  const size_t bytes = m_blocks.empty() ? kFirstBlock : std::min(kLargestBlock, m_blockBytes);
  if (m_blocks.empty()) Holders().push_back(this);
  u8* block = NewBlock(bytes);
  const auto at = std::upper_bound(m_blocks.begin(), m_blocks.end(), block,
                                   [](const u8* p, const SBlock& b) { return p < b.memory.get(); });
  m_blocks.insert(at, SBlock{std::unique_ptr<u8, SFree>(block), bytes});
  m_blockBytes += bytes;
  m_next = block + size;
  m_end = block + bytes;
  return block;
}

bool CCallStorage::Holds(const void* p) const {
  if (m_blocks.empty()) return false;
  const auto within = [p](const SBlock& b) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    const uintptr_t start = reinterpret_cast<uintptr_t>(b.memory.get());
    return at >= start && at - start < b.bytes;
  };
  if (m_lastFound < m_blocks.size() && within(m_blocks[m_lastFound])) return true;
  const auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), static_cast<const u8*>(p),
                                      [](const u8* q, const SBlock& b) { return q < b.memory.get(); });
  if (after == m_blocks.begin() || !within(*std::prev(after))) return false;
  m_lastFound = static_cast<size_t>(std::prev(after) - m_blocks.begin());
  return true;
}

bool CCallStorage::AnyHolds(const void* p) {
  for (const CCallStorage* storage : Holders())
    if (storage->Holds(p)) return true;
  return false;
}

void CCallStorage::Unplace(void* p) {
  if (p != nullptr && !AnyHolds(p)) ::operator delete(p);
}

void CCallStorage::Release() {
  if (!m_blocks.empty()) Forget(this);
  m_blocks.clear();
  m_next = nullptr;
  m_end = nullptr;
  m_blockBytes = 0;
  m_lastFound = 0;
}

CCallStorage::CScope::CScope(CCallStorage* storage) : m_previous(s_current) { s_current = storage; }

CCallStorage::CScope::~CScope() { s_current = m_previous; }

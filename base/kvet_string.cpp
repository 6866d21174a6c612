#include "base/kvet_string.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace {

// Lengths are 32-bit; the largest string leaves room for the terminator.
constexpr size_t kMaxLength = 0xFFFFFFFEu;

char* Allocate(size_t bytes) {
  char* block = static_cast<char*>(std::malloc(bytes));
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

// Needed size of length + 1 + count without wrapping.
size_t GrownSize(size_t length, size_t count) {
  if (count > kMaxLength - length) throw std::bad_alloc();
  return length + 1 + count;
}

size_t TextLength(const char* text, size_t count) {
  if (text == nullptr) return 0;
  return count >= CKvetString::npos ? std::strlen(text) : count;
}

}  // namespace

CKvetString::CKvetString() : m_buffer(Allocate(1)), m_length(0), m_capacity(1) { m_buffer[0] = 0; }

CKvetString::CKvetString(const char* text, size_t count) : CKvetString() {
  const size_t n = TextLength(text, count);
  if (n > 0) Assign(text, n);
}

CKvetString::CKvetString(const CKvetString& source, size_t pos, size_t count) : CKvetString() {
  Assign(source, pos, count);
}

CKvetString::CKvetString(CKvetString&& source) noexcept
    : m_buffer(source.m_buffer), m_length(source.m_length), m_capacity(source.m_capacity) {
  // The moved-from string keeps a valid empty block if one can be had;
  // otherwise it owns nothing and only its destructor may run.
  source.m_buffer = static_cast<char*>(std::malloc(1));
  source.m_length = 0;
  source.m_capacity = source.m_buffer ? 1 : 0;
  if (source.m_buffer) source.m_buffer[0] = 0;
}

CKvetString::~CKvetString() { std::free(m_buffer); }

void CKvetString::Reserve(size_t n) {
  if (n < m_capacity) return;
  if (n > kMaxLength) throw std::bad_alloc();
  char* grown = static_cast<char*>(std::realloc(m_buffer, n + 1));
  if (grown == nullptr) throw std::bad_alloc();
  m_buffer = grown;
  m_capacity = static_cast<u32>(n + 1);
}

void CKvetString::Clear() {
  char* fresh = Allocate(1);
  fresh[0] = 0;
  std::free(m_buffer);
  m_buffer = fresh;
  m_length = 0;
  m_capacity = 1;
}

void CKvetString::SetLength(size_t n) {
  if (m_capacity == 0) return;
  if (n >= m_capacity) n = m_capacity - 1;
  m_length = static_cast<u32>(n);
  m_buffer[n] = 0;
}

CKvetString& CKvetString::Assign(const char* text, size_t count) {
  count = TextLength(text, count);
  if (count > kMaxLength) throw std::bad_alloc();
  if (m_capacity <= count) {
    // New block first: text may lie in the old one.
    char* fresh = Allocate(count + 1);
    std::memcpy(fresh, text, count);
    std::free(m_buffer);
    m_buffer = fresh;
    m_capacity = static_cast<u32>(count + 1);
  } else if (count > 0) {
    std::memmove(m_buffer, text, count);
  }
  m_length = static_cast<u32>(count);
  m_buffer[count] = 0;
  return *this;
}

CKvetString& CKvetString::Assign(const CKvetString& source, size_t pos, size_t count) {
  if (pos > source.m_length) pos = source.m_length;
  const size_t left = source.m_length - pos;
  if (count > left) count = left;
  return Assign(source.m_buffer + pos, count);
}

CKvetString& CKvetString::operator=(const CKvetString& source) {
  if (this != &source) Assign(source.m_buffer, source.m_length);
  return *this;
}

CKvetString& CKvetString::operator=(CKvetString&& source) noexcept {
  if (this != &source) {
    char* buffer = m_buffer;
    const u32 length = m_length;
    const u32 capacity = m_capacity;
    m_buffer = source.m_buffer;
    m_length = source.m_length;
    m_capacity = source.m_capacity;
    source.m_buffer = buffer;
    source.m_length = length;
    source.m_capacity = capacity;
  }
  return *this;
}

CKvetString& CKvetString::operator=(const char* text) { return Assign(text, npos); }

CKvetString& CKvetString::Append(const char* text, size_t count) {
  count = TextLength(text, count);
  if (count == 0) return *this;
  const size_t needed = GrownSize(m_length, count);
  if (needed > m_capacity) {
    // Copy from the old block before freeing it: text may lie inside it.
    char* fresh = Allocate(needed);
    std::memcpy(fresh, m_buffer, m_length);
    std::memcpy(fresh + m_length, text, count);
    std::free(m_buffer);
    m_buffer = fresh;
    m_capacity = static_cast<u32>(needed);
  } else {
    std::memmove(m_buffer + m_length, text, count);
  }
  m_length = static_cast<u32>(m_length + count);
  m_buffer[m_length] = 0;
  return *this;
}

CKvetString& CKvetString::Append(const char* text) { return Append(text, npos); }

CKvetString& CKvetString::Append(const CKvetString& source) {
  return Append(source.m_buffer, source.m_length);
}

CKvetString& CKvetString::Append(const CKvetString& source, size_t pos, size_t count) {
  if (pos >= source.m_length) return *this;
  const size_t left = source.m_length - pos;
  if (count > left) count = left;
  return Append(source.m_buffer + pos, count);
}

CKvetString& CKvetString::Append(size_t count, char c) {
  if (count == 0) return *this;
  const size_t needed = GrownSize(m_length, count);
  if (needed > m_capacity) {
    char* fresh = Allocate(needed);
    std::memcpy(fresh, m_buffer, m_length);
    std::free(m_buffer);
    m_buffer = fresh;
    m_capacity = static_cast<u32>(needed);
  }
  std::memset(m_buffer + m_length, c, count);
  m_length = static_cast<u32>(m_length + count);
  m_buffer[m_length] = 0;
  return *this;
}

CKvetString CKvetString::Substr(size_t pos, size_t count) const { return CKvetString(*this, pos, count); }

CKvetString CKvetString::FormatV(const char* format, va_list args) {
  va_list measure;
  va_copy(measure, args);
  const int n = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  CKvetString result;
  if (n <= 0) return result;
  result.Reserve(static_cast<size_t>(n));
  va_list write;
  va_copy(write, args);
  std::vsnprintf(result.m_buffer, static_cast<size_t>(n) + 1, format, write);
  va_end(write);
  result.m_length = static_cast<u32>(n);
  return result;
}

CKvetString CKvetString::FromFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  CKvetString result = FormatV(format, args);
  va_end(args);
  return result;
}

CKvetString& CKvetString::Format(const char* format, ...) {
  // Formatted into a new block before this string changes: an argument may be
  // this string's own characters. The block is then taken over, not copied.
  va_list args;
  va_start(args, format);
  CKvetString result = FormatV(format, args);
  va_end(args);
  *this = std::move(result);
  return *this;
}

CKvetString& CKvetString::Substitute(const char* find, const char* replacement, bool all) {
  if (find == nullptr || m_length == 0) return *this;
  const size_t findLength = std::strlen(find);
  if (findLength == 0 || findLength > m_length) return *this;
  if (replacement == nullptr) replacement = "";
  const size_t replacementLength = std::strlen(replacement);
  size_t p = 0;
  while (m_length >= findLength && p <= m_length - findLength) {
    if (std::memcmp(m_buffer + p, find, findLength) != 0) {
      ++p;
      continue;
    }
    CKvetString rebuilt;
    rebuilt.Reserve(GrownSize(m_length - findLength, replacementLength) - 1);
    rebuilt.Append(m_buffer, p);
    rebuilt.Append(replacement, replacementLength);
    rebuilt.Append(m_buffer + p + findLength, m_length - p - findLength);
    *this = static_cast<CKvetString&&>(rebuilt);
    if (!all) break;
    p += replacementLength;
  }
  return *this;
}

CKvetString operator+(const char* text, const CKvetString& s) {
  CKvetString result(text);
  result.Append(s);
  return result;
}

CKvetString operator+(const CKvetString& s, const char* text) {
  CKvetString result(s);
  result.Append(text);
  return result;
}

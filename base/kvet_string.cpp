#include "base/kvet_string.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace {

// Lengths are 32-bit; the largest string leaves room for the terminator.
constexpr size_t kMaxLength = 0xFFFFFFFEu;
// First block of a string that grows by appending.
constexpr size_t kFirstBlock = 32;
// Longest "%f" text of a double: 309 integer digits, sign, point, 6 decimals.
constexpr size_t kMaxFixedText = 320;
// Formats that fit go through this much stack first: one vsnprintf pass.
constexpr size_t kFormatStack = 512;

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

CKvetString::CKvetString() : m_buffer(nullptr), m_length(0), m_capacity(0) {}

CKvetString::CKvetString(const char* text, size_t count) : CKvetString() {
  const size_t n = TextLength(text, count);
  if (n > 0) Assign(text, n);
}

CKvetString::CKvetString(const CKvetString& source, size_t pos, size_t count) : CKvetString() {
  Assign(source, pos, count);
}

CKvetString::CKvetString(CKvetString&& source) noexcept
    : m_buffer(source.m_buffer), m_length(source.m_length), m_capacity(source.m_capacity) {
  source.m_buffer = nullptr;
  source.m_length = 0;
  source.m_capacity = 0;
}

CKvetString::~CKvetString() { std::free(m_buffer); }

void CKvetString::Reserve(size_t n) {
  if (n < m_capacity) return;
  if (n > kMaxLength) throw std::bad_alloc();
  char* grown = static_cast<char*>(std::realloc(m_buffer, n + 1));
  if (grown == nullptr) throw std::bad_alloc();
  if (m_buffer == nullptr) grown[0] = 0;
  m_buffer = grown;
  m_capacity = static_cast<u32>(n + 1);
}

void CKvetString::Grow(size_t count) {
  const size_t needed = GrownSize(m_length, count);
  if (needed <= m_capacity) return;
  size_t size = m_capacity < kFirstBlock / 2 ? kFirstBlock : size_t(m_capacity) * 2;
  if (size < needed) size = needed;
  if (size > kMaxLength + 1) size = kMaxLength + 1;
  Reserve(size - 1);
}

void CKvetString::Clear() {
  std::free(m_buffer);
  m_buffer = nullptr;
  m_length = 0;
  m_capacity = 0;
}

void CKvetString::SetLength(size_t n) {
  if (m_capacity == 0) return;
  if (n >= m_capacity) n = m_capacity - 1;
  m_length = static_cast<u32>(n);
  m_buffer[n] = 0;
}

CKvetString& CKvetString::AssignGrowing(const char* text, size_t count) {
  count = TextLength(text, count);
  if (count > kMaxLength) throw std::bad_alloc();
  if (count == 0) {
    SetLength(0);
    return *this;
  }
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
  return Assign(source.CStr() + pos, count);
}

CKvetString& CKvetString::operator=(const CKvetString& source) {
  if (this != &source) Assign(source.CStr(), source.m_length);
  return *this;
}

CKvetString& CKvetString::operator=(CKvetString&& source) noexcept {
  if (this != &source) {
    std::swap(m_buffer, source.m_buffer);
    std::swap(m_length, source.m_length);
    std::swap(m_capacity, source.m_capacity);
  }
  return *this;
}

CKvetString& CKvetString::AppendGrowing(const char* text, size_t count) {
  count = TextLength(text, count);
  if (count == 0) return *this;
  const size_t needed = GrownSize(m_length, count);
  if (needed > m_capacity) {
    // Text may lie inside the old block: copy it out of the old block before
    // that is given back.
    size_t size = m_capacity < kFirstBlock / 2 ? kFirstBlock : size_t(m_capacity) * 2;
    if (size < needed) size = needed;
    if (size > kMaxLength + 1) size = kMaxLength + 1;
    char* fresh = Allocate(size);
    if (m_length > 0) std::memcpy(fresh, m_buffer, m_length);
    std::memcpy(fresh + m_length, text, count);
    std::free(m_buffer);
    m_buffer = fresh;
    m_capacity = static_cast<u32>(size);
  } else {
    std::memmove(m_buffer + m_length, text, count);
  }
  Commit(count);
  return *this;
}

CKvetString& CKvetString::Append(const CKvetString& source, size_t pos, size_t count) {
  if (pos >= source.m_length) return *this;
  const size_t left = source.m_length - pos;
  if (count > left) count = left;
  return Append(source.m_buffer + pos, count);
}

CKvetString& CKvetString::Append(size_t count, char c) {
  if (count == 0) return *this;
  Grow(count);
  std::memset(m_buffer + m_length, c, count);
  Commit(count);
  return *this;
}

CKvetString& CKvetString::AppendDecimal(long long value) {
  Grow(24);
  const auto r = std::to_chars(m_buffer + m_length, m_buffer + m_length + 24, value);
  Commit(static_cast<size_t>(r.ptr - (m_buffer + m_length)));
  return *this;
}

CKvetString& CKvetString::AppendUnsigned(unsigned long long value) {
  Grow(24);
  const auto r = std::to_chars(m_buffer + m_length, m_buffer + m_length + 24, value);
  Commit(static_cast<size_t>(r.ptr - (m_buffer + m_length)));
  return *this;
}

CKvetString& CKvetString::AppendHex(unsigned long long value) {
  Grow(24);
  const auto r = std::to_chars(m_buffer + m_length, m_buffer + m_length + 24, value, 16);
  Commit(static_cast<size_t>(r.ptr - (m_buffer + m_length)));
  return *this;
}

namespace {

// A 53-bit mantissa times a million needs 73 bits.
__extension__ typedef unsigned __int128 u128;

// value rounded to millionths as printf rounds it (exact binary value, ties
// to even), for magnitudes below 1e12; false for larger ones.
bool Millionths(double value, u64& out) {
  const u64 bits = std::bit_cast<u64>(value);
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  const u64 fraction = bits & ((u64(1) << 52) - 1);
  const u64 mantissa = exponent == 0 ? fraction : fraction | (u64(1) << 52);
  const int shift = (exponent == 0 ? 1 : exponent) - 1075;  // value = mantissa * 2^shift
  // Below 1e12 every double has fraction bits (shift < 0): 2^52 is larger.
  if (std::fabs(value) >= 1e12) return false;
  const u128 scaled = static_cast<u128>(mantissa) * 1000000u;  // below 2^73
  const int k = -shift;
  if (k > 100) {
    out = 0;  // below half a millionth
    return true;
  }
  u128 q = scaled >> k;
  const u128 rest = scaled - (q << k);
  const u128 half = static_cast<u128>(1) << (k - 1);
  if (rest > half || (rest == half && (q & 1) != 0)) ++q;
  out = static_cast<u64>(q);
  return true;
}

}  // namespace

CKvetString& CKvetString::AppendFixed(double value) {
  // printf's own words for the values without digits ("-nan" keeps the sign
  // bit, as glibc prints it).
  if (!std::isfinite(value)) {
    const bool negative = std::signbit(value);
    if (std::isnan(value)) return Append(negative ? "-nan" : "nan");
    return Append(negative ? "-inf" : "inf");
  }
  Grow(kMaxFixedText);
  if (u64 millionths = 0; Millionths(value, millionths)) {
    // Integer part and six decimals; the sign stays even when the value
    // rounds to zero, as printf writes "-0.000000".
    char* at = m_buffer + m_length;
    char* p = at;
    if (std::signbit(value)) *p++ = '-';
    p = std::to_chars(p, p + 24, millionths / 1000000u).ptr;
    *p++ = '.';
    u32 decimals = static_cast<u32>(millionths % 1000000u);
    for (int i = 5; i >= 0; --i) {
      p[i] = static_cast<char>('0' + decimals % 10);
      decimals /= 10;
    }
    Commit(static_cast<size_t>(p + 6 - at));
    return *this;
  }
  // Larger values: to_chars gives printf's digits for every finite value.
  char* at = m_buffer + m_length;
  const auto r = std::to_chars(at, at + kMaxFixedText, value, std::chars_format::fixed, 6);
  Commit(static_cast<size_t>(r.ptr - at));
  return *this;
}

CKvetString CKvetString::Substr(size_t pos, size_t count) const { return CKvetString(*this, pos, count); }

CKvetString CKvetString::FormatV(const char* format, va_list args) {
  // Most texts fit on the stack: one pass, then one exact block.
  char stack[kFormatStack];
  va_list first;
  va_copy(first, args);
  const int n = std::vsnprintf(stack, sizeof(stack), format, first);
  va_end(first);
  CKvetString result;
  if (n <= 0) return result;
  if (static_cast<size_t>(n) < sizeof(stack)) {
    result.Assign(stack, static_cast<size_t>(n));
    return result;
  }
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
  // Formatted apart before this string changes: an argument may be this
  // string's own characters.
  va_list args;
  va_start(args, format);
  CKvetString result = FormatV(format, args);
  va_end(args);
  if (result.m_length < m_capacity) {
    Assign(result.CStr(), result.m_length);
  } else {
    *this = std::move(result);
  }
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

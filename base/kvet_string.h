#pragma once
// The player's own string class: a malloc'd character block that is always
// terminated, with an explicit length (counted copies may hold zero bytes).
// An empty string holds no block; appending grows the block geometrically,
// so a string reused line after line stops allocating.
#include <cstdarg>
#include <cstddef>
#include <cstring>

#include "base/types.h"

class CKvetString {
 public:
  // One value for "everything" / "up to the terminator". Any count at or above
  // it (size_t(-1) included) means the same, so callers on a 64-bit host
  // cannot miss it by passing a wider all-ones value.
  static constexpr size_t npos = 0xFFFFFFFFu;

  CKvetString();
  CKvetString(const char* text, size_t count = npos);  // NOLINT: implicit on purpose
  CKvetString(const CKvetString& source, size_t pos = 0, size_t count = npos);
  CKvetString(CKvetString&& source) noexcept;
  virtual ~CKvetString();

  const char* CStr() const { return m_buffer != nullptr ? m_buffer : ""; }
  // Null while no block is held (see Reserve).
  char* Data() { return m_buffer; }
  u32 Length() const { return m_length; }
  u32 Size() const { return m_length; }
  u32 Capacity() const { return m_capacity; }
  bool Empty() const { return m_length == 0; }
  char CharAt(size_t i) const { return CStr()[i]; }
  char& operator[](size_t i) { return m_buffer[i]; }
  const char& operator[](size_t i) const { return CStr()[i]; }

  // Grows the block to n + 1 bytes when capacity <= n; never shrinks.
  void Reserve(size_t n);
  // Empties the string and gives its block back.
  void Clear();
  // Sets the length after raw bytes were written through Data() (clamped to
  // the capacity); writes the terminator.
  void SetLength(size_t n);

  // Inline when the text fits the block (it may lie in it).
  CKvetString& Assign(const char* text, size_t count) {
    if (count < m_capacity && text != nullptr) {
      std::memmove(m_buffer, text, count);
      m_length = static_cast<u32>(count);
      m_buffer[count] = 0;
      return *this;
    }
    return AssignGrowing(text, count);
  }
  CKvetString& Assign(const CKvetString& source, size_t pos, size_t count);
  CKvetString& operator=(const CKvetString& source);
  CKvetString& operator=(CKvetString&& source) noexcept;
  CKvetString& operator=(const char* text) { return Assign(text, text != nullptr ? std::strlen(text) : 0); }

  // Inline for the common case that fits: a literal's length is then known
  // at compile time and the copy needs no call.
  CKvetString& Append(const char* text, size_t count) {
    if (count < npos && count < m_capacity - m_length && text != nullptr) {
      std::memmove(m_buffer + m_length, text, count);
      Commit(count);
      return *this;
    }
    return AppendGrowing(text, count);
  }
  CKvetString& Append(const char* text) { return Append(text, text != nullptr ? std::strlen(text) : 0); }
  CKvetString& Append(const CKvetString& source) { return Append(source.CStr(), source.m_length); }
  CKvetString& Append(const CKvetString& source, size_t pos, size_t count);
  CKvetString& Append(size_t count, char c);
  CKvetString& operator+=(const char* text) { return Append(text); }
  CKvetString& operator+=(const CKvetString& source) { return Append(source); }
  CKvetString& operator+=(char c) { return Append(1, c); }

  // Numbers as printf writes them ("%lld", "%llu", "%llx", "%f"), without
  // going through printf.
  CKvetString& AppendDecimal(long long value);
  CKvetString& AppendUnsigned(unsigned long long value);
  CKvetString& AppendHex(unsigned long long value);
  CKvetString& AppendFixed(double value);

  CKvetString Substr(size_t pos, size_t count = npos) const;

  static CKvetString FromFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
  // Replaces the text; returns this string.
  CKvetString& Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

  CKvetString& Substitute(const char* find, const char* replacement, bool all);

 private:
  static CKvetString FormatV(const char* format, va_list args);
  // Room for count more characters and the terminator, grown geometrically.
  void Grow(size_t count);
  // Takes the length past characters written in place (terminated).
  void Commit(size_t count) {
    m_length = static_cast<u32>(m_length + count);
    m_buffer[m_length] = 0;
  }
  CKvetString& AppendGrowing(const char* text, size_t count);
  CKvetString& AssignGrowing(const char* text, size_t count);

  char* m_buffer;
  u32 m_length;
  u32 m_capacity;
};

CKvetString operator+(const char* text, const CKvetString& s);
CKvetString operator+(const CKvetString& s, const char* text);

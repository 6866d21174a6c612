#pragma once
// Recorded pointers held with what they pointed to: data blocks, strings,
// pixel blocks, counted arrays, fixed vectors/matrices and the per-block
// lists of draw records. Each owns its copy of the recorded bytes. Read and
// list them like scalars (see value_types.h): `m_x.Read(*trace)` and
// `visitor->AddParameter("x", &m_x, isData)`.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "calls/call_storage.h"
#include "calls/value_types.h"

namespace qv {
// Bounded record access shared by the composite readers (record_readers.cpp).
// A raw 4-byte field (size, length, count); 0 when the record does not hold it.
u32 ReadRawU32(CTrace& trace);
// Throws the block-size error when size exceeds what the record has left.
void CheckBlockSize(CTrace& trace, u64 size);
// Throws the block-size error when size exceeds the record size.
void CheckAgainstRecordSize(CTrace& trace, u64 size);
// Bytes in which one value of an Es type is recorded (width 0 means 4).
u32 RecordedWidth(CTrace& trace, int esType);
// Reads size bytes (already checked) into out; false when the read failed,
// in which case out is zero-filled.
bool ReadBlockBytes(CTrace& trace, u8* out, u64 size);
}  // namespace qv

// The composites' sizes and lengths take the room a pointer's 17 bytes leave
// in its 24 ([[no_unique_address]]): a loaded trace holds many of them.

// A block of bytes: buffer contents, binaries, the blocks of draw records.
struct SDataPtr : SApiTypeBase {
  [[no_unique_address]] TPointer pointer;
  u32 size = 0;
  i64 position = 0;  // stream position just after the block; 0 when none was read
  std::unique_ptr<u8[]> data;

  void Read(CTrace& trace);
  // Gives the value its own copy of n bytes (blocks built by a call itself).
  void Assign(const void* bytes, u32 n);
  void ToText(CKvetString& text, CKvetString* raw) const override;
  virtual u8* GetData() { return data.get(); }
};

// A recorded C string: length characters plus an added terminator.
struct SString : SApiTypeBase {
  [[no_unique_address]] TPointer pointer;
  u32 length = 0;
  std::unique_ptr<char[]> characters;

  void Read(CTrace& trace);
  // Owned copy of n characters with a terminator added; length := n.
  void SetCharacters(const char* text, u32 n);
  // The characters, or "" when none were recorded.
  const char* CStr() const { return characters ? characters.get() : ""; }
  void ToText(CKvetString& text, CKvetString* raw) const override;
  void ToFullText(CKvetString& text) const override;
};

// A pixel block of the texture and read-back calls.
struct SImageData : SApiTypeBase {
  [[no_unique_address]] TPointer pointer;
  u32 size = 0;
  std::unique_ptr<u8[]> data;

  void Read(CTrace& trace);
  void ToText(CKvetString& text, CKvetString* raw) const override;
};
struct SImage2D : SImageData {};
struct SImage3D : SImageData {};  // glTexImage3D only

namespace qv {
// Element type -> type of its plain value (what GetValues hands the host).
template <typename T>
struct PlainValue {
  using type = typename T::ValueType;
};
template <>
struct PlainValue<SString> {
  using type = u8;  // string arrays have no plain form
};
template <typename T>
using PlainValueOf = typename PlainValue<T>::type;

// Short text of one element appended to out: the plain scalars directly,
// other kinds through their own text in scratch.
template <typename T>
void AppendShort(CKvetString& out, const T& e, CKvetString& scratch) {
  if constexpr (kPlainScalar<T>) {
    T::AppendValueText(out, e.value);
  } else {
    scratch.SetLength(0);
    e.ToText(scratch, nullptr);
    out += scratch;
  }
}
template <typename T>
void AppendFull(CKvetString& out, const T& e) {
  CKvetString t;
  e.ToFullText(t);
  out += t;
}

// Appends the short text of one group of R x C elements: the stored runs of
// R. Stops early, returning false, once the text has passed limit (the
// caller cuts it there, so the rest would be thrown away).
template <typename T, int R, int C>
bool AppendGroupShort(CKvetString& out, const T* e, u32 limit, CKvetString& scratch) {
  if constexpr (R == 1 && C == 1) {
    AppendShort(out, e[0], scratch);
    return out.Length() <= limit;
  } else {
    out += "[ ";
    for (int run = 0; run < C; ++run) {
      for (int i = 0; i < R; ++i) {
        AppendShort(out, e[run * R + i], scratch);
        if (out.Length() > limit) return false;
        if (i + 1 < R) out += C == 1 ? "; " : ", ";
      }
      out += (run + 1 < C) ? "; " : " ]";
    }
    return out.Length() <= limit;
  }
}

// Full text of one group: a vector on one line, a matrix by rows (storage
// is column after column).
template <typename T, int R, int C>
CKvetString GroupFullText(const T* e) {
  CKvetString g;
  if constexpr (R == 1 && C == 1) {
    AppendFull(g, e[0]);
  } else if constexpr (C == 1) {
    g += "[ \n";
    for (int i = 0; i < R; ++i) {
      if (i) g += ", ";
      AppendFull(g, e[i]);
    }
    g += "\n]";
  } else {
    g += "[ \n";
    for (int r = 0; r < R; ++r) {
      if (r) g += ";\n";
      for (int c = 0; c < C; ++c) {
        if (c) g += ", ";
        AppendFull(g, e[r + c * R]);
      }
    }
    g += "\n]";
  }
  return g;
}

inline constexpr u32 kArrayTextLimit = 35;
}  // namespace qv

// A counted array: count groups of R x C elements, group after group.
template <typename T, int R, int C>
struct SArrayPtr : SApiTypeBase {
  static constexpr u32 kGroupSize = R * C;

  std::unique_ptr<T[]> elements;  // count x R x C; null for a null pointer or count 0
  [[no_unique_address]] TPointer pointer;
  u32 count = 0;

  // Number of element objects held (0 when none were read).
  u64 ElementCount() const { return elements ? u64(count) * kGroupSize : 0; }

  void Read(CTrace& trace) {
    plainValues.reset();
    elements.reset();
    pointer.Read(trace);
    count = qv::ReadRawU32(trace);
    if (count == 0) {
      // A non-null pointer with nothing behind it shows as null.
      pointer.SetNull();
      return;
    }
    if (pointer.IsNull()) {
      qv::CheckAgainstRecordSize(trace, count);
      return;
    }
    // The elements must all be in this record; checked before allocating.
    qv::CheckBlockSize(trace, u64(count) * kGroupSize * MinElementBytes(trace));
    const u64 n = u64(count) * kGroupSize;
    elements = std::make_unique<T[]>(n);
    for (u64 i = 0; i < n; ++i) elements[i].Read(trace);
  }

  // The element values as one plain array, built once and kept; null when
  // there are no elements.
  auto* GetValues()
    requires(!std::is_same_v<T, SString>)
  {
    using P = qv::PlainValueOf<T>;
    if (!plainValues && elements && count > 0) {
      const u64 n = ElementCount();
      plainValues = std::make_unique<P[]>(n);
      for (u64 i = 0; i < n; ++i) plainValues[i] = elements[i].value;
    }
    return plainValues.get();
  }

  void ToText(CKvetString& text, CKvetString*) const override {
    if (pointer.IsNull()) {
      text = "NULL";
      return;
    }
    // Groups are written in place; one that passes the limit is cut at it
    // (or where it began, when the text was already past).
    text = "{ ";
    CKvetString scratch;
    const u32 groups = elements ? count : 0;
    for (u32 i = 0; i < groups; ++i) {
      const u32 before = text.Length();
      if (!qv::AppendGroupShort<T, R, C>(text, &elements[u64(i) * kGroupSize], qv::kArrayTextLimit, scratch)) {
        text.SetLength(std::max(before, qv::kArrayTextLimit));
        text += "... }";
        break;
      }
      text += (i + 1 < groups) ? ", " : " }";
    }
  }

  void ToFullText(CKvetString& text) const override {
    if (pointer.IsNull()) {
      text = "NULL";
      return;
    }
    CKvetString out;
    const u32 groups = elements ? count : 0;
    for (u32 i = 0; i < groups; ++i) {
      if (i) out += "\n";
      out += qv::GroupFullText<T, R, C>(&elements[u64(i) * kGroupSize]);
    }
    text = out;
  }

 private:
  // Fewest bytes one element takes in the record: its recorded width, or
  // for strings the pointer and length fields.
  static u64 MinElementBytes(CTrace& trace) {
    if constexpr (std::is_same_v<T, SString>) {
      return u64(qv::RecordedWidth(trace, 0)) + 4;
    } else {
      return qv::RecordedWidth(trace, T::kEsType);
    }
  }

 protected:
  std::unique_ptr<qv::PlainValueOf<T>[]> plainValues;
};

// One fixed block of R x C values behind a pointer (a vector or a matrix).
template <typename T, int R, int C>
struct SPtr : SApiTypeBase {
  static constexpr int kSize = R * C;
  using Plain = qv::PlainValueOf<T>;

  TPointer pointer;
  T elements[kSize];  // each 0 until read; read only behind a non-null pointer

  void Read(CTrace& trace) {
    plainValues.reset();
    pointer.Read(trace);
    for (auto& e : elements) e.value = {};
    if (pointer.IsNull()) return;
    for (auto& e : elements) e.Read(trace);
  }

  // The R x C values as one plain array, built once and kept; never null.
  Plain* GetValues() {
    if (!plainValues) {
      plainValues = std::make_unique<Plain[]>(kSize);
      for (int i = 0; i < kSize; ++i) plainValues[i] = elements[i].value;
    }
    return plainValues.get();
  }

  void ToText(CKvetString& text, CKvetString*) const override {
    if (pointer.IsNull()) {
      text = "NULL";
      return;
    }
    text.SetLength(0);
    CKvetString scratch;
    qv::AppendGroupShort<T, R, C>(text, elements, 0xFFFFFFFFu, scratch);
  }

 private:
  std::unique_ptr<Plain[]> plainValues;
};

// Items read once from a record and not grown afterwards: one block with the
// count and the items, placed like the call that holds them
// (CCallStorage::Place), and none at all while empty, so a draw without
// client arrays pays one pointer for its list.
template <typename T>
class TStoredList {
  static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= CCallStorage::kAlign);

 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  TStoredList() = default;
  TStoredList(std::initializer_list<T> items) { Assign(items); }
  TStoredList(const TStoredList& other) { Assign(other); }
  TStoredList& operator=(const TStoredList& other) {
    if (this != &other) Assign(other);
    return *this;
  }
  TStoredList& operator=(std::initializer_list<T> items) {
    Assign(items);
    return *this;
  }
  ~TStoredList() { CCallStorage::Unplace(m_block); }

  void Assign(std::span<const T> items) {
    CCallStorage::Unplace(m_block);
    m_block = nullptr;
    if (items.empty()) return;
    m_block = static_cast<size_t*>(CCallStorage::Place(sizeof(size_t) + items.size_bytes()));
    *m_block = items.size();
    std::memcpy(m_block + 1, items.data(), items.size_bytes());
  }

  size_t size() const { return m_block ? *m_block : 0; }
  bool empty() const { return m_block == nullptr; }
  T* begin() { return m_block ? reinterpret_cast<T*>(m_block + 1) : nullptr; }
  T* end() { return begin() + size(); }
  const T* begin() const { return m_block ? reinterpret_cast<const T*>(m_block + 1) : nullptr; }
  const T* end() const { return begin() + size(); }
  T& operator[](size_t i) { return begin()[i]; }
  const T& operator[](size_t i) const { return begin()[i]; }
  bool operator==(const std::vector<T>& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }

 private:
  size_t* m_block = nullptr;  // the count, then the items
};

// Per-block entries of a draw record: block kinds (int) or blocks
// (SDataPtr*, created and deleted by the owning call). Prints nothing.
template <typename T>
struct SVectorData : SApiTypeBase {
  TStoredList<T> items;
  void ToText(CKvetString&, CKvetString*) const override {}
};

// Composite value types by name, so that a table row needs no template commas.
using SGLuintArray = SArrayPtr<TuintType<21>, 1, 1>;
using SGLintArray = SArrayPtr<TintType<17>, 1, 1>;
using SGLsizeiArray = SArrayPtr<TintType<18>, 1, 1>;
using SGLfloatArray = SArrayPtr<TfloatType<22>, 1, 1>;
using SGLenumArray = SArrayPtr<TGLenum, 1, 1>;
using SGLbooleanArray = SArrayPtr<TGLboolean, 1, 1>;
using SPointerArray = SArrayPtr<TPointer, 1, 1>;
using SStringArray = SArrayPtr<SString, 1, 1>;
using SGLint64Array = SArrayPtr<TGLint64, 1, 1>;
using SGLfloatVec2Array = SArrayPtr<TfloatType<22>, 2, 1>;
using SGLfloatVec3Array = SArrayPtr<TfloatType<22>, 3, 1>;
using SGLfloatVec4Array = SArrayPtr<TfloatType<22>, 4, 1>;
using SGLintVec2Array = SArrayPtr<TintType<17>, 2, 1>;
using SGLintVec3Array = SArrayPtr<TintType<17>, 3, 1>;
using SGLintVec4Array = SArrayPtr<TintType<17>, 4, 1>;
using SGLfloatMat2Array = SArrayPtr<TfloatType<22>, 2, 2>;
using SGLfloatMat3Array = SArrayPtr<TfloatType<22>, 3, 3>;
using SGLfloatMat4Array = SArrayPtr<TfloatType<22>, 4, 4>;
using SGLfloatVec1 = SPtr<TfloatType<22>, 1, 1>;
using SGLfloatVec2 = SPtr<TfloatType<22>, 2, 1>;
using SGLfloatVec3 = SPtr<TfloatType<22>, 3, 1>;
using SGLfloatVec4 = SPtr<TfloatType<22>, 4, 1>;

#pragma once
// Value objects of recorded calls: scalars, pointers and the GL enum kinds.
//
// How a call class uses them (the same for every value type in calls/):
//
//   Read:  every value type has a member `void Read(CTrace& trace)` that
//          decodes one value of its kind from the current record at the
//          recorded width, bounded by the record's end. A call constructor
//          reads its members in record order:
//              m_target.Read(*trace); m_buffer.Read(*trace);
//          so an X-macro row (name, value type) expands to
//              m_##name.Read(*trace);
//          whatever the value type is (scalar, enum, pointer, string, array,
//          data block, EGL list). The named free readers of record_readers.h
//          (ReadGLenum(trace, v), ReadDataPtr(trace, d), ...) do the same
//          and return the context for chaining.
//   List:  every value type derives from SApiTypeBase, so listing a member
//          is uniform as well:
//              visitor->AddParameter(#name, &m_##name, isData);
//   Use:   play dispatchers take argument k from CGenCallInfo and read the
//          public fields directly: `value` of a scalar (32 bits; 64 bits for
//          GLint64/GLuint64 and pointers), `pointer`, `size`, `data`,
//          `count`, `GetValues()` of the composites (composite_types.h).
//
// Failures while reading: a scalar that the record no longer holds reads 0;
// sizes and counts that pass the record's end throw std::logic_error (see
// record_readers.h).
#include <type_traits>

#include "base/kvet_string.h"
#include "base/types.h"
#include "calls/record_context.h"

// Root of every recorded value. ToText gives the short form (call log
// parameters), ToFullText the full one (return value, recorded error).
struct SApiTypeBase {
  virtual ~SApiTypeBase() = default;
  virtual void ToText(CKvetString& text, CKvetString* raw) const = 0;
  virtual void ToFullText(CKvetString& text) const { ToText(text, nullptr); }

  // Conveniences for logs and tests.
  CKvetString ShortText() const {
    CKvetString t;
    ToText(t, nullptr);
    return t;
  }
  CKvetString FullText() const {
    CKvetString t;
    ToFullText(t);
    return t;
  }
};

// Es types whose recorded value is kept at 64 bits: pointers (so a non-null
// pointer with a zero low word stays non-null) and GLint64/GLuint64 (a
// GL_TIMEOUT_IGNORED cut to 32 bits makes glWaitSync fail).
constexpr bool IsWideEsType(int esType) { return esType == 0 || esType == 30 || esType == 31; }

namespace qv {
// Scalar rule: reads the value of Es type esType from the record at its
// recorded width, zero-extended, keeping the low 8 bytes (the callers keep
// 4 of them unless the type is wide). A value cut by the record's end gives 0
// and takes the rest of the record; a failed read gives 0.
// nonZeroTail, when given, tells whether a byte past the 8th was non-zero.
u64 ReadScalarBits(CTrace& trace, int esType, bool* nonZeroTail = nullptr);
// Float rule: the width must be exactly 4.
float ReadFloatValue(CTrace& trace, int esType);
}  // namespace qv

template <int N, typename T>
struct TApiType : SApiTypeBase {
  static constexpr int kEsType = N;
  using ValueType = T;
  T value{};

  TApiType() = default;
  explicit TApiType(T v) : value(v) {}

  void Read(CTrace& trace) {
    // Inline for the common case: the record holds the value in the window.
    if constexpr (std::is_floating_point_v<T>) {
      if (!trace.TakeFloat(N, value)) value = qv::ReadFloatValue(trace, N);
    } else {
      u64 bits;
      value = static_cast<T>(trace.TakeScalar(N, bits) ? bits : qv::ReadScalarBits(trace, N));
    }
  }
};

template <int N>
using TuintValue = std::conditional_t<IsWideEsType(N), u64, unsigned int>;

// The plain scalar kinds also append their text without a virtual call
// (AppendValueText), for the elements of arrays and matrices.
template <int N>
struct TuintType : TApiType<N, TuintValue<N>> {
  using TApiType<N, TuintValue<N>>::TApiType;
  // The 64-bit kinds print the 32 bits that the log has always shown ("%u").
  static void AppendValueText(CKvetString& out, TuintValue<N> v) {
    out.AppendUnsigned(static_cast<unsigned int>(v));
  }
  void ToText(CKvetString& text, CKvetString*) const override {
    text.SetLength(0);
    AppendValueText(text, this->value);
  }
};

template <int N>
struct TintType : TApiType<N, int> {
  using TApiType<N, int>::TApiType;
  static void AppendValueText(CKvetString& out, int v) { out.AppendDecimal(v); }  // "%d"
  void ToText(CKvetString& text, CKvetString*) const override {
    text.SetLength(0);
    AppendValueText(text, this->value);
  }
};

template <int N>
struct TfloatType : TApiType<N, float> {
  using TApiType<N, float>::TApiType;
  static void AppendValueText(CKvetString& out, float v) { out.AppendFixed(static_cast<double>(v)); }  // "%f"
  void ToText(CKvetString& text, CKvetString*) const override {
    text.SetLength(0);
    AppendValueText(text, this->value);
  }
};

namespace qv {
// True for exactly the plain scalar kinds above (not for kinds derived from
// them, which print differently).
template <typename T>
inline constexpr bool kPlainScalar = false;
template <int N>
inline constexpr bool kPlainScalar<TuintType<N>> = true;
template <int N>
inline constexpr bool kPlainScalar<TintType<N>> = true;
template <int N>
inline constexpr bool kPlainScalar<TfloatType<N>> = true;
}  // namespace qv

// A recorded client pointer: never dereferenced, only compared and printed.
// value holds the low 8 recorded bytes; null only when every recorded byte
// was 0.
struct TPointer : TuintType<0> {
  bool nonZeroTail = false;  // a byte past the 8th was set (widths above 8)

  TPointer() = default;
  explicit TPointer(u64 v) : TuintType<0>(v) {}

  bool IsNull() const { return value == 0 && !nonZeroTail; }
  void SetNull() {
    value = 0;
    nonZeroTail = false;
  }
  void Read(CTrace& trace) { value = qv::ReadScalarBits(trace, 0, &nonZeroTail); }
  void ToText(CKvetString& text, CKvetString*) const override;
};

namespace qv {
// Fixed point 16.16 through single precision, as the log has always shown.
inline double FixedToDouble(int v) {
  return static_cast<double>(static_cast<float>(v) * (1.0f / 65536.0f));
}
}  // namespace qv

struct TGLfixed : TintType<24> {
  using TintType<24>::TintType;
  void ToText(CKvetString& text, CKvetString*) const override {
    text.SetLength(0);
    text.AppendFixed(qv::FixedToDouble(value));
  }
};

struct TGLclampx : TintType<27> {
  using TintType<27>::TintType;
  void ToText(CKvetString& text, CKvetString*) const override {
    text.SetLength(0);
    text.AppendFixed(qv::FixedToDouble(value));
  }
};

// GL kinds printed by name (gl_names.h holds the tables).
struct TGLenum : TuintType<12> {
  using TuintType<12>::TuintType;
  void ToText(CKvetString& text, CKvetString*) const override;
};

struct TGLError : TuintType<12> {
  using TuintType<12>::TuintType;
  void ToText(CKvetString& text, CKvetString*) const override;
};

struct TGLBlendFactor : TuintType<12> {
  using TuintType<12>::TuintType;
  void ToText(CKvetString& text, CKvetString*) const override;
};

struct TGLBeginMode : TuintType<12> {
  using TuintType<12>::TuintType;
  void ToText(CKvetString& text, CKvetString*) const override;
};

struct TGLboolean : TuintType<13> {
  using TuintType<13>::TuintType;
  void ToText(CKvetString& text, CKvetString*) const override;
};

struct TGLbitfield : TuintType<14> {
  using TuintType<14>::TuintType;
  void ToText(CKvetString& text, CKvetString*) const override;
};

// The GL scalar kinds by their Khronos names, for the call tables and the
// dispatchers (the enum kinds above print by name).
using TGLint = TintType<17>;
using TGLsizei = TintType<18>;
using TGLubyte = TuintType<19>;
using TGLuint = TuintType<21>;
using TGLfloat = TfloatType<22>;
using TGLclampf = TfloatType<23>;
using TGLintptr = TintType<25>;
using TGLsizeiptr = TintType<26>;
using TGLeglImageOES = TuintType<29>;
using TGLint64 = TuintType<30>;
using TGLuint64 = TuintType<31>;

// One entry of a bit-mask name table.
struct SBitName {
  const char* name;
  u32 mask;
};

// Names of the bits of a mask joined by " | ", with any leftover as "%#llX".
CKvetString BitfieldToText(u64 value, const SBitName* table, u32 count);
void AppendBitfieldText(CKvetString& out, u64 value, const SBitName* table, u32 count);

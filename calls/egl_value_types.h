#pragma once
// EGL values: handles, booleans, enums, attribute lists and the native
// window and pixmap descriptions. Read and list them like every value
// (value_types.h): `m_x.Read(*trace)`, `visitor->AddParameter("x", &m_x, 0)`.
#include <cstddef>
#include <map>

#include "calls/composite_types.h"
#include "calls/value_types.h"

// Type codes of EglValueToText.
enum EEglTextCode : u32 {
  kEglTextBoolean = 7,
  kEglTextNativeDisplay = 8,
  kEglTextContext = 9,
  kEglTextDisplay = 10,
  kEglTextSurface = 11,
  kEglTextToken = 12,
  kEglTextSurfaceType = 13,
  kEglTextRenderableType = 14,
  kEglTextClearMask = 15,
};

// Text of a 64-bit value under a type code.
CKvetString EglValueToText(u32 code, u64 value);
// "name : value" of one attribute pair, masks by bit names.
CKvetString EglAttribPairToText(i32 name, i32 value);

struct TEGLintEnum : TintType<1> {
  using TintType<1>::TintType;
  void ToText(CKvetString& text, CKvetString*) const override;
};

struct TEGLBoolean : TuintType<2> {
  using TuintType<2>::TuintType;
  void ToText(CKvetString& text, CKvetString*) const override;
};

struct TEGLenum : TuintType<3> {
  using TuintType<3>::TuintType;
  void ToText(CKvetString& text, CKvetString*) const override;
};

struct TEGLContext : TuintType<5> {
  using TuintType<5>::TuintType;
  void ToText(CKvetString& text, CKvetString*) const override;
};

struct TEGLDisplay : TuintType<6> {
  using TuintType<6>::TuintType;
  void ToText(CKvetString& text, CKvetString*) const override;
};

struct TEGLSurface : TuintType<7> {
  using TuintType<7>::TuintType;
  void ToText(CKvetString& text, CKvetString*) const override;
};

struct TEGLNativeDisplayType : TuintType<9> {
  using TuintType<9>::TuintType;
  void ToText(CKvetString& text, CKvetString*) const override;
};

// EGL scalars listed as plain numbers.
using TEGLint = TintType<1>;
using TEGLConfig = TuintType<4>;
using TEGLClientBuffer = TuintType<8>;
using TEGLImageKHR = TuintType<28>;

// An EGL attribute list: name, value, ..., normally ending with EGL_NONE.
struct SEglAttribList : SArrayPtr<TintType<1>, 1, 1> {
  void ToText(CKvetString& text, CKvetString* raw) const override;
  void ToFullText(CKvetString& text) const override;
  // Fills the list from a live array of length entries, up to and including
  // its EGL_NONE (looked for at index 0 and the even indexes); without one
  // within length, all length entries are taken. The pointer is kept.
  void Assign(const i32* list, size_t length);
};

struct SEglNativeWindowDesc : SApiTypeBase {
  TuintType<11> handle;
  u32 width = 0;
  u32 height = 0;

  void Read(CTrace& trace);
  void ToText(CKvetString& text, CKvetString* raw) const override;
};

// Record version 6: four raw fields, the first two are width and height.
struct SEglNativeWindowDesc6 : SApiTypeBase {
  TuintType<11> handle;
  u32 fields[4] = {0, 0, 0, 0};

  u32 Width() const { return fields[0]; }
  u32 Height() const { return fields[1]; }
  void Read(CTrace& trace);
  void ToText(CKvetString& text, CKvetString* raw) const override;
};

struct SEglNativePixmapDesc : SApiTypeBase {
  TuintType<10> handle;
  CKvetString bytes;  // the recorded pixel bytes, used as a byte buffer
  u32 length = 0;     // bytes held in `bytes`

  void Read(CTrace& trace);
  void ToText(CKvetString& text, CKvetString* raw) const override;
};

// Members of some EGL call classes that are never listed; empty text.
struct SEglSurfaceDesc : SApiTypeBase {
  std::map<u32, u32> attributes;
  void ToText(CKvetString& text, CKvetString*) const override { text = ""; }
};
struct SEglSurfaceShortDesc : SApiTypeBase {
  void ToText(CKvetString& text, CKvetString*) const override { text = ""; }
};
struct SEglDisplayDesc : SApiTypeBase {
  void ToText(CKvetString& text, CKvetString*) const override { text = ""; }
};

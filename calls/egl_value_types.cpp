/*
 * Converts EGL values, attribute lists and native descriptors to display text. Most scalar types
 * pass a kind code and their value, widened to 64 bits, to EglValueToText, which picks a name, a
 * set of flags or a number. Attribute lists go through it pair by pair, where the attribute name
 * decides how its value is decoded. Assign fills such a list from a plain array and fixes the
 * element count that both list texts rely on.
 */
#include "calls/egl_value_types.h"

#include <algorithm>

#include "calls/egl_names.h"

namespace {

// Kinds that print a name for 0 and otherwise their type around the value.
struct SZeroNamed {
  u32 code;
  const char* zeroName;
  // Must hold exactly one %llu, because the value is the only argument passed with it.
  const char* format;
};
constexpr SZeroNamed kZeroNamed[] = {
    {kEglTextNativeDisplay, "EGL_DEFAULT_DISPLAY", "EGLNativeDisplayType(%llu)"},
    {kEglTextContext, "EGL_NO_CONTEXT", "EGLContext(%llu)"},
    {kEglTextDisplay, "EGL_NO_DISPLAY", "EGLDisplay(%llu)"},
    {kEglTextSurface, "EGL_NO_SURFACE", "EGLSurface(%llu)"},
};

}  // namespace

CKvetString EglValueToText(u32 code, u64 value) {
  const auto llu = static_cast<unsigned long long>(value);
  // Kinds in the table return from this loop, so the switch below has no cases for them.
  for (const SZeroNamed& kind : kZeroNamed) {
    if (kind.code != code) continue;
    if (value == 0) return CKvetString(kind.zeroName);
    return CKvetString::FromFormat(kind.format, llu);
  }
  switch (code) {
    case kEglTextBoolean:
      if (value == 0) return CKvetString("EGL_FALSE");
      if (value == 1) return CKvetString("EGL_TRUE");
      return CKvetString::FromFormat("EGLBoolean(%llu)", llu);
    case kEglTextSurfaceType:
      return BitfieldToText(value, qv::kEglSurfaceTypeBits, std::size(qv::kEglSurfaceTypeBits));
    case kEglTextRenderableType:
      return BitfieldToText(value, qv::kEglRenderableTypeBits, std::size(qv::kEglRenderableTypeBits));
    case kEglTextClearMask:
      return BitfieldToText(value, qv::kGlClearMaskNames, std::size(qv::kGlClearMaskNames));
    case kEglTextToken:
    default:
      // Names are looked up by 32 bits. Without this test 0x100000001 would be cut to 1 and could
      // take that token's name.
      if ((value >> 32) == 0) {
        if (const char* name = qv::FindEnumName(qv::kEglTokenNames, static_cast<u32>(value)))
          return CKvetString(name);
      }
      return CKvetString::FromFormat("%llu", llu);
  }
}

CKvetString EglAttribPairToText(i32 name, i32 value) {
  // Sign extension sets the upper half of a negative number, so as a token -1 skips the name
  // lookup and prints as 18446744073709551615.
  const u64 n = static_cast<u64>(static_cast<i64>(name));
  const u64 v = static_cast<u64>(static_cast<i64>(value));
  u32 valueCode = kEglTextToken;
  // Just these two attributes have values made of flags; the value of any other is looked up as a
  // token.
  if (name == qv::kEglSurfaceType) valueCode = kEglTextSurfaceType;
  if (name == qv::kEglRenderableType) valueCode = kEglTextRenderableType;
  CKvetString text = EglValueToText(kEglTextToken, n);
  text += " : ";
  text += EglValueToText(valueCode, v);
  return text;
}

static u64 SignExtended(int v) { return static_cast<u64>(static_cast<i64>(v)); }

void TEGLintEnum::ToText(CKvetString& text, CKvetString*) const {
  text = EglValueToText(kEglTextToken, SignExtended(value));
}
void TEGLBoolean::ToText(CKvetString& text, CKvetString*) const {
  text = EglValueToText(kEglTextBoolean, value);
}
void TEGLenum::ToText(CKvetString& text, CKvetString*) const {
  text = EglValueToText(kEglTextToken, value);
}
void TEGLContext::ToText(CKvetString& text, CKvetString*) const {
  text = EglValueToText(kEglTextContext, value);
}
void TEGLDisplay::ToText(CKvetString& text, CKvetString*) const {
  text = EglValueToText(kEglTextDisplay, value);
}
void TEGLSurface::ToText(CKvetString& text, CKvetString*) const {
  text = EglValueToText(kEglTextSurface, value);
}
void TEGLNativeDisplayType::ToText(CKvetString& text, CKvetString*) const {
  text = EglValueToText(kEglTextNativeDisplay, value);
}

namespace {
constexpr u32 kAttribTextLimit = 40;
// Three below the limit, which leaves room for the dots.
constexpr u32 kAttribTextCut = 37;
}  // namespace

void SEglAttribList::ToText(CKvetString& text, CKvetString*) const {
  if (pointer.IsNull()) {
    text = "NULL";
    return;
  }
  CKvetString out("{ ");
  const i64 n = static_cast<i64>(ElementCount());
  // Needs a full pair, so a lone terminator at the end is not printed. The signed count also keeps
  // n - 2 below from wrapping.
  for (i64 k = 0; k + 1 < n; k += 2) {
    CKvetString pair = EglAttribPairToText(elements[k].value, elements[k + 1].value);
    if (out.Length() + pair.Length() > kAttribTextLimit) {
      out += pair;
      // The text is over 40 characters here, so the cut leaves exactly 37. A first pair of 45
      // makes 47, cut to 37, then 40 with the dots and 42 with the closing brace.
      out = out.Substr(0, std::min<size_t>(kAttribTextCut, out.Length()));
      out += "...";
      break;
    }
    out += pair;
    if (k < n - 2) out += ", ";
  }
  out += " }";
  text = out;
}

void SEglAttribList::ToFullText(CKvetString& text) const {
  CKvetString out;
  const i64 n = static_cast<i64>(ElementCount());
  for (i64 k = 0; k + 1 < n; k += 2) {
    out += EglAttribPairToText(elements[k].value, elements[k + 1].value);
    out += "\n";
  }
  text = out;
}

// Copies the list up to and including its terminator. The pointer is left as it was, and ToText
// shows NULL for as long as that is null.
void SEglAttribList::Assign(const i32* list, size_t length) {
  elements.reset();
  // GetValues keeps the array it built, so the old one must go or it would return the previous
  // list's values.
  plainValues.reset();
  count = 0;
  if (!list || length == 0) return;
  size_t n = length;  // no terminator within the array: take all of it
  if (list[0] == qv::kEglNone) {
    n = 1;
  } else {
    // Steps over names only, so a value equal to kEglNone does not end the list. For {7, kEglNone,
    // 9, 4, kEglNone} the test at index 2 sees 9 and index 4 matches, giving n = 5.
    for (size_t i = 2; i < length; i += 2) {
      if (list[i] == qv::kEglNone) {
        n = i + 1;
        break;
      }
    }
  }
  elements = std::make_unique<TintType<1>[]>(n);
  for (size_t k = 0; k < n; ++k) elements[k].value = list[k];
  // Set once the elements exist; if the allocation throws, the list stays empty with count 0.
  count = static_cast<u32>(n);
}

// The descriptors print their handle as a bare decimal, so 0 shows as 0 and not as a name.
void SEglNativeWindowDesc::ToText(CKvetString& text, CKvetString*) const {
  text.Format("%u", handle.value);
}
void SEglNativeWindowDesc6::ToText(CKvetString& text, CKvetString*) const {
  text.Format("%u", handle.value);
}
void SEglNativePixmapDesc::ToText(CKvetString& text, CKvetString*) const {
  text.Format("%u", handle.value);
}

/*
 * Turns recorded scalars into call log text. Each ToText replaces its output: the enum kinds look
 * the value up in their own name table and fall back to a number. Masks go through
 * AppendBitfieldText, which appends instead, so its callers start from an empty string.
 */
#include "calls/value_types.h"

#include "calls/gl_names.h"

void TPointer::ToText(CKvetString& text, CKvetString*) const {
  // A value of 0 with a non-zero byte past the 8th is not null and prints "0x0".
  if (IsNull()) {
    text = "NULL";
    return;
  }
  // The log shows the low word; a pointer whose low word is 0 shows "0x0".
  text = "0x";
  text.AppendHex(static_cast<unsigned int>(value));
}

void TGLenum::ToText(CKvetString& text, CKvetString*) const {
  if (const char* name = qv::FindEnumName(qv::kGlEnumNames, value)) {
    text = name;
  } else {
    text.SetLength(0);
    text.AppendUnsigned(value);
  }
}

void TGLError::ToText(CKvetString& text, CKvetString*) const {
  if (const char* name = qv::FindEnumName(qv::kGlErrorNames, value)) {
    text = name;
  } else {
    text.SetLength(0);
    // Signed, unlike TGLenum: an unnamed 0xFFFFFFFF prints as -1 here and as 4294967295 there.
    text.AppendDecimal(static_cast<int>(value));
  }
}

void TGLBlendFactor::ToText(CKvetString& text, CKvetString*) const {
  if (const char* name = qv::FindEnumName(qv::kGlBlendFactorNames, value)) {
    text = name;
  } else {
    text.SetLength(0);
    text.AppendDecimal(static_cast<int>(value));
  }
}

void TGLBeginMode::ToText(CKvetString& text, CKvetString*) const {
  if (const char* name = qv::FindEnumName(qv::kGlBeginModeNames, value)) {
    text = name;
  } else {
    text.SetLength(0);
    text.AppendDecimal(static_cast<int>(value));
  }
}

void TGLboolean::ToText(CKvetString& text, CKvetString*) const {
  if (value == 1) {
    text = "GL_TRUE";
  } else if (value == 0) {
    text = "GL_FALSE";
  } else {
    text.SetLength(0);
    text.AppendUnsigned(value);
  }
}

void TGLbitfield::ToText(CKvetString& text, CKvetString*) const {
  text.SetLength(0);
  AppendBitfieldText(text, value, qv::kGlClearMaskNames, std::size(qv::kGlClearMaskNames));
}

void AppendBitfieldText(CKvetString& out, u64 value, const SBitName* table, u32 count) {
  if (value == 0) {
    out += "0";
    return;
  }
  bool any = false;
  u64 rest = value;
  for (u32 i = 0; i < count; ++i) {
    const u32 mask = table[i].mask;
    // An entry matches only while all its bits are left in rest, so the subtraction clears exactly
    // those bits and a later entry sharing one cannot match. If the table holds only A = 0x4000,
    // the value 0x4001 gives "A | 0X1".
    if ((static_cast<u32>(rest) & mask) == mask) {
      if (any) out += " | ";
      out += table[i].name;
      any = true;
      rest -= mask;
    }
  }
  if (any && rest == 0) return;
  if (any) out += " | ";
  out += CKvetString::FromFormat("%#llX", static_cast<unsigned long long>(any ? rest : value));
}

CKvetString BitfieldToText(u64 value, const SBitName* table, u32 count) {
  CKvetString text;
  AppendBitfieldText(text, value, table, count);
  return text;
}

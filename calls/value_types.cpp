#include "calls/value_types.h"

#include "calls/gl_names.h"

void TPointer::ToText(CKvetString& text, CKvetString*) const {
  if (IsNull()) {
    text = "NULL";
    return;
  }
  // The log shows the low word; a pointer whose low word is 0 shows "0x0".
  text.Format("0x%x", static_cast<unsigned int>(value));
}

void TGLenum::ToText(CKvetString& text, CKvetString*) const {
  if (const char* name = qv::FindEnumName(qv::kGlEnumNames, value)) {
    text = name;
  } else {
    text.Format("%u", value);
  }
}

void TGLError::ToText(CKvetString& text, CKvetString*) const {
  if (const char* name = qv::FindEnumName(qv::kGlErrorNames, value)) {
    text = name;
  } else {
    text.Format("%d", static_cast<int>(value));
  }
}

void TGLBlendFactor::ToText(CKvetString& text, CKvetString*) const {
  if (const char* name = qv::FindEnumName(qv::kGlBlendFactorNames, value)) {
    text = name;
  } else {
    text.Format("%d", static_cast<int>(value));
  }
}

void TGLBeginMode::ToText(CKvetString& text, CKvetString*) const {
  if (const char* name = qv::FindEnumName(qv::kGlBeginModeNames, value)) {
    text = name;
  } else {
    text.Format("%d", static_cast<int>(value));
  }
}

void TGLboolean::ToText(CKvetString& text, CKvetString*) const {
  if (value == 1) {
    text = "GL_TRUE";
  } else if (value == 0) {
    text = "GL_FALSE";
  } else {
    text.Format("%u", value);
  }
}

void TGLbitfield::ToText(CKvetString& text, CKvetString*) const {
  text = BitfieldToText(value, qv::kGlClearMaskNames, std::size(qv::kGlClearMaskNames));
}

CKvetString BitfieldToText(u64 value, const SBitName* table, u32 count) {
  if (value == 0) return CKvetString("0");
  CKvetString names;
  bool any = false;
  u64 rest = value;
  for (u32 i = 0; i < count; ++i) {
    const u32 mask = table[i].mask;
    if ((static_cast<u32>(rest) & mask) == mask) {
      if (any) names += " | ";
      names += table[i].name;
      any = true;
      rest -= mask;
    }
  }
  if (!any) return CKvetString::FromFormat("%#llX", static_cast<unsigned long long>(value));
  if (rest == 0) return names;
  return CKvetString::FromFormat("%s | %#llX", names.CStr(), static_cast<unsigned long long>(rest));
}

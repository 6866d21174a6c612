/*
 * Turns recorded blocks and strings into display text. A null pointer gives NULL, a block with
 * bytes gives its size, and one without gives its pointer. Strings get a short quoted form or an
 * uncut full one.
 */
#include "calls/composite_types.h"

#include <string>

namespace {

void Replace(std::string& s, const std::string& find, const std::string& with) {
  for (size_t at = s.find(find); at != std::string::npos; at = s.find(find, at + with.size()))
    s.replace(at, find.size(), with);
}

}  // namespace

void SDataPtr::ToText(CKvetString& text, CKvetString*) const {
  if (pointer.IsNull()) {
    text = "NULL";
  } else if (size > 0 && data) {
    text = "~Data(";
    text.AppendUnsigned(size).Append(" bytes)~");
  } else {
    pointer.ToText(text, nullptr);
  }
}

void SImageData::ToText(CKvetString& text, CKvetString*) const {
  if (pointer.IsNull()) {
    text = "NULL";
  } else if (size > 0 && data) {
    text = "~Image(";
    text.AppendUnsigned(size).Append(" bytes)~");
  } else {
    // Same digits as the pointer's own text.
    text.Format("0x%llx", static_cast<unsigned long long>(static_cast<u32>(pointer.value)));
  }
}

void SString::ToText(CKvetString& text, CKvetString*) const {
  if (pointer.IsNull()) {
    text = "NULL";
    return;
  }
  std::string t = CStr();
  Replace(t, "\t", "  ");
  Replace(t, "\r", " ");
  // Long strings keep 24 characters; the cut counts converted characters.
  const size_t n = length < 26 ? length : 24;
  std::string q = "\"" + t.substr(0, n) + "\"";
  if (length >= 26) {
    // CStr ends at an embedded zero, so fewer than 24 characters can remain despite a long length;
    // the dots then follow the closing quote.
    if (q.size() <= 25) {
      q += "...";
    } else {
      // With 24 characters kept, index 25 is the closing quote, so the dots land inside it.
      q.insert(25, "...");
    }
  }
  // Escaping after the cut keeps each backslash and n together.
  Replace(q, "\n", "\\n");
  text = q.c_str();
}

void SString::ToFullText(CKvetString& text) const {
  std::string t = CStr();
  Replace(t, "\r", "");
  text = t.c_str();
}

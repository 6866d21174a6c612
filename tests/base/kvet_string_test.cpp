#include "base/kvet_string.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

std::string Bytes(const CKvetString& s) { return std::string(s.CStr(), s.Length()); }

struct StringCase {
  const char* name;
  std::function<CKvetString()> make;
  std::string expected;
  int capacity;  // -1: not checked
};

const StringCase kCases[] = {
    {"default is empty", [] { return CKvetString(); }, "", 1},
    {"null text", [] { return CKvetString(nullptr); }, "", 1},
    {"null assigned", [] { CKvetString s("abc"); s = static_cast<const char*>(nullptr); return s; }, "", -1},
    {"null appended", [] { CKvetString s("ab"); s.Append(static_cast<const char*>(nullptr)); return s; }, "ab", -1},
    {"counted keeps zero bytes", [] { return CKvetString("a\0\0", 3); }, std::string("a\0\0", 3), 4},
    {"size_t(-1) means whole text", [] { return CKvetString("abc", static_cast<size_t>(-1)); }, "abc", 4},
    {"append cut to source", [] { CKvetString s; s.Append(CKvetString("12345"), 0, 100); return s; }, "12345", -1},
    {"append pos past end", [] { CKvetString s; s.Append(CKvetString("12345"), 6, 1); return s; }, "", -1},
    {"append pos at end", [] { CKvetString s; s.Append(CKvetString("12345"), 5, 1); return s; }, "", -1},
    {"append grows exactly", [] { CKvetString s; s.Append("0123456789", 10); return s; }, "0123456789", 11},
    {"append own buffer", [] { CKvetString s("ab"); s.Append(s.CStr()); return s; }, "abab", -1},
    {"append self", [] { CKvetString s("ab"); s.Append(s); return s; }, "abab", -1},
    {"append chars", [] { CKvetString s("x"); s.Append(3, '-'); s += 'y'; return s; }, "x---y", -1},
    {"substitute all", [] { CKvetString s("a\tb\t"); return s.Substitute("\t", "  ", true); }, "a  b  ", -1},
    {"substitute first", [] { CKvetString s("a\tb\t"); return s.Substitute("\t", "  ", false); }, "a  b\t", -1},
    {"inserted text not rescanned", [] { CKvetString s("aXa"); return s.Substitute("a", "aa", true); }, "aaXaa", -1},
    {"substitute to empty", [] { CKvetString s("\r\r"); return s.Substitute("\r", "", true); }, "", -1},
    {"find longer than string", [] { CKvetString s("ab"); return s.Substitute("abc", "x", true); }, "ab", -1},
    {"empty find", [] { CKvetString s("ab"); return s.Substitute("", "x", true); }, "ab", -1},
    {"substr clamps", [] { return CKvetString("hello").Substr(3, 100); }, "lo", -1},
    {"substr past end", [] { return CKvetString("hello").Substr(9); }, "", -1},
    {"copy range", [] { return CKvetString(CKvetString("hello"), 1, 3); }, "ell", -1},
    {"assign range clamps", [] { CKvetString s; s.Assign(CKvetString("hello"), 2, CKvetString::npos); return s; }, "llo", -1},
    {"assign own tail", [] { CKvetString s("hello"); s.Assign(s.CStr() + 2, 3); return s; }, "llo", -1},
    {"self assignment", [] { CKvetString s("hi"); CKvetString& r = s; s = r; return s; }, "hi", -1},
    {"plus text left", [] { return "ab" + CKvetString("cd"); }, "abcd", -1},
    {"plus text right", [] { return CKvetString("ab") + static_cast<const char*>(nullptr); }, "ab", -1},
    {"format replaces", [] { CKvetString s("xyz"); s.Format("%u", 7u); return s; }, "7", -1},
    {"format own text", [] { CKvetString s("ab"); s.Format("%s|%s", s.CStr(), s.CStr()); return s; }, "ab|ab", -1},
    {"reserve smaller keeps", [] { CKvetString s("123456789"); s.Reserve(3); return s; }, "123456789", 10},
    {"reserve grows", [] { CKvetString s("123456789"); s.Reserve(20); return s; }, "123456789", 21},
    {"clear", [] { CKvetString s("123"); s.Clear(); return s; }, "", 1},
};

TEST(KvetString, Cases) {
  for (const StringCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const CKvetString s = c.make();
    ASSERT_NE(s.CStr(), nullptr);
    EXPECT_EQ(Bytes(s), c.expected);
    EXPECT_EQ(s.Length(), c.expected.size());
    EXPECT_EQ(s.CStr()[s.Length()], '\0');
    if (c.capacity >= 0) {
      EXPECT_EQ(s.Capacity(), static_cast<u32>(c.capacity));
    }
  }
}

TEST(KvetString, FormatReturnsItsText) {
  CKvetString s("abc");
  const CKvetString copy = s.Format("%u", 7u);
  EXPECT_STREQ(copy.CStr(), "7");
  EXPECT_STREQ(s.CStr(), "7");
}

TEST(KvetString, LongFormatComesOutWhole) {
  const std::string big(5000, 'q');
  const CKvetString s = CKvetString::FromFormat("<%s>", big.c_str());
  EXPECT_EQ(s.Length(), big.size() + 2);
  EXPECT_EQ(Bytes(s), "<" + big + ">");
}

TEST(KvetString, GrowthThatWouldOverflowThrows) {
  CKvetString s("ab");
  EXPECT_THROW(s.Append("x", static_cast<size_t>(0xFFFFFFFEu)), std::bad_alloc);
  EXPECT_STREQ(s.CStr(), "ab");
}

TEST(KvetString, MovedFromStringStaysUsable) {
  CKvetString a("text");
  CKvetString b(static_cast<CKvetString&&>(a));
  EXPECT_STREQ(b.CStr(), "text");
  a.Append("more");
  EXPECT_STREQ(a.CStr(), "more");
}

}  // namespace

/*
 * Checks CKvetString by comparing it with std::string and snprintf. A table of lambdas builds one
 * string per row, and a single test compares its bytes, length, terminator and, where given, its
 * capacity. The tests after it cover what a table row can't show: the value Format returns, a
 * refused growth, a moved-from string and a block that is kept between uses. The number appenders
 * run over a large set of edge values and seeded random ones, with printf's text as the expected
 * result.
 */
#include "base/kvet_string.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Copies by Length() instead of stopping at the first zero, so "a\0\0" is compared over its three
// bytes. The terminator lies outside this range and is checked separately.
std::string Bytes(const CKvetString& s) { return std::string(s.CStr(), s.Length()); }

// The string is built by a callable, so the work of a row runs inside the test, after its name has
// been put on the trace. The expected text is a std::string because it may contain zero bytes.
struct StringCase {
  const char* name;
  std::function<CKvetString()> make;
  std::string expected;
  int capacity;  // -1: not checked
};

// Capacities include the terminator: three characters need 4. Twenty characters sit in 21, and one
// more doubles that to 42. Appending fifty instead needs 20 + 50 + 1 = 71, which is past 42, so
// the block is sized to fit. An empty string that took no block reports 0. The rows that append or
// assign from the string's own buffer catch an order of steps that frees or overwrites the source
// before it has been copied.
const StringCase kCases[] = {
    {"default holds no block", [] { return CKvetString(); }, "", 0},
    {"null text", [] { return CKvetString(nullptr); }, "", 0},
    {"null assigned", [] { CKvetString s("abc"); s = static_cast<const char*>(nullptr); return s; }, "", -1},
    {"null appended", [] { CKvetString s("ab"); s.Append(static_cast<const char*>(nullptr)); return s; }, "ab", -1},
    {"counted keeps zero bytes", [] { return CKvetString("a\0\0", 3); }, std::string("a\0\0", 3), 4},
    {"size_t(-1) means whole text", [] { return CKvetString("abc", static_cast<size_t>(-1)); }, "abc", 4},
    {"append cut to source", [] { CKvetString s; s.Append(CKvetString("12345"), 0, 100); return s; }, "12345", -1},
    {"append pos past end", [] { CKvetString s; s.Append(CKvetString("12345"), 6, 1); return s; }, "", -1},
    {"append pos at end", [] { CKvetString s; s.Append(CKvetString("12345"), 5, 1); return s; }, "", -1},
    {"first append takes a small block", [] { CKvetString s; s.Append("0123456789", 10); return s; }, "0123456789", 32},
    {"append doubles the block", [] { CKvetString s(std::string(20, 'a').c_str()); s.Append("x"); return s; }, std::string(20, 'a') + "x", 42},
    {"append past double grows to fit", [] { CKvetString s(std::string(20, 'a').c_str()); s.Append(std::string(50, 'b').c_str()); return s; }, std::string(20, 'a') + std::string(50, 'b'), 71},
    {"empty assigned to empty", [] { CKvetString s; s = ""; return s; }, "", 0},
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
    {"clear gives the block back", [] { CKvetString s("123"); s.Clear(); return s; }, "", 0},
};

TEST(KvetString, Cases) {
  for (const StringCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const CKvetString s = c.make();
    // Even a string with capacity 0 must give a readable pointer. This is an ASSERT because the
    // lines below read through it; a failure ends the test and leaves the later rows unrun.
    ASSERT_NE(s.CStr(), nullptr);
    EXPECT_EQ(Bytes(s), c.expected);
    EXPECT_EQ(s.Length(), c.expected.size());
    // Bytes() stops just before this position, so a lost terminator would otherwise go unnoticed.
    EXPECT_EQ(s.CStr()[s.Length()], '\0');
    if (c.capacity >= 0) {
      EXPECT_EQ(s.Capacity(), static_cast<u32>(c.capacity));
    }
  }
}

// Format both replaces the text of the string it is called on and returns that text, so the old
// "abc" must be gone from both.
TEST(KvetString, FormatReturnsItsText) {
  CKvetString s("abc");
  const CKvetString copy = s.Format("%u", 7u);
  EXPECT_STREQ(copy.CStr(), "7");
  EXPECT_STREQ(s.CStr(), "7");
}

// 5000 characters plus the two brackets must give length 5002, which shows that formatted text
// isn't cut at some fixed buffer size.
TEST(KvetString, LongFormatComesOutWhole) {
  const std::string big(5000, 'q');
  const CKvetString s = CKvetString::FromFormat("<%s>", big.c_str());
  EXPECT_EQ(s.Length(), big.size() + 2);
  EXPECT_EQ(Bytes(s), "<" + big + ">");
}

TEST(KvetString, GrowthThatWouldOverflowThrows) {
  CKvetString s("ab");
  // Read at run time: a count known at compile time against a one-byte text
  // draws a bounds warning from the inlined copy it can never reach.
  volatile size_t huge = 0xFFFFFFFEu;
  // The length 2 plus 0xFFFFFFFE is 0x100000000, which is 0 in 32 bits. A wrapped sum would look
  // like a tiny request and let the copy run past the block. The refusal must come before the
  // string is changed, so "ab" is still there afterwards.
  EXPECT_THROW(s.Append("x", huge), std::bad_alloc);
  EXPECT_STREQ(s.CStr(), "ab");
}

TEST(KvetString, MovedFromStringStaysUsable) {
  CKvetString a("text");
  CKvetString b(static_cast<CKvetString&&>(a));
  EXPECT_STREQ(b.CStr(), "text");
  // The append has to start from an empty string: a leftover length would give "textmore", and a
  // leftover pointer would write into the block b now holds.
  a.Append("more");
  EXPECT_STREQ(a.CStr(), "more");
}


// The number appenders stand in for printf in the call log: their text must
// be printf's, byte for byte, for every value the log can meet.
std::string Printed(const char* format, auto value) {
  // The longest %f text comes from the largest double: 309 digits, a point, six decimals and a
  // sign make 317 characters, so nothing is cut here.
  char text[400];
  std::snprintf(text, sizeof(text), format, value);
  return text;
}

// Float samples are widened to double without loss, so a single list serves both types.
std::vector<double> FixedSamples() {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  std::vector<double> values = {0.0, -0.0, kInf, -kInf, std::nan(""), -std::nan(""),
                                std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                                std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                                std::numeric_limits<double>::max(), -std::numeric_limits<double>::denorm_min(),
                                0.0000005, 0.0000015, 0.0000025, -0.0000005, 0.5, 1.5, 2.5, 999999.9999995,
                                1e15, 1e16, 1e17, 123456789012345678.0,
                                // around the largest value of the short path, and exact ties
                                1e12, -1e12, 999999999999.99995, 999999999999.9999, 4503599627370496.0, 0.0078125,
                                0.0234375, -0.0078125, 1e-7, 2.5e-7, 5e-7};
  // Fixed point 16.16 as the log shows it: every step near zero, then a spread.
  for (int v = -70000; v <= 70000; ++v) values.push_back(static_cast<float>(v) * (1.0f / 65536.0f));
  // The fixed seed repeats the same bit patterns on each run, so a failing value can be found
  // again. Reinterpreting random bits as float reaches every exponent, NaN and infinity included.
  std::mt19937 random(17);
  for (int i = 0; i < 1000000; ++i) values.push_back(std::bit_cast<float>(static_cast<u32>(random())));
  // The largest product is 99999 * 83 = 8299917, which fits the 23 mantissa bits. The exponent
  // stays zero, and the step of 83 spreads the samples over nearly the whole denormal range.
  for (u32 i = 0; i < 100000; ++i) values.push_back(std::bit_cast<float>(i * 83u & 0x807FFFFFu));  // denormals
  std::uniform_real_distribution<double> spread(-1000.0, 1000.0);
  for (int i = 0; i < 200000; ++i) values.push_back(spread(random));
  for (int i = 0; i < 50000; ++i) {
    // The first draw is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    values.push_back(std::bit_cast<double>((u64(random()) << 32) | random()));
  }
  // Every power of two a double has, and its neighbours.
  for (int e = -1074; e <= 1023; ++e) {
    // ldexp is exact here: -1074 gives the smallest denormal and 1023 the largest power of two. At
    // the top 2 * p is infinity, but it only sets the direction, so nextafter still returns a
    // finite neighbour.
    const double p = std::ldexp(1.0, e);
    values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 2 * p), -p});
  }
  return values;
}

TEST(KvetString, NumbersComeOutAsPrintfWritesThem) {
  int wrong = 0;
  CKvetString s;
  for (double v : FixedSamples()) {
    s.SetLength(0);
    s.AppendFixed(v);
    const std::string expected = Printed("%f", v);
    // Every mismatch is counted, but only the first nine are printed, so a broken appender doesn't
    // flood the output with over a million lines.
    if (expected != s.CStr() && ++wrong < 10) ADD_FAILURE() << "%f of " << std::hexfloat << v << ": " << s.CStr() << " != " << expected;
  }
  std::mt19937_64 random(13);
  std::vector<u64> integers = {0, 1, 9, 10, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x100000000, 0x7FFFFFFFFFFFFFFF,
                               0x8000000000000000, 0xFFFFFFFFFFFFFFFF};
  // Shifting by 0 to 63 bits gives numbers of every length. Unshifted draws would nearly all have
  // 19 or 20 digits and leave the short ones untested.
  for (int i = 0; i < 300000; ++i) integers.push_back(random() >> (random() % 64));
  for (u64 v : integers) {
    s.SetLength(0);
    s.AppendDecimal(static_cast<long long>(v)).Append(" ").AppendUnsigned(v).Append(" ").AppendHex(v);
    // The casts keep the low 32 bits: 0x80000000 prints as -2147483648 and then 2147483648, while
    // 0x100000000 prints as 0 both times.
    s.Append(" ").AppendDecimal(static_cast<int>(v)).Append(" ").AppendUnsigned(static_cast<unsigned>(v));
    const std::string expected = Printed("%lld", static_cast<long long>(v)) + " " + Printed("%llu", v) + " " +
                                 Printed("%llx", v) + " " + Printed("%d", static_cast<int>(v)) + " " +
                                 Printed("%u", static_cast<unsigned>(v));
    if (expected != s.CStr() && ++wrong < 10) ADD_FAILURE() << s.CStr() << " != " << expected;
  }
  EXPECT_EQ(wrong, 0);
}

TEST(KvetString, ReusedStringStopsAllocating) {
  // A second pass over the same lines finds the block the first one grew.
  CKvetString s;
  const char* block = nullptr;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 100; ++i) {
      s.SetLength(0);
      s.Append("line ").AppendDecimal(i).Append(" ").AppendFixed(i * 0.5);
      if (pass == 1) {
        // Compared in the second pass only, since block is still null during the first. An equal
        // address means that SetLength(0) kept the block and no line needed a new one.
        EXPECT_EQ(s.CStr(), block);
      }
    }
    block = s.CStr();
  }
  // The last line also shows that no characters of earlier text are left behind the new end.
  EXPECT_STREQ(s.CStr(), "line 99 49.500000");
}

}  // namespace

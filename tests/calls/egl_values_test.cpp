// EGL value texts, attribute lists and building a list from a live array.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <vector>

#include "calls/egl_value_types.h"

namespace {

// Checks how EGL values become readable text and how an attribute list is taken from a live array.
// The table-driven tests walk rows of input and exact expected output, so a new case is usually
// one new row. EglValueToText gets a code that picks the naming rule, and the typed scalars and
// EglAttribPairToText are checked against the same kind of names. SEglAttribList is filled through
// Assign before its texts or values are read. A list is a run of name and value pairs, ended by
// kNone where a name would stand.
constexpr i32 kRed = 0x3024, kDepth = 0x3025, kSurfaceType = 0x3033, kRenderable = 0x3040, kNone = 0x3038;

// The code selects the naming rule, so one number can have several texts: 0 is EGL_FALSE as a
// boolean but EGL_NO_CONTEXT as a context.
struct CodeCase {
  u32 code;
  u64 value;
  const char* text;
};

// Handles and booleans without a name print as type name and decimal number, so 0x55 gives
// EGLContext(85). Tokens are matched on all 64 bits: 0x3000 is EGL_SUCCESS, but with bit 32 also
// set it prints as 4294979584. Masks list their named bits from the lowest up and put the
// remainder last in hex: 0x1D is 1 + 4 + 8 + 0x10, and 0x10 has no name.
const CodeCase kCodeCases[] = {
    {kEglTextBoolean, 0, "EGL_FALSE"},
    {kEglTextBoolean, 1, "EGL_TRUE"},
    {kEglTextBoolean, 2, "EGLBoolean(2)"},
    {kEglTextNativeDisplay, 0, "EGL_DEFAULT_DISPLAY"},
    {kEglTextNativeDisplay, 5, "EGLNativeDisplayType(5)"},
    {kEglTextContext, 0, "EGL_NO_CONTEXT"},
    {kEglTextContext, 0x55, "EGLContext(85)"},
    {kEglTextDisplay, 0, "EGL_NO_DISPLAY"},
    {kEglTextDisplay, 1234, "EGLDisplay(1234)"},
    {kEglTextSurface, 0, "EGL_NO_SURFACE"},
    {kEglTextSurface, 0x1234567890ull, "EGLSurface(78187493520)"},
    {kEglTextToken, 0x3000, "EGL_SUCCESS"},
    {kEglTextToken, 0x300E, "EGL_CONTEXT_LOST"},
    {kEglTextToken, 0x3043, "EGL_MATCH_FORMAT_KHR"},
    {kEglTextToken, 0x3044, "12356"},
    {kEglTextToken, 0x309B, "EGL_MULTISAMPLE_RESOLVE_BOX"},
    {kEglTextToken, 0x30A2, "EGL_OPENGL_API"},
    {kEglTextToken, 0x30CD, "EGL_BITMAP_PIXEL_LUMINANCE_OFFSET_KHR"},
    {kEglTextToken, 0x30D2, "EGL_IMAGE_PRESERVED_KHR"},
    {kEglTextToken, 1, "EGL_READ_SURFACE_BIT_KHR"},
    {kEglTextToken, 0x100, "EGL_OPTIMAL_FORMAT_BIT_KHR"},
    {kEglTextToken, (u64(1) << 32) | 0x3000, "4294979584"},
    {kEglTextSurfaceType, 9, "EGL_PBUFFER_BIT | 0X8"},
    {kEglTextSurfaceType, 5, "EGL_PBUFFER_BIT | EGL_WINDOW_BIT"},
    {kEglTextSurfaceType, 0x8, "0X8"},
    {kEglTextRenderableType, 0x4, "EGL_OPENGL_ES2_BIT"},
    {kEglTextRenderableType, 0x1D, "EGL_OPENGL_ES_BIT | EGL_OPENGL_ES2_BIT | EGL_OPENGL_BIT | 0X10"},
    {kEglTextClearMask, 0x4000, "GL_COLOR_BUFFER_BIT"},
    {kEglTextRenderableType, 0, "0"},
};

TEST(EglValues, TextByCode) {
  for (const CodeCase& c : kCodeCases) {
    SCOPED_TRACE(c.text);
    EXPECT_STREQ(EglValueToText(c.code, c.value).CStr(), c.text);
  }
}

TEST(EglValues, ScalarKinds) {
  EXPECT_STREQ(TEGLintEnum(0x3000).ShortText().CStr(), "EGL_SUCCESS");
  EXPECT_STREQ(TEGLintEnum(0x3044).ShortText().CStr(), "12356");
  // The signed kind is widened to 64 bits with its sign, so -1 prints as 2^64 - 1.
  EXPECT_STREQ(TEGLintEnum(-1).ShortText().CStr(), "18446744073709551615");
  EXPECT_STREQ(TEGLenum(0xFFFFFFFFu).ShortText().CStr(), "4294967295");  // zero-extended
  EXPECT_STREQ(TEGLenum(0x30A0).FullText().CStr(), "EGL_OPENGL_ES_API");
  EXPECT_STREQ(TEGLBoolean(2).ShortText().CStr(), "EGLBoolean(2)");
  EXPECT_STREQ(TEGLDisplay(1234).ShortText().CStr(), "EGLDisplay(1234)");
  EXPECT_STREQ(TEGLContext(7).ShortText().CStr(), "EGLContext(7)");
  EXPECT_STREQ(TEGLSurface(0).ShortText().CStr(), "EGL_NO_SURFACE");
  EXPECT_STREQ(TEGLNativeDisplayType(0).ShortText().CStr(), "EGL_DEFAULT_DISPLAY");
  EXPECT_STREQ(TuintType<4>(3).ShortText().CStr(), "3");  // configs print as numbers
}

TEST(EglValues, AttribPairs) {
  EXPECT_STREQ(EglAttribPairToText(kRed, 8).CStr(), "EGL_RED_SIZE : 8");
  EXPECT_STREQ(EglAttribPairToText(kRed, -1).CStr(), "EGL_RED_SIZE : 18446744073709551615");
  // The attribute decides how its value is read. A red size is looked up as a plain token, so 1
  // comes out as a bit name while 8, which has no token name, stays a number.
  EXPECT_STREQ(EglAttribPairToText(kRed, 1).CStr(), "EGL_RED_SIZE : EGL_READ_SURFACE_BIT_KHR");
  EXPECT_STREQ(EglAttribPairToText(kRenderable, 4).CStr(), "EGL_RENDERABLE_TYPE : EGL_OPENGL_ES2_BIT");
  EXPECT_STREQ(EglAttribPairToText(kSurfaceType, 9).CStr(), "EGL_SURFACE_TYPE : EGL_PBUFFER_BIT | 0X8");
}

// The default pointer is non-zero because a null one would make the short text NULL. The vector
// dies on return, so the texts read later depend on Assign having copied the entries.
std::unique_ptr<SEglAttribList> List(std::vector<i32> values, u64 pointer = 0x1000) {
  auto l = std::make_unique<SEglAttribList>();
  l->pointer.value = pointer;
  l->Assign(values.data(), values.size());
  return l;
}

struct ListCase {
  const char* what;
  std::vector<i32> values;
  const char* shortText;
  const char* fullText;
};

// The short form adds a separator whenever another entry follows, even if that entry is the
// terminator, hence the ",  }" ending. The full form gives each pair its own line, ends each with
// a line feed and is not cut.
const ListCase kListCases[] = {
    {"two pairs fit: 43 characters", {kRed, 8, kDepth, 16, kNone}, "{ EGL_RED_SIZE : 8, EGL_DEPTH_SIZE : 16,  }",
     "EGL_RED_SIZE : 8\nEGL_DEPTH_SIZE : 16\n"},
    {"second pair passes 40: cut to 37", {kRed, 8, kSurfaceType, 5, kNone},
     "{ EGL_RED_SIZE : 8, EGL_SURFACE_TYPE ... }",
     "EGL_RED_SIZE : 8\nEGL_SURFACE_TYPE : EGL_PBUFFER_BIT | EGL_WINDOW_BIT\n"},
    {"only the terminator", {kNone}, "{  }", ""},
    {"even count without terminator", {kRed, 8}, "{ EGL_RED_SIZE : 8 }", "EGL_RED_SIZE : 8\n"},
    {"first pair alone passes 40", {kSurfaceType, 0x7, kNone},
     "{ EGL_SURFACE_TYPE : EGL_PBUFFER_BIT ... }",
     "EGL_SURFACE_TYPE : EGL_PBUFFER_BIT | EGL_PIXMAP_BIT | EGL_WINDOW_BIT\n"},
};

TEST(EglValues, AttribListTexts) {
  for (const ListCase& c : kListCases) {
    SCOPED_TRACE(c.what);
    auto l = List(c.values);
    EXPECT_STREQ(l->ShortText().CStr(), c.shortText);
    EXPECT_STREQ(l->FullText().CStr(), c.fullText);
  }
  // The two pairs with the opening brace take 39 characters; a separator and the closing brace add
  // 2 each. The cut text below is 37 kept characters, 3 dots and the 2 of the closing brace.
  EXPECT_EQ(std::string(kListCases[0].shortText).size(), 43u);
  EXPECT_EQ(std::string(kListCases[1].shortText).size(), 42u);
  EXPECT_STREQ(List({kRed, 8, kNone}, 0)->ShortText().CStr(), "NULL");
}

struct AssignCase {
  const char* what;
  std::vector<i32> live;
  // Entries the list must keep, with the terminator counted when there is one.
  u32 count;
};

// Only even positions can end the list, since odd ones hold values. In {kRed, kNone, kNone} the
// entry at index 1 is the value of kRed and the one at index 2 ends the list, so 3 entries are
// kept.
const AssignCase kAssignCases[] = {
    {"terminated", {kRenderable, 4, kNone}, 3},
    {"terminator first", {kNone, 1, 2}, 1},
    {"EGL_NONE as a value is not the end", {kRed, kNone, kNone}, 3},
    {"stops at the terminator", {kRed, 8, kNone, 99, 98}, 3},
    // No terminator within the live array: never read past its end.
    {"no terminator", {kRed, 8, kDepth, 16}, 4},
    {"odd length without terminator", {kRed, 8, kDepth}, 3},
};

TEST(EglValues, AssignFromALiveArray) {
  for (const AssignCase& c : kAssignCases) {
    SCOPED_TRACE(c.what);
    // Exact-size heap copy: ASan reports any read past it.
    auto live = std::make_unique<i32[]>(c.live.size());
    std::copy(c.live.begin(), c.live.end(), live.get());
    SEglAttribList l;
    l.pointer.value = 0x77;
    l.Assign(live.get(), c.live.size());
    // Fatal on mismatch, because the loop below indexes the kept values up to this count.
    ASSERT_EQ(l.count, c.count);
    const int* values = l.GetValues();
    ASSERT_NE(values, nullptr);
    for (u32 k = 0; k < c.count; ++k) EXPECT_EQ(values[k], c.live[k]) << k;
    EXPECT_EQ(l.pointer.value, 0x77u);  // the pointer is kept
  }
}

TEST(EglValues, AssignReplacesAnEarlierList) {
  SEglAttribList l;
  l.Assign(std::vector<i32>{kRed, 8, kDepth, 16, kNone}.data(), 5);
  // Used only for the null check; later checks call GetValues again, as the next Assign may
  // replace the storage.
  const int* before = l.GetValues();
  ASSERT_NE(before, nullptr);
  const std::vector<i32> second{kRenderable, 4, kNone};
  l.Assign(second.data(), second.size());
  ASSERT_EQ(l.count, 3u);
  EXPECT_EQ(l.GetValues()[0], kRenderable);
  // Assigning nothing empties the list: the count drops to 0 and GetValues returns null instead of
  // the previous values.
  l.Assign(nullptr, 0);
  EXPECT_EQ(l.count, 0u);
  EXPECT_EQ(l.GetValues(), nullptr);
}

}  // namespace

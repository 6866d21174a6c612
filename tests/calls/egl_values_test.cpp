// EGL value texts, attribute lists and building a list from a live array.
#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <iterator>
#include <memory>
#include <vector>

#include "calls/egl_value_types.h"

namespace {

// The code selects the naming rule and the value is what it names, so the same number can give
// different texts under different codes.
struct CodeCase {
  u32 code;
  u64 value;
  const char* text;
};

// Handles name zero and print other values as a type and a decimal number. Tokens without a name
// print in decimal, so 0x3044 gives 12356. Masks join the names of known bits and add what is left
// in hexadecimal: 0x1 with 0x8 gives EGL_PBUFFER_BIT | 0X8. A token is compared at its full 64
// bits, so EGL_SUCCESS with bit 32 set is a plain number.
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
    {kEglTextToken, EGL_SUCCESS, "EGL_SUCCESS"},
    {kEglTextToken, EGL_CONTEXT_LOST, "EGL_CONTEXT_LOST"},
    {kEglTextToken, EGL_MATCH_FORMAT_KHR, "EGL_MATCH_FORMAT_KHR"},
    {kEglTextToken, 0x3044, "12356"},
    {kEglTextToken, EGL_MULTISAMPLE_RESOLVE_BOX, "EGL_MULTISAMPLE_RESOLVE_BOX"},
    {kEglTextToken, EGL_OPENGL_API, "EGL_OPENGL_API"},
    {kEglTextToken, EGL_BITMAP_PIXEL_LUMINANCE_OFFSET_KHR, "EGL_BITMAP_PIXEL_LUMINANCE_OFFSET_KHR"},
    {kEglTextToken, EGL_IMAGE_PRESERVED_KHR, "EGL_IMAGE_PRESERVED_KHR"},
    {kEglTextToken, EGL_READ_SURFACE_BIT_KHR, "EGL_READ_SURFACE_BIT_KHR"},
    {kEglTextToken, EGL_OPTIMAL_FORMAT_BIT_KHR, "EGL_OPTIMAL_FORMAT_BIT_KHR"},
    {kEglTextToken, (u64(1) << 32) | EGL_SUCCESS, "4294979584"},
    {kEglTextSurfaceType, EGL_PBUFFER_BIT | 0x8, "EGL_PBUFFER_BIT | 0X8"},
    {kEglTextSurfaceType, EGL_PBUFFER_BIT | EGL_WINDOW_BIT, "EGL_PBUFFER_BIT | EGL_WINDOW_BIT"},
    {kEglTextSurfaceType, 0x8, "0X8"},
    {kEglTextRenderableType, EGL_OPENGL_ES2_BIT, "EGL_OPENGL_ES2_BIT"},
    {kEglTextRenderableType, EGL_OPENGL_ES_BIT | EGL_OPENGL_ES2_BIT | EGL_OPENGL_BIT | 0x10,
     "EGL_OPENGL_ES_BIT | EGL_OPENGL_ES2_BIT | EGL_OPENGL_BIT | 0X10"},
    {kEglTextClearMask, GL_COLOR_BUFFER_BIT, "GL_COLOR_BUFFER_BIT"},
    {kEglTextRenderableType, 0, "0"},
};

TEST(EglValues, TextByCode) {
  for (const CodeCase& c : kCodeCases) {
    SCOPED_TRACE(c.text);
    EXPECT_STREQ(EglValueToText(c.code, c.value).CStr(), c.text);
  }
}

TEST(EglValues, ScalarKinds) {
  EXPECT_STREQ(TEGLintEnum(EGL_SUCCESS).ShortText().CStr(), "EGL_SUCCESS");
  EXPECT_STREQ(TEGLintEnum(0x3044).ShortText().CStr(), "12356");
  // The signed type widens to 64 bits with its sign, so -1 prints as the largest unsigned 64-bit
  // number. The unsigned type on the next line keeps its 32-bit value.
  EXPECT_STREQ(TEGLintEnum(-1).ShortText().CStr(), "18446744073709551615");
  EXPECT_STREQ(TEGLenum(0xFFFFFFFFu).ShortText().CStr(), "4294967295");  // zero-extended
  EXPECT_STREQ(TEGLenum(EGL_OPENGL_ES_API).FullText().CStr(), "EGL_OPENGL_ES_API");
  EXPECT_STREQ(TEGLBoolean(2).ShortText().CStr(), "EGLBoolean(2)");
  EXPECT_STREQ(TEGLDisplay(1234).ShortText().CStr(), "EGLDisplay(1234)");
  EXPECT_STREQ(TEGLContext(7).ShortText().CStr(), "EGLContext(7)");
  EXPECT_STREQ(TEGLSurface(0).ShortText().CStr(), "EGL_NO_SURFACE");
  EXPECT_STREQ(TEGLNativeDisplayType(0).ShortText().CStr(), "EGL_DEFAULT_DISPLAY");
  EXPECT_STREQ(TuintType<4>(3).ShortText().CStr(), "3");  // configs print as numbers
}

// The attribute decides how its value is named. EGL_RENDERABLE_TYPE and EGL_SURFACE_TYPE values
// are read as masks, so 9 splits into bits 1 and 8. An EGL_RED_SIZE value goes through the token
// names, which is why 1 prints as a bit name while 8 stays a number.
TEST(EglValues, AttribPairs) {
  EXPECT_STREQ(EglAttribPairToText(EGL_RED_SIZE, 8).CStr(), "EGL_RED_SIZE : 8");
  EXPECT_STREQ(EglAttribPairToText(EGL_RED_SIZE, -1).CStr(), "EGL_RED_SIZE : 18446744073709551615");
  EXPECT_STREQ(EglAttribPairToText(EGL_RED_SIZE, 1).CStr(), "EGL_RED_SIZE : EGL_READ_SURFACE_BIT_KHR");
  EXPECT_STREQ(EglAttribPairToText(EGL_RENDERABLE_TYPE, 4).CStr(), "EGL_RENDERABLE_TYPE : EGL_OPENGL_ES2_BIT");
  EXPECT_STREQ(EglAttribPairToText(EGL_SURFACE_TYPE, 9).CStr(), "EGL_SURFACE_TYPE : EGL_PBUFFER_BIT | 0X8");
}

// The vector is gone when the texts are read, so this helper relies on Assign keeping its own
// copy. The default pointer is nonzero because a zero one prints as NULL whatever the list holds.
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

// The short text is cut once a pair takes it past 40 characters: 37 are kept and "... }" makes 42.
// In the first case it stands at 39 after the second pair, so it stays whole and the separator and
// closing brace bring it to 43. The terminator prints nothing, but the pair before it still gets
// its separator. The full text is never cut and puts each pair on its own line.
const ListCase kListCases[] = {
    {"two pairs fit: 43 characters", {EGL_RED_SIZE, 8, EGL_DEPTH_SIZE, 16, EGL_NONE},
     "{ EGL_RED_SIZE : 8, EGL_DEPTH_SIZE : 16,  }",
     "EGL_RED_SIZE : 8\nEGL_DEPTH_SIZE : 16\n"},
    {"second pair passes 40: cut to 37", {EGL_RED_SIZE, 8, EGL_SURFACE_TYPE, 5, EGL_NONE},
     "{ EGL_RED_SIZE : 8, EGL_SURFACE_TYPE ... }",
     "EGL_RED_SIZE : 8\nEGL_SURFACE_TYPE : EGL_PBUFFER_BIT | EGL_WINDOW_BIT\n"},
    {"only the terminator", {EGL_NONE}, "{  }", ""},
    {"even count without terminator", {EGL_RED_SIZE, 8}, "{ EGL_RED_SIZE : 8 }", "EGL_RED_SIZE : 8\n"},
    {"first pair alone passes 40", {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT | EGL_PIXMAP_BIT | EGL_WINDOW_BIT, EGL_NONE},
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
  // These two check the table itself, so that an edited text cannot quietly stop testing the
  // limit.
  EXPECT_EQ(std::string(kListCases[0].shortText).size(), 43u);
  EXPECT_EQ(std::string(kListCases[1].shortText).size(), 42u);
  EXPECT_STREQ(List({EGL_RED_SIZE, 8, EGL_NONE}, 0)->ShortText().CStr(), "NULL");
}

// The count is the number of entries Assign must take, with the terminator included when there is
// one.
struct AssignCase {
  const char* what;
  std::vector<i32> live;
  u32 count;
};

// The terminator counts only where an attribute name stands, at even indexes. In {EGL_RED_SIZE,
// EGL_NONE, EGL_NONE} the entry at index 1 is a value and the one at index 2 ends the list, so
// three are taken.
const AssignCase kAssignCases[] = {
    {"terminated", {EGL_RENDERABLE_TYPE, 4, EGL_NONE}, 3},
    {"terminator first", {EGL_NONE, 1, 2}, 1},
    {"EGL_NONE as a value is not the end", {EGL_RED_SIZE, EGL_NONE, EGL_NONE}, 3},
    {"stops at the terminator", {EGL_RED_SIZE, 8, EGL_NONE, 99, 98}, 3},
    // No terminator within the live array: never read past its end.
    {"no terminator", {EGL_RED_SIZE, 8, EGL_DEPTH_SIZE, 16}, 4},
    {"odd length without terminator", {EGL_RED_SIZE, 8, EGL_DEPTH_SIZE}, 3},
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
    // A fatal check, because the loop below indexes the stored values by the expected count.
    ASSERT_EQ(l.count, c.count);
    const int* values = l.GetValues();
    ASSERT_NE(values, nullptr);
    for (u32 k = 0; k < c.count; ++k) EXPECT_EQ(values[k], c.live[k]) << k;
    EXPECT_EQ(l.pointer.value, 0x77u);  // the pointer is kept
  }
}

TEST(EglValues, AssignReplacesAnEarlierList) {
  SEglAttribList l;
  l.Assign(std::vector<i32>{EGL_RED_SIZE, 8, EGL_DEPTH_SIZE, 16, EGL_NONE}.data(), 5);
  const int* before = l.GetValues();
  ASSERT_NE(before, nullptr);
  const std::vector<i32> second{EGL_RENDERABLE_TYPE, 4, EGL_NONE};
  l.Assign(second.data(), second.size());
  // Three entries replace five, so a count left from the first list or entries added to it would
  // show here.
  ASSERT_EQ(l.count, 3u);
  EXPECT_EQ(l.GetValues()[0], EGL_RENDERABLE_TYPE);
  // An empty source clears the list: the count drops to zero and GetValues returns null instead of
  // the old entries.
  l.Assign(nullptr, 0);
  EXPECT_EQ(l.count, 0u);
  EXPECT_EQ(l.GetValues(), nullptr);
}

}  // namespace

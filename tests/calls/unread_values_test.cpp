// Every value kind that the call classes use, as a call constructor leaves
// it before (or without) reading: it prints its zero form and holds nothing.
#include <gtest/gtest.h>

#include "calls/composite_types.h"
#include "calls/egl_value_types.h"
#include "calls/value_types.h"

namespace {

// `V v;` default-initialises, so the text comes from what the constructor sets and a member left
// unset would print an indeterminate value. Failures in all instantiations point at the same two
// lines, so typeid names the type that failed.
template <typename V>
void ExpectText(const char* shortText, const char* fullText) {
  V v;
  EXPECT_STREQ(v.ShortText().CStr(), shortText) << typeid(V).name();
  EXPECT_STREQ(v.FullText().CStr(), fullText) << typeid(V).name();
}

TEST(UnreadValues, PrintTheirZeroForm) {
  ExpectText<TuintType<21>>("0", "0");
  ExpectText<TintType<17>>("0", "0");
  ExpectText<TfloatType<22>>("0.000000", "0.000000");
  ExpectText<TPointer>("NULL", "NULL");
  ExpectText<TGLfixed>("0.000000", "0.000000");
  ExpectText<TGLclampx>("0.000000", "0.000000");
  // Zero takes its name from the type: the same 0 is GL_NONE, GL_NO_ERROR, GL_ZERO or GL_POINTS,
  // while TGLbitfield, TEGLintEnum and TEGLenum print the digit.
  ExpectText<TGLenum>("GL_NONE", "GL_NONE");
  ExpectText<TGLError>("GL_NO_ERROR", "GL_NO_ERROR");
  ExpectText<TGLBlendFactor>("GL_ZERO", "GL_ZERO");
  ExpectText<TGLBeginMode>("GL_POINTS", "GL_POINTS");
  ExpectText<TGLboolean>("GL_FALSE", "GL_FALSE");
  ExpectText<TGLbitfield>("0", "0");
  ExpectText<TuintType<30>>("0", "0");
  ExpectText<TuintType<31>>("0", "0");
  ExpectText<TEGLintEnum>("0", "0");
  ExpectText<TEGLBoolean>("EGL_FALSE", "EGL_FALSE");
  ExpectText<TEGLenum>("0", "0");
  ExpectText<TEGLContext>("EGL_NO_CONTEXT", "EGL_NO_CONTEXT");
  ExpectText<TEGLDisplay>("EGL_NO_DISPLAY", "EGL_NO_DISPLAY");
  ExpectText<TEGLSurface>("EGL_NO_SURFACE", "EGL_NO_SURFACE");
  ExpectText<TEGLNativeDisplayType>("EGL_DEFAULT_DISPLAY", "EGL_DEFAULT_DISPLAY");

  ExpectText<SDataPtr>("NULL", "NULL");
  // The two texts differ for a null string: NULL in the short form, empty in the full one.
  // SEglAttribList below has the same split.
  ExpectText<SString>("NULL", "");
  ExpectText<SImage2D>("NULL", "NULL");
  ExpectText<SImage3D>("NULL", "NULL");
  // An unread array prints as a null pointer and not as an empty list, whatever its element type
  // and dimensions.
  ExpectText<SArrayPtr<TintType<1>, 1, 1>>("NULL", "NULL");
  ExpectText<SArrayPtr<TuintType<4>, 1, 1>>("NULL", "NULL");
  ExpectText<SArrayPtr<TEGLintEnum, 1, 1>>("NULL", "NULL");
  ExpectText<SArrayPtr<TuintType<21>, 1, 1>>("NULL", "NULL");
  ExpectText<SArrayPtr<TintType<17>, 4, 1>>("NULL", "NULL");
  ExpectText<SArrayPtr<TintType<18>, 1, 1>>("NULL", "NULL");
  ExpectText<SArrayPtr<TfloatType<22>, 4, 4>>("NULL", "NULL");
  ExpectText<SArrayPtr<TGLfixed, 4, 1>>("NULL", "NULL");
  ExpectText<SArrayPtr<TGLboolean, 1, 1>>("NULL", "NULL");
  ExpectText<SArrayPtr<TGLenum, 1, 1>>("NULL", "NULL");
  ExpectText<SArrayPtr<TPointer, 1, 1>>("NULL", "NULL");
  ExpectText<SArrayPtr<SString, 1, 1>>("NULL", "NULL");
  ExpectText<SArrayPtr<TuintType<30>, 1, 1>>("NULL", "NULL");
  ExpectText<SPtr<TfloatType<22>, 3, 1>>("NULL", "NULL");
  ExpectText<SPtr<TGLfixed, 4, 4>>("NULL", "NULL");
  ExpectText<SEglAttribList>("NULL", "");
  // The window and pixmap descriptions print 0, the surface and display ones print nothing, so a
  // new S type cannot be assumed to print NULL.
  ExpectText<SEglNativeWindowDesc>("0", "0");
  ExpectText<SEglNativeWindowDesc6>("0", "0");
  ExpectText<SEglNativePixmapDesc>("0", "0");
  ExpectText<SEglSurfaceDesc>("", "");
  ExpectText<SEglSurfaceShortDesc>("", "");
  ExpectText<SEglDisplayDesc>("", "");
  ExpectText<SVectorData<int>>("", "");
  ExpectText<SVectorData<SDataPtr*>>("", "");
}

// SArrayPtr and SPtr both print NULL when unread, but their GetValues differ: a null pointer for
// the first, zeroed storage for the second.
TEST(UnreadValues, HoldNoData) {
  SArrayPtr<TfloatType<22>, 1, 1> floats;
  EXPECT_EQ(floats.GetValues(), nullptr);
  SPtr<TfloatType<22>, 4, 4> matrix;
  const float* m = matrix.GetValues();
  // ASSERT and not EXPECT, because the loop below dereferences m for its 4 * 4 = 16 values.
  ASSERT_NE(m, nullptr);  // a fixed block always gives its values
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], 0.0f);
  SDataPtr block;
  EXPECT_EQ(block.GetData(), nullptr);
}

}  // namespace

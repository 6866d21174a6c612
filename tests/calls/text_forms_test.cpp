// Short and full text forms of the GL values, strings, blocks and arrays.
#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <climits>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "calls/composite_types.h"
#include "calls/gl_names.h"
#include "calls/value_types.h"

namespace {

// One row of a table-driven check. The value is held as a factory, so each check builds a new
// object when the test runs and not while the table is initialised. Both texts are borrowed
// pointers: whatever they point to has to live as long as the table, as literals and kThousands
// do.
struct TextCase {
  const char* what;
  std::function<std::unique_ptr<SApiTypeBase>()> make;
  const char* shortText;
  const char* fullText;  // null: equal to the short text
};

// Only V is named at the call; T follows from the argument. A row can therefore pass an int
// literal, a float or a GL macro as it is, and the cast to V's own value type happens inside the
// factory.
template <typename V, typename T>
std::function<std::unique_ptr<SApiTypeBase>()> Scalar(T v) {
  return [v] { return std::make_unique<V>(static_cast<typename V::ValueType>(v)); };
}

// Rows are checked with EXPECT and not ASSERT, so one wrong text does not hide the rows after it;
// the trace adds the row's label to a failure. Both forms are asked of the same object, the short
// one first.
void CheckTexts(const TextCase* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const TextCase& c = cases[i];
    SCOPED_TRACE(c.what);
    std::unique_ptr<SApiTypeBase> v = c.make();
    EXPECT_STREQ(v->ShortText().CStr(), c.shortText);
    // A null fullText falls back to the short text, so an empty full form has to be written as "",
    // as the length 0 string row does.
    EXPECT_STREQ(v->FullText().CStr(), c.fullText ? c.fullText : c.shortText);
  }
}

// Numbers print with six decimals, so 0.0000001 shows as 0.000000. GLfixed is the value over
// 65536, taken through float: INT_MAX becomes 2147483648 and prints 32768, and 0x01000001 loses
// its lowest bit and prints 256. A value without a name falls back to decimal, 0x1234 to 4660 and
// GL_CONSTANT_COLOR to 32769, while a mask joins its known names with " | " and puts the remaining
// bits last in hex, as 0X1.
const TextCase kScalarCases[] = {
    {"null pointer", Scalar<TPointer>(0), "NULL", nullptr},
    {"pointer in lower-case hex", Scalar<TPointer>(43981), "0xabcd", nullptr},
    {"GLint all bits", Scalar<TintType<17>>(-1), "-1", nullptr},
    {"GLuint all bits", Scalar<TuintType<21>>(0xFFFFFFFFu), "4294967295", nullptr},
    {"GLfloat 1", Scalar<TfloatType<22>>(1.0f), "1.000000", nullptr},
    {"GLfloat tiny", Scalar<TfloatType<22>>(0.0000001f), "0.000000", nullptr},
    {"GLclampf", Scalar<TfloatType<23>>(0.5f), "0.500000", nullptr},
    {"GLfixed one", Scalar<TGLfixed>(65536), "1.000000", nullptr},
    {"GLfixed minus half", Scalar<TGLfixed>(-32768), "-0.500000", nullptr},
    {"GLfixed largest rounds up through float", Scalar<TGLfixed>(INT_MAX), "32768.000000", nullptr},
    {"GLfixed smallest", Scalar<TGLfixed>(INT_MIN), "-32768.000000", nullptr},
    {"GLfixed low bits lost", Scalar<TGLfixed>(0x01000001), "256.000000", nullptr},
    {"GLclampx", Scalar<TGLclampx>(0x8000), "0.500000", nullptr},
    {"GLenum texture 2D", Scalar<TGLenum>(GL_TEXTURE_2D), "GL_TEXTURE_2D", nullptr},
    {"GLenum green", Scalar<TGLenum>(GL_GREEN), "GL_GREEN", nullptr},
    {"GLenum ETC1", Scalar<TGLenum>(GL_ETC1_RGB8_OES), "GL_ETC1_RGB8_OES", nullptr},
    {"GLenum without a row", Scalar<TGLenum>(0x1234), "4660", nullptr},
    {"GLenum 0", Scalar<TGLenum>(0), "GL_NONE", nullptr},
    {"GLenum coverage bit", Scalar<TGLenum>(GL_COVERAGE_BUFFER_BIT_NV), "GL_COVERAGE_BUFFER_BIT_NV", nullptr},
    {"GLenum min", Scalar<TGLenum>(GL_MIN), "GL_MIN_EXT", nullptr},
    {"GLenum BGRA", Scalar<TGLenum>(GL_BGRA_EXT), "GL_BGRA", nullptr},
    {"GLenum largest", Scalar<TGLenum>(GL_SHADER_BINARY_DMP), "GL_SHADER_BINARY_DMP", nullptr},
    {"GLenum priority", Scalar<TGLenum>(EGL_CONTEXT_PRIORITY_HIGH_IMG), "EGL_CONTEXT_PRIORITY_HIGH_IMG", nullptr},
    {"GLenum PVRTC 4bpp RGB", Scalar<TGLenum>(GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG),
     "GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG", nullptr},
    {"GLenum PVRTC 2bpp RGBA", Scalar<TGLenum>(GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG),
     "GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG", nullptr},
    {"GLenum SGX binary", Scalar<TGLenum>(GL_SGX_BINARY_IMG), "GL_SGX_BINARY_IMG", nullptr},
    {"GLenum SGX program binary", Scalar<TGLenum>(GL_SGX_PROGRAM_BINARY_IMG), "GL_SGX_PROGRAM_BINARY_IMG", nullptr},
    {"GLenum above the table", Scalar<TGLenum>(0xFFFFFFFFu), "4294967295", nullptr},
    {"GL error", Scalar<TGLError>(GL_INVALID_OPERATION), "GL_INVALID_OPERATION", nullptr},
    {"GL error value", Scalar<TGLError>(GL_INVALID_VALUE), "GL_INVALID_VALUE", nullptr},
    {"GL error the table does not name", Scalar<TGLError>(GL_INVALID_FRAMEBUFFER_OPERATION), "1286", nullptr},
    {"GL error large prints signed", Scalar<TGLError>(0xFFFFFFFFu), "-1", nullptr},
    {"boolean 2", Scalar<TGLboolean>(2), "2", nullptr},
    {"boolean 1", Scalar<TGLboolean>(1), "GL_TRUE", nullptr},
    {"blend factor not in its table", Scalar<TGLBlendFactor>(GL_CONSTANT_COLOR), "32769", nullptr},
    {"blend factor", Scalar<TGLBlendFactor>(GL_ONE_MINUS_SRC_ALPHA), "GL_ONE_MINUS_SRC_ALPHA", nullptr},
    {"begin mode 7", Scalar<TGLBeginMode>(7), "7", nullptr},
    {"begin mode fan", Scalar<TGLBeginMode>(GL_TRIANGLE_FAN), "GL_TRIANGLE_FAN", nullptr},
    {"clear mask", Scalar<TGLbitfield>(GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT),
     "GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT", nullptr},
    {"clear mask all", Scalar<TGLbitfield>(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_COLOR_BUFFER_BIT),
     "GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_COLOR_BUFFER_BIT", nullptr},
    {"clear mask leftover", Scalar<TGLbitfield>(GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT | 0x1),
     "GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT | 0X1", nullptr},
    {"clear mask no name", Scalar<TGLbitfield>(0x2), "0X2", nullptr},
    {"clear mask 0", Scalar<TGLbitfield>(0), "0", nullptr},
};

TEST(TextForms, Scalars) { CheckTexts(kScalarCases, std::size(kScalarCases)); }

// Pins the row count and both ends of the table. Adding or removing a row changes the 578 here; a
// new first or last row also changes an end value, and those ends are what the "GLenum 0" and
// "GLenum largest" rows print.
TEST(TextForms, GlNameTableHoldsEveryRow) {
  EXPECT_EQ(std::size(qv::kGlEnumNames), 578u);
  EXPECT_EQ(qv::kGlEnumNames[0].value, 0u);
  EXPECT_EQ(qv::kGlEnumNames[std::size(qv::kGlEnumNames) - 1].value, GL_SHADER_BINARY_DMP);
}

// Pointer, characters and recorded length are set apart from each other, so a row can describe a
// string whose parts disagree, such as three characters with a length of 30. The lambda captures
// copies, which lets the factory run long after the arguments are gone.
std::function<std::unique_ptr<SApiTypeBase>()> Str(u64 pointer, std::string chars, u32 length) {
  return [=] {
    auto s = std::make_unique<SString>();
    s->pointer.value = pointer;
    s->SetCharacters(chars.data(), static_cast<u32>(chars.size()));
    // Assigned after SetCharacters so that the row's length is the one that stands, whatever that
    // call does to the field.
    s->length = length;
    return s;
  };
}
// The consistent case: a non-null pointer and a length equal to the number of characters.
std::function<std::unique_ptr<SApiTypeBase>()> Str(std::string chars) {
  return Str(0x10, chars, static_cast<u32>(chars.size()));
}

// The short form is quoted and cut: 25 letters fit, while 26 keep the first 24 and gain "..."
// inside the quotes. Dots after the closing quote mean instead that the recorded length exceeds
// the characters kept. A tab becomes two spaces that use up the room of the three-character
// "a\tb", so b is not shown. A carriage return is a space in the short form and dropped in the
// full one; a line feed is spelled \n in the short form and kept in the full one. A null pointer
// affects only the short form.
const TextCase kStringCases[] = {
    {"plain", Str("hello"), "\"hello\"", "hello"},
    {"null pointer with characters", Str(0, "a\r\nb", 4), "NULL", "a\nb"},
    {"26 letters", Str("abcdefghijklmnopqrstuvwxyz"), "\"abcdefghijklmnopqrstuvwx...\"",
     "abcdefghijklmnopqrstuvwxyz"},
    {"25 letters are not cut", Str("abcdefghijklmnopqrstuvwxy"), "\"abcdefghijklmnopqrstuvwxy\"",
     "abcdefghijklmnopqrstuvwxy"},
    {"tab counts as two", Str("a\tb"), "\"a  \"", "a\tb"},
    {"carriage return", Str("a\rb"), "\"a b\"", "ab"},
    {"line feed", Str("x\ny"), "\"x\\ny\"", "x\ny"},
    {"long length, short text", Str(0x10, "abc", 30), "\"abc\"...", "abc"},
    {"length 0", Str(0x10, "", 0), "\"\"", ""},
    {"line feed inside a cut string", Str("0123456789012345678901234\n67"), "\"012345678901234567890123...\"",
     "0123456789012345678901234\n67"},
};

TEST(TextForms, Strings) { CheckTexts(kStringCases, std::size(kStringCases)); }

// With no characters kept at all, a recorded length of 4 adds no dots after the quotes, unlike the
// row with "abc" and length 30.
TEST(TextForms, StringWithoutCharacters) {
  SString s;
  s.pointer.value = 0x10;
  s.length = 4;  // recorded, but no characters were kept
  EXPECT_STREQ(s.ShortText().CStr(), "\"\"");
  EXPECT_STREQ(s.FullText().CStr(), "");
}

// The fill byte 1 has no meaning, since the expected texts show the size and not the contents. A
// size of 0 hands Assign an empty range, whose data pointer may be null.
std::function<std::unique_ptr<SApiTypeBase>()> Block(u64 pointer, u32 size) {
  return [=] {
    auto d = std::make_unique<SDataPtr>();
    d->pointer.value = pointer;
    std::vector<u8> bytes(size, 1);
    d->Assign(bytes.data(), size);
    return d;
  };
}

// The order of the tests shows here: a null pointer wins even over 64 bytes of data, then a
// non-empty block prints its size, and only an empty one prints the pointer. The null test sees
// all 64 bits but the hex text only the low 32, so 1 << 32 prints 0x0 and not NULL.
const TextCase kBlockCases[] = {
    {"block", Block(0x1000, 64), "~Data(64 bytes)~", nullptr},
    {"pointer without block", Block(0x1000, 0), "0x1000", nullptr},
    {"null", Block(0, 64), "NULL", nullptr},
    {"64-bit pointer, zero low word", Block(u64(1) << 32, 0), "0x0", nullptr},
};

TEST(TextForms, DataBlocks) { CheckTexts(kBlockCases, std::size(kBlockCases)); }

// The count is separate from the number of values because it counts whole elements of the array: a
// 2x2 matrix row passes count 1 with four values. The null row passes count 3 with no values,
// which works only because the null pointer is handled before any element is read.
template <typename A>
std::function<std::unique_ptr<SApiTypeBase>()> Arr(u64 pointer, u32 count,
                                                     std::vector<typename A::Element> values) {
  return [=] {
    auto a = std::make_unique<A>();
    a->pointer.value = pointer;
    a->count = count;
    a->elements = std::make_unique<typename A::ElementType[]>(values.size());
    for (size_t i = 0; i < values.size(); ++i) a->elements[i].value = values[i];
    return a;
  };
}

// Gives Arr the two type names it needs: ElementType to allocate the storage and Element, the
// plain value type, for the braced list of a row.
template <typename T, int R, int C>
struct ArrayOf : SArrayPtr<T, R, C> {
  using ElementType = T;
  using Element = typename T::ValueType;
};
using UintArray = ArrayOf<TuintType<21>, 1, 1>;
using FloatArray = ArrayOf<TfloatType<22>, 1, 1>;
using Mat2Array = ArrayOf<TfloatType<22>, 2, 2>;
using Vec3Array = ArrayOf<TfloatType<22>, 3, 1>;

std::vector<unsigned> Range(unsigned from, unsigned n) {
  std::vector<unsigned> v;
  for (unsigned i = 0; i < n; ++i) v.push_back(from + i);
  return v;
}

// The separator goes before each number except the first, so there is no trailing line feed;
// Lines(1, 3) is "1\n2\n3", the shape of an array's full form.
std::string Lines(unsigned from, unsigned n) {
  std::string s;
  for (unsigned i = 0; i < n; ++i) s += (i ? "\n" : "") + std::to_string(from + i);
  return s;
}
// Has to stay above kArrayCases, which stores its c_str(). Objects in one source file are
// initialised in the order they are defined, so moving it below would leave the table reading a
// string not yet built.
const std::string kThousands = Lines(1000, 20);

// The limit of 35 counts the opening "{ ": five names take 2 + 30 characters and leave room for
// "100". A separator is not cut, so text of 34 characters grows to 36 before the dots. Matrices
// print in storage order in the short form but by rows in the full one: 1, 2, 3, 4 reads "1, 2; 3,
// 4" short and "1, 3; 2, 4" full. The identity matrix cannot show this, hence the second mat2 row.
const TextCase kArrayCases[] = {
    {"three names", Arr<UintArray>(0x10, 3, {1, 2, 3}), "{ 1, 2, 3 }", "1\n2\n3"},
    {"floats cut at 35", Arr<FloatArray>(0x10, 5, {1, 2, 3, 4, 5}), "{ 1.000000, 2.000000, 3.000000, 4.0... }",
     "1.000000\n2.000000\n3.000000\n4.000000\n5.000000"},
    {"names cut at 35", Arr<UintArray>(0x10, 20, Range(1000, 20)), "{ 1000, 1001, 1002, 1003, 1004, 100... }",
     kThousands.c_str()},
    {"separator passes the limit", Arr<UintArray>(0x10, 4, {123456789, 123456789, 4294967295u, 1}),
     "{ 123456789, 123456789, 4294967295, ... }", "123456789\n123456789\n4294967295\n1"},
    {"identity mat2", Arr<Mat2Array>(0x10, 1, {1, 0, 0, 1}), "{ [ 1.000000, 0.000000; 0.000000, 1... }",
     "[ \n1.000000, 0.000000;\n0.000000, 1.000000\n]"},
    {"mat2 full form is by rows", Arr<Mat2Array>(0x10, 1, {1, 2, 3, 4}), "{ [ 1.000000, 2.000000; 3.000000, 4... }",
     "[ \n1.000000, 3.000000;\n2.000000, 4.000000\n]"},
    {"vec3", Arr<Vec3Array>(0x10, 1, {1, 2, 3}), "{ [ 1.000000; 2.000000; 3.000000 ] }",
     "[ \n1.000000, 2.000000, 3.000000\n]"},
    {"null pointer", Arr<UintArray>(0, 3, {}), "NULL", "NULL"},
};

TEST(TextForms, Arrays) { CheckTexts(kArrayCases, std::size(kArrayCases)); }

// Built by hand because Arr assigns a plain value to each element, and a string needs
// SetCharacters. Elements follow the string rules of their form: quoted with a space for the
// carriage return in the short text, bare and without it in the full text.
TEST(TextForms, ArrayOfStrings) {
  SArrayPtr<SString, 1, 1> a;
  a.pointer.value = 0x10;
  a.count = 2;
  a.elements = std::make_unique<SString[]>(2);
  // Each element needs a non-null pointer of its own, or its short text would be NULL despite its
  // characters.
  a.elements[0].pointer.value = 0x20;
  a.elements[0].SetCharacters("ab", 2);
  a.elements[1].pointer.value = 0x30;
  a.elements[1].SetCharacters("c\rd", 3);
  EXPECT_STREQ(a.ShortText().CStr(), "{ \"ab\", \"c d\" }");
  EXPECT_STREQ(a.FullText().CStr(), "ab\ncd");
}

TEST(TextForms, FixedBlocks) {
  SPtr<TfloatType<22>, 4, 4> m;
  m.pointer.value = 0x10;
  // Ascending values make the storage order visible: element 4 opens the second group of the
  // expected text.
  for (int i = 0; i < 16; ++i) m.elements[i].value = static_cast<float>(i);
  // No length limit; the full form is the short form.
  const char* expected =
      "[ 0.000000, 1.000000, 2.000000, 3.000000; 4.000000, 5.000000, 6.000000, 7.000000; "
      "8.000000, 9.000000, 10.000000, 11.000000; 12.000000, 13.000000, 14.000000, 15.000000 ]";
  EXPECT_STREQ(m.ShortText().CStr(), expected);
  EXPECT_STREQ(m.FullText().CStr(), expected);
  // A single element prints bare, without the brackets of a larger block.
  SPtr<TfloatType<22>, 1, 1> one;
  one.pointer.value = 0x10;
  one.elements[0].value = 2.0f;
  EXPECT_STREQ(one.ShortText().CStr(), "2.000000");
}

TEST(TextForms, VectorDataLeavesTheTextAlone) {
  SVectorData<int> kinds;
  kinds.items = {1, 2};
  // Starts non-empty so that a ToText that appended, cleared or replaced would each be noticed.
  CKvetString text("kept");
  kinds.ToText(text, nullptr);
  EXPECT_STREQ(text.CStr(), "kept");
}

}  // namespace

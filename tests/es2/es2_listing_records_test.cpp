// ES 2.0 records decoded and listed, one case per kind of class: scalars
// only, a return value first, counted arrays, fixed blocks, image blocks,
// strings, calls without parameters. Each case checks the listing and that
// the class consumed exactly its record.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "calls/value_types.h"
#include "es2/es2_calls.h"
#include "support/es2_records.h"

namespace qv::test {
namespace {


struct ListingCase {
  const char* what;
  Es2Id id;
  // A function and not a finished writer, so each record is built when its case runs.
  std::function<RecordWriter()> record;
  std::vector<std::string> names;
  std::vector<std::string> texts;
  const char* returnText = nullptr;  // null: no return value
};

// Takes the 64-bit host's width table and changes a single entry, for records made with another
// size of that type. esType is used directly as the index and must lie inside the table.
std::vector<i8> SizesWith(int esType, i8 width) {
  std::vector<i8> sizes = Host64TypeSizes();
  sizes[esType] = width;
  return sizes;
}

const std::vector<ListingCase>& Cases() {
  static const std::vector<ListingCase> cases = {
      {"scalars only, 8-byte pointer",
       Es2Id::glVertexAttribPointer,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLuint, 3).SignedScalar(kEsGLint, 4).Scalar(kEsGLenum, GL_FLOAT);
         w.Scalar(kEsGLboolean, GL_TRUE).SignedScalar(kEsGLsizei, 16).Pointer(0x12345678);
         return w;
       },
       {"index", "size", "type", "normalized", "stride", "ptr"},
       {"3", "4", "GL_FLOAT", "GL_TRUE", "16", "0x12345678"}},
      {"blend factors print by name",
       Es2Id::glBlendFunc,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLenum, GL_SRC_ALPHA).Scalar(kEsGLenum, GL_ONE_MINUS_SRC_ALPHA);
         return w;
       },
       {"sfactor", "dfactor"},
       {"GL_SRC_ALPHA", "GL_ONE_MINUS_SRC_ALPHA"}},
      {"clear mask prints as bits",
       Es2Id::glClear,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLbitfield, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
         return w;
       },
       {"mask"},
       {TGLbitfield(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT).ShortText().CStr()}},
      {"one-byte booleans",
       Es2Id::glColorMask,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLboolean, 1).Scalar(kEsGLboolean, 0).Scalar(kEsGLboolean, 1).Scalar(kEsGLboolean, 0);
         return w;
       },
       {"red", "green", "blue", "alpha"},
       {"GL_TRUE", "GL_FALSE", "GL_TRUE", "GL_FALSE"}},
      {"clamped floats",
       Es2Id::glClearColor,
       [] {
         RecordWriter w = Es2Payload();
         w.Float(kEsGLclampf, 0.25f).Float(kEsGLclampf, 0.5f).Float(kEsGLclampf, 0.75f).Float(kEsGLclampf, 1.0f);
         return w;
       },
       {"red", "green", "blue", "alpha"},
       {"0.250000", "0.500000", "0.750000", "1.000000"}},
      {"texture parameter read as an enum, 2 bytes wide",
       Es2Id::glTexParameteri,
       [] {
         RecordWriter w = Es2Payload(0, SizesWith(kEsGLenum, 2));
         w.Scalar(kEsGLenum, GL_TEXTURE_2D).Scalar(kEsGLenum, GL_TEXTURE_MIN_FILTER).Scalar(kEsGLenum, GL_LINEAR);
         return w;
       },
       {"target", "pname", "param"},
       {"GL_TEXTURE_2D", "GL_TEXTURE_MIN_FILTER", "GL_LINEAR"}},
      {"buffer size at 8 bytes keeps the low word",
       Es2Id::glBufferData,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLenum, GL_ARRAY_BUFFER).SignedScalar(kEsGLsizeiptr, 16).DataBlock(0x1000, std::vector<u8>(16, 7));
         w.Scalar(kEsGLenum, GL_STATIC_DRAW);
         return w;
       },
       {"target", "size", "data", "usage"},
       {"GL_ARRAY_BUFFER", "16", "~Data(16 bytes)~", "GL_STATIC_DRAW"}},
      {"return value before the parameter",
       Es2Id::glCheckFramebufferStatus,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLenum, GL_FRAMEBUFFER_COMPLETE).Scalar(kEsGLenum, GL_FRAMEBUFFER);
         return w;
       },
       {"target"},
       {"GL_FRAMEBUFFER"},
       "GL_FRAMEBUFFER_COMPLETE"},
      {"created name before the type",
       Es2Id::glCreateShader,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLuint, 3).Scalar(kEsGLenum, GL_VERTEX_SHADER);
         return w;
       },
       {"type"},
       {"GL_VERTEX_SHADER"},
       "3"},
      {"returned string before the name",
       Es2Id::glGetString,
       [] {
         RecordWriter w = Es2Payload();
         w.String(0x4000, "OpenGL ES 2.0").Scalar(kEsGLenum, GL_VERSION);
         return w;
       },
       {"name"},
       {"GL_VERSION"},
       "OpenGL ES 2.0"},
      {"one-byte boolean return",
       Es2Id::glIsTexture,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLboolean, 1).Scalar(kEsGLuint, 7);
         return w;
       },
       {"texture"},
       {"7"},
       "GL_TRUE"},
      {"location returned before program and name",
       Es2Id::glGetUniformLocation,
       [] {
         RecordWriter w = Es2Payload();
         w.SignedScalar(kEsGLint, -1).Scalar(kEsGLuint, 4).String(0x5000, "u_mvp");
         return w;
       },
       {"program", "name"},
       {"4", "\"u_mvp\""},
       "-1"},
      {"name array",
       Es2Id::glGenBuffers,
       [] {
         RecordWriter w = Es2Payload();
         w.SignedScalar(kEsGLsizei, 3).Array(0x1000, kEsGLuint, 3, {1, 2, 3});
         return w;
       },
       {"n", "buffers"},
       {"3", "{ 1, 2, 3 }"}},
      {"name array behind a null pointer: no names follow the count",
       Es2Id::glGenBuffers,
       [] {
         RecordWriter w = Es2Payload();
         w.SignedScalar(kEsGLsizei, 3).ArrayHeader(0, 3);
         return w;
       },
       {"n", "buffers"},
       {"3", "NULL"}},
      {"an empty array shows as null",
       Es2Id::glDeleteTextures,
       [] {
         RecordWriter w = Es2Payload();
         w.SignedScalar(kEsGLsizei, 0).ArrayHeader(0x1000, 0);
         return w;
       },
       {"n", "textures"},
       {"0", "NULL"}},
      {"one-byte boolean elements",
       Es2Id::glGetBooleanv,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLenum, GL_DEPTH_WRITEMASK).Array(0x1000, kEsGLboolean, 3, {1, 0, 1});
         return w;
       },
       {"pname", "params"},
       {"GL_DEPTH_WRITEMASK", "{ GL_TRUE, GL_FALSE, GL_TRUE }"}},
      {"8-byte pointer elements",
       Es2Id::glGetVertexAttribPointerv,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLuint, 0).Scalar(kEsGLenum, GL_VERTEX_ATTRIB_ARRAY_POINTER)
             .Array(0x1000, kEsPointer, 1, {0xABCD});
         return w;
       },
       {"index", "pname", "pointer"},
       {"0", "GL_VERTEX_ATTRIB_ARRAY_POINTER", "{ 0xabcd }"}},
      {"two arrays one after the other",
       Es2Id::glGetShaderPrecisionFormat,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLenum, GL_VERTEX_SHADER).Scalar(kEsGLenum, GL_HIGH_FLOAT);
         w.Array(0x1000, kEsGLint, 2, {127, 127}).Array(0x1008, kEsGLint, 1, {23});
         return w;
       },
       {"shadertype", "precisiontype", "range", "precision"},
       {"GL_VERTEX_SHADER", "GL_HIGH_FLOAT", "{ 127, 127 }", "{ 23 }"}},
      {"vector uniform groups",
       Es2Id::glUniform2iv,
       [] {
         RecordWriter w = Es2Payload();
         w.SignedScalar(kEsGLint, 2).SignedScalar(kEsGLsizei, 2).Array(0x1000, kEsGLint, 2, {1, 2, 3, 4});
         return w;
       },
       {"location", "count", "v"},
       {"2", "2", "{ [ 1; 2 ], [ 3; 4 ] }"}},
      {"fixed block of three",
       Es2Id::glVertexAttrib3fv,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLuint, 1).FloatBlock(0x1000, {1.0f, 2.0f, 3.0f});
         return w;
       },
       {"index", "values"},
       {"1", "[ 1.000000; 2.000000; 3.000000 ]"}},
      {"fixed block behind a null pointer: no floats follow",
       Es2Id::glVertexAttrib3fv,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLuint, 1).FloatBlock(0, {});
         return w;
       },
       {"index", "values"},
       {"1", "NULL"}},
      {"string behind a null pointer: no characters follow the length",
       Es2Id::glBindAttribLocation,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLuint, 1).Scalar(kEsGLuint, 0).StringWithLength(0, 5, "");
         return w;
       },
       {"program", "index", "name"},
       {"1", "0", "NULL"}},
      {"log text after a length array",
       Es2Id::glGetShaderInfoLog,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLuint, 2).SignedScalar(kEsGLsizei, 64).Array(0x1000, kEsGLsizei, 1, {5});
         w.String(0x2000, "error");
         return w;
       },
       {"shader", "bufsize", "length", "infolog"},
       {"2", "64", "{ 5 }", "\"error\""}},
      {"binary block between its arrays and its length",
       Es2Id::glShaderBinary,
       [] {
         RecordWriter w = Es2Payload();
         w.SignedScalar(kEsGLsizei, 1).Array(0x1000, kEsGLuint, 1, {9}).Scalar(kEsGLenum, GL_FRAGMENT_SHADER);
         w.DataBlock(0x2000, {1, 2, 3, 4}).SignedScalar(kEsGLsizei, 4);
         return w;
       },
       {"count", "shaders", "binaryformat", "binary", "length"},
       {"1", "{ 9 }", "GL_FRAGMENT_SHADER", "~Data(4 bytes)~", "4"}},
      {"read-back pixels, then a GLint that is read and not listed",
       Es2Id::glReadPixels,
       [] {
         RecordWriter w = Es2Payload();
         w.SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLsizei, 2);
         w.SignedScalar(kEsGLsizei, 2).Scalar(kEsGLenum, GL_RGBA).Scalar(kEsGLenum, GL_UNSIGNED_BYTE);
         w.DataBlock(0x1000, std::vector<u8>(16, 1)).SignedScalar(kEsGLint, 4);
         return w;
       },
       {"x", "y", "width", "height", "format", "type", "pixels"},
       {"0", "0", "2", "2", "GL_RGBA", "GL_UNSIGNED_BYTE", "~Image(16 bytes)~"}},
      {"compressed image listed as \"pixels \"; its own count decides the bytes",
       Es2Id::glCompressedTexImage2D,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLenum, GL_TEXTURE_2D).SignedScalar(kEsGLint, 0).Scalar(kEsGLenum, GL_ETC1_RGB8_OES);
         w.SignedScalar(kEsGLsizei, 64).SignedScalar(kEsGLsizei, 64).SignedScalar(kEsGLint, 0);
         w.SignedScalar(kEsGLsizei, 1024).DataBlock(0x1000, std::vector<u8>(512, 3));
         return w;
       },
       {"target", "level", "internalformat", "width", "height", "border", "imageSize", "pixels "},
       {"GL_TEXTURE_2D", "0", "GL_ETC1_RGB8_OES", "64", "64", "0", "1024", "~Image(512 bytes)~"}},
      {"compressed sub-image listed as data",
       Es2Id::glCompressedTexSubImage2D,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLenum, GL_TEXTURE_2D).SignedScalar(kEsGLint, 1).SignedScalar(kEsGLint, 4);
         w.SignedScalar(kEsGLint, 8).SignedScalar(kEsGLsizei, 4).SignedScalar(kEsGLsizei, 4);
         w.Scalar(kEsGLenum, GL_ETC1_RGB8_OES).SignedScalar(kEsGLsizei, 8).DataBlock(0x1000, std::vector<u8>(8, 3));
         return w;
       },
       {"target", "level", "xoffset", "yoffset", "width", "height", "format", "imageSize", "data"},
       {"GL_TEXTURE_2D", "1", "4", "8", "4", "4", "GL_ETC1_RGB8_OES", "8", "~Image(8 bytes)~"}},
      {"no parameters", Es2Id::glFinish, [] { return Es2Payload(); }, {}, {}},
      {"no parameters, a return value",
       Es2Id::glCreateProgram,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLuint, 5);
         return w;
       },
       {},
       {},
       "5"},
      {"the returned error apart from the recorded one",
       Es2Id::glGetError,
       [] {
         RecordWriter w = Es2Payload();
         w.Scalar(kEsGLenum, GL_INVALID_VALUE);
         return w;
       },
       {},
       {},
       "GL_INVALID_VALUE"},
  };
  return cases;
}

TEST(Es2Listing, EachKindOfClass) {
  for (const ListingCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    const RecordWriter w = c.record();
    Es2RecordFile file(w);
    std::unique_ptr<CApiCall> call = file.Build(c.id);
    ASSERT_NE(call, nullptr);
    // Checked before the listing, because a class can print the right texts and still leave part
    // of its record unread, which would put whatever is read next at the wrong offset.
    EXPECT_EQ(file.Consumed(), static_cast<i64>(w.Size())) << "the class reads exactly its record";
    // Both settings must give the same list with every mark 0. A call with a parameter that is
    // shown only with data, such as glTexImage2D, therefore does not fit this table and has its
    // own test.
    for (int withData : {1, 0}) {
      Es2Listing list = ListEs2Call(*call, withData);
      EXPECT_EQ(list.family, "ES2");
      EXPECT_EQ(list.error, "GL_NO_ERROR");
      EXPECT_EQ(list.names, c.names);
      EXPECT_EQ(list.texts, c.texts);
      EXPECT_EQ(list.dataMarks, std::vector<int>(c.names.size(), 0));
      EXPECT_EQ(list.hasParams, !c.names.empty()) << "a call without parameters has no list";
      EXPECT_EQ(list.hasReturn, c.returnText != nullptr);
      if (c.returnText) {
        EXPECT_EQ(list.returnText, c.returnText);
      }
    }
  }
}

TEST(Es2Listing, AskingACallWithoutParametersForOneThrows) {
  Es2RecordFile file(Es2Payload());
  std::unique_ptr<CApiCall> call = file.Build(Es2Id::glReleaseShaderCompiler);
  CGenCallInfo info;
  call->ListParams(&info, 1);
  EXPECT_EQ(info.GetParams(), nullptr);
  EXPECT_THROW(info.GetParam(0), std::out_of_range);
}

// glTexImage2D lists the recorded unpack alignment only with data, last and
// marked as data; glTexSubImage2D reads its alignment and never lists it.
TEST(Es2Listing, TexImage2DWithAndWithoutData) {
  const RecordWriter w = Es2TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0,
                                       std::vector<u8>(64, 9), 4);
  Es2RecordFile file(w);
  std::unique_ptr<CApiCall> call = file.Build(Es2Id::glTexImage2D);
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(file.Consumed(), static_cast<i64>(w.Size()));
  const std::vector<std::string> names = {"target", "level", "internalformat", "width",  "height",
                                          "border", "format", "type",          "pixels", "alignment"};
  const std::vector<std::string> texts = {"GL_TEXTURE_2D", "0", "GL_RGBA", "4", "4", "0",
                                          "GL_RGBA", "GL_UNSIGNED_BYTE", "NULL", "4"};
  // A null pointer prints NULL, yet its 64 bytes are read and kept.
  auto& tex = dynamic_cast<CEs2_glTexImage2D_v1&>(*call);
  EXPECT_EQ(tex.m_pixels.size, 64u);
  ASSERT_NE(tex.m_pixels.data, nullptr);
  EXPECT_EQ(tex.m_pixels.data[63], 9);

  Es2Listing withData = ListEs2Call(*call, 1);
  EXPECT_EQ(withData.names, names);
  EXPECT_EQ(withData.texts, texts);
  EXPECT_EQ(withData.dataMarks, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));

  Es2Listing plain = ListEs2Call(*call, 0);
  EXPECT_EQ(plain.names, std::vector<std::string>(names.begin(), names.end() - 1));
  EXPECT_EQ(plain.texts, std::vector<std::string>(texts.begin(), texts.end() - 1));
}

TEST(Es2Listing, TexImage2DWithoutPixelsReadsTheAlignmentAfterTheCount) {
  const RecordWriter w = Es2TexImage2D(GL_TEXTURE_2D, 1, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0x1000, {}, 8);
  Es2RecordFile file(w);
  std::unique_ptr<CApiCall> call = file.Build(Es2Id::glTexImage2D);
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(file.Consumed(), static_cast<i64>(w.Size()));
  Es2Listing list = ListEs2Call(*call, 1);
  ASSERT_EQ(list.texts.size(), 10u);
  EXPECT_EQ(list.texts[8], "0x1000");
  EXPECT_EQ(list.texts[9], "8");
}

TEST(Es2Listing, TexSubImage2DNeverListsItsAlignment) {
  RecordWriter w = Es2Payload();
  w.Scalar(kEsGLenum, GL_TEXTURE_2D).SignedScalar(kEsGLint, 0).SignedScalar(kEsGLint, 1).SignedScalar(kEsGLint, 1);
  w.SignedScalar(kEsGLsizei, 1).SignedScalar(kEsGLsizei, 1).Scalar(kEsGLenum, GL_RGBA).Scalar(kEsGLenum,
      GL_UNSIGNED_BYTE);
  w.DataBlock(0x1000, {1, 2, 3, 4}).SignedScalar(kEsGLint, 4);
  Es2RecordFile file(w);
  std::unique_ptr<CApiCall> call = file.Build(Es2Id::glTexSubImage2D);
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(file.Consumed(), static_cast<i64>(w.Size()));
  for (int withData : {1, 0}) {
    Es2Listing list = ListEs2Call(*call, withData);
    ASSERT_EQ(list.names.size(), 9u);
    EXPECT_EQ(list.names[8], "pixels");
  }
}

// Counted arrays of vectors and matrices read count x R x C elements, and
// only when all of them are in the record.
TEST(Es2Listing, UniformArraysReadGroupsOfTheirShape) {
  struct ArrayCase {
    Es2Id id;
    u32 count;
    u32 elements;
    bool ints = false;
    bool matrix = false;  // a transpose flag before the values
  };
  for (const ArrayCase& c :
       {ArrayCase{Es2Id::glUniformMatrix4fv, 2, 32, false, true},
        ArrayCase{Es2Id::glUniformMatrix3fv, 2, 18, false, true}, ArrayCase{Es2Id::glUniform3iv, 5, 15, true},
        ArrayCase{Es2Id::glUniform1fv, 3, 3}}) {
    SCOPED_TRACE(c.id);
    RecordWriter w = Es2Payload();
    w.SignedScalar(kEsGLint, 1).SignedScalar(kEsGLsizei, static_cast<i32>(c.count));
    if (c.matrix) w.Scalar(kEsGLboolean, 0);
    if (c.ints) {
      w.Array(0x1000, kEsGLint, c.count, std::vector<u64>(c.elements, 7));
    } else {
      w.FloatArray(0x1000, c.count, std::vector<float>(c.elements, 0.5f));
    }
    Es2RecordFile file(w);
    std::unique_ptr<CApiCall> call = file.Build(c.id);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(file.Consumed(), static_cast<i64>(w.Size()));
  }
}

TEST(Es2Listing, UniformArrayShorterThanItsCountThrows) {
  for (u32 present : {16u, 0u}) {
    SCOPED_TRACE(present);
    RecordWriter w = Es2Payload();
    w.SignedScalar(kEsGLint, 1).SignedScalar(kEsGLsizei, 2).Scalar(kEsGLboolean, 0);
    w.ArrayHeader(0x1000, 2);  // two 4 x 4 matrices announced
    for (u32 i = 0; i < present; ++i) w.Float(kEsGLfloat, 1.0f);
    Es2RecordFile file(w);
    try {
      file.Build(Es2Id::glUniformMatrix4fv);
      ADD_FAILURE() << "no throw";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), "Size readed from memmory is greater than blocksize");
    }
  }
}

TEST(Es2Listing, UniformArrayBehindANullPointerKeepsItsCount) {
  RecordWriter w = Es2Payload();
  w.SignedScalar(kEsGLint, 1).SignedScalar(kEsGLsizei, 4).ArrayHeader(0, 4);
  Es2RecordFile file(w);
  std::unique_ptr<CApiCall> call = file.Build(Es2Id::glUniform2fv);
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(file.Consumed(), static_cast<i64>(w.Size()));
  auto& uniform = dynamic_cast<CEs2_glUniform2fv_v1&>(*call);
  EXPECT_EQ(uniform.m_v.count, 4u);
  EXPECT_EQ(uniform.m_v.ElementCount(), 0u);
  EXPECT_EQ(uniform.m_v.GetValues(), nullptr);
}

TEST(Es2Listing, FloatRecordedAtAnotherWidthThrows) {
  RecordWriter w = Es2Payload(0, SizesWith(kEsGLfloat, -4));
  w.Float(kEsGLfloat, 1.0f);
  Es2RecordFile file(w);
  try {
    file.Build(Es2Id::glLineWidth);
    ADD_FAILURE() << "no throw";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "GetEsTypeSize(INDEX) != sizeof(float)");
  }
}

}  // namespace
}  // namespace qv::test

// The ES 2.0 factory: which class an id and a trace version build, and that
// every class of the catalogue comes out of it with its own identity.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <typeinfo>

#include "egl/egl_calls.h"
#include "es2/es2_calls.h"
#include "es3/es3_calls.h"
#include "es2/es2_host.h"
#include "state/context_state.h"
#include "trace/call_families.h"
#include "support/es2_records.h"

namespace qv::test {
namespace {

// The ES 2.0 factory is asked for ids of its own and for numbers outside
// its table.
struct FactoryCase {
  u16 id;
  u32 version;
  const std::type_info* type;  // null: nothing is built
};

const std::array<FactoryCase, 16> kFactoryCases = {{
    {kEs2FirstCallId - 1, 14, nullptr},
    {kEs2LastCallId + 1, 14, nullptr},
    {IdNumber(EglId::eglSwapBuffers), 14, nullptr},
    {IdNumber(Es3Id::glReadBuffer), 14, nullptr},
    {IdNumber(Es2Id::glActiveTexture), 0, nullptr},
    {IdNumber(Es2Id::glDrawArrays), 0, nullptr},
    {IdNumber(Es2Id::glActiveTexture), 1, &typeid(CEs2_glActiveTexture_v1)},
    {IdNumber(Es2Id::glViewport), 7, &typeid(CEs2_glViewport_v1)},
    {IdNumber(Es2Id::glDrawArrays), 1, &typeid(CEs2_glDrawArrays_v1)},
    {IdNumber(Es2Id::glDrawArrays), 13, &typeid(CEs2_glDrawArrays_v1)},
    {IdNumber(Es2Id::glDrawArrays), 14, &typeid(CEs2_glDrawArrays_v14)},
    {IdNumber(Es2Id::glDrawArrays), 40, &typeid(CEs2_glDrawArrays_v14)},
    {IdNumber(Es2Id::glDrawElements), 6, &typeid(CEs2_glDrawElements_v1)},
    {IdNumber(Es2Id::glDrawElements), 7, &typeid(CEs2_glDrawElements_v7)},
    {IdNumber(Es2Id::glDrawElements), 13, &typeid(CEs2_glDrawElements_v7)},
    {IdNumber(Es2Id::glDrawElements), 14, &typeid(CEs2_glDrawElements_v14)},
}};

TEST(Es2Factory, BuildsTheClassOfIdAndVersion) {
  for (const FactoryCase& c : kFactoryCases) {
    SCOPED_TRACE(testing::Message() << "id " << c.id << " version " << c.version);
    Es2RecordFile file(Es2Payload(), c.version);
    std::unique_ptr<CApiCall> call = file.Build(static_cast<Es2Id>(c.id));
    if (!c.type) {
      EXPECT_EQ(call, nullptr);
      EXPECT_EQ(file.Consumed(), 0) << "no record bytes consumed when nothing is built";
      continue;
    }
    ASSERT_NE(call, nullptr);
    const CApiCall& built = *call;
    EXPECT_EQ(typeid(built), *c.type);
    EXPECT_EQ(call->GetCallId(), c.id);
    EXPECT_EQ(call->GetFamily(), 4);
    EXPECT_EQ(call->GetId(), 0) << "the reader stamps the id, not the factory";
  }
}

// Every id from an empty record (the readers give zeros): a class with its
// own id, the host entry-point name as API name, one of the family's nine
// categories; the categories hold the numbers of classes the catalogues give.
TEST(Es2Factory, EveryIdBuildsItsOwnClass) {
  const std::set<std::string> categories = {"Texture", "Shader", "Vertex Attributes", "Buffers", "Rasterizer",
                                            "Draw",    "Other",  "Getters",           "Uniforms"};
  std::map<std::string, int> perCategory;
  std::set<std::string> classes;
  for (u32 version : {1u, 7u, 14u}) {
    for (u32 id = kEs2FirstCallId; id <= kEs2LastCallId; ++id) {
      SCOPED_TRACE(testing::Message() << "id " << id << " version " << version);
      Es2RecordFile file(Es2Payload(), version);
      std::unique_ptr<CApiCall> call = file.Build(static_cast<Es2Id>(id));
      ASSERT_NE(call, nullptr);
      EXPECT_EQ(call->GetCallId(), id);
      EXPECT_STREQ(call->GetApiName(), GetEs2CoreEntryName(id));
      EXPECT_TRUE(categories.count(call->GetCategory())) << call->GetCategory();
      const CApiCall& built = *call;
      if (classes.insert(typeid(built).name()).second) ++perCategory[call->GetCategory()];
    }
  }
  EXPECT_EQ(classes.size(), 145u);
  EXPECT_EQ(perCategory["Buffers"], 14);
  EXPECT_EQ(perCategory["Vertex Attributes"], 12);
  EXPECT_EQ(perCategory["Shader"], 13);
  EXPECT_EQ(perCategory["Uniforms"], 19);
  EXPECT_EQ(perCategory["Texture"], 16);
  EXPECT_EQ(perCategory["Getters"], 33);
  EXPECT_EQ(perCategory["Rasterizer"], 27);
  EXPECT_EQ(perCategory["Other"], 6);
  EXPECT_EQ(perCategory["Draw"], 5);
}

// A constructor that throws leaves nothing behind (ASan) and lets the
// reader's exception through unchanged.
TEST(Es2Factory, ReaderErrorsPassThrough) {
  RecordWriter w = Es2Payload();
  w.Scalar(kEsGLenum, GL_ARRAY_BUFFER).SignedScalar(kEsGLsizeiptr, 16).Pointer(0x1000).U32(1u << 20);
  Es2RecordFile file(w);
  try {
    file.Build(Es2Id::glBufferData);  // a block far beyond the record
    ADD_FAILURE() << "no throw";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Size readed from memmory is greater than blocksize");
  }
}

TEST(Es2Factory, RecordedErrorComesFirstAtItsWidth) {
  struct ErrorCase {
    i8 width;
    std::vector<u8> bytes;
    const char* text;
  };
  const ErrorCase cases[] = {
      {2, {0x02, 0x05}, "GL_INVALID_OPERATION"},
      {8, {0x00, 0x05, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, "GL_INVALID_ENUM"},
      {4, {0x05, 0x05, 0, 0}, "GL_OUT_OF_MEMORY"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(int(c.width));
    std::vector<i8> sizes = Host64TypeSizes();
    sizes[kEsGLenum] = c.width;
    RecordWriter w(sizes);
    w.Bytes(c.bytes.data(), c.bytes.size()).Scalar(kEsGLenum, GL_DEPTH_TEST);
    Es2RecordFile file(w);
    std::unique_ptr<CApiCall> call = file.Build(Es2Id::glEnable);
    ASSERT_NE(call, nullptr);
    Es2Listing list = ListEs2Call(*call, 1);
    EXPECT_EQ(list.apiName, "glEnable");
    EXPECT_EQ(list.family, "ES2");
    EXPECT_EQ(list.error, c.text);
    ASSERT_EQ(list.texts.size(), 1u);
    EXPECT_EQ(list.texts[0], "GL_DEPTH_TEST");
  }
}

TEST(Es2Factory, DefaultStateUpdateChangesNothing) {
  Es2RecordFile file(Es2Payload());
  std::unique_ptr<CApiCall> call = file.Build(Es2Id::glClear);  // no update of its own
  ASSERT_NE(call, nullptr);
  ContextState state;
  EXPECT_FALSE(static_cast<CEs2Call&>(*call).UpdateState(state));
  EXPECT_FALSE(call->UpdateTracker(STrackers{nullptr, nullptr, &state}));
}

// The calls that keep the default update: these few and every getter but
// the two location queries; all others carry their own.
TEST(Es2Factory, StateUpdateFlags) {
  const std::set<std::string> withoutUpdate = {
      "glBlendEquation", "glCheckFramebufferStatus", "glClear",        "glCompressedTexSubImage2D",
      "glCopyTexImage2D", "glCopyTexSubImage2D",     "glDrawArrays",   "glDrawElements",
      "glFinish",         "glFlush",                 "glGenerateMipmap", "glLineWidth",
      "glReadPixels",     "glShaderBinary",          "glValidateProgram"};
  for (const SCallRow& row : Es2CallRows()) {
    SCOPED_TRACE(row.function);
    const bool getter = std::string(row.category) == "Getters";
    const bool expected =
        getter ? std::string(row.function) == "glGetUniformLocation" || std::string(row.function) == "glGetAttribLocation"
               : !withoutUpdate.count(row.function);
    EXPECT_EQ(row.state != 0, expected);
  }
}

}  // namespace
}  // namespace qv::test

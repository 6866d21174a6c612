// The ES 1.1 calls' updates of the tracker, from records as a trace holds
// them: what each stores, and that a hostile index or a short vector stays
// inside the model.
#include <gtest/gtest.h>

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cmath>
#include <memory>
#include <vector>

#include "calls/api_call.h"
#include "es1/es1_calls.h"
#include "state/es1_context_state.h"
#include "support/es2_records.h"
#include "support/record_file.h"
#include "tests/state/es2_state_support.h"
#include "trace/call_families.h"

namespace {

using namespace qv::test;

RecordWriter Gl() { return Es2Payload(); }

// Plays records onto one tracker; the calls stay alive, as in a loaded
// trace, because the tracker borrows their data blocks.
class CTracked {
 public:
  CTracked& operator()(Es1Id id, const RecordWriter& w) {
    m_files.push_back(std::make_unique<RecordFile>(w.Payload(), Host64TypeSizes(), 14));
    m_calls.emplace_back(CreateEs1Call(&m_files.back()->Trace(), IdNumber(id)));
    EXPECT_NE(m_calls.back(), nullptr) << id;
    UpdateCallTracker(m_calls.back().get(), {nullptr, &state, nullptr});
    return *this;
  }
  CTracked& Enum(Es1Id id, u32 v) { return (*this)(id, Gl().Scalar(kEsGLenum, v)); }
  CTracked& Floats(Es1Id id, std::vector<float> v) {
    RecordWriter w = Gl();
    for (float f : v) w.Float(kEsGLfloat, f);
    return (*this)(id, w);
  }
  CTracked& Matrix(Es1Id id, const std::vector<float>& m) { return (*this)(id, Gl().FloatBlock(0x5000, m)); }
  CTracked& Light(u32 light, u32 pname, std::vector<float> v) {
    return (*this)(Es1Id::glLightfv, Gl().Scalar(kEsGLenum, light).Scalar(kEsGLenum, pname)
                                         .FloatArray(0x5000, static_cast<u32>(v.size()), v));
  }
  CTracked& Bind(u32 texture) {
    return (*this)(Es1Id::glBindTexture, Gl().Scalar(kEsGLenum, GL_TEXTURE_2D).Scalar(kEsGLuint, texture));
  }
  CTracked& TexImage(i32 level, const std::vector<u8>& pixels) {
    return (*this)(Es1Id::glTexImage2D, Es2TexImage2D(GL_TEXTURE_2D, level, GL_RGBA, 1, 1, 0, GL_RGBA,
                                                      GL_UNSIGNED_BYTE, 0x8000, pixels, 4));
  }

  const SEs1FixedState& F() const { return state.Fixed(); }
  const float* Top(u32 stack = kEs1ModelviewStack) const { return state.Stack(stack).Top(); }

  Es1ContextState state;

 private:
  std::vector<std::unique_ptr<RecordFile>> m_files;
  std::vector<std::unique_ptr<CApiCall>> m_calls;
};

TEST(Es1Updates, UnitsAndTheirState) {
  CTracked t;
  t.Enum(Es1Id::glActiveTexture, GL_TEXTURE1).Enum(Es1Id::glActiveTexture, GL_TEXTURE0);
  EXPECT_EQ(t.F().m_textureUnitCount, 2u);
  t.Enum(Es1Id::glActiveTexture, GL_TEXTURE0 + 40);  // beyond the model: ignored
  EXPECT_EQ(t.F().m_activeTexture, static_cast<GLenum>(GL_TEXTURE0));
  EXPECT_EQ(t.F().m_textureUnitCount, 2u);

  t.Enum(Es1Id::glActiveTexture, GL_TEXTURE2).Enum(Es1Id::glEnable, GL_TEXTURE_2D);
  EXPECT_EQ(t.F().m_texture2DEnabled[2], 1);
  EXPECT_EQ(t.F().m_texture2DEnabled[0], 0);

  // Texture coordinates follow the client unit, not the server one.
  t.Enum(Es1Id::glClientActiveTexture, GL_TEXTURE1).Enum(Es1Id::glActiveTexture, GL_TEXTURE0);
  t(Es1Id::glTexCoordPointer,
    Gl().SignedScalar(kEsGLint, 2).Scalar(kEsGLenum, GL_FLOAT).SignedScalar(kEsGLsizei, 0).Pointer(0x7000));
  EXPECT_EQ(t.state.CurrentVertexArray().m_texCoordArrays[1].m_pointer, 0x7000u);
  EXPECT_EQ(t.state.CurrentVertexArray().m_texCoordArrays[0].m_type, 0u);
}

TEST(Es1Updates, Matrices) {
  CTracked t;
  t.Floats(Es1Id::glTranslatef, {1, 0, 0}).Floats(Es1Id::glScalef, {2, 2, 2});
  EXPECT_EQ(t.Top()[12], 1.0f);  // the translation is not scaled
  EXPECT_EQ(t.Top()[0], 2.0f);

  t(Es1Id::glLoadIdentity, Gl()).Floats(Es1Id::glRotatef, {90, 0, 0, 1});
  EXPECT_NEAR(t.Top()[1], 1.0f, 1e-3);
  EXPECT_NEAR(t.Top()[4], -1.0f, 1e-3);
  EXPECT_GT(std::fabs(t.Top()[0]), 1e-5f);  // the recorded pi leaves a trace of cosine

  t(Es1Id::glPushMatrix, Gl())(Es1Id::glLoadIdentity, Gl());
  EXPECT_EQ(t.state.Stack(kEs1ModelviewStack).depth, 1);
  EXPECT_EQ(t.Top()[1], 0.0f);
  t(Es1Id::glPopMatrix, Gl());
  EXPECT_NEAR(t.Top()[1], 1.0f, 1e-3);
  for (int i = 0; i < 25; ++i) t(Es1Id::glPushMatrix, Gl());
  EXPECT_EQ(t.state.Stack(kEs1ModelviewStack).depth, kEs1MaxStackDepth);
  for (int i = 0; i < 25; ++i) t(Es1Id::glPopMatrix, Gl());
  EXPECT_EQ(t.state.Stack(kEs1ModelviewStack).depth, 0);

  // The palette takes a load and a push, not a product, and no pop.
  std::vector<float> m(16, 0);
  m[0] = 3;
  t.Enum(Es1Id::glMatrixMode, GL_MATRIX_PALETTE_OES).Matrix(Es1Id::glLoadMatrixf, m).Matrix(Es1Id::glMultMatrixf, m);
  EXPECT_EQ(t.Top(kEs1FirstPaletteStack)[0], 3.0f);
  t(Es1Id::glPushMatrix, Gl())(Es1Id::glPopMatrix, Gl());
  EXPECT_EQ(t.state.Stack(kEs1FirstPaletteStack).depth, 1);
}

TEST(Es1Updates, ParametersAndLights) {
  CTracked t;
  t(Es1Id::glAlphaFuncx, Gl().Scalar(kEsGLenum, GL_GREATER).SignedScalar(kEsGLclampx, 32768));
  EXPECT_EQ(t.F().m_alphaRef, 0.5f);
  t(Es1Id::glFogx, Gl().Scalar(kEsGLenum, GL_FOG_MODE).SignedScalar(kEsGLfixed, GL_LINEAR));
  EXPECT_EQ(t.F().m_fogParams[0], static_cast<float>(GL_LINEAR));

  const i32 diffuse = Es1TableIndex(kEs1LightParams, GL_DIFFUSE);
  const i32 position = Es1TableIndex(kEs1LightParams, GL_POSITION);
  t.Light(GL_LIGHT1, GL_DIFFUSE, {0.5f, 0.25f});  // two values recorded: two copied
  EXPECT_EQ(t.F().m_lights[1][diffuse][0], 0.5f);
  EXPECT_EQ(t.F().m_lights[1][diffuse][1], 0.25f);
  EXPECT_EQ(t.F().m_lights[1][diffuse][3], 1.0f);
  t.Light(GL_LIGHT0 + 9, GL_DIFFUSE, {1, 1, 1, 1});  // no light 9: nothing
  // A position is kept in eye coordinates, as GL keeps it.
  t.Floats(Es1Id::glTranslatef, {0, 0, -5}).Light(GL_LIGHT0, GL_POSITION, {1, 2, 3, 1});
  EXPECT_EQ(t.F().m_lights[0][position][2], -2.0f);

  t(Es1Id::glMaterialfv, Gl().Scalar(kEsGLenum, GL_FRONT_AND_BACK).Scalar(kEsGLenum, GL_AMBIENT_AND_DIFFUSE)
                     .FloatArray(0x5000, 4, {1, 0, 0, 1}));
  EXPECT_EQ(t.F().m_material[Es1TableIndex(kEs1MaterialParams, GL_AMBIENT)][1], 0.0f);
  EXPECT_EQ(t.F().m_material[Es1TableIndex(kEs1MaterialParams, GL_DIFFUSE)][1], 0.0f);
}

TEST(Es1Updates, TexturesAndBuffers) {
  CTracked t;
  // glBindTexture makes the level-0 record that the parameters go to.
  t.Bind(7)(Es1Id::glTexParameterf, Gl().Scalar(kEsGLenum, GL_TEXTURE_2D)
                                        .Scalar(kEsGLenum, GL_TEXTURE_MIN_FILTER)
                                        .Float(kEsGLfloat, static_cast<float>(GL_LINEAR)));
  EXPECT_EQ(t.state.Textures().Find(7)->Find(0)->m_params[0], static_cast<GLenum>(GL_LINEAR));
  // Level 1 of a texture that was never bound makes no level-0 record.
  const std::vector<u8> pixel = {1, 2, 3, 4};
  t.Bind(0);
  t.state.EditFixed().m_textureBinding2D[0] = 8;
  t.TexImage(1, pixel)(Es1Id::glTexParameteri, Gl().Scalar(kEsGLenum, GL_TEXTURE_2D)
                                                   .Scalar(kEsGLenum, GL_TEXTURE_MIN_FILTER)
                                                   .SignedScalar(kEsGLint, GL_LINEAR));
  EXPECT_EQ(t.state.Textures().Find(8)->Find(0), nullptr);
  const SEs1TextureLevelRecord* level1 = t.state.Textures().Find(8)->Find(1);
  ASSERT_NE(level1, nullptr);
  EXPECT_EQ(level1->m_size, 4u);
  EXPECT_EQ(level1->m_held, 4u);

  t(Es1Id::glBindBuffer, Gl().Scalar(kEsGLenum, GL_ARRAY_BUFFER).Scalar(kEsGLuint, 3));
  t(Es1Id::glBufferData,
    Gl().Scalar(kEsGLenum, GL_ARRAY_BUFFER).SignedScalar(kEsGLsizeiptr, 0).DataBlock(0, {})
        .Scalar(kEsGLenum, GL_STATIC_DRAW));
  EXPECT_TRUE(t.state.Buffers().Find(3)->m_bytes.Empty());
  EXPECT_EQ(t.state.Buffers().Find(3)->m_size, 0);

  // A sub-data update writes over the recorded block without touching it:
  // the block and a snapshot taken before keep their bytes.
  t(Es1Id::glBufferData,
    Gl().Scalar(kEsGLenum, GL_ARRAY_BUFFER).SignedScalar(kEsGLsizeiptr, 4).DataBlock(0x9000, {1, 2, 3, 4})
        .Scalar(kEsGLenum, GL_STATIC_DRAW));
  const u8* recorded = t.state.Buffers().Find(3)->m_bytes.Base();
  const Es1ContextState snapshot = t.state;
  auto subData = [&](i64 offset, std::vector<u8> bytes) {
    t(Es1Id::glBufferSubData, Gl().Scalar(kEsGLenum, GL_ARRAY_BUFFER).SignedScalar(kEsGLintptr, offset)
                          .SignedScalar(kEsGLsizeiptr, static_cast<i64>(bytes.size())).DataBlock(0x9100, bytes));
  };
  auto bytes = [](const Es1ContextState& s) { return KnownBytes(s.Buffers().Find(3)->m_bytes, 4); };
  subData(1, {9, 9});
  EXPECT_EQ(t.state.Buffers().Find(3)->m_bytes.Base(), recorded);
  EXPECT_EQ(std::vector<u8>(recorded, recorded + 4), (std::vector<u8>{1, 2, 3, 4}));
  EXPECT_EQ(bytes(t.state), (std::vector<u8>{1, 9, 9, 4}));
  EXPECT_EQ(bytes(snapshot), (std::vector<u8>{1, 2, 3, 4}));
  subData(3, {7});
  EXPECT_EQ(bytes(t.state), (std::vector<u8>{1, 9, 9, 7}));
  subData(3, {7, 7});  // past the buffer's end: not applied
  EXPECT_EQ(bytes(t.state), (std::vector<u8>{1, 9, 9, 7}));
}

}  // namespace

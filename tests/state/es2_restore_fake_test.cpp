// The ES 2.0/3.0 restore on the fake libGLESv2: saved states built by the
// updates, restored onto what the live library holds (the current state),
// and the calls that reached the library checked.
#include <gtest/gtest.h>

#include <string>

#include "egl/egl_dispatch.h"
#include "es2/es2_host.h"
#include "es3/es3_calls.h"
#include "es2/object_name_maps.h"
#include "state/es2_restore.h"
#include "tests/fakes/fake_host.h"
#include "tests/state/es2_state_support.h"
#include "trace/trace_data.h"

namespace qv::test {
namespace {

using M = ObjectNameMaps;

class Es2RestoreOnFake : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_reset();
    M::ClearObjectNameMaps();
    EglContextReady = 1;
    GetEs2Host();
    fake_reset();
  }
  void TearDown() override {
    EglContextReady = 0;
    M::ClearObjectNameMaps();
  }
  // Calls of name whose argument k is value.
  static size_t CountWith(const char* name, int k, u64 value) {
    size_t n = 0;
    for (const FakeCall* c : fake::Calls(name)) n += c->args[k].u == value;
    return n;
  }
};

void BindTexture(ContextState& s, GLenum target, u32 texture) {
  auto call = MakeCall<CEs2_glBindTexture_v1>();
  call->m_target.value = target;
  call->m_texture.value = texture;
  call->UpdateState(s);
}

// glTexImage2D of an RGBA image (pixels or none) of the bound texture.
std::unique_ptr<CEs2_glTexImage2D_v1> Image(ContextState& s, GLenum target, i32 level, i32 side, bool pixels) {
  auto call = MakeCall<CEs2_glTexImage2D_v1>();
  call->m_target.value = target;
  call->m_level.value = level;
  call->m_internalformat.value = GL_RGBA;
  call->m_format.value = GL_RGBA;
  call->m_type.value = GL_UNSIGNED_BYTE;
  call->m_width.value = side;
  call->m_height.value = side;
  call->m_alignment.value = 4;
  // Recorded short, so the upload needs a padded copy.
  if (pixels) SetBytes(call->m_pixels, std::vector<u8>(size_t(side * side * 4 - 1), 0x5A));
  call->UpdateState(s);
  return call;
}

TEST_F(Es2RestoreOnFake, TexturesMadeEarlierAreUploadedOnce) {
  ContextState saved, current;
  std::vector<std::unique_ptr<CEs2_glTexImage2D_v1>> calls;
  BindTexture(saved, GL_TEXTURE_2D, 3);  // a mip chain
  for (i32 level = 0; level < 3; ++level) calls.push_back(Image(saved, GL_TEXTURE_2D, level, 4 >> level, true));
  BindTexture(saved, GL_TEXTURE_CUBE_MAP, 4);  // a cube map
  for (GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X; face <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z; ++face)
    calls.push_back(Image(saved, face, 0, 2, true));
  BindTexture(saved, GL_TEXTURE_2D, 5);  // a render target without data
  calls.push_back(Image(saved, GL_TEXTURE_2D, 0, 8, false));
  BindTexture(saved, GL_TEXTURE_2D, 0);  // texture 0
  calls.push_back(Image(saved, GL_TEXTURE_2D, 0, 2, true));

  RestoreEs2ContextState(&saved, 5, &current);
  EXPECT_EQ(fake::Calls("glTexImage2D").size(), 11u);
  EXPECT_EQ(fake::Calls("glGenTextures").size(), 3u) << "texture 0 is live texture 0";
  const u32 cube = M::Live<EObjectKind::kTexture>(4);
  ASSERT_NE(cube, 0u);
  for (const FakeCall* c : fake::Calls("glBindTexture")) {
    if (c->args[1].u == cube) {
      EXPECT_EQ(c->args[0].u, u64(GL_TEXTURE_CUBE_MAP)) << "bound only as a cube map";
    }
  }
  for (const FakeCall* c : fake::Calls("glTexImage2D")) {
    EXPECT_EQ(c->args[2].u, u64(GL_RGBA)) << "internal format";
    if (c->args[8].u != 0) {
      EXPECT_NE(fake_call_block(c, "data"), nullptr);
    }
  }

  // The same state again: nothing is uploaded; a null render target of
  // another size is.
  current = saved;
  fake_clear_log();
  RestoreEs2ContextState(&saved, 5, &current);
  EXPECT_EQ(fake::Calls("glTexImage2D").size(), 0u);
  BindTexture(saved, GL_TEXTURE_2D, 5);
  calls.push_back(Image(saved, GL_TEXTURE_2D, 0, 16, false));
  fake_clear_log();
  RestoreEs2ContextState(&saved, 5, &current);
  EXPECT_EQ(fake::Calls("glTexImage2D").size(), 1u);
}

TEST_F(Es2RestoreOnFake, TextureBlocksCoverWhatTheLiveUnpackStateReads) {
  // A row length an earlier replayed call left on an ES 3.x context: the
  // 4 x 4 image is read as 3 rows of 8 pixels and one of 4.
  fake_set_gl_string(GL_VERSION, "OpenGL ES 3.2 fake");
  GetEs2Host()->core.glPixelStorei(GL_UNPACK_ROW_LENGTH, 8);
  ContextState saved, current;
  BindTexture(saved, GL_TEXTURE_2D, 3);
  auto image = Image(saved, GL_TEXTURE_2D, 0, 4, true);
  RestoreEs2ContextState(&saved, 3, &current);
  const auto uploads = fake::Calls("glTexImage2D");
  ASSERT_EQ(uploads.size(), 1u);
  const std::string bytes = fake::BlockBytes(uploads[0], "data");
  ASSERT_EQ(bytes.size(), 3u * 32 + 16);
  EXPECT_EQ(bytes[62], '\x5A');
  EXPECT_EQ(bytes[63], '\0') << "past the recorded block: zeros";
}

// glBindBuffer and glBufferData of size bytes, bytes recorded, into buffer
// `name` at target.
std::unique_ptr<CEs2_glBufferData_v1> BufferData(ContextState& s, GLenum target, u32 name, i64 size,
                                                 const std::vector<u8>& bytes) {
  auto bind = MakeCall<CEs2_glBindBuffer_v1>();
  bind->m_target.value = target;
  bind->m_buffer.value = name;
  bind->UpdateState(s);
  auto data = MakeCall<CEs2_glBufferData_v1>();
  data->m_target.value = target;
  data->m_size.value = size;
  data->m_usage.value = GL_STATIC_DRAW;
  SetBytes(data->m_data, bytes);
  data->UpdateState(s);
  return data;
}

TEST_F(Es2RestoreOnFake, BuffersGetTheirWholeSize) {
  ContextState saved, current;
  auto data = BufferData(saved, GL_ARRAY_BUFFER, 2, 64, std::vector<u8>(10, 7));  // recorded short
  RestoreEs2ContextState(&saved, 1, &current);
  auto uploads = fake::Calls("glBufferData");
  ASSERT_EQ(uploads.size(), 1u);
  const std::string bytes = fake::BlockBytes(uploads[0], "data");
  ASSERT_EQ(bytes.size(), 64u);
  EXPECT_EQ(bytes[9], 7);
  EXPECT_EQ(bytes[10], 0);
}

TEST_F(Es2RestoreOnFake, AnElementBufferLeavesTheCopyItsDrawsReadIndicesFrom) {
  ContextState saved, current;
  auto data = BufferData(saved, GL_ELEMENT_ARRAY_BUFFER, 3, 8, {0, 0, 1, 0, 9, 0});  // recorded short
  RestoreEs2ContextState(&saved, 1, &current);
  const std::vector<u8>* copy = M::GetElementBytes(M::Live<EObjectKind::kBuffer>(3));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(*copy, (std::vector<u8>{0, 0, 1, 0, 9, 0, 0, 0}));
}

// Program 1 with shaders 10 and 11, linked and used; its uniform "tint"
// at recorded location 0.
void MakeProgram(ContextState& s, std::vector<std::unique_ptr<CApiCall>>& keep) {
  for (auto [name, type] : {std::pair<u32, GLenum>{10, GL_VERTEX_SHADER}, {11, GL_FRAGMENT_SHADER}}) {
    auto create = MakeCall<CEs2_glCreateShader_v1>();
    create->m_type.value = type;
    create->m_return.value = name;
    create->UpdateState(s);
    keep.push_back(std::move(create));
  }
  auto program = MakeCall<CEs2_glCreateProgram_v1>();
  program->m_return.value = 1;
  program->UpdateState(s);
  for (u32 shader : {10u, 11u}) {
    auto attach = MakeCall<CEs2_glAttachShader_v1>();
    attach->m_program.value = 1;
    attach->m_shader.value = shader;
    attach->UpdateState(s);
  }
  auto use = MakeCall<CEs2_glUseProgram_v1>();
  use->m_program.value = 1;
  use->UpdateState(s);
  // Linked after use: the copy taken at glUseProgram does not know.
  auto link = MakeCall<CEs2_glLinkProgram_v1>();
  link->m_program.value = 1;
  link->UpdateState(s);
  auto location = MakeCall<CEs2_glGetUniformLocation_v1>();
  location->m_program.value = 1;
  location->m_name.SetCharacters("tint", 4);
  location->m_return.value = 0;
  location->UpdateState(s);
  auto attrib = MakeCall<CEs2_glGetAttribLocation_v1>();
  attrib->m_program.value = 1;
  attrib->m_name.SetCharacters("pos", 3);
  attrib->m_return.value = 2;
  attrib->UpdateState(s);
  auto uniform = MakeCall<CEs2_glUniform3fv_v1>();
  uniform->m_location.value = 0;
  uniform->m_count.value = 2;
  SetElements(uniform->m_v, std::vector<float>{1, 2, 3, 4, 5, 6});
  uniform->UpdateState(s);
}

TEST_F(Es2RestoreOnFake, ProgramLinkedAfterUseIsCurrentWithItsUniformsAndAttributes) {
  ContextState saved, current;
  std::vector<std::unique_ptr<CApiCall>> keep;
  MakeProgram(saved, keep);
  EXPECT_FALSE(saved.m_currentProgram.m_linked);
  fake_set_location("pos", 7);  // the live linker places "pos" elsewhere
  RestoreEs2ContextState(&saved, 1, &current);
  const ProgramNameRecord* live = M::FindProgram(1);
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(fake::Calls("glCreateProgram").size(), 1u);
  EXPECT_EQ(CountWith("glLinkProgram", 0, live->liveName), 2u);
  const FakeCall* use = fake::Last("glUseProgram");
  ASSERT_NE(use, nullptr);
  EXPECT_EQ(use->args[0].u, live->liveName);
  // Both elements of the uniform array, through the *v form.
  auto v = fake::Calls("glUniform3fv");
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v.back()->args[1].i, 2);
  EXPECT_EQ(fake::BlockValues<float>(v.back(), "values"), (std::vector<float>{1, 2, 3, 4, 5, 6}));
  // The frame's attribute calls for recorded location 2 go where "pos" is.
  EXPECT_EQ(M::GetLiveAttribLocation(2), 7);
}

TEST_F(Es2RestoreOnFake, ShaderSourceComesFromTheHeaderReplacement) {
  ContextState saved, current;
  CTraceData trace;
  Es2RecordFile file(Es2ShaderSource(10, 1, 0x3000, {{0x2000, "recorded"}}, {8}));
  std::unique_ptr<CApiCall> call = file.Build(2099);
  auto create = MakeCall<CEs2_glCreateShader_v1>();
  create->m_type.value = GL_VERTEX_SHADER;
  create->m_return.value = 10;
  create->UpdateState(saved);
  ASSERT_TRUE(static_cast<CEs2_glShaderSource_v1*>(call.get())->UpdateState(saved));
  trace.AddCall(call.release(), 0, 0, 1, 0);
  const std::string replacement = "replaced";
  trace.GetOverrides().AddOverride(1, std::vector<u8>(replacement.begin(), replacement.end()));
  trace.GetOverrides().Apply(&trace);

  RestoreShaders(saved, current, &trace);
  auto sources = fake::Calls("glShaderSource");
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(fake::BlockBytes(sources[0], "source"), "replaced");

  fake_clear_log();
  ContextState none;
  RestoreShaders(saved, none, nullptr);
  EXPECT_EQ(fake::BlockBytes(fake::Calls("glShaderSource").at(0), "source"), "recorded");
}

TEST_F(Es2RestoreOnFake, SparseAttributesAndViewports) {
  ContextState saved, current;
  for (u32 index : {3u, 7u}) {
    auto pointer = MakeCall<CEs2_glVertexAttribPointer_v1>();
    pointer->m_index.value = index;
    pointer->m_size.value = 2;
    pointer->m_type.value = GL_FLOAT;
    pointer->m_ptr.value = 0x1234;
    pointer->UpdateState(saved);
  }
  auto viewport = MakeCall<CEs2_glViewport_v1>();
  viewport->m_width.value = 320;
  viewport->m_height.value = 200;
  viewport->UpdateState(saved);
  RestoreEs2ContextState(&saved, 1, &current);
  auto pointers = fake::Calls("glVertexAttribPointer");
  ASSERT_EQ(pointers.size(), 2u);
  EXPECT_EQ(pointers[0]->args[0].u, 3u);
  EXPECT_EQ(pointers[1]->args[0].u, 7u);
  // Client memory of the recording: the library gets null, the draws the
  // recorded address.
  EXPECT_EQ(pointers[1]->args[5].u, 0u);
  u64 kept = 0;
  EXPECT_TRUE(M::GetRecordedClientPointer(7, kept));
  EXPECT_EQ(kept, 0x1234u);
  // The default framebuffer is bound: the viewport is set all the same and
  // becomes the one the next draw rescales from.
  ASSERT_EQ(fake::Calls("glViewport").size(), 1u);
  i32 recorded[4] = {};
  ASSERT_TRUE(M::GetRecordedViewport(recorded));
  EXPECT_EQ(recorded[2], 320);
  EXPECT_EQ(M::m_viewportChanged, 1);
}

TEST_F(Es2RestoreOnFake, FramebuffersTheSavedStateLacksAreDeletedAndForgotten) {
  ContextState saved, current;
  auto bind = MakeCall<CEs2_glBindFramebuffer_v1>();
  bind->m_framebuffer.value = 6;
  bind->UpdateState(current);
  M::Set<EObjectKind::kFramebuffer>(6, 4242);
  saved.m_framebufferBinding = 6;  // a binding the saved state still names
  RestoreEs2ContextState(&saved, 1, &current);
  EXPECT_EQ(CountWith("glDeleteFramebuffers", 0, 1), 1u);
  EXPECT_EQ(M::Live<EObjectKind::kFramebuffer>(6), M::kUnknownName);
  EXPECT_EQ(M::Live<EObjectKind::kFramebuffer>(0), 0u);
  EXPECT_EQ(saved.m_framebufferBinding, 0u);
  const FakeCall* bindFramebuffer = fake::Last("glBindFramebuffer");
  ASSERT_NE(bindFramebuffer, nullptr);
  EXPECT_EQ(bindFramebuffer->args[1].u, 0u);
}

TEST_F(Es2RestoreOnFake, VolumeSubImagesLandInTheirSliceAndAreUploadedAtTheTrackedAlignment) {
  ContextState saved, current;
  saved.m_clientVersion = 3;
  BindTexture(saved, GL_TEXTURE_3D, 9);
  auto store = MakeCall<CEs2_glPixelStorei_v1>();
  store->m_pname.value = GL_UNPACK_ALIGNMENT;
  store->m_param.value = 1;
  store->UpdateState(saved);
  // 3 x 1 x 2 RGB: rows of 9 bytes at alignment 1 (12 at the default 4).
  auto image = MakeCall<CEs3_glTexImage3D_v1>();
  image->m_target.value = GL_TEXTURE_3D;
  image->m_internalformat.value = GL_RGB;
  image->m_width.value = 3;
  image->m_height.value = 1;
  image->m_depth.value = 2;
  image->m_format.value = GL_RGB;
  image->m_type.value = GL_UNSIGNED_BYTE;
  std::vector<u8> pixels(18);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = u8(i);
  SetBytes(image->m_pixels, pixels);
  image->UpdateState(saved);

  // Pixel 1 of slice 1, recorded as 5_6_5 red: converted into the stored
  // RGB bytes 12-14.
  auto sub = MakeCall<CEs3_glTexSubImage3D_v1>();
  sub->m_target.value = GL_TEXTURE_3D;
  sub->m_xoffset.value = 1;
  sub->m_zoffset.value = 1;
  sub->m_width.value = sub->m_height.value = sub->m_depth.value = 1;
  sub->m_format.value = GL_RGB;
  sub->m_type.value = GL_UNSIGNED_SHORT_5_6_5;
  const u16 red = 0xF800;
  SetBytes(sub->m_pixels, {u8(red & 0xFF), u8(red >> 8)});
  sub->UpdateState(saved);
  std::vector<u8> expected = pixels;
  expected[12] = 255, expected[13] = 0, expected[14] = 0;
  // Slice 2 is past the depth: the message, and no change.
  sub->m_zoffset.value = 2;
  testing::internal::CaptureStdout();
  sub->UpdateState(saved);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("glTexSubImage2D: trying to update a texture out of limits."),
            std::string::npos);
  EXPECT_EQ(image->m_pixels.data[12], 12) << "the recorded block is never written";

  RestoreEs2ContextState(&saved, 1, &current);
  const size_t upload = fake::Find("glTexImage3D");
  ASSERT_LT(upload, fake_call_count());
  EXPECT_EQ(fake::BlockBytes(fake_call(upload), "data"), std::string(expected.begin(), expected.end()));
  const size_t alignment = fake::LastBefore("glPixelStorei", upload);
  ASSERT_LT(alignment, upload);
  EXPECT_EQ(fake_call(alignment)->args[1].u, 1u);
}

TEST_F(Es2RestoreOnFake, Version3VertexArraysDrawBuffersAndClientArraysAfterADeletedBuffer) {
  ContextState saved, current;
  saved.m_clientVersion = 3;
  auto gen = MakeCall<CEs3_glGenVertexArrays_v1>();
  gen->m_n.value = 1;
  SetElements(gen->m_arrays, std::vector<u32>{5});
  gen->UpdateState(saved);
  auto bindArray = MakeCall<CEs3_glBindVertexArray_v1>();
  bindArray->m_array.value = 5;
  bindArray->UpdateState(saved);
  EXPECT_EQ(saved.m_vertexArrays->Find(5)->m_name, 5u);
  auto bindBuffer = MakeCall<CEs2_glBindBuffer_v1>();
  bindBuffer->m_target.value = GL_ARRAY_BUFFER;
  bindBuffer->m_buffer.value = 2;
  bindBuffer->UpdateState(saved);
  auto pointer = MakeCall<CEs2_glVertexAttribPointer_v1>();
  pointer->m_index.value = 1;
  pointer->m_size.value = 2;
  pointer->m_type.value = GL_FLOAT;
  pointer->UpdateState(saved);
  // The bound buffer goes; the attribute then reads client memory.
  auto del = MakeCall<CEs2_glDeleteBuffers_v1>();
  del->m_n.value = 1;
  SetElements(del->m_buffers, std::vector<u32>{2});
  del->UpdateState(saved);
  pointer->m_ptr.value = 0x7000;
  pointer->UpdateState(saved);
  // Three draw buffers asked for, one recorded: one is kept.
  auto draw = MakeCall<CEs3_glDrawBuffers_v1>();
  draw->m_n.value = 3;
  SetElements(draw->m_bufs, std::vector<GLenum>{GL_BACK});
  draw->UpdateState(saved);
  auto bindRb = MakeCall<CEs2_glBindRenderbuffer_v1>();
  bindRb->m_renderbuffer.value = 4;
  bindRb->UpdateState(saved);
  auto storage = MakeCall<CEs3_glRenderbufferStorageMultisample_v1>();
  storage->m_samples.value = 4;
  storage->m_internalformat.value = GL_RGBA8;
  storage->m_width.value = 64;
  storage->m_height.value = 32;
  storage->UpdateState(saved);

  RestoreEs2ContextState(&saved, 1, &current);
  ASSERT_EQ(fake::Calls("glGenVertexArrays").size(), 1u);
  const u32 live = M::Live<EObjectKind::kVertexArray>(5);
  EXPECT_NE(live, M::kUnknownName);
  const FakeCall* liveBind = fake::Last("glBindVertexArray");
  ASSERT_NE(liveBind, nullptr);
  EXPECT_EQ(liveBind->args[0].u, live);
  const size_t attrib = fake::Find("glVertexAttribPointer");
  ASSERT_LT(attrib, fake_call_count());
  EXPECT_EQ(fake_call(attrib)->args[5].u, 0u) << "client memory: null";
  const size_t bound = fake::LastBefore("glBindBuffer", attrib);
  ASSERT_LT(bound, attrib);
  EXPECT_EQ(fake_call(bound)->args[1].u, 0u) << "no new buffer where the application had none";
  EXPECT_EQ(M::Live<EObjectKind::kBuffer>(2), M::kUnknownName);
  auto drawBuffers = fake::Calls("glDrawBuffers");
  ASSERT_EQ(drawBuffers.size(), 1u);
  EXPECT_EQ(drawBuffers[0]->args[0].u, 1u);
  auto multisample = fake::Calls("glRenderbufferStorageMultisample");
  ASSERT_EQ(multisample.size(), 1u);
  EXPECT_EQ(multisample[0]->args[1].u, 4u);
  EXPECT_EQ(multisample[0]->args[3].u, 64u);
}

}  // namespace
}  // namespace qv::test

#pragma once
// Tracked OpenGL ES 2.0/3.0 state of one context: raster state, unit
// bindings and one record per GL object, as the recorded calls made them.
//
// Copies share: every table sits behind a copy-on-write holder and holds
// its records in shared maps (state/state_table.h), so a frame snapshot
// costs the scalars and a few reference counts, and a later update copies
// only the path from the state to the record it changes. Snapshots taken
// before keep what they held.
//
// Contents. A buffer or texture level refers to the bytes of the calls
// that specified and wrote them (owned by the calls, which live as long as
// the loaded trace), never to a copy (state/recorded_bytes.h).
#include <GLES3/gl3.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "base/types.h"
#include "state/recorded_bytes.h"
#include "state/state_table.h"

namespace qv::state {

// Capability table: the order of m_capabilities and of the restore's
// enable/disable calls.
inline constexpr std::array<GLenum, 9> kCapabilities = {
    GL_BLEND,      GL_CULL_FACE, GL_DEPTH_TEST,    GL_DITHER, GL_POLYGON_OFFSET_FILL, GL_SAMPLE_ALPHA_TO_COVERAGE,
    GL_SAMPLE_COVERAGE, GL_SCISSOR_TEST, GL_STENCIL_TEST};

// Texture parameter table: pname and default per index of m_params.
struct STexParamEntry {
  GLenum pname;
  i32 defaultValue;
};
inline constexpr std::array<STexParamEntry, 15> kTexParams = {{
    {GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR},
    {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
    {GL_TEXTURE_WRAP_S, GL_REPEAT},
    {GL_TEXTURE_WRAP_T, GL_REPEAT},
    {GL_TEXTURE_BASE_LEVEL, 0},
    {GL_TEXTURE_COMPARE_FUNC, GL_ALWAYS},
    {GL_TEXTURE_COMPARE_MODE, GL_NONE},
    {GL_TEXTURE_MIN_LOD, -1000},
    {GL_TEXTURE_MAX_LOD, 1000},
    {GL_TEXTURE_MAX_LEVEL, 1000},
    {GL_TEXTURE_SWIZZLE_R, GL_RED},
    {GL_TEXTURE_SWIZZLE_G, GL_GREEN},
    {GL_TEXTURE_SWIZZLE_B, GL_BLUE},
    {GL_TEXTURE_SWIZZLE_A, GL_ALPHA},
    {GL_TEXTURE_WRAP_R, GL_REPEAT},
}};
std::array<i32, 15> DefaultTexParams();

inline constexpr u32 kMaxTextureUnits = 32;
inline constexpr u32 kMaxColorAttachments = 16;  // GL_COLOR_ATTACHMENT0..15

}  // namespace qv::state

struct SProgramRecord {
  u32 m_name = 0;
  u32 m_vertexShader = 0;
  u32 m_fragmentShader = 0;
  u8 m_linked = 0;
  u8 m_deletePending = 0;
};

struct SShaderRecord {
  u32 m_name = 0;
  GLenum m_type = 0;
  std::string m_source;
  bool m_hasSource = false;
  const char* m_firstSourceString = nullptr;  // inside the glShaderSource call's data
  u32 m_sourceCallNumber = 0;  // 1-based; key of the header's replacement sources
  u8 m_compiled = 0;
  u8 m_deletePending = 0;
  u32 m_attachCount = 0;
};

struct SBufferRecord {
  u32 m_name = 0;
  GLenum m_target = 0;
  qv::state::CBufferBytes m_bytes;  // as recorded: the base block and the ranges written over it
  i64 m_size = 0;  // bytes the buffer has (glBufferData size)
  GLenum m_usage = 0;
  u8 m_mapped = 0;
};

struct STextureLevelRecord {
  GLenum m_target = 0;
  GLenum m_textureTarget = 0;
  u32 m_texture = 0;
  i32 m_level = 0;
  i32 m_depth = 0;
  const u8* m_data = nullptr;  // the image's recorded pixels, or null
  GLenum m_format = 0;
  GLenum m_internalFormat = 0;
  i32 m_width = 0;
  i32 m_height = 0;
  GLenum m_type = 0;
  i32 m_unpackAlignment = 0;
  i32 m_border = 0;
  std::array<i32, 15> m_params = qv::state::DefaultTexParams();
  u64 m_size = 0;  // bytes of the image (imageSize for compressed ones)
  u64 m_held = 0;  // bytes m_data holds (at most the recorded block)
  u8 m_compressed = 0;
  qv::state::CSubImages m_subImages;  // written into the image since
};

// Levels by mip level; a texture's faces by face (0, or 0-5 for cube faces).
using STextureFaceRecord = qv::state::TStateTable<i32, STextureLevelRecord>;
using STextureRecord = qv::state::TStateTable<u32, STextureFaceRecord>;

struct SFramebufferAttachment {
  u32 m_object = 0;
  i32 m_level = 0;
  GLenum m_textarget = 0;  // 0 stands for GL_TEXTURE_2D
  GLenum m_type = 0;       // GL_RENDERBUFFER, GL_TEXTURE or 0
};

struct SFramebufferRecord {
  u32 m_name = 0;
  u8 m_bound = 0;
  std::vector<SFramebufferAttachment> m_colorAttachments;
  SFramebufferAttachment m_depthAttachment;
  SFramebufferAttachment m_stencilAttachment;
  SFramebufferAttachment m_depthStencilAttachment;
  std::vector<GLenum> m_drawBuffers;

  // The entry of attachment GL_COLOR_ATTACHMENT0 + index, growing the array.
  SFramebufferAttachment& GetColorAttachment(u32 index) {
    if (m_colorAttachments.size() <= index) m_colorAttachments.resize(size_t(index) + 1);
    return m_colorAttachments[index];
  }
};

struct SRenderbufferRecord {
  u32 m_name = 0;
  u8 m_bound = 0;
  i32 m_width = 0;
  i32 m_height = 0;
  GLenum m_internalFormat = 0;
  i32 m_samples = 0;
};

inline constexpr u32 kUniformNoValue = 9999;
struct SUniformRecord {
  u32 m_program = 0;
  i32 m_location = 0;
  std::string m_name;
  u32 m_componentCount = 0;  // 1-4 vectors; 4, 9, 16 matrices
  u32 m_valueKind = kUniformNoValue;  // 0 int vector, 1 float vector, 2 float matrix
  std::vector<u32> m_floatValues;  // float bit patterns
  std::vector<u32> m_intValues;
};

struct SAttribRecord {
  std::string m_name;
  u32 m_program = 0;
  u32 m_index = 0;
  u8 m_bound = 0;
  u32 m_componentCount = 0;
  std::vector<u32> m_values;  // float bit patterns
};

struct SVertexAttribRecord {
  u8 m_enabled = 0;
  u32 m_normalized = 0;
  i32 m_size = 0;
  GLenum m_type = 0;
  i32 m_stride = 0;
  u64 m_pointer = 0;  // the recorded pointer or offset, zero-extended
  u32 m_buffer = 0;
};

struct SVertexArrayRecord {
  u32 m_name = 0;
  u32 m_arrayBufferBinding = 0;
  u32 m_elementArrayBufferBinding = 0;
  qv::state::TStateTable<u32, SVertexAttribRecord> m_attribs;
};

class ContextState {
 public:
  template <class K, class R>
  using Table = qv::state::TCow<qv::state::TStateTable<K, R>>;
  using UniformTable = qv::state::TStateTable<i32, SUniformRecord>;
  using AttribTable = qv::state::TStateTable<u32, SAttribRecord>;

  ContextState();

  // Unit of m_activeTexture, or -1 outside 0-31.
  i32 ActiveUnit() const;
  // The record of the current vertex array (found or inserted).
  SVertexArrayRecord& CurrentVertexArray() { return m_vertexArrays.Edit().FindOrInsert(m_vertexArrayBinding); }
  // GL_ARRAY_BUFFER / GL_ELEMENT_ARRAY_BUFFER binding of the current vertex
  // array; null for another target.
  u32* BoundBufferSlot(GLenum target);

  u16 m_clientVersion = 2;
  u32 m_textureUnitCount = 1;
  GLenum m_activeTexture = GL_TEXTURE0;
  std::array<u32, 32> m_textureBinding2D{};
  std::array<u32, 32> m_textureBindingCubeMap{};
  std::array<u32, 32> m_textureBinding3D{};
  std::array<u32, 32> m_textureBinding2DArray{};
  GLenum m_blendEquationAlpha = GL_FUNC_ADD;
  GLenum m_blendEquationRGB = GL_FUNC_ADD;
  std::array<float, 4> m_blendColor{};
  GLenum m_blendSrcRGB = GL_ONE;
  GLenum m_blendDstRGB = GL_ZERO;
  GLenum m_blendSrcAlpha = GL_ONE;
  GLenum m_blendDstAlpha = GL_ZERO;
  Table<u32, SBufferRecord> m_buffers;
  std::array<float, 4> m_clearColor{};
  float m_clearDepth = 1.0f;
  i32 m_clearStencil = 0;
  std::array<u8, 4> m_colorMask = {1, 1, 1, 1};
  GLenum m_cullFaceMode = GL_BACK;
  GLenum m_depthFunc = GL_LESS;
  u8 m_depthMask = 1;
  float m_depthRangeNear = 0.0f;
  float m_depthRangeFar = 1.0f;
  std::array<u8, 9> m_capabilities = {0, 0, 0, 1, 0, 0, 0, 0, 0};
  Table<u32, SFramebufferRecord> m_framebuffers;
  u32 m_framebufferBinding = 0;
  GLenum m_frontFace = GL_CCW;
  GLenum m_generateMipmapHint = GL_DONT_CARE;
  i32 m_packAlignment = 4;
  i32 m_unpackAlignment = 4;
  float m_polygonOffsetFactor = 0.0f;
  float m_polygonOffsetUnits = 0.0f;
  Table<u32, SProgramRecord> m_programs;
  SProgramRecord m_currentProgram;
  u8 m_currentProgramDeletePending = 0;
  u8 m_shaderCompilerReleased = 1;
  Table<u32, SRenderbufferRecord> m_renderbuffers;
  u32 m_renderbufferBinding = 0;
  float m_sampleCoverageValue = 1.0f;
  u8 m_sampleCoverageInvert = 0;
  std::array<i32, 4> m_scissorBox{};
  Table<u32, SShaderRecord> m_shaders;
  std::array<GLenum, 2> m_stencilFunc = {GL_ALWAYS, GL_ALWAYS};
  std::array<i32, 2> m_stencilRef{};
  std::array<u32, 2> m_stencilValueMask = {0xFFFFFFFFu, 0xFFFFFFFFu};
  std::array<u32, 2> m_stencilWriteMask = {0xFFFFFFFFu, 0xFFFFFFFFu};
  std::array<GLenum, 2> m_stencilFail = {GL_KEEP, GL_KEEP};
  std::array<GLenum, 2> m_stencilDepthFail = {GL_KEEP, GL_KEEP};
  std::array<GLenum, 2> m_stencilDepthPass = {GL_KEEP, GL_KEEP};
  Table<u32, STextureRecord> m_textures;
  Table<u32, UniformTable> m_uniforms;         // by program, then location
  Table<u32, AttribTable> m_linkedAttribs;     // by program, then index
  Table<u32, AttribTable> m_attribBindings;    // by program, then index
  // Attribute locations the recording driver answered, by program, then
  // name: a restored program maps them to the live linker's choice.
  Table<u32, qv::state::TStateTable<std::string, i32>> m_attribLocations;
  std::array<i32, 4> m_viewport{};
  u32 m_vertexArrayBinding = 0;
  Table<u32, SVertexArrayRecord> m_vertexArrays;
};

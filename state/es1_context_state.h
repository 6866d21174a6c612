#pragma once
// Tracked OpenGL ES 1.1 state of the recorded context, by recorded names:
// fixed-function state, lights and material, the 43 matrix stacks, texture
// units, client arrays and the buffer, texture, vertex-array, framebuffer
// and renderbuffer objects.
//
// The state is about 60 KB, mostly matrix stacks, and the loader keeps a
// copy per frame that changed it. So it is held in copy-on-write parts, as
// the ES 2.0/3.0 state is (state/context_state.h): the fixed-function state,
// each matrix stack and each record table, whose records are shared the same
// way (state/state_table.h). A copy shares every part with its source; the
// first change to a part gives the changed tracker its own copy of the path
// to what changed only. Read a part through its const accessor, change it
// through Edit...(). Buffer and texture contents are data blocks of the same
// kind as the ES 2.0 records hold.
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <array>

#include "base/types.h"
#include "state/context_state.h"
#include "state/state_table.h"

// The model's limits: an index beyond them is ignored by the updates and
// the restore.
inline constexpr u32 kEs1MaxTextureUnits = 32;
inline constexpr u32 kEs1MaxClipPlanes = 6;
inline constexpr u32 kEs1MaxLights = 8;
inline constexpr u32 kEs1MaxPaletteMatrices = 9;
inline constexpr i32 kEs1MaxStackDepth = 19;  // 20 levels, 0 to 19
inline constexpr u32 kEs1StackCount = 43;
// Stacks: 0 modelview, 1 projection, 2-33 texture units, 34-42 palette.
inline constexpr u32 kEs1ModelviewStack = 0;
inline constexpr u32 kEs1ProjectionStack = 1;
inline constexpr u32 kEs1FirstTextureStack = 2;
inline constexpr u32 kEs1FirstPaletteStack = 34;

// The tables that give an enum its index in the state (the restore walks
// them in this order).
inline constexpr GLenum kEs1Capabilities[] = {
    GL_ALPHA_TEST,     GL_BLEND,          GL_CLIP_PLANE0,    GL_CLIP_PLANE1,        GL_CLIP_PLANE2,
    GL_CLIP_PLANE3,    GL_CLIP_PLANE4,    GL_CLIP_PLANE5,    GL_COLOR_LOGIC_OP,     GL_COLOR_MATERIAL,
    GL_CULL_FACE,      GL_DEPTH_TEST,     GL_DITHER,         GL_FOG,                GL_LIGHT0,
    GL_LIGHT1,         GL_LIGHT2,         GL_LIGHT3,         GL_LIGHT4,             GL_LIGHT5,
    GL_LIGHT6,         GL_LIGHT7,         GL_LIGHTING,       GL_LINE_SMOOTH,        GL_MULTISAMPLE,
    GL_NORMALIZE,      GL_POINT_SMOOTH,   GL_POINT_SPRITE_OES, GL_POLYGON_OFFSET_FILL, GL_RESCALE_NORMAL,
    GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SAMPLE_ALPHA_TO_ONE, GL_SCISSOR_TEST, GL_STENCIL_TEST,
};
inline constexpr GLenum kEs1FogParams[] = {GL_FOG_MODE, GL_FOG_DENSITY, GL_FOG_START, GL_FOG_END};
inline constexpr GLenum kEs1Hints[] = {GL_FOG_HINT, GL_GENERATE_MIPMAP_HINT, GL_LINE_SMOOTH_HINT,
                                       GL_PERSPECTIVE_CORRECTION_HINT, GL_POINT_SMOOTH_HINT};
inline constexpr GLenum kEs1LightParams[] = {GL_AMBIENT,          GL_DIFFUSE,        GL_SPECULAR,
                                             GL_POSITION,         GL_SPOT_DIRECTION, GL_SPOT_EXPONENT,
                                             GL_SPOT_CUTOFF,      GL_CONSTANT_ATTENUATION,
                                             GL_LINEAR_ATTENUATION, GL_QUADRATIC_ATTENUATION};
inline constexpr GLenum kEs1MaterialParams[] = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION, GL_SHININESS};
inline constexpr GLenum kEs1PointParams[] = {GL_POINT_SIZE_MIN, GL_POINT_SIZE_MAX, GL_POINT_FADE_THRESHOLD_SIZE,
                                             GL_POINT_DISTANCE_ATTENUATION};
inline constexpr GLenum kEs1TexEnvParams[] = {
    GL_TEXTURE_ENV_MODE, GL_COMBINE_RGB,   GL_COMBINE_ALPHA, GL_SRC0_RGB,      GL_SRC1_RGB,
    GL_SRC2_RGB,         GL_SRC0_ALPHA,    GL_SRC1_ALPHA,    GL_SRC2_ALPHA,    GL_OPERAND0_RGB,
    GL_OPERAND1_RGB,     GL_OPERAND2_RGB,  GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA,
};
inline constexpr GLenum kEs1ClientStates[] = {GL_COLOR_ARRAY,          GL_NORMAL_ARRAY,
                                              GL_VERTEX_ARRAY,         GL_POINT_SIZE_ARRAY_OES,
                                              GL_MATRIX_INDEX_ARRAY_OES, GL_WEIGHT_ARRAY_OES};
inline constexpr GLenum kEs1TexParams[] = {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S,
                                           GL_TEXTURE_WRAP_T};
inline constexpr u32 kEs1CapabilityCount = std::size(kEs1Capabilities);
inline constexpr u32 kEs1TexEnvCount = std::size(kEs1TexEnvParams);
inline constexpr u32 kEs1ClientStateCount = std::size(kEs1ClientStates);

// The index of an enum in one of the tables above, or -1.
template <size_t N>
constexpr i32 Es1TableIndex(const GLenum (&table)[N], GLenum value) {
  for (size_t i = 0; i < N; ++i)
    if (table[i] == value) return static_cast<i32>(i);
  return -1;
}

struct SEs1MatrixStack {
  SEs1MatrixStack();
  i32 depth = 0;  // level of the top matrix, 0 to 19
  float levels[kEs1MaxStackDepth + 1][16];  // column-major
  const float* Top() const { return levels[depth]; }
  float* Top() { return levels[depth]; }
};

// Everything that is not a matrix stack or an object record.
struct SEs1FixedState {
  SEs1FixedState();

  u32 m_textureUnitCount = 1;    // highest unit selected by glActiveTexture, plus 1
  u32 m_paletteMatrixCount = 0;  // highest palette matrix selected, plus 1
  GLenum m_activeTexture = GL_TEXTURE0;
  GLenum m_alphaFunc = GL_ALWAYS;
  float m_alphaRef = 0.0f;
  u32 m_arrayBufferBinding = 0;
  u32 m_textureBinding2D[kEs1MaxTextureUnits] = {};
  GLenum m_blendSrc = GL_ONE;
  GLenum m_blendDst = GL_ZERO;
  float m_clearColor[4] = {0, 0, 0, 0};
  float m_clearDepth = 1.0f;
  i32 m_clearStencil = 0;
  GLenum m_clientActiveTexture = GL_TEXTURE0;
  float m_clipPlanes[kEs1MaxClipPlanes][4] = {};
  float m_currentColor[4] = {1, 1, 1, 1};
  u8 m_colorMask[4] = {1, 1, 1, 1};
  GLenum m_cullFaceMode = GL_BACK;
  GLenum m_depthFunc = GL_LESS;
  u8 m_depthMask = 1;
  float m_depthRangeNear = 0.0f;
  float m_depthRangeFar = 1.0f;
  u8 m_capabilities[kEs1CapabilityCount] = {};  // GL_DITHER set by the constructor
  u8 m_texture2DEnabled[kEs1MaxTextureUnits] = {};
  float m_fogParams[4] = {static_cast<float>(GL_EXP), 1.0f, 0.0f, 1.0f};
  float m_fogColor[4] = {0, 0, 0, 0};
  GLenum m_frontFace = GL_CCW;
  GLenum m_hints[std::size(kEs1Hints)] = {GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE};
  float m_lights[kEs1MaxLights][std::size(kEs1LightParams)][4] = {};  // GL's defaults, by the constructor
  u8 m_lightModelTwoSide = 0;
  float m_lightModelAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
  float m_lineWidth = 1.0f;
  GLenum m_logicOp = GL_COPY;
  float m_material[std::size(kEs1MaterialParams)][4] = {
      {0.2f, 0.2f, 0.2f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}, {0, 0, 0, 1.0f}, {0, 0, 0, 1.0f}, {0, 0, 0, 0}};
  GLenum m_matrixMode = GL_MODELVIEW;
  float m_texCoord[kEs1MaxTextureUnits][4] = {};  // (0, 0, 0, 1), by the constructor
  float m_normal[3] = {0, 0, 1};
  i32 m_packAlignment = 4;
  i32 m_unpackAlignment = 4;
  // A scalar parameter uses the first float of its slot.
  float m_pointParams[std::size(kEs1PointParams)][3] = {{0, 0, 0}, {63.77f, 0, 0}, {1, 0, 0}, {1, 1, 1}};
  float m_pointSize = 1.0f;
  float m_polygonOffsetFactor = 0.0f;
  float m_polygonOffsetUnits = 0.0f;
  float m_sampleCoverageValue = 1.0f;
  u8 m_sampleCoverageInvert = 0;
  i32 m_scissorBox[4] = {};
  GLenum m_shadeModel = GL_SMOOTH;
  GLenum m_stencilFunc = GL_ALWAYS;
  i32 m_stencilRef = 0;
  u32 m_stencilValueMask = ~0u;
  u32 m_stencilWriteMask = ~0u;
  GLenum m_stencilFail = GL_KEEP;
  GLenum m_stencilDepthFail = GL_KEEP;
  GLenum m_stencilDepthPass = GL_KEEP;
  // 0 where no call set an entry: the restore pushes only the set ones.
  GLenum m_texEnv[kEs1MaxTextureUnits][kEs1TexEnvCount] = {};
  float m_texEnvScale[kEs1MaxTextureUnits][2] = {};  // GL_RGB_SCALE, GL_ALPHA_SCALE
  float m_texEnvColor[kEs1MaxTextureUnits][4] = {};  // GL's default (0, 0, 0, 0)
  u32 m_coordReplace[kEs1MaxTextureUnits] = {};
  i32 m_viewport[4] = {};
  u32 m_vertexArrayBinding = 0;  // 0: the default vertex array
  u32 m_currentPaletteMatrix = 0;
  u32 m_framebufferBinding = 0;
  u32 m_renderbufferBinding = 0;
};

struct SEs1BufferRecord {
  u32 m_name = 0;
  GLenum m_target = 0;  // of the last glBufferData
  qv::state::CBufferBytes m_bytes;  // as recorded: the base block and the ranges written over it
  i64 m_size = 0;  // the size glBufferData was given
  GLenum m_usage = 0;
};

struct SEs1TextureLevelRecord {
  u32 m_texture = 0;
  i32 m_level = 0;
  const u8* m_data = nullptr;  // the image's recorded pixels, or null
  u64 m_held = 0;  // bytes m_data holds (at most the recorded block)
  GLenum m_format = 0;
  GLenum m_internalFormat = 0;
  i32 m_width = 0;
  i32 m_height = 0;
  GLenum m_type = 0;            // 0 for a compressed image
  i32 m_unpackAlignment = 0;    // recorded with the image; 0 for a compressed one
  i32 m_border = 0;
  GLenum m_params[std::size(kEs1TexParams)] = {GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT};
  // Bytes of the image: computed from its size, format, type and alignment,
  // or glCompressedTexImage2D's imageSize.
  u64 m_size = 0;
  u8 m_compressed = 0;
};
using TEs1LevelTable = qv::state::TStateTable<i32, SEs1TextureLevelRecord>;

struct SEs1ClientArray {
  u32 m_buffer = 0;  // bound to GL_ARRAY_BUFFER when the pointer was set
  i32 m_size = 0;
  GLenum m_type = 0;
  i32 m_stride = 0;
  u64 m_pointer = 0;  // recorded value; an offset when a buffer was bound
};

struct SEs1VertexArrayRecord {
  SEs1ClientArray m_color{0, 4, GL_FLOAT, 0, 0};
  SEs1ClientArray m_vertex{0, 4, GL_FLOAT, 0, 0};
  SEs1ClientArray m_normal{0, 0, GL_FLOAT, 0, 0};
  SEs1ClientArray m_pointSizeArray{0, 0, GL_FLOAT, 0, 0};
  SEs1ClientArray m_matrixIndex{0, 1, GL_UNSIGNED_BYTE, 0, 0};
  SEs1ClientArray m_weight{0, 1, GL_FLOAT, 0, 0};
  SEs1ClientArray m_texCoordArrays[kEs1MaxTextureUnits] = {};
  u8 m_arrayEnabled[kEs1ClientStateCount] = {};
  u8 m_texCoordArrayEnabled[kEs1MaxTextureUnits] = {};
  u32 m_elementArrayBufferBinding = 0;
};

struct SEs1FramebufferAttachment {
  u32 m_object = 0;
  GLenum m_type = 0;  // GL_TEXTURE, GL_RENDERBUFFER_OES or 0
  i32 m_level = 0;
};

struct SEs1FramebufferRecord {
  u32 m_name = 0;
  u8 m_bound = 0;
  SEs1FramebufferAttachment m_colorAttachment;
  SEs1FramebufferAttachment m_depthAttachment;
  SEs1FramebufferAttachment m_stencilAttachment;
};

struct SEs1RenderbufferRecord {
  u32 m_name = 0;
  u8 m_bound = 0;
  i32 m_width = 0;
  i32 m_height = 0;
  GLenum m_internalFormat = 0;
};

using TEs1BufferTable = qv::state::TStateTable<u32, SEs1BufferRecord>;
using TEs1TextureTable = qv::state::TStateTable<u32, TEs1LevelTable>;
using TEs1VertexArrayTable = qv::state::TStateTable<u32, SEs1VertexArrayRecord>;
using TEs1FramebufferTable = qv::state::TStateTable<u32, SEs1FramebufferRecord>;
using TEs1RenderbufferTable = qv::state::TStateTable<u32, SEs1RenderbufferRecord>;

class Es1ContextState {
 public:
  static constexpr i32 kNoStack = -1;

  const SEs1FixedState& Fixed() const { return *m_fixed; }
  SEs1FixedState& EditFixed() { return m_fixed.Edit(); }

  const SEs1MatrixStack& Stack(u32 k) const { return *m_stacks[k]; }
  SEs1MatrixStack& EditStack(u32 k) { return m_stacks[k].Edit(); }
  // The stack glMatrixMode and the active unit or palette matrix select, or
  // kNoStack when they name one outside the model.
  i32 CurrentStack() const;

  const TEs1BufferTable& Buffers() const { return *m_buffers; }
  TEs1BufferTable& EditBuffers() { return m_buffers.Edit(); }
  const TEs1TextureTable& Textures() const { return *m_textures; }
  TEs1TextureTable& EditTextures() { return m_textures.Edit(); }
  const TEs1VertexArrayTable& VertexArrays() const { return *m_vertexArrays; }
  TEs1VertexArrayTable& EditVertexArrays() { return m_vertexArrays.Edit(); }
  const TEs1FramebufferTable& Framebuffers() const { return *m_framebuffers; }
  TEs1FramebufferTable& EditFramebuffers() { return m_framebuffers.Edit(); }
  const TEs1RenderbufferTable& Renderbuffers() const { return *m_renderbuffers; }
  TEs1RenderbufferTable& EditRenderbuffers() { return m_renderbuffers.Edit(); }

  // The record of the bound vertex array, made with the defaults on first
  // use (a trace without vertex array objects works on the record of 0).
  SEs1VertexArrayRecord& EditCurrentVertexArray();
  // The same record for reading; the defaults when it was never made.
  const SEs1VertexArrayRecord& CurrentVertexArray() const;


 private:
  template <class T>
  using TPart = qv::state::TCow<T>;

  TPart<SEs1FixedState> m_fixed;
  std::array<TPart<SEs1MatrixStack>, kEs1StackCount> m_stacks;
  TPart<TEs1BufferTable> m_buffers;
  TPart<TEs1TextureTable> m_textures;
  TPart<TEs1VertexArrayTable> m_vertexArrays;
  TPart<TEs1FramebufferTable> m_framebuffers;
  TPart<TEs1RenderbufferTable> m_renderbuffers;
};

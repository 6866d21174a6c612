// The tracked-state updates of the ES 3.0 calls whose table row has the state
// flag, by class name. They write the one ES 2.0/3.0 tracker ContextState;
// recorded counts, sizes and offsets are bounded as in the ES 2.0 updates.
#include <algorithm>
#include <memory>
#include <utility>

#include "es2/client_memory.h"
#include "es3/es3_calls.h"
#include "state/context_state.h"
#include "state/es2_update_helpers.h"

using namespace qv::state;

namespace {

// The texture of a 3D or 2D-array image call; 0 for any other target.
u32 ImageTexture3D(ContextState& s, GLenum target) {
  return target == GL_TEXTURE_3D || target == GL_TEXTURE_2D_ARRAY ? BoundTexture(s, target) : 0;
}

// The format and type a sized internal format takes its pixels in (the
// first of its pairs in the ES 3.0 upload table); 0 and 0 for another, whose
// sub-images then never stand for the ones they cover.
std::pair<GLenum, GLenum> UploadLayoutOf(GLenum internalFormat) {
  struct SLayout {
    GLenum internalFormat, format, type;
  };
  static constexpr SLayout kLayouts[] = {
      {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
      {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE},
      {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_BYTE},
      {GL_RGBA4, GL_RGBA, GL_UNSIGNED_BYTE},
      {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE},
      {GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE},
      {GL_RGB565, GL_RGB, GL_UNSIGNED_BYTE},
      {GL_RG8, GL_RG, GL_UNSIGNED_BYTE},
      {GL_R8, GL_RED, GL_UNSIGNED_BYTE},
      {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT},
      {GL_RGB16F, GL_RGB, GL_HALF_FLOAT},
      {GL_RG16F, GL_RG, GL_HALF_FLOAT},
      {GL_R16F, GL_RED, GL_HALF_FLOAT},
      {GL_RGBA32F, GL_RGBA, GL_FLOAT},
      {GL_RGB32F, GL_RGB, GL_FLOAT},
      {GL_RG32F, GL_RG, GL_FLOAT},
      {GL_R32F, GL_RED, GL_FLOAT},
      {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
      {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
      {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT},
      {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
  };
  for (const SLayout& l : kLayouts)
    if (l.internalFormat == internalFormat) return {l.format, l.type};
  return {0, 0};
}

// glTexStorage2D (depth 0) and glTexStorage3D: the bound texture's levels
// become `levels` immutable ones of halving sizes (the depth too for a 3D
// texture) without an image, which sub-images fill. What GL refuses is not
// tracked: no texture bound, storage given before, a size or a level count
// out of range.
bool StoreImmutableLevels(ContextState& s, GLenum target, i32 levels, GLenum internalFormat, i32 width, i32 height,
                          i32 depth) {
  const bool cube = target == GL_TEXTURE_CUBE_MAP, volume = target == GL_TEXTURE_3D || target == GL_TEXTURE_2D_ARRAY;
  if (depth == 0 ? target != GL_TEXTURE_2D && !cube : !volume) return false;
  const u32 texture = BoundTexture(s, target);
  const i64 side = std::max<i64>({width, height, target == GL_TEXTURE_3D ? depth : 1});
  if (texture == 0 || width < 1 || height < 1 || (volume && depth < 1) || levels < 1 || levels > MostLevels(side) ||
      !qv::client::WithinLargestTextureLimit(width, height, std::max(depth, 1)))
    return false;
  STextureRecord& record = s.m_textures.Edit().FindOrInsert(texture);
  if (IsImmutable(record)) return false;
  const STextureFaceRecord* face0 = record.Find(0);
  const STextureLevelRecord* level0 = face0 ? face0->Find(0) : nullptr;
  const std::array<i32, 15> params = level0 ? level0->m_params : DefaultTexParams();
  const auto storage = std::make_shared<const STextureStorage>(
      STextureStorage{target, levels, internalFormat, width, height, depth});
  const auto [format, type] = UploadLayoutOf(internalFormat);
  record.Clear();
  for (u32 face = 0; face < (cube ? 6u : 1u); ++face) {
    STextureFaceRecord& faceLevels = record.FindOrInsert(face);
    for (i32 l = 0; l < levels; ++l) {
      STextureLevelRecord& level = faceLevels.FindOrInsert(l);
      level = NewLevel(cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : target, texture, l, std::max(1, width >> l),
                       std::max(1, height >> l), 0);
      level.m_depth = target == GL_TEXTURE_3D ? std::max(1, depth >> l) : depth;
      level.m_format = format;
      level.m_internalFormat = internalFormat;
      level.m_type = type;
      level.m_size =
          qv::client::TrackedLevelBytes(format, type, level.m_width, level.m_height, std::max(level.m_depth, 1), 1);
      if (face == 0 && l == 0) level.m_params = params;
      level.m_storage = storage;
    }
  }
  return true;
}

}  // namespace

// ---- Vertex arrays -------------------------------------------------------------

bool CEs3_glBindVertexArray_v1::UpdateState(ContextState& s) { return SetVertexArrayBinding(s, m_array.value); }
bool CEs3_glGenVertexArrays_v1::UpdateState(ContextState& s) {
  return GenVertexArrayRecords(s, m_n.value, m_arrays);
}
bool CEs3_glDeleteVertexArrays_v1::UpdateState(ContextState& s) {
  return DeleteVertexArrayRecords(s, m_n.value, m_arrays);
}

// ---- Framebuffers and renderbuffers ----------------------------------------------

bool CEs3_glDrawBuffers_v1::UpdateState(ContextState& s) {
  // At most the values recorded, and no more than there are colour
  // attachments.
  const u64 n = m_n.value <= 0 ? 0 : std::min<u64>({u64(m_n.value), m_bufs.ElementCount(), kMaxColorAttachments});
  SFramebufferRecord& fb = s.m_framebuffers.Edit().FindOrInsert(s.m_framebufferBinding);
  fb.m_drawBuffers.clear();
  for (u64 i = 0; i < n; ++i) fb.m_drawBuffers.push_back(m_bufs.elements[i].value);
  // Changed all the same; nobody reads the answer as "unchanged".
  return false;
}

bool CEs3_glRenderbufferStorageMultisample_v1::UpdateState(ContextState& s) {
  return StoreRenderbuffer(s, m_internalformat.value, m_width.value, m_height.value, m_samples.value);
}

// ---- 3D and 2D-array textures ----------------------------------------------------

bool CEs3_glTexImage3D_v1::UpdateState(ContextState& s) {
  const GLenum target = m_target.value;
  const u32 texture = ImageTexture3D(s, target);
  const bool volume = target == GL_TEXTURE_3D || target == GL_TEXTURE_2D_ARRAY;
  STextureLevelRecord level = NewLevel(target, texture, m_level.value, m_width.value, m_height.value, m_border.value);
  level.m_depth = m_depth.value;
  level.m_format = m_format.value;
  level.m_internalFormat = GLenum(m_internalformat.value);
  level.m_type = m_type.value;
  // The call records no alignment: the rows are laid out at the tracked one.
  level.m_unpackAlignment = s.m_unpackAlignment;
  level.m_size = m_type.value ? qv::client::TrackedLevelBytes(m_format.value, m_type.value, m_width.value,
                                                              m_height.value, volume ? m_depth.value : 1,
                                                              s.m_unpackAlignment)
                              : 0;
  return StoreLevel(s, texture, 0, std::move(level), m_pixels.data.get(), m_pixels.size);
}

bool CEs3_glTexSubImage3D_v1::UpdateState(ContextState& s) {
  if (!m_pixels.data) return true;
  STextureLevelRecord& level = LevelRecord(s, ImageTexture3D(s, m_target.value), 0, m_level.value);
  SSubImage sub;
  sub.xoffset = m_xoffset.value;
  sub.yoffset = m_yoffset.value;
  sub.zoffset = m_zoffset.value;
  sub.width = m_width.value;
  sub.height = m_height.value;
  sub.depth = m_depth.value;
  sub.format = m_format.value;
  sub.type = m_type.value;
  // Nor does this one: the recorded pixels are at the tracked alignment.
  sub.alignment = s.m_unpackAlignment;
  sub.pixels = m_pixels.data.get();
  sub.held = m_pixels.size;
  return AddSubImage(level, sub);
}

bool CEs3_glTexStorage2D_v1::UpdateState(ContextState& s) {
  return StoreImmutableLevels(s, m_target.value, m_levels.value, m_internalformat.value, m_width.value,
                              m_height.value, 0);
}

bool CEs3_glTexStorage3D_v1::UpdateState(ContextState& s) {
  return StoreImmutableLevels(s, m_target.value, m_levels.value, m_internalformat.value, m_width.value,
                              m_height.value, m_depth.value);
}

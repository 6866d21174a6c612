// The tracked-state updates of the ES 3.0 calls whose table row has the state
// flag, by class name. They write the one ES 2.0/3.0 tracker ContextState;
// recorded counts, sizes and offsets are bounded as in the ES 2.0 updates.
#include <algorithm>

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

}  // namespace

// ---- Vertex arrays -------------------------------------------------------------

bool CEs3_glBindVertexArray_v1::UpdateState(ContextState& s) {
  // The updates that address the bound vertex array make its record.
  s.m_vertexArrayBinding = m_array.value;
  return true;
}

bool CEs3_glGenVertexArrays_v1::UpdateState(ContextState& s) {
  if (!m_arrays.elements) return false;
  ForNames(m_n.value, m_arrays, [&](u32 name) { s.m_vertexArrays.Edit().FindOrInsert(name).m_name = name; });
  return true;
}

bool CEs3_glDeleteVertexArrays_v1::UpdateState(ContextState& s) {
  // The binding stays, also when it names a deleted vertex array.
  ForNames(m_n.value, m_arrays, [&](u32 name) { s.m_vertexArrays.Edit().Erase(name); });
  return true;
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
  STextureLevelRecord level;
  level.m_target = target;
  level.m_textureTarget = IsCubeFace(target) ? GL_TEXTURE_CUBE_MAP : target;
  level.m_texture = texture;
  level.m_level = m_level.value;
  level.m_depth = m_depth.value;
  level.m_format = m_format.value;
  level.m_internalFormat = GLenum(m_internalformat.value);
  level.m_width = m_width.value;
  level.m_height = m_height.value;
  level.m_type = m_type.value;
  level.m_border = m_border.value;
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

/*
 * Supplies the parts of the tracked GL state that are not inline: default texture parameters,
 * private data blocks, and lookups of the active unit and bound buffer.
 */
#include "state/context_state.h"

#include <algorithm>
#include <cstring>

namespace qv::state {

std::array<i32, 15> DefaultTexParams() {
  std::array<i32, 15> params{};
  for (size_t i = 0; i < kTexParams.size(); ++i) params[i] = kTexParams[i].defaultValue;
  return params;
}

u8* SDataBlock::MakePrivate(u64 n, const u8* from, u64 keep, u32 currentEpoch) {
  std::shared_ptr<u8[]> block(new u8[n ? n : 1]());
  // Copied before owned is replaced, because from may point into the block owned now; with n 8 and
  // keep 5, the last three bytes stay zero.
  if (from && keep) std::memcpy(block.get(), from, std::min(n, keep));
  owned = std::move(block);
  data = owned.get();
  epoch = currentEpoch;
  return owned.get();
}

}  // namespace qv::state

ContextState::ContextState() { m_programs.Edit().FindOrInsert(0); }

i32 ContextState::ActiveUnit() const {
  if (m_activeTexture < GL_TEXTURE0) return -1;
  // GL_TEXTURE0 + 31 gives 31; GL_TEXTURE0 + 32 gives -1.
  const u32 unit = m_activeTexture - GL_TEXTURE0;
  return unit < qv::state::kMaxTextureUnits ? i32(unit) : -1;
}

u32* ContextState::BoundBufferSlot(GLenum target) {
  if (target != GL_ARRAY_BUFFER && target != GL_ELEMENT_ARRAY_BUFFER) return nullptr;
  SVertexArrayRecord& array = CurrentVertexArray();
  return target == GL_ARRAY_BUFFER ? &array.m_arrayBufferBinding : &array.m_elementArrayBufferBinding;
}

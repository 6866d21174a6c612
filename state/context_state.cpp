/*
 * Supplies the texture parameter defaults and the lookups that turn the active unit and buffer
 * targets into tracked state.
 */
#include "state/context_state.h"

namespace qv::state {

std::array<i32, 15> DefaultTexParams() {
  std::array<i32, 15> params{};
  for (size_t i = 0; i < kTexParams.size(); ++i) params[i] = kTexParams[i].defaultValue;
  return params;
}

}  // namespace qv::state

ContextState::ContextState() { m_programs.Edit().FindOrInsert(0); }

i32 ContextState::ActiveUnit() const {
  if (m_activeTexture < GL_TEXTURE0) return -1;
  const u32 unit = m_activeTexture - GL_TEXTURE0;
  return unit < qv::state::kMaxTextureUnits ? i32(unit) : -1;
}

u32* ContextState::BoundBufferSlot(GLenum target) {
  // Tested first because CurrentVertexArray() may insert a record; another target thus leaves the
  // state untouched.
  if (target != GL_ARRAY_BUFFER && target != GL_ELEMENT_ARRAY_BUFFER) return nullptr;
  SVertexArrayRecord& array = CurrentVertexArray();
  return target == GL_ARRAY_BUFFER ? &array.m_arrayBufferBinding : &array.m_elementArrayBufferBinding;
}

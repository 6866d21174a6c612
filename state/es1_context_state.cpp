/*
 * Sets the starting values of the ES 1.1 state and answers questions that span several of its
 * parts. The fixed-function state holds the selectors (matrix mode, active unit, bindings), and
 * the methods use them to pick a matrix stack, texture or vertex array. Lookups go through the
 * const parts first, so a query or a refused change leaves the parts shared with other copies.
 */
#include "state/es1_context_state.h"

#include <vector>

namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void Set4(float (&target)[4], float a, float b, float c, float d) {
  target[0] = a, target[1] = b, target[2] = c, target[3] = d;
}

}  // namespace

SEs1MatrixStack::SEs1MatrixStack() {
  for (auto& level : levels) std::copy(std::begin(kIdentity), std::end(kIdentity), level);
}

SEs1FixedState::SEs1FixedState() {
  m_capabilities[Es1TableIndex(kEs1Capabilities, GL_DITHER)] = 1;
  // GL's light defaults for every light: a parameter the application never
  // set must not switch its light off when the restore pushes it.
  auto at = [](GLenum pname) { return Es1TableIndex(kEs1LightParams, pname); };
  // Linear and quadratic attenuation keep the zeros of the member initializer.
  for (u32 light = 0; light < kEs1MaxLights; ++light) {
    auto& l = m_lights[light];
    // Light 0 starts with white diffuse and specular colours, the others with black.
    const float lit = light == 0 ? 1.0f : 0.0f;
    Set4(l[at(GL_AMBIENT)], 0, 0, 0, 1);
    Set4(l[at(GL_DIFFUSE)], lit, lit, lit, 1);
    Set4(l[at(GL_SPECULAR)], lit, lit, lit, 1);
    Set4(l[at(GL_POSITION)], 0, 0, 1, 0);
    Set4(l[at(GL_SPOT_DIRECTION)], 0, 0, -1, 0);
    l[at(GL_SPOT_EXPONENT)][0] = 0.0f;
    l[at(GL_SPOT_CUTOFF)][0] = 180.0f;
    l[at(GL_CONSTANT_ATTENUATION)][0] = 1.0f;
  }
  for (auto& coord : m_texCoord) Set4(coord, 0, 0, 0, 1);
}

i32 Es1ContextState::CurrentStack() const {
  const SEs1FixedState& f = *m_fixed;
  switch (f.m_matrixMode) {
    case GL_MODELVIEW:
      return kEs1ModelviewStack;
    case GL_PROJECTION:
      return kEs1ProjectionStack;
    case GL_TEXTURE: {
      // Unsigned, so an enum below GL_TEXTURE0 wraps to a huge unit and fails the range check;
      // unit 3 gives stack 5.
      const u32 unit = f.m_activeTexture - GL_TEXTURE0;
      return unit < kEs1MaxTextureUnits ? static_cast<i32>(kEs1FirstTextureStack + unit) : kNoStack;
    }
    case GL_MATRIX_PALETTE_OES:
      return f.m_currentPaletteMatrix < kEs1MaxPaletteMatrices
                 ? static_cast<i32>(kEs1FirstPaletteStack + f.m_currentPaletteMatrix)
                 : kNoStack;
    default:
      return kNoStack;
  }
}

bool Es1ContextState::GenerateMipmapsOfBoundTexture() {
  const u32 unit = m_fixed->m_activeTexture - GL_TEXTURE0;
  if (unit >= kEs1MaxTextureUnits) return false;
  const u32 texture = m_fixed->m_textureBinding2D[unit];
  const TEs1LevelTable* found = m_textures->Find(texture);
  const SEs1TextureLevelRecord* base = found ? found->Find(0) : nullptr;
  // Without a level 0 of positive size nothing is changed.
  if (!base || base->m_width <= 0 || base->m_height <= 0) return false;
  // Edit finds a record here because Find just did.
  TEs1LevelTable& levels = *EditTextures().Edit(texture);
  levels.Edit(0)->m_mipmapsGenerated = 1;
  // Levels are gathered before erasing, since an erase moves the last record into the hole and
  // would disturb the walk.
  std::vector<i32> above;
  levels.ForEach([&](i32 level, const SEs1TextureLevelRecord&) {
    if (level != 0) above.push_back(level);
  });
  for (i32 level : above) levels.Erase(level);
  return true;
}

SEs1VertexArrayRecord& Es1ContextState::EditCurrentVertexArray() {
  return EditVertexArrays().FindOrInsert(m_fixed->m_vertexArrayBinding);
}

const SEs1VertexArrayRecord& Es1ContextState::CurrentVertexArray() const {
  // Shared by all callers, so reading an unrecorded array inserts nothing.
  static const SEs1VertexArrayRecord kDefaults;
  const SEs1VertexArrayRecord* record = m_vertexArrays->Find(m_fixed->m_vertexArrayBinding);
  return record != nullptr ? *record : kDefaults;
}

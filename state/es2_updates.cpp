// The tracked-state updates of the ES 2.0 calls whose table row has the state
// flag, by class name. Each applies the call's recorded effect to the
// loader's (or the analysis player's) ContextState and answers whether it
// applied; nobody acts on the answer.
//
// Everything recorded is outside input: counts, sizes and offsets are
// bounded by what the call holds before anything is copied or stored.
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "base/log.h"
#include "es2/client_memory.h"
#include "es2/es2_calls.h"
#include "es2/es2_play.h"
#include "state/context_state.h"
#include "state/es2_update_helpers.h"
#include "state/pixel_transfer.h"

using namespace qv::state;
using namespace qv::client;

namespace {

// ---- Small helpers ----------------------------------------------------------

// Low 8 bits sign-extended: a recorded 0xFF is all ones.
u32 MaskForm(u32 mask) { return static_cast<u32>(static_cast<i32>(static_cast<i8>(mask & 0xFF))); }

// Front and back entries that a face names; false for another value.
bool Faces(GLenum face, bool& front, bool& back) {
  // Both results are written even when the face is unknown; then both are false.
  front = face == GL_FRONT || face == GL_FRONT_AND_BACK;
  back = face == GL_BACK || face == GL_FRONT_AND_BACK;
  return front || back;
}

// Element 0 is the front face and element 1 the back face in the two-sided stencil members.
template <class T>
void SetFaces(std::array<T, 2>& member, bool front, bool back, T value) {
  if (front) member[0] = value;
  if (back) member[1] = value;
}

// Position of the capability in kCapabilities, which is also its position in m_capabilities. A
// capability that is not listed gives -1, and glEnable and glDisable then change nothing.
i32 CapabilityIndex(GLenum cap) {
  const auto* it = std::find(kCapabilities.begin(), kCapabilities.end(), cap);
  return it == kCapabilities.end() ? -1 : i32(it - kCapabilities.begin());
}

// ---- Uniforms and attribute constants --------------------------------------

SUniformRecord* UniformOf(ContextState& state, i32 location) {
  // GL ignores a uniform write to location -1, so no record is made for it.
  if (location == -1) return nullptr;
  // Values are filed under the current program's name and the recorded location. That is the
  // record glGetUniformLocation gives its name to, whichever of the two calls comes first.
  return &state.m_uniforms.Edit().FindOrInsert(state.m_currentProgram.m_name).FindOrInsert(location);
}

template <class V>
u32 Bits(V v) {
  if constexpr (std::is_floating_point_v<V>) {
    return std::bit_cast<u32>(static_cast<float>(v));
  } else {
    return static_cast<u32>(v);
  }
}

// The scalar forms: the values given, in order.
template <class... V>
bool SetUniformScalars(ContextState& state, i32 location, u32 kind, V... values) {
  SUniformRecord* u = UniformOf(state, location);
  if (!u) return true;
  // Kind 0 selects the integer list, other kinds the float list. The list not selected keeps its
  // old words, so a reader must go by m_valueKind.
  u->m_valueKind = kind;
  // The component count is the number of arguments: glUniform3f stores 3 and three words.
  u->m_componentCount = sizeof...(V);
  std::vector<u32>& list = kind == 0 ? u->m_intValues : u->m_floatValues;
  list.clear();
  (list.push_back(Bits(values)), ...);
  return true;
}

// The array forms keep every recorded element: count groups of components,
// at most what was recorded.
template <class Array>
bool SetUniformArray(ContextState& state, i32 location, u32 kind, u32 components, GLsizei count, const Array& v) {
  // Tested before the recorded data, so a matrix call at location -1 counts as applied even
  // without elements.
  if (location == -1) return true;
  // A count of 10 with 4 recorded groups gives 4. A zero or negative count, or missing elements,
  // gives 0.
  const u64 groups = count <= 0 ? 0 : std::min<u64>(u64(count), v.elements ? v.count : 0);
  // A matrix call without data leaves the old value in place. The vector forms go on and store an
  // empty list, which the restore skips because its element count is 0.
  if (kind == 2 && groups == 0) return false;
  SUniformRecord* u = UniformOf(state, location);
  // UniformOf cannot return null here, since -1 was ruled out above.
  u->m_valueKind = kind;
  u->m_componentCount = components;
  std::vector<u32>& list = kind == 0 ? u->m_intValues : u->m_floatValues;
  list.clear();
  // Groups are turned into single values: two 4x4 matrices make 32 words.
  const u64 n = groups * Array::kGroupSize;
  list.reserve(n);
  for (u64 i = 0; i < n; ++i) list.push_back(Bits(v.elements[i].value));
  return true;
}

void SetAttribConstant(ContextState& state, u32 index, std::initializer_list<float> values) {
  SAttribConstant& a = state.m_attribConstants.Edit().FindOrInsert(index);
  // Resetting the record first keeps components of an earlier, longer constant from staying
  // behind.
  a = SAttribConstant{};
  a.m_componentCount = u32(values.size());
  size_t i = 0;
  // The loop has no bound of its own and relies on its callers, which pass one to four values.
  for (float f : values) a.m_values[i++] = Bits(f);
}

template <class Vec>
void SetAttribConstantV(ContextState& state, u32 index, const Vec& v) {
  // The size is part of the recorded type, so the limit of four is checked when the code is
  // compiled.
  static_assert(Vec::kSize <= 4);
  SAttribConstant& a = state.m_attribConstants.Edit().FindOrInsert(index);
  a = SAttribConstant{};
  a.m_componentCount = Vec::kSize;
  size_t i = 0;
  for (const auto& e : v.elements) a.m_values[i++] = Bits(e.value);
}

// The attribute record in the bound vertex array, made on first use. Enables and pointers
// therefore land in whichever vertex array is bound at the time of the call.
SVertexAttribRecord& AttribArray(ContextState& state, u32 index) {
  return state.CurrentVertexArray().m_attribs.FindOrInsert(index);
}

// ---- Programs ----------------------------------------------------------------

// Detaches the shaders of a deleted program (erasing those deleted already)
// and forgets the program with its per-program tables.
void DeleteProgramNow(ContextState& state, u32 name) {
  // Called for a program that is not current: glDeleteProgram comes here directly, and
  // glUseProgram once it switches away from a program marked for deletion.
  if (const SProgramRecord* p = state.m_programs->Find(name)) {
    const u32 vs = p->m_vertexShader, fs = p->m_fragmentShader;
    auto& shaders = state.m_shaders.Edit();
    // The shader at position i detached; true when it is erased.
    auto detach = [&](size_t i) {
      SShaderRecord& s = shaders.EditAt(i);
      // The last attachment of a delete-pending shader ends it, as in GL. With a count of 2 the
      // shader survives with 1.
      if (s.m_attachCount <= 1 && s.m_deletePending) {
        shaders.Erase(shaders.KeyAt(i));
        return true;
      }
      // The test keeps a count of 0 from wrapping around.
      if (s.m_attachCount) --s.m_attachCount;
      return false;
    };
    if (vs != 0 && fs != 0) {
      // A record carries the name it is kept under, or 0: the two are
      // looked up, in table order, as the walk below would meet them.
      u32 named[2] = {vs, fs};
      if (shaders.PositionOf(fs) < shaders.PositionOf(vs)) std::swap(named[0], named[1]);
      // The same name in both slots is detached once.
      for (int k = 0; k < (vs == fs ? 1 : 2); ++k) {
        const SShaderRecord* s = shaders.Find(named[k]);
        if (s && s->m_name == named[k]) detach(shaders.PositionOf(named[k]));
      }
    } else {
      // Every record without a name of its own matches a missing shader.
      for (size_t i = 0; i < shaders.Count();) {
        const u32 key = shaders.At(i).m_name;
        if ((key != vs && key != fs) || !detach(i)) ++i;  // the record moved here is looked at next
      }
    }
    state.m_programs.Edit().Erase(name);
  }
  // A reused name starts with no values, bindings or locations.
  state.m_linkedAttribs.Edit().Erase(name);
  // The per-program tables are dropped even when the program has no record, because uniform and
  // binding calls can make them without one.
  state.m_uniforms.Edit().Erase(name);
  state.m_attribBindings.Edit().Erase(name);
  state.m_attribLocations.Edit().Erase(name);
}

}  // namespace

// ---- Texture levels ------------------------------------------------------

namespace qv::state {

// The unit binding array of a texture target, or null.
std::array<u32, 32>* BindingsOf(ContextState& state, GLenum target) {
  // A cube face is not accepted here. Callers that hold a face target pass GL_TEXTURE_CUBE_MAP
  // instead, as ImageTexture2D does.
  switch (target) {
    case GL_TEXTURE_2D: return &state.m_textureBinding2D;
    case GL_TEXTURE_CUBE_MAP: return &state.m_textureBindingCubeMap;
    case GL_TEXTURE_3D: return &state.m_textureBinding3D;
    case GL_TEXTURE_2D_ARRAY: return &state.m_textureBinding2DArray;
    default: return nullptr;
  }
}

// Texture bound on the active unit to target; 0 when none or no unit.
u32 BoundTexture(ContextState& state, GLenum target) {
  const i32 unit = state.ActiveUnit();
  std::array<u32, 32>* bindings = BindingsOf(state, target);
  return unit < 0 || !bindings ? 0 : (*bindings)[size_t(unit)];
}

bool IsCubeFace(GLenum target) {
  // The six face enums are consecutive, from positive X to negative Z, so a range test is enough.
  return target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z;
}

// Texture and face key of a 2D image target.
void ImageTexture2D(ContextState& state, GLenum target, u32& texture, u32& face) {
  // Faces are numbered from positive X: that one is 0, negative X is 1 and negative Y is 3. A
  // plain 2D image uses face 0.
  face = IsCubeFace(target) ? target - GL_TEXTURE_CUBE_MAP_POSITIVE_X : 0;
  if (target == GL_TEXTURE_2D) {
    texture = BoundTexture(state, GL_TEXTURE_2D);
  } else if (IsCubeFace(target)) {
    texture = BoundTexture(state, GL_TEXTURE_CUBE_MAP);
  } else {
    // Another target resolves to texture 0, so what follows works on the record kept under 0.
    texture = 0;
  }
}

// Makes the texture, face and level records that are missing, so the result can be written at
// once. To look without creating, use Find as IsImmutable does.
STextureLevelRecord& LevelRecord(ContextState& state, u32 texture, u32 face, i32 level) {
  return state.m_textures.Edit().FindOrInsert(texture).FindOrInsert(face).FindOrInsert(level);
}

STextureLevelRecord NewLevel(GLenum target, u32 texture, i32 level, i32 width, i32 height, i32 border) {
  STextureLevelRecord record;
  record.m_target = target;
  // m_target keeps the face an image was given for, while m_textureTarget is the target the
  // texture is bound to.
  record.m_textureTarget = IsCubeFace(target) ? GL_TEXTURE_CUBE_MAP : target;
  record.m_texture = texture;
  record.m_level = level;
  record.m_width = width;
  record.m_height = height;
  record.m_border = border;
  return record;
}

// Counts the halvings down to 1: a side of 256 gives 9 levels, 5 gives 3 (5, 2, 1), and 1 or less
// gives 1.
i32 MostLevels(i64 side) {
  i32 levels = 1;
  for (; side > 1; side >>= 1) ++levels;
  return levels;
}

// The storage mark on level 0 of face 0 speaks for the whole texture. A texture without that level
// counts as mutable.
bool IsImmutable(const STextureRecord& texture) {
  const STextureFaceRecord* face = texture.Find(0);
  const STextureLevelRecord* level = face ? face->Find(0) : nullptr;
  return level && level->m_storage;
}

// Stores a new image level, keeping the parameters of the one it replaces.
bool StoreLevel(ContextState& state, u32 texture, u32 face, STextureLevelRecord level, const u8* bytes, u64 held) {
  // A texture with immutable storage takes no new image, so its records stay as they were.
  if (const STextureRecord* t = state.m_textures->Find(texture); t && IsImmutable(*t)) return false;
  // A compressed level needs the size its call stated. Otherwise the size follows from the
  // dimensions, format, type and alignment, with a depth of 0 counted as 1, so these fields must
  // be filled in before the call.
  const u64 needed = level.m_compressed ? level.m_size
                                        : ImageBytes(level.m_width, level.m_height, std::max(level.m_depth, 1),
                                                     level.m_format, level.m_type,
                                                     AlignmentOnly(level.m_unpackAlignment));
  // Both checks come before LevelRecord, so a refused image neither makes a record nor changes the
  // one there.
  if (!WithinLargestTextureLimit(level.m_width, level.m_height, level.m_depth) || !UploadTaken(bytes, held, needed))
    return false;
  STextureLevelRecord& slot = LevelRecord(state, texture, face, level.m_level);
  // Texture parameters are kept in the level record at face 0, level 0. Without this line a new
  // base image would reset filters and wrap modes.
  level.m_params = slot.m_params;
  // A new base image leaves the levels GL generated from the one before.
  level.m_generatedFrom = slot.m_generatedFrom;
  // At most the level's own size is kept: 5000 bytes held for a level of 4096 gives 4096. An image
  // call without pixels gives 0, which leaves a level with a size but no data.
  level.m_held = bytes && level.m_size ? std::min<u64>(held, level.m_size) : 0;
  level.m_data = level.m_held ? bytes : nullptr;
  slot = std::move(level);
  return true;
}


// Returns true on each path, so the answer does not tell whether the sub-image was added.
bool AddSubImage(STextureLevelRecord& level, const SSubImage& sub) {
  static constexpr const char* kOutOfLimits = "glTexSubImage2D: trying to update a texture out of limits.";
  if (!sub.pixels || sub.held == 0) return true;
  if (level.m_compressed) return true;
  // 64-bit sums cannot overflow here, even when an offset and a width are both near the top of the
  // 32-bit range.
  const i64 x = sub.xoffset, y = sub.yoffset, z = sub.zoffset, w = sub.width, h = sub.height, d = sub.depth;
  // A 2D level may have depth 0 and counts as one layer.
  const i64 levelDepth = level.m_depth > 0 ? level.m_depth : 1;
  // The right and bottom edges may touch the border but not pass it. In a level 64 wide, offset 32
  // with width 32 fits, while width 33 reaches 65 and is refused.
  if (x < 0 || y < 0 || z < 0 || w <= 0 || h <= 0 || d <= 0 || x + w > level.m_width || y + h > level.m_height ||
      z + d > levelDepth) {
    qv::LogError("%s", kOutOfLimits);
    return true;
  }
  // A level with no tracked size has no image to write into.
  if (level.m_size == 0) return true;
  // The sub-image is measured in its own format, type and alignment, which may differ from those
  // of the level.
  const u64 needed =
      ImageBytes(sub.width, sub.height, sub.depth, sub.format, sub.type, AlignmentOnly(sub.alignment));
  if (!UploadTaken(sub.pixels, sub.held, needed)) return true;
  level.m_subImages.Add(sub, level.m_width, level.m_height, i32(levelDepth), level.m_format, level.m_type);
  return true;
}

}  // namespace qv::state

// ---- Raster state ----------------------------------------------------------

bool CEs2_glBlendColor_v1::UpdateState(ContextState& s) {
  s.m_blendColor = {m_red.value, m_green.value, m_blue.value, m_alpha.value};
  return true;
}
bool CEs2_glBlendEquation_v1::UpdateState(ContextState& s) {
  s.m_blendEquationAlpha = s.m_blendEquationRGB = m_mode.value;
  return true;
}
bool CEs2_glBlendEquationSeparate_v1::UpdateState(ContextState& s) {
  s.m_blendEquationAlpha = m_modeAlpha.value;
  s.m_blendEquationRGB = m_modeRGB.value;
  return true;
}
bool CEs2_glBlendFunc_v1::UpdateState(ContextState& s) {
  // One factor pair serves both color and alpha; the separate form below writes the same four
  // members one by one.
  s.m_blendSrcRGB = s.m_blendSrcAlpha = m_sfactor.value;
  s.m_blendDstRGB = s.m_blendDstAlpha = m_dfactor.value;
  return true;
}
bool CEs2_glBlendFuncSeparate_v1::UpdateState(ContextState& s) {
  s.m_blendSrcRGB = m_srcRGB.value;
  s.m_blendDstRGB = m_dstRGB.value;
  s.m_blendSrcAlpha = m_srcAlpha.value;
  s.m_blendDstAlpha = m_dstAlpha.value;
  return true;
}
bool CEs2_glClearColor_v1::UpdateState(ContextState& s) {
  s.m_clearColor = {m_red.value, m_green.value, m_blue.value, m_alpha.value};
  return true;
}
bool CEs2_glClearDepthf_v1::UpdateState(ContextState& s) {
  s.m_clearDepth = m_depth.value;
  return true;
}
bool CEs2_glClearStencil_v1::UpdateState(ContextState& s) {
  s.m_clearStencil = m_s.value;
  return true;
}
bool CEs2_glColorMask_v1::UpdateState(ContextState& s) {
  s.m_colorMask = {u8(m_red.value), u8(m_green.value), u8(m_blue.value), u8(m_alpha.value)};
  return true;
}
bool CEs2_glCullFace_v1::UpdateState(ContextState& s) {
  s.m_cullFaceMode = m_mode.value;
  return true;
}
bool CEs2_glDepthFunc_v1::UpdateState(ContextState& s) {
  s.m_depthFunc = m_func.value;
  return true;
}
bool CEs2_glDepthMask_v1::UpdateState(ContextState& s) {
  s.m_depthMask = u8(m_flag.value);
  return true;
}
bool CEs2_glDepthRangef_v1::UpdateState(ContextState& s) {
  s.m_depthRangeNear = m_zNear.value;
  s.m_depthRangeFar = m_zFar.value;
  return true;
}
bool CEs2_glFrontFace_v1::UpdateState(ContextState& s) {
  s.m_frontFace = m_mode.value;
  return true;
}
bool CEs2_glHint_v1::UpdateState(ContextState& s) {
  // Other hint targets have no member here and are passed over.
  if (m_target.value == GL_GENERATE_MIPMAP_HINT) s.m_generateMipmapHint = m_mode.value;
  return true;
}
bool CEs2_glLineWidth_v1::UpdateState(ContextState& s) {
  s.m_lineWidth = m_width.value;
  return true;
}
bool CEs2_glPixelStorei_v1::UpdateState(ContextState& s) {
  // Just the two alignments are tracked here. Another pname changes nothing, though the update
  // still counts as applied.
  if (m_pname.value == GL_PACK_ALIGNMENT) s.m_packAlignment = m_param.value;
  if (m_pname.value == GL_UNPACK_ALIGNMENT) s.m_unpackAlignment = m_param.value;
  return true;
}
bool CEs2_glPolygonOffset_v1::UpdateState(ContextState& s) {
  s.m_polygonOffsetFactor = m_factor.value;
  s.m_polygonOffsetUnits = m_units.value;
  return true;
}
bool CEs2_glSampleCoverage_v1::UpdateState(ContextState& s) {
  s.m_sampleCoverageValue = m_value.value;
  s.m_sampleCoverageInvert = u8(m_invert.value);
  return true;
}
bool CEs2_glScissor_v1::UpdateState(ContextState& s) {
  s.m_scissorBox = {m_x.value, m_y.value, m_width.value, m_height.value};
  return true;
}
bool CEs2_glViewport_v1::UpdateState(ContextState& s) {
  s.m_viewport = {m_x.value, m_y.value, m_width.value, m_height.value};
  return true;
}
bool CEs2_glStencilFunc_v1::UpdateState(ContextState& s) {
  SetFaces<GLenum>(s.m_stencilFunc, true, true, m_func.value);
  SetFaces<i32>(s.m_stencilRef, true, true, m_ref.value);
  // The mask is reduced to its low 8 bits and sign-extended: 0x7F stays 0x7F, 0x80 becomes
  // 0xFFFFFF80 and 0x1FF becomes 0xFFFFFFFF.
  SetFaces<u32>(s.m_stencilValueMask, true, true, MaskForm(m_mask.value));
  return true;
}
bool CEs2_glStencilFuncSeparate_v1::UpdateState(ContextState& s) {
  bool front, back;
  // An unknown face leaves both sides alone, as GL does when it raises its error.
  if (!Faces(m_face.value, front, back)) return true;
  SetFaces<GLenum>(s.m_stencilFunc, front, back, m_func.value);
  SetFaces<i32>(s.m_stencilRef, front, back, m_ref.value);
  SetFaces<u32>(s.m_stencilValueMask, front, back, MaskForm(m_mask.value));
  return true;
}
bool CEs2_glStencilMask_v1::UpdateState(ContextState& s) {
  SetFaces<u32>(s.m_stencilWriteMask, true, true, MaskForm(m_mask.value));
  return true;
}
bool CEs2_glStencilMaskSeparate_v1::UpdateState(ContextState& s) {
  bool front, back;
  if (Faces(m_face.value, front, back)) SetFaces<u32>(s.m_stencilWriteMask, front, back, MaskForm(m_mask.value));
  return true;
}
bool CEs2_glStencilOp_v1::UpdateState(ContextState& s) {
  SetFaces<GLenum>(s.m_stencilFail, true, true, m_fail.value);
  SetFaces<GLenum>(s.m_stencilDepthFail, true, true, m_zfail.value);
  SetFaces<GLenum>(s.m_stencilDepthPass, true, true, m_zpass.value);
  return true;
}
bool CEs2_glStencilOpSeparate_v1::UpdateState(ContextState& s) {
  bool front, back;
  if (!Faces(m_face.value, front, back)) return true;
  SetFaces<GLenum>(s.m_stencilFail, front, back, m_fail.value);
  SetFaces<GLenum>(s.m_stencilDepthFail, front, back, m_zfail.value);
  SetFaces<GLenum>(s.m_stencilDepthPass, front, back, m_zpass.value);
  return true;
}
bool CEs2_glEnable_v1::UpdateState(ContextState& s) {
  // The bit is stored at the capability's place in kCapabilities, so that table and the member
  // must keep the same order.
  if (const i32 i = CapabilityIndex(m_cap.value); i >= 0) s.m_capabilities[size_t(i)] = 1;
  return true;
}
bool CEs2_glDisable_v1::UpdateState(ContextState& s) {
  if (const i32 i = CapabilityIndex(m_cap.value); i >= 0) s.m_capabilities[size_t(i)] = 0;
  return true;
}

// ---- Texture units and textures --------------------------------------------

bool CEs2_glActiveTexture_v1::UpdateState(ContextState& s) {
  // Stored before ActiveUnit is asked, so the unit below is the new one.
  s.m_activeTexture = m_texture.value;
  const i32 unit = s.ActiveUnit();
  // The count is a high-water mark: unit 3 raises it to 4, and going back to unit 0 does not lower
  // it. glDeleteTextures uses it to bound its walk.
  if (unit >= 0 && u32(unit) + 1 > s.m_textureUnitCount) s.m_textureUnitCount = u32(unit) + 1;
  return true;
}

bool CEs2_glBindTexture_v1::UpdateState(ContextState& s) {
  const i32 unit = s.ActiveUnit();
  // Without a usable unit there is no slot to write, and no texture record is made either.
  if (unit < 0) return false;
  const GLenum target = m_target.value;
  // A target without a binding array changes no binding, but a nonzero name still gets its record
  // below.
  if (std::array<u32, 32>* bindings = BindingsOf(s, target)) (*bindings)[size_t(unit)] = m_texture.value;
  if (m_texture.value != 0) {
    STextureFaceRecord& face0 = s.m_textures.Edit().FindOrInsert(m_texture.value).FindOrInsert(0);
    // The first bind fixes the texture's target. Later binds find level 0 and leave it alone.
    // SetTexParam needs this level, because it stores nothing when the level is missing.
    if (!face0.Has(0)) {
      STextureLevelRecord& level = face0.FindOrInsert(0);
      level.m_texture = m_texture.value;
      level.m_textureTarget = target;
    }
  }
  return true;
}

// Generated names get no record here; the first bind makes one.
bool CEs2_glGenTextures_v1::UpdateState(ContextState&) { return true; }

bool CEs2_glDeleteTextures_v1::UpdateState(ContextState& s) {
  return ForNames(m_n.value, m_textures, [&](u32 name) {
    // The walk stops at the highest unit used so far and also at kMaxTextureUnits, so the index
    // stays within the arrays.
    for (u32 u = 0; u < s.m_textureUnitCount && u < kMaxTextureUnits; ++u) {
      for (auto* b : {&s.m_textureBinding2D, &s.m_textureBindingCubeMap, &s.m_textureBinding2DArray,
                      &s.m_textureBinding3D}) {
        // As in GL, a deleted texture is unbound from the units and targets where it was bound,
        // which leaves 0 there.
        if ((*b)[u] == name) (*b)[u] = 0;
      }
    }
    s.m_textures.Edit().Erase(name);
  });
}

bool CEs2_glTexImage2D_v1::UpdateState(ContextState& s) {
  u32 texture, face;
  ImageTexture2D(s, m_target.value, texture, face);
  STextureLevelRecord level =
      NewLevel(m_target.value, texture, m_level.value, m_width.value, m_height.value, m_border.value);
  level.m_format = m_format.value;
  level.m_internalFormat = m_internalformat.value;
  level.m_type = m_type.value;
  // The alignment comes from the call's own recording and not from the tracked m_unpackAlignment.
  level.m_unpackAlignment = m_alignment.value;
  // A recorded type of 0 gives size 0, and StoreLevel then holds no data for the level.
  level.m_size = m_type.value ? TrackedLevelBytes(m_format.value, m_type.value, m_width.value, m_height.value, 1,
                                                  m_alignment.value)
                              : 0;
  return StoreLevel(s, texture, face, std::move(level), m_pixels.data.get(), m_pixels.size);
}

bool CEs2_glCompressedTexImage2D_v1::UpdateState(ContextState& s) {
  u32 texture, face;
  ImageTexture2D(s, m_target.value, texture, face);
  STextureLevelRecord level =
      NewLevel(m_target.value, texture, m_level.value, m_width.value, m_height.value, m_border.value);
  // A compressed image has no separate format, so the internal format fills both members.
  level.m_format = level.m_internalFormat = m_internalformat.value;
  level.m_size = m_imageSize.value > 0 ? u64(m_imageSize.value) : 0;
  // Has to be set before StoreLevel, which uses the mark to take the stated size and not compute
  // one from the format.
  level.m_compressed = 1;
  return StoreLevel(s, texture, face, std::move(level), m_pixels.data.get(), m_pixels.size);
}

bool CEs2_glTexSubImage2D_v1::UpdateState(ContextState& s) {
  // Without recorded bytes there is nothing to write, and returning here also avoids making a
  // level record.
  if (!m_pixels.data) return true;
  u32 texture, face;
  ImageTexture2D(s, m_target.value, texture, face);
  STextureLevelRecord& level = LevelRecord(s, texture, face, m_level.value);
  return AddSubImage(level, RecordedSubImage2D(*this));
}

namespace {

// glTexParameter*: the first matching entry of the table gets the value.
void SetTexParam(ContextState& s, u32 texture, GLenum pname, i32 value) {
  // Parameters belong to the whole texture and are kept at face 0, level 0, for cube maps too. If
  // that level is missing, the value is dropped.
  STextureFaceRecord& face0 = s.m_textures.Edit().FindOrInsert(texture).FindOrInsert(0);
  STextureLevelRecord* level = face0.Edit(0);
  if (!level) return;
  for (size_t i = 0; i < kTexParams.size(); ++i) {
    if (kTexParams[i].pname == pname) {
      level->m_params[i] = value;
      return;
    }
  }
}

i32 Truncated(float f) {
  // NaN is the one value that differs from itself; it becomes 0.
  if (!(f == f)) return 0;
  // The limits are tested before the cast, because converting a float outside the range of i32 is
  // undefined. 3e9 gives INT32_MAX, and 9729.9 gives 9729.
  if (f >= 2147483647.0f) return INT32_MAX;
  if (f <= -2147483648.0f) return INT32_MIN;
  return static_cast<i32>(f);
}

}  // namespace

namespace {

// Without a level record the table's default answers. A pname missing from kTexParams gives 0.
i32 TexParam(const STextureLevelRecord* level, GLenum pname) {
  for (size_t i = 0; i < kTexParams.size(); ++i)
    if (kTexParams[i].pname == pname) return level ? level->m_params[i] : kTexParams[i].defaultValue;
  return 0;
}

// glGenerateMipmap: on each face, the levels above the base up to the top
// of the chain (and GL_TEXTURE_MAX_LEVEL) become what GL made from the base
// image, and the base keeps that image; levels uploaded later replace them
// as they come. Without a base image on every face GL makes nothing.
bool GenerateMipmaps(ContextState& s, GLenum target) {
  if (!BindingsOf(s, target)) return false;
  // BoundTexture may answer 0; when no record exists for the name, nothing is generated.
  STextureRecord* record = s.m_textures.Edit().Edit(BoundTexture(s, target));
  if (!record) return false;
  const STextureFaceRecord* face0 = record->Find(0);
  const STextureLevelRecord* params = face0 ? face0->Find(0) : nullptr;
  // A negative base level is treated as 0, so the shifts below start from a valid level.
  const i32 base = std::max(TexParam(params, GL_TEXTURE_BASE_LEVEL), 0);
  const i32 maxLevel = TexParam(params, GL_TEXTURE_MAX_LEVEL);
  const u32 faces = target == GL_TEXTURE_CUBE_MAP ? 6 : 1;
  // All faces are checked before one is changed, so a cube map with a missing face is left
  // untouched and not half generated.
  for (u32 face = 0; face < faces; ++face) {
    const STextureFaceRecord* levels = record->Find(face);
    const STextureLevelRecord* b = levels ? levels->Find(base) : nullptr;
    if (!b || b->m_width <= 0 || b->m_height <= 0 || b->m_compressed) return false;
  }
  // The depth is halved for 3D textures. In a 2D array it is the number of layers, which stays the
  // same on each level.
  const bool immutable = IsImmutable(*record), volume = target == GL_TEXTURE_3D;
  for (u32 face = 0; face < faces; ++face) {
    STextureFaceRecord& levels = *record->Edit(face);
    // Neither pointer can be null here, since the loop above found the base level on each face.
    STextureLevelRecord& b = *levels.Edit(base);
    STextureLevelRecord from = b;
    // The link to an earlier base image is cut in the copy. Otherwise repeated calls would build
    // an ever longer chain of old images.
    from.m_generatedFrom.reset();
    b.m_generatedFrom = std::make_shared<const STextureLevelRecord>(from);
    // The top counts from the base level: a 256 by 64 image at base 0 gives 9 levels and top 8,
    // and a side of 64 at base 2 gives 7 levels and also top 8.
    const i32 top = base + MostLevels(std::max<i64>({from.m_width, from.m_height, volume ? from.m_depth : 1})) - 1;
    for (i32 l = base + 1; l <= std::min(top, maxLevel); ++l) {
      if (immutable) {
        // Immutable storage already fixed the sizes, so the level keeps its record, loses its
        // sub-images and is marked generated. The chain ends at the first level that was not
        // allocated.
        STextureLevelRecord* level = levels.Edit(l);
        if (!level) break;
        level->m_subImages = CSubImages();
        level->m_generated = 1;
        continue;
      }
      STextureLevelRecord& level = levels.FindOrInsert(l);
      STextureLevelRecord made;
      made.m_target = from.m_target;
      made.m_textureTarget = from.m_textureTarget;
      made.m_texture = from.m_texture;
      made.m_level = l;
      // Sides are halved per level and stop at 1. From 256 by 64 at base 0, level 7 is 2 by 1,
      // because 64 >> 7 is 0.
      made.m_width = std::max(1, from.m_width >> (l - base));
      made.m_height = std::max(1, from.m_height >> (l - base));
      made.m_depth = volume ? std::max(1, from.m_depth >> (l - base)) : from.m_depth;
      made.m_format = from.m_format;
      made.m_internalFormat = from.m_internalFormat;
      made.m_type = from.m_type;
      made.m_unpackAlignment = from.m_unpackAlignment;
      made.m_size = TrackedLevelBytes(made.m_format, made.m_type, made.m_width, made.m_height,
                                      std::max(made.m_depth, 1), made.m_unpackAlignment);
      // The parameters are taken over before the record is replaced, as StoreLevel does for an
      // uploaded image.
      made.m_params = level.m_params;
      made.m_generated = 1;
      level = std::move(made);
    }
  }
  return true;
}

}  // namespace

bool CEs2_glGenerateMipmap_v1::UpdateState(ContextState& s) { return GenerateMipmaps(s, m_target.value); }

bool CEs2_glTexParameteri_v1::UpdateState(ContextState& s) {
  if (!BindingsOf(s, m_target.value)) return false;
  const u32 texture = BoundTexture(s, m_target.value);
  // Parameters set with no texture bound are not tracked by this form.
  if (texture == 0) return false;
  SetTexParam(s, texture, m_pname.value, i32(m_param.value));
  return true;
}
bool CEs2_glTexParameteriv_v1::UpdateState(ContextState& s) {
  // Without a recorded element there is no value to store; otherwise the first one is used.
  if (m_params.ElementCount() == 0) return true;
  SetTexParam(s, BoundTexture(s, m_target.value), m_pname.value, i32(m_params.elements[0].value));
  return true;
}
bool CEs2_glTexParameterf_v1::UpdateState(ContextState& s) {
  // Parameters are stored as integers, so a filter given as 9729.0 is stored as 9729, the same as
  // through the integer form.
  SetTexParam(s, BoundTexture(s, m_target.value), m_pname.value, Truncated(m_param.value));
  return true;
}
bool CEs2_glTexParameterfv_v1::UpdateState(ContextState& s) {
  if (m_params.ElementCount() == 0) return true;
  SetTexParam(s, BoundTexture(s, m_target.value), m_pname.value, Truncated(m_params.elements[0].value));
  return true;
}

// ---- Framebuffers and renderbuffers ------------------------------------------

namespace {

// Null for an attachment point that is not tracked. Whether the combined depth-stencil point is
// accepted depends on the caller: renderbuffers pass true and 2D textures false.
SFramebufferAttachment* AttachmentOf(SFramebufferRecord& fb, GLenum attachment, bool depthStencil) {
  switch (attachment) {
    case GL_DEPTH_ATTACHMENT: return &fb.m_depthAttachment;
    case GL_STENCIL_ATTACHMENT: return &fb.m_stencilAttachment;
    case GL_DEPTH_STENCIL_ATTACHMENT: return depthStencil ? &fb.m_depthStencilAttachment : nullptr;
    default: break;
  }
  // The color points are consecutive enums, so GL_COLOR_ATTACHMENT0 + 2 gives index 2.
  if (attachment >= GL_COLOR_ATTACHMENT0 && attachment < GL_COLOR_ATTACHMENT0 + kMaxColorAttachments)
    return &fb.GetColorAttachment(attachment - GL_COLOR_ATTACHMENT0);
  return nullptr;
}

}  // namespace

namespace qv::state {

bool AttachRenderbuffer(ContextState& s, GLenum target, GLenum attachment, u32 renderbuffer) {
  // Another target is ignored and counts as applied.
  if (target != GL_FRAMEBUFFER) return true;
  // The attachment goes to the bound framebuffer, and its record is made if it is missing.
  SFramebufferRecord& fb = s.m_framebuffers.Edit().FindOrInsert(s.m_framebufferBinding);
  SFramebufferAttachment* a = AttachmentOf(fb, attachment, true);
  if (!a) return false;
  a->m_type = GL_RENDERBUFFER;
  a->m_object = renderbuffer;
  return true;
}

bool AttachTexture2D(ContextState& s, GLenum target, GLenum attachment, GLenum textarget, u32 texture, i32 level) {
  if (target != GL_FRAMEBUFFER) return true;
  SFramebufferRecord& fb = s.m_framebuffers.Edit().FindOrInsert(s.m_framebufferBinding);
  SFramebufferAttachment* a = AttachmentOf(fb, attachment, false);
  if (!a) return false;
  a->m_type = GL_TEXTURE;
  a->m_object = texture;
  a->m_level = level;
  if (textarget != GL_TEXTURE_2D) a->m_textarget = textarget;
  return true;
}

}  // namespace qv::state

bool CEs2_glGenFramebuffers_v1::UpdateState(ContextState& s) {
  return GenRecords(s.m_framebuffers, m_n.value, m_framebuffers);
}
bool CEs2_glBindFramebuffer_v1::UpdateState(ContextState& s) {
  s.m_framebufferBinding = m_framebuffer.value;
  if (m_framebuffer.value != 0) {
    // A name can be bound without a glGenFramebuffers call, so the bind makes the record as well.
    // Binding 0 just changes the binding.
    SFramebufferRecord& fb = s.m_framebuffers.Edit().FindOrInsert(m_framebuffer.value);
    fb.m_name = m_framebuffer.value;
    fb.m_bound = 1;
  }
  return true;
}
bool CEs2_glFramebufferRenderbuffer_v1::UpdateState(ContextState& s) {
  return AttachRenderbuffer(s, m_target.value, m_attachment.value, m_renderbuffer.value);
}
bool CEs2_glFramebufferTexture2D_v1::UpdateState(ContextState& s) {
  return AttachTexture2D(s, m_target.value, m_attachment.value, m_textarget.value, m_texture.value, m_level.value);
}
bool CEs2_glDeleteFramebuffers_v1::UpdateState(ContextState& s) {
  return DeleteRecords(s.m_framebuffers, s.m_framebufferBinding, m_n.value, m_framebuffers);
}

bool CEs2_glGenRenderbuffers_v1::UpdateState(ContextState& s) {
  return GenRecords(s.m_renderbuffers, m_n.value, m_renderbuffers);
}
bool CEs2_glBindRenderbuffer_v1::UpdateState(ContextState& s) {
  s.m_renderbufferBinding = m_renderbuffer.value;
  if (m_renderbuffer.value != 0) {
    SRenderbufferRecord& rb = s.m_renderbuffers.Edit().FindOrInsert(m_renderbuffer.value);
    rb.m_name = m_renderbuffer.value;
    rb.m_bound = 1;
    rb.m_samples = 0;
  }
  return true;
}
bool qv::state::StoreRenderbuffer(ContextState& s, GLenum internalformat, i32 width, i32 height, i32 samples) {
  SRenderbufferRecord& rb = s.m_renderbuffers.Edit().FindOrInsert(s.m_renderbufferBinding);
  rb.m_height = height;
  rb.m_width = width;
  rb.m_internalFormat = internalformat;
  rb.m_samples = samples;
  return true;
}
bool CEs2_glRenderbufferStorage_v1::UpdateState(ContextState& s) {
  // Plain storage is single-sampled, which is recorded as 0 samples.
  return StoreRenderbuffer(s, m_internalformat.value, m_width.value, m_height.value, 0);
}
bool CEs2_glDeleteRenderbuffers_v1::UpdateState(ContextState& s) {
  return DeleteRecords(s.m_renderbuffers, s.m_renderbufferBinding, m_n.value, m_renderbuffers);
}

// ---- Buffers -------------------------------------------------------------------

bool CEs2_glGenBuffers_v1::UpdateState(ContextState& s) { return GenRecords(s.m_buffers, m_n.value, m_buffers); }

bool CEs2_glBindBuffer_v1::UpdateState(ContextState& s) {
  if (u32* slot = s.BoundBufferSlot(m_target.value)) {
    *slot = m_buffer.value;
  } else {
    // The result is dropped: the call is made so that the bound vertex array has a record even
    // when the target has no slot.
    s.CurrentVertexArray();
  }
  return true;
}

bool CEs2_glBufferData_v1::UpdateState(ContextState& s) {
  const u32* slot = s.BoundBufferSlot(m_target.value);
  if (!slot) return false;
  const u32 name = *slot;
  // Checked before the record is touched, so a refused upload leaves the old contents. A zero or
  // negative size needs no bytes.
  if (!UploadTaken(m_data.data.get(), m_data.size, m_size.value > 0 ? u64(m_size.value) : 0)) return false;
  SBufferRecord& b = s.m_buffers.Edit().FindOrInsert(name);
  b.m_name = name;
  b.m_target = m_target.value;
  b.m_size = m_size.value;
  b.m_usage = m_usage.value;
  // Giving a buffer new storage also ends a mapping of the old one in GL.
  b.m_mapped = 0;
  // A call with a size but no data makes a buffer of that size without known bytes.
  const bool has = m_size.value > 0 && m_data.data;
  b.m_bytes.SetBase(has ? m_data.data.get() : nullptr, has ? std::min<u64>(u64(m_size.value), m_data.size) : 0);
  return true;
}

bool CEs2_glBufferSubData_v1::UpdateState(ContextState& s) {
  if (!m_data.data || m_data.size == 0) return false;
  const u32* slot = s.BoundBufferSlot(m_target.value);
  if (!slot) return false;
  // Uses Edit and not FindOrInsert: a write to a buffer that has no record does not create one.
  SBufferRecord* b = s.m_buffers.Edit().Edit(*slot);
  if (!b) return false;
  const i64 offset = m_offset.value, size = m_size.value;
  if (offset < 0 || size < 0) return true;
  // The recorded block may be longer than the write, so the rest is cut off.
  const u64 held = std::min<u64>(u64(size), m_data.size);
  if (!UploadTaken(m_data.data.get(), held, u64(size))) return true;
  // With 100 bytes stored, a write of 200 at offset 0 makes the buffer 200 long. A write from the
  // start that is no longer than the buffer goes on to the patch below.
  if (offset == 0 && size > b->m_size) {
    // A larger write from the start replaces the contents.
    b->m_bytes.SetBase(m_data.data.get(), held);
    b->m_size = size;
    return true;
  }
  // Offset 64 with size 64 reaches 128 and is dropped for a buffer of 100. Both values are known
  // to be non-negative here, so the unsigned sum cannot wrap.
  if (b->m_size <= 0 || u64(offset) + u64(size) > u64(b->m_size)) return true;
  b->m_bytes.Write(u64(offset), u64(size), m_data.data.get(), held);
  return true;
}

bool CEs2_glDeleteBuffers_v1::UpdateState(ContextState& s) {
  return ForNames(m_n.value, m_buffers, [&](u32 name) {
    s.m_buffers.Edit().Erase(name);
    // 0 means no buffer, so there is nothing to unbind.
    if (name == 0) return;
    // GL unbinds a deleted buffer from the context and the bound vertex
    // array.
    if (s.m_arrayBufferBinding == name) s.m_arrayBufferBinding = 0;
    // Other vertex arrays keep their reference to the deleted name, because GL detaches it from
    // the bound one alone.
    SVertexArrayRecord& array = s.CurrentVertexArray();
    if (array.m_elementArrayBufferBinding == name) array.m_elementArrayBufferBinding = 0;
    for (size_t i = 0; i < array.m_attribs.Count(); ++i) {
      if (array.m_attribs.At(i).m_buffer == name) array.m_attribs.EditAt(i).m_buffer = 0;
    }
  });
}

// ---- Shaders -------------------------------------------------------------------

bool CEs2_glCreateShader_v1::UpdateState(ContextState& s) {
  // The record is kept under the name the recorded call returned, which later calls in the
  // recording use.
  SShaderRecord& sh = s.m_shaders.Edit().FindOrInsert(m_return.value);
  sh.m_name = m_return.value;
  sh.m_type = m_type.value;
  return true;
}

bool CEs2_glShaderSource_v1::UpdateState(ContextState& s) {
  // A call without strings keeps the source that was there.
  if (m_count.value <= 0 || m_string.ElementCount() == 0) return true;
  SShaderRecord& sh = s.m_shaders.Edit().FindOrInsert(m_shader.value);
  sh.m_name = m_shader.value;
  sh.m_source.text = m_source.CStr();
  // The recorded length is one more than the text, so 13 gives 12. The test keeps a length of 0
  // from wrapping.
  sh.m_source.length = m_source.length > 0 ? m_source.length - 1 : 0;
  sh.m_source.firstString = m_string.elements[0].CStr();
  sh.m_source.callNumber = m_callNumber;
  return true;
}

bool CEs2_glCompileShader_v1::UpdateState(ContextState& s) {
  SShaderRecord& sh = s.m_shaders.Edit().FindOrInsert(m_shader.value);
  sh.m_name = m_shader.value;
  sh.m_compiled = 1;
  // The source is captured at compile time. A later glShaderSource changes m_source but not what a
  // link uses until the shader is compiled again.
  sh.m_compiledSource = sh.m_source;
  s.m_shaderCompilerReleased = 0;
  return true;
}

bool CEs2_glReleaseShaderCompiler_v1::UpdateState(ContextState& s) {
  s.m_shaderCompilerReleased = 1;
  return true;
}

bool CEs2_glDeleteShader_v1::UpdateState(ContextState& s) {
  SShaderRecord* sh = s.m_shaders.Edit().Edit(m_shader.value);
  if (!sh) return false;
  sh->m_deletePending = 1;
  // A shader with no attachment goes at once. An attached one stays marked until glDetachShader or
  // the deletion of its program removes the last attachment.
  if (sh->m_attachCount == 0) s.m_shaders.Edit().Erase(m_shader.value);
  return true;
}

bool CEs2_glAttachShader_v1::UpdateState(ContextState& s) {
  SShaderRecord& sh = s.m_shaders.Edit().FindOrInsert(m_shader.value);
  // A shader whose type is not vertex or fragment, as when no creation was recorded, takes no slot
  // and its count does not rise.
  if (sh.m_type != GL_VERTEX_SHADER && sh.m_type != GL_FRAGMENT_SHADER) return true;
  SProgramRecord& p = s.m_programs.Edit().FindOrInsert(m_program.value);
  (sh.m_type == GL_VERTEX_SHADER ? p.m_vertexShader : p.m_fragmentShader) = sh.m_name;
  // This count is what keeps a deleted shader's record alive; detaching and program deletion lower
  // it again.
  ++sh.m_attachCount;
  return true;
}

bool CEs2_glDetachShader_v1::UpdateState(ContextState& s) {
  SProgramRecord* p = s.m_programs.Edit().Edit(m_program.value);
  if (!p) return false;
  p->m_name = m_program.value;
  SShaderRecord* sh = s.m_shaders.Edit().Edit(m_shader.value);
  if (!sh) return false;
  if (sh->m_type != GL_VERTEX_SHADER && sh->m_type != GL_FRAGMENT_SHADER) return true;
  (sh->m_type == GL_VERTEX_SHADER ? p->m_vertexShader : p->m_fragmentShader) = 0;
  if (sh->m_attachCount) --sh->m_attachCount;
  // Detaching the last program completes a deletion that was waiting for it.
  if (sh->m_deletePending && sh->m_attachCount == 0) s.m_shaders.Edit().Erase(m_shader.value);
  return true;
}

// ---- Programs ------------------------------------------------------------------

bool CEs2_glCreateProgram_v1::UpdateState(ContextState& s) {
  s.m_programs.Edit().FindOrInsert(m_return.value).m_name = m_return.value;
  return true;
}

bool CEs2_glLinkProgram_v1::UpdateState(ContextState& s) {
  SProgramRecord& p = s.m_programs.Edit().FindOrInsert(m_program.value);
  p.m_linked = 1;
  // Null for an empty slot, an unknown shader or one without compiled source text.
  auto compiled = [&](u32 shader) -> const SShaderRecord* {
    const SShaderRecord* record = shader ? s.m_shaders->Find(shader) : nullptr;
    return record && record->m_compiledSource.text ? record : nullptr;
  };
  // A link the restore could not make again keeps the one before.
  const SShaderRecord* vs = compiled(p.m_vertexShader);
  const SShaderRecord* fs = compiled(p.m_fragmentShader);
  // Both shaders must be present; otherwise m_linkedWith keeps its earlier pair, while m_linked is
  // set all the same.
  if (vs && fs) {
    p.m_linkedWith = {SLinkedShader{p.m_vertexShader, GL_VERTEX_SHADER, vs->m_compiledSource},
                      SLinkedShader{p.m_fragmentShader, GL_FRAGMENT_SHADER, fs->m_compiledSource}};
  }
  const ContextState::AttribTable& bindings = s.m_attribBindings.Edit().FindOrInsert(m_program.value);
  // A snapshot of the bindings this link used. Later glBindAttribLocation calls change
  // m_attribBindings alone, so the restore can bind one set before linking and the other after. A
  // program without bindings gets an empty table.
  s.m_linkedAttribs.Edit().FindOrInsert(m_program.value) = bindings;
  return true;
}

bool CEs2_glUseProgram_v1::UpdateState(ContextState& s) {
  const u32 program = m_program.value;
  // GL keeps a deleted program while it is in use. It goes when another program, or 0, becomes
  // current; using the same program again leaves it pending.
  if (s.m_currentProgramDeletePending && program != s.m_currentProgram.m_name) {
    // The flag belongs to the program being left, so it is cleared before the new one is stored.
    s.m_currentProgramDeletePending = 0;
    DeleteProgramNow(s, s.m_currentProgram.m_name);
  }
  // This is a copy, so a link made after the call shows in the table but not here. Using 0 also
  // makes a record under 0, which the restore reads as no program.
  s.m_currentProgram = s.m_programs.Edit().FindOrInsert(program);
  return true;
}

bool CEs2_glDeleteProgram_v1::UpdateState(ContextState& s) {
  const u32 program = m_program.value;
  if (program != s.m_currentProgram.m_name) {
    DeleteProgramNow(s, program);
    return true;
  }
  // The current program is marked and its tables stay, since it can still draw. glUseProgram
  // carries the deletion out.
  s.m_currentProgramDeletePending = 1;
  if (SProgramRecord* p = s.m_programs.Edit().Edit(program)) p->m_deletePending = 1;
  return true;
}

bool CEs2_glBindAttribLocation_v1::UpdateState(ContextState& s) {
  SAttribRecord& a = s.m_attribBindings.Edit().FindOrInsert(m_program.value).FindOrInsert(m_index.value);
  a.m_program = m_program.value;
  a.m_name.assign(m_name.CStr());
  a.m_index = m_index.value;
  // The restore tests this mark before it passes the binding to glBindAttribLocation.
  a.m_bound = 1;
  return true;
}

bool CEs2_glGetUniformLocation_v1::UpdateState(ContextState& s) {
  // The program had no such active uniform, so there is no location to file values under.
  if (m_return.value == -1) return true;
  SUniformRecord& u = s.m_uniforms.Edit().FindOrInsert(m_program.value).FindOrInsert(m_return.value);
  // The name is what links the recorded location to a live one: the restore asks the live program
  // for it and maps the two.
  u.m_name.assign(m_name.CStr());
  u.m_location = m_return.value;
  u.m_program = m_program.value;
  return true;
}

bool CEs2_glGetAttribLocation_v1::UpdateState(ContextState& s) {
  if (m_return.value < 0) return true;
  // Keyed by name and holding the recorded location, so the restore can ask the live linker where
  // the same attribute went.
  s.m_attribLocations.Edit().FindOrInsert(m_program.value).FindOrInsert(m_name.CStr()) = m_return.value;
  return true;
}

// ---- Uniform values --------------------------------------------------------------

bool CEs2_glUniform1f_v1::UpdateState(ContextState& s) { return SetUniformScalars(s, m_location.value, 1, m_x.value); }
// Kind 1 files the values as floats; the integer forms below pass 0.
bool CEs2_glUniform2f_v1::UpdateState(ContextState& s) {
  return SetUniformScalars(s, m_location.value, 1, m_x.value, m_y.value);
}
bool CEs2_glUniform3f_v1::UpdateState(ContextState& s) {
  return SetUniformScalars(s, m_location.value, 1, m_x.value, m_y.value, m_z.value);
}
bool CEs2_glUniform4f_v1::UpdateState(ContextState& s) {
  return SetUniformScalars(s, m_location.value, 1, m_x.value, m_y.value, m_z.value, m_w.value);
}
bool CEs2_glUniform1i_v1::UpdateState(ContextState& s) { return SetUniformScalars(s, m_location.value, 0, m_x.value); }
bool CEs2_glUniform2i_v1::UpdateState(ContextState& s) {
  return SetUniformScalars(s, m_location.value, 0, m_x.value, m_y.value);
}
bool CEs2_glUniform3i_v1::UpdateState(ContextState& s) {
  return SetUniformScalars(s, m_location.value, 0, m_x.value, m_y.value, m_z.value);
}
bool CEs2_glUniform4i_v1::UpdateState(ContextState& s) {
  return SetUniformScalars(s, m_location.value, 0, m_x.value, m_y.value, m_z.value, m_w.value);
}
bool CEs2_glUniform1fv_v1::UpdateState(ContextState& s) {
  return SetUniformArray(s, m_location.value, 1, 1, m_count.value, m_v);
}
// The component count is that of one element, so an array of three vec2 is stored as 2 components
// and six words.
bool CEs2_glUniform2fv_v1::UpdateState(ContextState& s) {
  return SetUniformArray(s, m_location.value, 1, 2, m_count.value, m_v);
}
bool CEs2_glUniform3fv_v1::UpdateState(ContextState& s) {
  return SetUniformArray(s, m_location.value, 1, 3, m_count.value, m_v);
}
bool CEs2_glUniform4fv_v1::UpdateState(ContextState& s) {
  return SetUniformArray(s, m_location.value, 1, 4, m_count.value, m_v);
}
bool CEs2_glUniform1iv_v1::UpdateState(ContextState& s) {
  return SetUniformArray(s, m_location.value, 0, 1, m_count.value, m_v);
}
bool CEs2_glUniform2iv_v1::UpdateState(ContextState& s) {
  return SetUniformArray(s, m_location.value, 0, 2, m_count.value, m_v);
}
bool CEs2_glUniform3iv_v1::UpdateState(ContextState& s) {
  return SetUniformArray(s, m_location.value, 0, 3, m_count.value, m_v);
}
bool CEs2_glUniform4iv_v1::UpdateState(ContextState& s) {
  return SetUniformArray(s, m_location.value, 0, 4, m_count.value, m_v);
}
bool CEs2_glUniformMatrix2fv_v1::UpdateState(ContextState& s) {
  // For matrices the component count is the whole matrix, 4, 9 or 16, which is how the restore
  // picks the matching glUniformMatrix call.
  return SetUniformArray(s, m_location.value, 2, 4, m_count.value, m_value);
}
bool CEs2_glUniformMatrix3fv_v1::UpdateState(ContextState& s) {
  return SetUniformArray(s, m_location.value, 2, 9, m_count.value, m_value);
}
bool CEs2_glUniformMatrix4fv_v1::UpdateState(ContextState& s) {
  return SetUniformArray(s, m_location.value, 2, 16, m_count.value, m_value);
}

// ---- Vertex attributes -------------------------------------------------------------

bool CEs2_glVertexAttrib1f_v1::UpdateState(ContextState& s) {
  // Attribute constants belong to the context and not to a vertex array, so they are kept apart
  // from the records AttribArray returns.
  SetAttribConstant(s, m_index.value, {m_x.value});
  return true;
}
bool CEs2_glVertexAttrib2f_v1::UpdateState(ContextState& s) {
  SetAttribConstant(s, m_index.value, {m_x.value, m_y.value});
  return true;
}
bool CEs2_glVertexAttrib3f_v1::UpdateState(ContextState& s) {
  SetAttribConstant(s, m_index.value, {m_x.value, m_y.value, m_z.value});
  return true;
}
bool CEs2_glVertexAttrib4f_v1::UpdateState(ContextState& s) {
  SetAttribConstant(s, m_index.value, {m_x.value, m_y.value, m_z.value, m_w.value});
  return true;
}
bool CEs2_glVertexAttrib1fv_v1::UpdateState(ContextState& s) {
  // Stores the same record as the scalar form, with the count taken from the recorded vector type.
  SetAttribConstantV(s, m_index.value, m_values);
  return true;
}
bool CEs2_glVertexAttrib2fv_v1::UpdateState(ContextState& s) {
  SetAttribConstantV(s, m_index.value, m_values);
  return true;
}
bool CEs2_glVertexAttrib3fv_v1::UpdateState(ContextState& s) {
  SetAttribConstantV(s, m_index.value, m_values);
  return true;
}
bool CEs2_glVertexAttrib4fv_v1::UpdateState(ContextState& s) {
  SetAttribConstantV(s, m_index.value, m_values);
  return true;
}

bool CEs2_glEnableVertexAttribArray_v1::UpdateState(ContextState& s) {
  AttribArray(s, m_index.value).m_enabled = 1;
  return true;
}
bool CEs2_glDisableVertexAttribArray_v1::UpdateState(ContextState& s) {
  // Disabling keeps the pointer settings, so enabling the array again brings them back.
  AttribArray(s, m_index.value).m_enabled = 0;
  return true;
}
bool CEs2_glVertexAttribPointer_v1::UpdateState(ContextState& s) {
  // GL ties an attribute to the buffer bound at the time of the pointer call. A later glBindBuffer
  // must not change it, so the name is stored with the attribute.
  const u32 buffer = s.m_arrayBufferBinding;
  SVertexAttribRecord& a = AttribArray(s, m_index.value);
  a.m_buffer = buffer;
  a.m_normalized = m_normalized.value;
  a.m_size = m_size.value;
  a.m_stride = m_stride.value;
  a.m_type = m_type.value;
  // With a buffer bound this value is an offset into it; with buffer 0 it is an address in the
  // recorded program's memory.
  a.m_pointer = m_ptr.value;
  return true;
}

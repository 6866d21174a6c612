#pragma once
// What the ES 2.0 updates share with the ES 3.0 and extension hooks: the
// texture levels and their sub-images (sized by es2/client_memory.h), the
// sub-image write, the vertex arrays and the framebuffer attachments.
#include <GLES3/gl3.h>

#include <array>
#include <type_traits>

#include "base/types.h"
#include "es2/es2_play.h"
#include "state/context_state.h"

namespace qv::state {

// The unit binding array of a texture target, or null.
std::array<u32, 32>* BindingsOf(ContextState& state, GLenum target);
// Texture bound on the active unit to target; 0 when none or no unit.
u32 BoundTexture(ContextState& state, GLenum target);
bool IsCubeFace(GLenum target);
// Texture and face key of a 2D image target.
void ImageTexture2D(ContextState& state, GLenum target, u32& texture, u32& face);
STextureLevelRecord& LevelRecord(ContextState& state, u32 texture, u32 face, i32 level);
// A new image level at target (a cube face is a level of the cube map):
// where it is, its size and its border.
STextureLevelRecord NewLevel(GLenum target, u32 texture, i32 level, i32 width, i32 height, i32 border);
// A texture given immutable storage by glTexStorage2D/3D.
bool IsImmutable(const STextureRecord& texture);
// Levels of GL's full mip chain for a largest side of this size.
i32 MostLevels(i64 side);
// Stores a new image level, keeping the parameters of the one it replaces;
// the level borrows at most held bytes of the call's block. A level the
// replay refuses, or GL refuses (of an immutable texture), is not stored
// (false).
bool StoreLevel(ContextState& state, u32 texture, u32 face, STextureLevelRecord level, const u8* bytes, u64 held);

// Name lists of gen and delete calls: f for each recorded name, at most n;
// false when there are none.
template <class List, class F>
bool ForNames(GLsizei n, const List& list, F&& f) {
  const u32 walk = qv::es2play::NamesToWalk(n, list);
  if (n <= 0 || !list.elements) return false;
  for (u32 i = 0; i < walk; ++i) f(static_cast<u32>(list.elements[i].value));
  return true;
}

// glGen*: a fresh record under each recorded name.
template <class Table, class List>
bool GenRecords(Table& table, GLsizei n, const List& names) {
  return ForNames(n, names, [&](u32 name) {
    auto& record = table.Edit().FindOrInsert(name);
    record = std::remove_reference_t<decltype(record)>{};
    record.m_name = name;
  });
}

// glDelete*: each recorded name forgotten, and unbound where it was bound.
// True in every case.
template <class Table, class List>
bool DeleteRecords(Table& table, u32& binding, GLsizei n, const List& names) {
  ForNames(n, names, [&](u32 name) {
    if (name == binding) binding = 0;
    table.Edit().Erase(name);
  });
  return true;
}

// The vertex-array updates (ES 3.0 and the OES extension forms). A bind
// makes no record: the updates that address the bound vertex array do. A
// delete leaves the binding, also when it names a deleted vertex array.
template <class List>
bool GenVertexArrayRecords(ContextState& state, GLsizei n, const List& names) {
  if (!names.elements) return false;
  ForNames(n, names, [&](u32 name) { state.m_vertexArrays.Edit().FindOrInsert(name).m_name = name; });
  return true;
}
template <class List>
bool DeleteVertexArrayRecords(ContextState& state, GLsizei n, const List& names) {
  ForNames(n, names, [&](u32 name) { state.m_vertexArrays.Edit().Erase(name); });
  return true;
}
inline bool SetVertexArrayBinding(ContextState& state, u32 name) {
  state.m_vertexArrayBinding = name;
  return true;
}

// Adds the sub-image to those written into the level. A sub-image outside
// the level prints the limits error and changes nothing, as does one the
// replay refuses.
bool AddSubImage(STextureLevelRecord& level, const SSubImage& sub);

// The bound renderbuffer's storage (also for binding 0).
bool StoreRenderbuffer(ContextState& state, GLenum internalformat, i32 width, i32 height, i32 samples);

// The framebuffer attachment updates (ES 2.0 and the OES extension forms).
bool AttachRenderbuffer(ContextState& state, GLenum target, GLenum attachment, u32 renderbuffer);
bool AttachTexture2D(ContextState& state, GLenum target, GLenum attachment, GLenum textarget, u32 texture, i32 level);

}  // namespace qv::state

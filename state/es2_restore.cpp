// The ES 2.0/3.0 restore: textures, buffers, framebuffers, vertex arrays and
// the raster state (shaders and programs: es2_restore_programs.cpp).
#include "state/es2_restore.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <vector>

#include "base/log.h"
#include "es2/buffer_copies.h"
#include "es2/es2_host.h"
#include "es2/es2_play.h"
#include "es2/object_name_maps.h"
#include "ext/ext_slots.h"
#include "state/context_state.h"
#include "state/es2_restore_host.h"
#include "state/es2_update_helpers.h"

using M = ObjectNameMaps;
using namespace qv::state;

namespace qv::state {

// Fetched anew through GetEs2Host at each use and kept nowhere, so the steps below share no host
// pointer that would need setting up first.
SEs2Host& RestoreHost() { return *GetEs2Host(); }

// Asked for at the point of use, so the steps below do not touch the ES 3.0 host until they are
// about to make a 3.0 call.
SEs3CoreTable& Es3Entries() { return GetEs3Host()->core; }

}  // namespace qv::state

// Steps call this on entry as well as at their end: GL keeps an error until it is read, so one
// left by an earlier call would otherwise be printed as the fault of this step. With no glGetError
// entry nothing can be read, and the answer is true.
bool ReportRestoreErrors() {
  SEs2Host& host = RestoreHost();
  if (!host.core.glGetError) return true;
  bool none = true;
  // A fixed two reads, so the loop ends even if glGetError goes on returning an error.
  for (int i = 0; i < 2; ++i) {
    const GLenum error = host.core.glGetError();
    if (error == GL_NO_ERROR) continue;
    none = false;
    qv::LogMessage("OGLES2 Error Code  0x%lx, Setting ContextState\n", static_cast<unsigned long>(error));
  }
  return none;
}

namespace {

#define GL(fn) QV_RESTORE_GL(fn)

// The slot is cast unchecked: F must be the signature of that very entry point, and callers test
// the result for null before they call it.
template <class F>
F Ext(u32 slot) {
  return reinterpret_cast<F>(RestoreHost().ext[slot]);
}

// The live name of a recorded one of kind K, made with gen when the tables
// lack it.
template <EObjectKind K, class Gen>
u32 GetOrCreateLive(u32 recorded, Gen gen) {
  u32 live = M::Live<K>(recorded);
  if (live == M::kUnknownName) {
    // Zeroed first, so that a gen call that fails and writes nothing leaves 0 in the tables and
    // not kUnknownName.
    live = 0;
    gen(1, &live);
    // Stored at once, so the next request for the same recorded name gets this live name and makes
    // no second object.
    M::Set<K>(recorded, live);
  }
  return live;
}
u32 GetOrCreateLiveBuffer(u32 recorded) { return GetOrCreateLive<EObjectKind::kBuffer>(recorded, GL(glGenBuffers)); }
u32 GetOrCreateLiveFramebuffer(u32 recorded) {
  return GetOrCreateLive<EObjectKind::kFramebuffer>(recorded, GL(glGenFramebuffers));
}
u32 GetOrCreateLiveRenderbuffer(u32 recorded) {
  return GetOrCreateLive<EObjectKind::kRenderbuffer>(recorded, GL(glGenRenderbuffers));
}

// Recorded texture 0 is live texture 0, as in the replay.
u32 LiveTexture(u32 recorded) { return recorded == 0 ? 0 : M::Live<EObjectKind::kTexture>(recorded); }

// Binds a vertex array by its recorded name; false when it cannot be bound
// (no entry point for a non-default one).
bool BindVertexArray(const ContextState& saved, u32 recorded) {
  const bool v3 = saved.m_clientVersion >= 3;
  auto bindOes = Ext<PFNGLBINDVERTEXARRAYOESPROC>(kEs2Ext_glBindVertexArrayOES);
  auto genOes = Ext<PFNGLGENVERTEXARRAYSOESPROC>(kEs2Ext_glGenVertexArraysOES);
  // ES 2.0 needs both extension entries, one to make arrays and one to bind them. Without them the
  // default array is the only one there is, so recorded 0 counts as bound with no call made.
  if (!v3 && !(bindOes && genOes)) return recorded == 0;
  u32 live = M::Live<EObjectKind::kVertexArray>(recorded);
  if (live == M::kUnknownName) {
    live = 0;
    if (v3) {
      Es3Entries().glGenVertexArrays(1, &live);
    } else {
      genOes(1, &live);
    }
    M::Set<EObjectKind::kVertexArray>(recorded, live);
  }
  if (v3) {
    Es3Entries().glBindVertexArray(live);
  } else {
    bindOes(live);
  }
  return true;
}

// The same image when both blocks are the same, or both are empty and the
// level is specified alike.
bool SameImage(const STextureLevelRecord& a, const STextureLevelRecord& b) {
  // Compared first, because two levels with the same first image differ once other pixels have
  // been written into one of them.
  if (!a.m_subImages.SameAs(b.m_subImages)) return false;
  // If just one of the two has data they are unequal here, so the field comparison below is
  // reached only when neither has any.
  if (a.m_data || b.m_data) return a.m_data == b.m_data;
  return a.m_target == b.m_target && a.m_width == b.m_width && a.m_height == b.m_height &&
         a.m_depth == b.m_depth && a.m_format == b.m_format && a.m_internalFormat == b.m_internalFormat &&
         a.m_type == b.m_type && a.m_compressed == b.m_compressed && a.m_size == b.m_size;
}
// The same image, made the same way.
bool SameLevel(const STextureLevelRecord& a, const STextureLevelRecord& b) {
  return SameImage(a, b) && a.m_storage == b.m_storage && a.m_generated == b.m_generated &&
         a.m_generatedFrom == b.m_generatedFrom;
}

// A texture, face or level missing from the tracker gives false, which makes the caller upload the
// level.
bool LevelIsLive(const ContextState& current, u32 texture, u32 face, i32 level, const STextureLevelRecord& saved) {
  const STextureRecord* t = current.m_textures->Find(texture);
  const STextureFaceRecord* f = t ? t->Find(face) : nullptr;
  const STextureLevelRecord* l = f ? f->Find(level) : nullptr;
  return l && SameLevel(*l, saved);
}

// The sub-images written into the level since its image, in their order,
// each sized as replay sized it.
void UploadSubImages(const STextureLevelRecord& L, bool volume) {
  // The texture must already be bound. Order matters because a later write may overlap an earlier
  // one, and the last must win.
  L.m_subImages.ForEach([&](const SSubImage& sub) {
    // Set before LiveUnpack reads the state, so that the size worked out below uses this
    // sub-image's alignment. 4 is GL's own default.
    GL(glPixelStorei)(GL_UNPACK_ALIGNMENT, sub.alignment > 0 ? sub.alignment : 4);
    const qv::client::SPixelUnpack unpack = qv::client::LiveUnpack(RestoreHost());
    const u64 needed = qv::client::ImageBytes(sub.width, sub.height, sub.depth, sub.format, sub.type, unpack);
    qv::client::SUpload upload;
    const char* api = volume ? "glTexSubImage3D" : "glTexSubImage2D";
    // Leaves only this call of the lambda: a refused sub-image is skipped and the later ones are
    // still written.
    if (!upload.Take(api, sub.pixels, sub.held, qv::client::NeededBytes(needed))) return;
    const void* data = upload.bytes;
    if (volume) {
      Es3Entries().glTexSubImage3D(L.m_target, L.m_level, sub.xoffset, sub.yoffset, sub.zoffset, sub.width,
                                   sub.height, sub.depth, sub.format, sub.type, data);
    } else {
      GL(glTexSubImage2D)(L.m_target, L.m_level, sub.xoffset, sub.yoffset, sub.width, sub.height, sub.format,
                          sub.type, data);
    }
    ReportRestoreErrors();
  });
}

// Gives one level its image in the texture the caller has bound. The record picks the call:
// compressed, 2D or cube face, or volume. Any other target uploads nothing.
void UploadLevel(const STextureLevelRecord& L) {
  if (L.m_width <= 0 || L.m_height <= 0) return;
  const bool volume = L.m_target == GL_TEXTURE_3D || L.m_target == GL_TEXTURE_2D_ARRAY;
  const char* api = L.m_compressed ? "glCompressedTexImage2D" : volume ? "glTexImage3D" : "glTexImage2D";
  // The replay's limits: some drivers abort on a larger level, even without
  // pixels.
  const qv::client::TGetIntegerv get = qv::client::LiveGetIntegerv(RestoreHost());
  if (volume ? !qv::client::VolumeSizeAllowed(get, api, L.m_target, L.m_width, L.m_height, L.m_depth)
             : !qv::client::TextureSizeAllowed(get, api, L.m_target, L.m_width, L.m_height))
    return;
  // The alignment fixes the stride between rows. A row of 5 GL_RGB, GL_UNSIGNED_BYTE texels is 15
  // bytes; it is read with stride 16 at alignment 4 and 15 at alignment 1, so a wrong value would
  // shift each row after the first.
  const i32 alignment = L.m_unpackAlignment > 0 ? L.m_unpackAlignment : 4;
  GL(glPixelStorei)(GL_UNPACK_ALIGNMENT, alignment);
  // The library reads by the whole live unpack state, which replayed calls
  // may have left with a row length or skips; sized as replay sizes it.
  const qv::client::SPixelUnpack unpack = qv::client::LiveUnpack(RestoreHost());
  // Declared outside the lambda so that whatever it holds for the bytes lives until the image call
  // has read them.
  qv::client::SUpload upload;
  // A flag of its own, because a null pointer does not mean refusal: glTexImage2D and glTexImage3D
  // accept null and then allot the level without filling it.
  bool refused = false;
  auto bytes = [&](u64 needed) -> const void* {
    refused = !upload.Take(api, L.m_data, L.m_held, qv::client::NeededBytes(needed));
    return upload.bytes;
  };
  auto image = [&](i32 depth) {
    return qv::client::ImageBytes(L.m_width, L.m_height, depth, L.m_format, L.m_type, unpack);
  };
  if (L.m_compressed) {
    if (!L.m_data) return;
    // The size of compressed data comes from the record, as ImageBytes works from a pixel format
    // and type, which such data does not have.
    const void* data = bytes(L.m_size);
    if (refused) return;
    GL(glCompressedTexImage2D)(L.m_target, L.m_level, L.m_format, L.m_width, L.m_height, L.m_border,
                               GLsizei(L.m_size), data);
    ReportRestoreErrors();
  } else if (L.m_target == GL_TEXTURE_2D ||
             (L.m_target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && L.m_target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z)) {
    const void* data = bytes(image(1));
    if (refused) return;
    // With no internal format recorded the pixel format stands in for it. ES 2.0 demands that the
    // two be equal, so GL_RGBA data then gets a GL_RGBA level.
    const GLint internal = GLint(L.m_internalFormat ? L.m_internalFormat : L.m_format);
    GL(glTexImage2D)(L.m_target, L.m_level, internal, L.m_width, L.m_height, L.m_border, L.m_format, L.m_type,
                     data);
    // Must follow the image call, which replaces the whole level and would wipe out what
    // sub-images had written.
    UploadSubImages(L, false);
  } else if (volume) {
    if (L.m_depth <= 0) return;
    const void* data = bytes(image(L.m_depth));
    if (refused) return;
    Es3Entries().glTexImage3D(L.m_target, L.m_level, GLint(L.m_internalFormat), L.m_width, L.m_height, L.m_depth,
                              L.m_border, L.m_format, L.m_type, data);
    UploadSubImages(L, true);
  }
  ReportRestoreErrors();
}

// Every face and level the same.
bool SameTexture(const STextureRecord& a, const STextureRecord* b) {
  // Equal counts, together with each key of a being found in b, prove that the key sets match, so
  // b needs no pass of its own. The same argument serves for the levels of each face below.
  if (!b || a.Count() != b->Count()) return false;
  for (size_t f = 0; f < a.Count(); ++f) {
    const STextureFaceRecord& face = a.At(f);
    const STextureFaceRecord* other = b->Find(a.KeyAt(f));
    if (!other || other->Count() != face.Count()) return false;
    for (size_t l = 0; l < face.Count(); ++l) {
      const STextureLevelRecord* level = other->Find(face.KeyAt(l));
      if (!level || !SameLevel(face.At(l), *level)) return false;
    }
  }
  return true;
}

bool IsVolume(const STextureLevelRecord& level) {
  return level.m_target == GL_TEXTURE_3D || level.m_target == GL_TEXTURE_2D_ARRAY;
}

// A texture whose levels were not each made by an image call of its own:
// given storage at once, or made by glGenerateMipmap. It is restored whole.
bool MadeWhole(const STextureRecord& texture) {
  bool whole = false;
  texture.ForEach([&](u32, const STextureFaceRecord& face) {
    face.ForEach([&](i32, const STextureLevelRecord& level) {
      // One such level is enough to mark the whole texture.
      whole = whole || level.m_storage || level.m_generatedFrom;
    });
  });
  return whole;
}

// The storage call of an immutable texture. GL takes storage once, so the
// live texture is made anew; a size the replay refuses is not made (false).
bool MakeStorage(u32 key, const STextureStorage& storage) {
  // Deleting a texture also unbinds it from the current context, and framebuffers must attach the
  // new name. So this has to run before the unit bindings at the end of RestoreTextures and before
  // RestoreFramebuffers.
  if (u32 old = LiveTexture(key); old != 0) {
    GL(glDeleteTextures)(1, &old);
    M::Remove<EObjectKind::kTexture>(key);
  }
  u32 live = 0;
  GL(glGenTextures)(1, &live);
  // Entered before the size check, so even when the storage is refused the recorded name leads to
  // an existing texture and not to the deleted one.
  M::Set<EObjectKind::kTexture>(key, live);
  GL(glBindTexture)(storage.m_target, live);
  const auto get = qv::client::LiveGetIntegerv(RestoreHost());
  // The recorded depth picks the call: a depth of 6 goes to glTexStorage3D, a depth of 0 to
  // glTexStorage2D.
  if (storage.m_depth > 0) {
    if (!qv::client::VolumeSizeAllowed(get, "glTexStorage3D", storage.m_target, storage.m_width, storage.m_height,
                                       storage.m_depth))
      return false;
    Es3Entries().glTexStorage3D(storage.m_target, storage.m_levels, storage.m_internalFormat, storage.m_width,
                                storage.m_height, storage.m_depth);
  } else {
    if (!qv::client::TextureSizeAllowed(get, "glTexStorage2D", storage.m_target, storage.m_width,
                                        storage.m_height))
      return false;
    Es3Entries().glTexStorage2D(storage.m_target, storage.m_levels, storage.m_internalFormat, storage.m_width,
                                storage.m_height);
  }
  ReportRestoreErrors();
  return true;
}

// A level's image: what sub-images wrote into an immutable one, else its
// image call and sub-images.
void UploadImage(const STextureLevelRecord& level) {
  // An immutable texture rejects glTexImage2D with GL_INVALID_OPERATION, so its pixels can arrive
  // only as sub-images.
  if (level.m_storage) {
    UploadSubImages(level, IsVolume(level));
  } else {
    UploadLevel(level);
  }
}

// A texture made whole: its storage call; the images glGenerateMipmap made
// levels from, and the generation; then every level as it is now, those
// the generation made with the sub-images written into them since.
void RestoreWholeTexture(u32 key, const STextureRecord& texture) {
  const STextureLevelRecord* made = nullptr;  // a level that stands for how: storage, or an image generated from
  const auto eachLevel = [&](auto&& f) {
    texture.ForEach([&](u32, const STextureFaceRecord& face) {
      face.ForEach([&](i32, const STextureLevelRecord& level) { f(level); });
    });
  };
  eachLevel([&](const STextureLevelRecord& level) {
    // The first match in face and level order is kept. Its storage record or its texture target
    // then stands for the entire texture.
    if (!made && (level.m_storage || level.m_generatedFrom)) made = &level;
  });
  if (!made) return;
  const STextureLevelRecord& first = *made;
  if (first.m_storage) {
    // When the storage is refused no level is uploaded, as there would be nothing for sub-images
    // to write into.
    if (!MakeStorage(key, *first.m_storage)) return;
  } else {
    // Without immutable storage the live name can be kept, since the image calls may specify its
    // levels again.
    u32 live = LiveTexture(key);
    if (live == 0 && key != 0) {
      GL(glGenTextures)(1, &live);
      M::Set<EObjectKind::kTexture>(key, live);
    }
    GL(glBindTexture)(first.m_textureTarget, live);
  }
  bool generates = false;
  // The images that generation read must all be in place before the single glGenerateMipmap call,
  // for a cube map those of each face.
  eachLevel([&](const STextureLevelRecord& level) {
    if (!level.m_generatedFrom) return;
    UploadImage(*level.m_generatedFrom);
    generates = true;
  });
  if (generates) {
    GL(glGenerateMipmap)(first.m_textureTarget);
    ReportRestoreErrors();
  }
  // Has to come after the generation, which overwrites the levels above its base. Say level 0 was
  // uploaded, mipmaps were generated, and level 0 was then replaced: the old image goes up first,
  // generation fills levels 1 and up from it, and only now does level 0 get its present image.
  eachLevel([&](const STextureLevelRecord& level) {
    if (level.m_generated) {
      // The generated pixels are already there from the call above, so only later writes are sent.
      UploadSubImages(level, IsVolume(level));
    } else if (!level.m_generatedFrom || !SameImage(level, *level.m_generatedFrom)) {
      UploadImage(level);
    }
  });
}

// Parameters belong to the texture object and not to a level, so those kept with level 0 of the
// first face serve for all. If the first recorded level is not level 0, the parameters are left
// alone.
void SetTextureParams(const ContextState& saved, const STextureRecord& texture) {
  if (texture.Empty() || texture.At(0).Empty()) return;
  const STextureLevelRecord& first = texture.At(0).At(0);
  if (first.m_level != 0) return;
  GL(glBindTexture)(first.m_textureTarget, LiveTexture(first.m_texture));
  // ES 2.0 knows four texture parameters, two filters and two wrap modes, so kTexParams must list
  // those first. m_params is indexed in the same order as that table.
  const size_t count = saved.m_clientVersion >= 3 ? kTexParams.size() : 4;
  for (size_t i = 0; i < count; ++i) {
    GL(glTexParameteri)(first.m_textureTarget, kTexParams[i].pname, first.m_params[i]);
    ReportRestoreErrors();
  }
}

}  // namespace

// Makes or updates the saved textures, deletes those only the live side holds, and sets the unit
// bindings last, because each upload and parameter call rebinds a target of whichever unit is
// active.
void RestoreTextures(ContextState& saved, ContextState& current) {
  ReportRestoreErrors();
  const auto& savedTextures = *saved.m_textures;
  for (size_t t = 0; t < savedTextures.Count(); ++t) {
    const u32 key = savedTextures.KeyAt(t);
    const STextureRecord& texture = savedTextures.At(t);
    if (MadeWhole(texture)) {
      // All or nothing: a single differing level remakes the entire texture, while the loop
      // further down replaces levels one by one.
      if (!SameTexture(texture, current.m_textures->Find(key))) RestoreWholeTexture(key, texture);
      // Set even when the images were already live, since SameTexture does not compare parameters.
      SetTextureParams(saved, texture);
      continue;
    }
    for (size_t f = 0; f < texture.Count(); ++f) {
      const STextureFaceRecord& face = texture.At(f);
      for (size_t l = 0; l < face.Count(); ++l) {
        const STextureLevelRecord& L = face.At(l);
        if (LevelIsLive(current, key, texture.KeyAt(f), face.KeyAt(l), L)) continue;
        u32 live = LiveTexture(key);
        if (live == 0 && key != 0) {
          GL(glGenTextures)(1, &live);
          M::Set<EObjectKind::kTexture>(key, live);
        }
        // The binding target is not the image target. A cube map is bound as GL_TEXTURE_CUBE_MAP
        // while UploadLevel addresses one face, such as GL_TEXTURE_CUBE_MAP_POSITIVE_X. A record
        // with no binding target is bound as GL_TEXTURE_2D.
        GL(glBindTexture)(L.m_textureTarget ? L.m_textureTarget : GL_TEXTURE_2D, live);
        UploadLevel(L);
        ReportRestoreErrors();
      }
    }
    SetTextureParams(saved, texture);
  }
  const auto& currentTextures = *current.m_textures;
  for (size_t t = 0; t < currentTextures.Count(); ++t) {
    const u32 key = currentTextures.KeyAt(t);
    // Texture 0 is GL's default texture and cannot be deleted.
    if (key == 0 || savedTextures.Has(key)) continue;
    u32 live = M::Live<EObjectKind::kTexture>(key);
    if (live != 0) {
      GL(glDeleteTextures)(1, &live);
      // Dropped from the tables too, as GL may hand out the freed name again for another texture.
      M::Remove<EObjectKind::kTexture>(key);
    }
  }
  const bool v3 = saved.m_clientVersion >= 3;
  // The count comes from the recorded context, so it is capped at kMaxTextureUnits before it
  // indexes the binding arrays.
  const u32 units = std::min(saved.m_textureUnitCount, kMaxTextureUnits);
  for (u32 u = 0; u < units; ++u) {
    GL(glActiveTexture)(GL_TEXTURE0 + u);
    GL(glBindTexture)(GL_TEXTURE_2D, LiveTexture(saved.m_textureBinding2D[u]));
    GL(glBindTexture)(GL_TEXTURE_CUBE_MAP, LiveTexture(saved.m_textureBindingCubeMap[u]));
    if (v3) {
      GL(glBindTexture)(GL_TEXTURE_3D, LiveTexture(saved.m_textureBinding3D[u]));
      GL(glBindTexture)(GL_TEXTURE_2D_ARRAY, LiveTexture(saved.m_textureBinding2DArray[u]));
    }
  }
  // Comes after the loop, which leaves the last unit active.
  GL(glActiveTexture)(saved.m_activeTexture);
  ReportRestoreErrors();
}

// Fills each saved buffer whose contents differ from the live one: first the base block with
// glBufferData, then the writes made since. The bindings it leaves behind are set again by
// RestoreVertexArrays, which must run later.
void RestoreBuffers(ContextState& saved, ContextState& current) {
  ReportRestoreErrors();
  const auto& buffers = *saved.m_buffers;
  for (size_t i = 0; i < buffers.Count(); ++i) {
    const SBufferRecord& B = buffers.At(i);
    const u32 name = buffers.KeyAt(i);
    if (name == 0) continue;  // no live buffer 0 to fill
    if (const SBufferRecord* c = current.m_buffers->Find(name)) {
      // If either side has bytes, the bytes decide. Only when both are empty do size, usage and
      // target have to match.
      const bool same = !B.m_bytes.Empty() || !c->m_bytes.Empty()
                            ? B.m_bytes.SameAs(c->m_bytes)
                            : B.m_size == c->m_size && B.m_usage == c->m_usage && B.m_target == c->m_target;
      if (same) continue;
    }
    const u32 live = GetOrCreateLiveBuffer(name);
    // The live name was still made above, so that bindings which mention this buffer can be
    // resolved.
    if (B.m_target == 0) continue;  // named, never given storage
    GL(glBindBuffer)(B.m_target, live);
    qv::client::SUpload upload;
    if (!upload.Take("glBufferData", B.m_bytes.Base(), B.m_bytes.BaseHeld(), B.m_size)) continue;
    const void* data = upload.bytes;
    // Draws from it read their indices from the player's copy, which follows
    // the uploads by replay's rule.
    const auto follow = [live](bool makesCopy, auto&& update) {
      qv::es2play::FollowBufferWrite(M::GetElementBytes(live) != nullptr, makesCopy, ReportRestoreErrors, update,
                        [live] { M::ForgetElementBytes(live); });
    };
    // A negative recorded size becomes 0, because GL refuses a negative one with GL_INVALID_VALUE.
    GL(glBufferData)(B.m_target, GLsizeiptr(std::max<i64>(B.m_size, 0)), data, B.m_usage);
    follow(B.m_target == GL_ELEMENT_ARRAY_BUFFER, [&] { M::NoteBufferData(live, B.m_target, data, B.m_size); });
    // Sent after glBufferData, which replaces the whole store. Each block goes to the library and
    // then to the player's index copy at the same offset, so the two stay alike.
    ForEachWrittenBlock(B.m_bytes, [&](u64 offset, u64 size, const u8* bytes) {
      GL(glBufferSubData)(B.m_target, GLintptr(offset), GLsizeiptr(size), bytes);
      follow(false, [&] { M::UpdateElementBytes(live, offset, bytes, size); });
    });
    if (B.m_mapped) {
      // Mapped only after the writes: glBufferSubData fails with GL_INVALID_OPERATION while the
      // buffer is mapped.
      if (auto map = Ext<PFNGLMAPBUFFEROESPROC>(kEs2Ext_glMapBufferOES)) map(B.m_target, GL_WRITE_ONLY_OES);
    }
  }
  ReportRestoreErrors();
}

namespace {

// Acts on the framebuffer bound to GL_FRAMEBUFFER. False means that the record names neither a
// texture nor a renderbuffer and that no call was made.
bool RestoreAttachment(GLenum point, const SFramebufferAttachment& a) {
  if (a.m_type == GL_TEXTURE) {
    GL(glFramebufferTexture2D)(GL_FRAMEBUFFER, point, a.m_textarget ? a.m_textarget : GL_TEXTURE_2D,
                               LiveTexture(a.m_object), a.m_level);
    return true;
  }
  if (a.m_type == GL_RENDERBUFFER) {
    // The lookup makes nothing, so it relies on RestoreFramebuffers having created the saved
    // renderbuffers before it handles any framebuffer.
    const u32 live = M::Live<EObjectKind::kRenderbuffer>(a.m_object);
    GL(glFramebufferRenderbuffer)(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, live);
    return true;
  }
  return false;
}

// With 4 samples, a version 3 context takes the core multisample call and a version 2 context the
// IMG one. If that entry is missing, control falls through to the single-sample call at the end,
// which keeps format and size but drops the samples.
void RenderbufferStorage(const ContextState& saved, const SRenderbufferRecord& R) {
  if (R.m_samples != 0) {
    if (saved.m_clientVersion >= 3) {
      Es3Entries().glRenderbufferStorageMultisample(GL_RENDERBUFFER, R.m_samples, R.m_internalFormat, R.m_width,
                                                    R.m_height);
      return;
    }
    if (auto img = Ext<PFNGLRENDERBUFFERSTORAGEMULTISAMPLEIMGPROC>(kEs2Ext_glRenderbufferStorageMultisampleIMG)) {
      img(GL_RENDERBUFFER, R.m_samples, R.m_internalFormat, R.m_width, R.m_height);
      return;
    }
  } else if (R.m_internalFormat == 0) {
    // No samples and no format means there is no storage to give.
    return;
  }
  GL(glRenderbufferStorage)(GL_RENDERBUFFER, R.m_internalFormat, R.m_width, R.m_height);
}

}  // namespace

// Renderbuffers come first because framebuffers attach them, and RestoreTextures must have run for
// the same reason. The final bindings are set last, since both loops and the deletions change
// them.
void RestoreFramebuffers(ContextState& saved, ContextState& current) {
  ReportRestoreErrors();
  const auto& renderbuffers = *saved.m_renderbuffers;
  for (size_t i = 0; i < renderbuffers.Count(); ++i) {
    const SRenderbufferRecord& R = renderbuffers.At(i);
    const u32 live = GetOrCreateLiveRenderbuffer(renderbuffers.KeyAt(i));
    // A name never bound needs only to exist. GL creates the object itself at the first bind,
    // which is skipped here.
    if (!R.m_bound) continue;
    GL(glBindRenderbuffer)(GL_RENDERBUFFER, live);
    RenderbufferStorage(saved, R);
  }
  ReportRestoreErrors();
  const auto& framebuffers = *saved.m_framebuffers;
  for (size_t i = 0; i < framebuffers.Count(); ++i) {
    const SFramebufferRecord& S = framebuffers.At(i);
    const u32 name = framebuffers.KeyAt(i);
    const u32 live = GetOrCreateLiveFramebuffer(name);
    ReportRestoreErrors();
    // Framebuffer 0 belongs to the window system and takes no attachments.
    if (name != 0 && S.m_bound) {
      GL(glBindFramebuffer)(GL_FRAMEBUFFER, live);
      ReportRestoreErrors();
      for (size_t c = 0; c < S.m_colorAttachments.size(); ++c)
        RestoreAttachment(GLenum(GL_COLOR_ATTACHMENT0 + c), S.m_colorAttachments[c]);
      // The combined point covers both depth and stencil, so the separate records are used only
      // when it holds nothing; otherwise they would replace what was just attached.
      if (!RestoreAttachment(GL_DEPTH_STENCIL_ATTACHMENT, S.m_depthStencilAttachment)) {
        RestoreAttachment(GL_DEPTH_ATTACHMENT, S.m_depthAttachment);
        RestoreAttachment(GL_STENCIL_ATTACHMENT, S.m_stencilAttachment);
      }
    }
    // Stands outside the test above, so the draw buffers of framebuffer 0 are restored as well.
    if (!S.m_drawBuffers.empty()) {
      // Draw buffers belong to the framebuffer bound when they are set.
      GL(glBindFramebuffer)(GL_FRAMEBUFFER, live);
      Es3Entries().glDrawBuffers(GLsizei(S.m_drawBuffers.size()), S.m_drawBuffers.data());
    }
  }
  ReportRestoreErrors();
  const auto& currentFramebuffers = *current.m_framebuffers;
  for (size_t i = 0; i < currentFramebuffers.Count(); ++i) {
    const u32 name = currentFramebuffers.KeyAt(i);
    if (name == 0 || framebuffers.Has(name)) continue;
    u32 live = M::Live<EObjectKind::kFramebuffer>(name);
    if (live != M::kUnknownName) {
      GL(glDeleteFramebuffers)(1, &live);
      M::Remove<EObjectKind::kFramebuffer>(name);
    }
    // A saved binding to a framebuffer that the saved state no longer holds falls back to 0. This
    // changes the saved state itself, which the caller reads afterwards.
    if (name == saved.m_framebufferBinding) saved.m_framebufferBinding = 0;
  }
  const u32 fb = M::Live<EObjectKind::kFramebuffer>(saved.m_framebufferBinding);
  // Unlike the renderbuffer below, whose binding is left as it is when the name is unknown, an
  // unknown framebuffer is replaced by 0.
  GL(glBindFramebuffer)(GL_FRAMEBUFFER, fb == M::kUnknownName ? 0 : fb);
  const u32 rb = M::Live<EObjectKind::kRenderbuffer>(saved.m_renderbufferBinding);
  if (rb != M::kUnknownName) GL(glBindRenderbuffer)(GL_RENDERBUFFER, rb);
  ReportRestoreErrors();
}

// Needs the buffers in place and the live attribute locations known, so it runs after both the
// program and the buffer restore.
void RestoreVertexArrays(ContextState& saved) {
  const auto& arrays = *saved.m_vertexArrays;
  for (size_t v = 0; v < arrays.Count(); ++v) {
    const SVertexArrayRecord& V = arrays.At(v);
    // Without vertex-array entry points, another array's attributes would
    // land on the default one.
    if (!BindVertexArray(saved, arrays.KeyAt(v))) continue;
    for (size_t a = 0; a < V.m_attribs.Count(); ++a) {
      const SVertexAttribRecord& A = V.m_attribs.At(a);
      const u32 recorded = V.m_attribs.KeyAt(a);
      // The live program may have its attributes at other locations than the recorded one. If
      // recorded 2 maps to live 5, index 5 is set; -1 means no mapping, and the recorded index is
      // used unchanged.
      const i32 mapped = M::GetLiveAttribLocation(i32(recorded));
      const GLuint index = mapped == -1 ? recorded : GLuint(mapped);
      // glVertexAttribPointer stores whichever buffer is bound to GL_ARRAY_BUFFER at the time of
      // the call, so each attribute binds its own first.
      GL(glBindBuffer)(GL_ARRAY_BUFFER, GetOrCreateLiveBuffer(A.m_buffer));
      ReportRestoreErrors();
      // Size and type both 0 mark an attribute for which no pointer was recorded. Only its enable
      // flag is set.
      if (A.m_size != 0 || A.m_type != 0) {
        // As on replay: a client array gets null and its recorded address is
        // kept for the draws, which point it at their blocks.
        GL(glVertexAttribPointer)(index, A.m_size, A.m_type, GLboolean(A.m_normalized & 0xFF), A.m_stride,
                                  qv::client::AttribPointerForLibrary(RestoreHost(), index, A.m_pointer));
      }
      ReportRestoreErrors();
      if (A.m_enabled) {
        GL(glEnableVertexAttribArray)(index);
      } else {
        GL(glDisableVertexAttribArray)(index);
      }
    }
    // The element buffer binding is part of the vertex array, so it has to be set while this array
    // is still bound.
    GL(glBindBuffer)(GL_ELEMENT_ARRAY_BUFFER, GetOrCreateLiveBuffer(V.m_elementArrayBufferBinding));
  }
  BindVertexArray(saved, saved.m_vertexArrayBinding);
  // The array buffer binding belongs to the context and not to a vertex array, so it is set once,
  // after the loop has finished changing it.
  GL(glBindBuffer)(GL_ARRAY_BUFFER, GetOrCreateLiveBuffer(saved.m_arrayBufferBinding));
}

// Sets each value without comparing it to the live one, so it does not depend on the tracker being
// right about raster state.
void RestoreRasterState(const ContextState& s) {
  GL(glBlendEquationSeparate)(s.m_blendEquationRGB, s.m_blendEquationAlpha);
  for (size_t i = 0; i < kCapabilities.size(); ++i) {
    // m_capabilities runs parallel to kCapabilities: entry i holds the on or off state of the enum
    // at i.
    if (s.m_capabilities[i]) {
      GL(glEnable)(kCapabilities[i]);
    } else {
      GL(glDisable)(kCapabilities[i]);
    }
  }
  ReportRestoreErrors();
  GL(glBlendFuncSeparate)(s.m_blendSrcRGB, s.m_blendDstRGB, s.m_blendSrcAlpha, s.m_blendDstAlpha);
  GL(glBlendColor)(s.m_blendColor[0], s.m_blendColor[1], s.m_blendColor[2], s.m_blendColor[3]);
  GL(glClearColor)(s.m_clearColor[0], s.m_clearColor[1], s.m_clearColor[2], s.m_clearColor[3]);
  GL(glClearDepthf)(s.m_clearDepth);
  GL(glClearStencil)(s.m_clearStencil);
  GL(glColorMask)(s.m_colorMask[0], s.m_colorMask[1], s.m_colorMask[2], s.m_colorMask[3]);
  GL(glCullFace)(s.m_cullFaceMode);
  GL(glDepthFunc)(s.m_depthFunc);
  GL(glDepthMask)(s.m_depthMask);
  GL(glDepthRangef)(s.m_depthRangeNear, s.m_depthRangeFar);
  ReportRestoreErrors();
  GL(glFrontFace)(s.m_frontFace);
  GL(glHint)(GL_GENERATE_MIPMAP_HINT, s.m_generateMipmapHint);
  GL(glLineWidth)(s.m_lineWidth);
  GL(glPixelStorei)(GL_PACK_ALIGNMENT, s.m_packAlignment);
  // Has to follow the texture uploads, which set this alignment to suit each image.
  GL(glPixelStorei)(GL_UNPACK_ALIGNMENT, s.m_unpackAlignment);
  GL(glPolygonOffset)(s.m_polygonOffsetFactor, s.m_polygonOffsetUnits);
  GL(glSampleCoverage)(s.m_sampleCoverageValue, s.m_sampleCoverageInvert);
  const auto& box = s.m_scissorBox;
  // An all-zero box is not passed on and the live one stays: with the scissor test enabled, a box
  // of no size would discard all drawing.
  if (box[0] || box[1] || box[2] || box[3]) GL(glScissor)(box[0], box[1], box[2], box[3]);
  // In the stencil arrays index 0 is the front face and index 1 the back.
  GL(glStencilFuncSeparate)(GL_FRONT, s.m_stencilFunc[0], s.m_stencilRef[0], s.m_stencilValueMask[0]);
  GL(glStencilFuncSeparate)(GL_BACK, s.m_stencilFunc[1], s.m_stencilRef[1], s.m_stencilValueMask[1]);
  GL(glStencilMaskSeparate)(GL_FRONT, s.m_stencilWriteMask[0]);
  GL(glStencilMaskSeparate)(GL_BACK, s.m_stencilWriteMask[1]);
  GL(glStencilOpSeparate)(GL_FRONT, s.m_stencilFail[0], s.m_stencilDepthFail[0], s.m_stencilDepthPass[0]);
  GL(glStencilOpSeparate)(GL_BACK, s.m_stencilFail[1], s.m_stencilDepthFail[1], s.m_stencilDepthPass[1]);
  const auto& vp = s.m_viewport;
  // A viewport with neither width nor height is skipped, and then the recorded viewport and its
  // changed flag stay untouched too.
  if (vp[2] != 0 || vp[3] != 0) {
    // Set whatever is bound: the next draw rescales it from the recorded one.
    GL(glViewport)(vp[0], vp[1], vp[2], vp[3]);
    M::SetRecordedViewport(vp[0], vp[1], vp[2], vp[3]);
    M::m_viewportChanged = 1;
  }
  ReportRestoreErrors();
}

// The order carries the dependencies: programs before attribute constants and vertex arrays,
// textures before the framebuffers that attach them, buffers before the arrays that point into
// them, raster state last because uploads alter the unpack alignment. If either state is null
// nothing is done.
void RestoreEs2ContextState(ContextState* saved, u32 /*frame*/, ContextState* current, CTraceData* trace) {
  if (!saved || !current) return;
  // Must precede the steps, which read extension entry points from the host's slots and take
  // another path when a slot is empty.
  M::EnsureExtensionEntryPoints();
  ReportRestoreErrors();
  RestoreShaders(*saved, *current, trace);
  ReportRestoreErrors();
  RestorePrograms(*saved, *current, trace);
  ReportRestoreErrors();
  RestoreAttribConstants(*saved);
  RestoreTextures(*saved, *current);
  ReportRestoreErrors();
  RestoreBuffers(*saved, *current);
  ReportRestoreErrors();
  RestoreFramebuffers(*saved, *current);
  ReportRestoreErrors();
  RestoreVertexArrays(*saved);
  ReportRestoreErrors();
  RestoreRasterState(*saved);
}

/*
 * Brings the live context to the saved snapshot in one ordered pass. Run() first asks the library
 * what it supports, because the unit and palette loops and the optional arrays depend on it. Two
 * context states steer the pass: the saved one gives the values to send, the current one tells
 * which uploads can be skipped and how far the live matrix stacks must be popped. Recorded object
 * names go through the name tables, which keep the objects made on the way. Many steps borrow
 * bindings, the active unit or the matrix mode, so a later step has to put the recorded value
 * back.
 */
#include "state/es1_restore.h"

#include <algorithm>
#include <vector>

#include "base/has_extension.h"
#include "base/log.h"
#include "es1/es1_host.h"
#include "es1/es1_messages.h"
#include "es1/es1_object_name_maps.h"
#include "es1/es1_texture_units.h"
#include "es2/buffer_copies.h"
#include "es2/client_memory.h"
#include "ext/ext_slots.h"
#include "state/es1_context_state.h"

namespace {

// The replay's own name tables.
class CLiveNames final : public IEs1RestoreNames {
 public:
  using M = Es1ObjectNameMaps;
  void EnsureExtensionEntryPoints() override { M::EnsureExtensionEntryPoints(); }
  u32 GetLiveTexture(u32 r) override { return M::Live<EObjectKind::kTexture>(r); }
  void SetTexture(u32 r, u32 l) override { M::Set<EObjectKind::kTexture>(r, l); }
  u32 GetLiveBuffer(u32 r) override { return M::Live<EObjectKind::kBuffer>(r); }
  void SetBuffer(u32 r, u32 l) override { M::Set<EObjectKind::kBuffer>(r, l); }
  u32 GetLiveFramebuffer(u32 r) override { return M::Live<EObjectKind::kFramebuffer>(r); }
  void SetFramebuffer(u32 r, u32 l) override { M::Set<EObjectKind::kFramebuffer>(r, l); }
  u32 GetLiveRenderbuffer(u32 r) override { return M::Live<EObjectKind::kRenderbuffer>(r); }
  void SetRenderbuffer(u32 r, u32 l) override { M::Set<EObjectKind::kRenderbuffer>(r, l); }
  u32 GetLiveVertexArray(u32 r) override { return M::Live<EObjectKind::kVertexArray>(r); }
  void SetVertexArray(u32 r, u32 l) override { M::Set<EObjectKind::kVertexArray>(r, l); }
  void SetViewportChanged() override { M::m_viewportChanged = 1; }
  void NoteBufferData(u32 l, const void* bytes, i64 size) override { M::NoteBufferData(l, bytes, size); }
  void PatchBufferBytes(u32 l, i64 offset, const void* bytes, i64 size) override {
    M::PatchBufferBytes(l, offset, bytes, size);
  }
  bool HasBufferBytes(u32 l) override { return M::FindBufferBytes(l) != nullptr; }
  void ForgetBufferBytes(u32 l) override { M::ForgetBufferBytes(l); }
  bool HasMatrixPalette() override { return M::HasMatrixPalette(); }
  bool HasPointSizeArray() override { return M::HasPointSizeArray(); }
};
// The tables' answers are passed on unchanged and compared with the interface's constant, so both
// sentinels must be the same number.
static_assert(IEs1RestoreNames::kUnknown == Es1ObjectNameMaps::kUnknownName);

// The entries from the holder: the core table by name, the extensions from
// the slots the extension loader filled.
SEs1RestoreEntries LiveEntries(const SEs1Host& host) {
  SEs1RestoreEntries e;
#define QV_ES1_LIVE_CORE(fn) e.fn = host.core.fn;
// The slots are untyped, so each is cast to its prototype. An empty slot stays null, and the
// restore tests for that before most extension calls.
#define QV_ES1_LIVE_EXT(fn, type) e.fn = reinterpret_cast<type>(host.ext[kEs1Ext_##fn]);
  QV_ES1_RESTORE_CORE(QV_ES1_LIVE_CORE)
  QV_ES1_RESTORE_EXTENSIONS(QV_ES1_LIVE_EXT)
#undef QV_ES1_LIVE_CORE
#undef QV_ES1_LIVE_EXT
  return e;
}

// What the library reads for an upload of `needed` bytes, by replay's own
// rule: the block itself when it holds them, else a zero-padded copy
// (refused, with its line, past the copy limit); null without a block.
struct SUploadData {
  // The initialisers run in the order the members are declared: upload, then refused, whose Take()
  // fills upload, then data, which reads the result. Moving data above refused would read upload
  // before it is filled. Keep the object alive until GL has read the bytes.
  SUploadData(const char* api, const u8* block, u64 held, i64 needed)
      : refused(!upload.Take(api, block, held, needed)), data(upload.bytes) {}
  qv::client::SUpload upload;
  bool refused;
  const void* data;
};

// The pixel block is compared by address, not by content, so equal pixels held at another address
// count as a change. That costs an upload but cannot leave a stale image. A changed parameter
// alone also makes the level differ.
bool SameLevel(const SEs1TextureLevelRecord& a, const SEs1TextureLevelRecord& b) {
  return a.m_texture == b.m_texture && a.m_level == b.m_level && a.m_data == b.m_data &&
         a.m_held == b.m_held && a.m_format == b.m_format && a.m_internalFormat == b.m_internalFormat && a.m_width == b.m_width &&
         a.m_height == b.m_height && a.m_type == b.m_type && a.m_unpackAlignment == b.m_unpackAlignment &&
         a.m_border == b.m_border && a.m_size == b.m_size && a.m_compressed == b.m_compressed &&
         a.m_subImages.SameAs(b.m_subImages) && a.m_generateMipmap == b.m_generateMipmap &&
         a.m_mipmapsGenerated == b.m_mipmapsGenerated &&
         std::equal(std::begin(a.m_params), std::end(a.m_params), std::begin(b.m_params));
}

// Levels are compared position by position. The same levels stored in another order count as
// different and are uploaded again.
bool SameLevels(const TEs1LevelTable& a, const TEs1LevelTable& b) {
  if (a.Count() != b.Count()) return false;
  for (size_t i = 0; i < a.Count(); ++i) {
    if (a.KeyAt(i) != b.KeyAt(i) || !SameLevel(a.At(i), b.At(i))) return false;
  }
  return true;
}

bool SameBuffer(const SEs1BufferRecord& a, const SEs1BufferRecord& b) {
  return a.m_name == b.m_name && a.m_target == b.m_target && a.m_size == b.m_size && a.m_usage == b.m_usage &&
         a.m_bytes.SameAs(b.m_bytes);
}

// While a buffer is bound to GL_ARRAY_BUFFER, GL reads a pointer argument as a byte offset: a
// recorded 16 means 16 bytes into that buffer.
const void* Offset(u64 pointer) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(pointer)); }

// One object serves one restore. It keeps references to both states, the entry table and the
// names, so all of them must outlive Run().
class CEs1Restore {
 public:
  CEs1Restore(const Es1ContextState& saved, const Es1ContextState& current, const SEs1RestoreEntries& gl,
              IEs1RestoreNames& names)
      : S(saved), C(current), F(saved.Fixed()), gl(gl), names(names) {}

  void Run() {
    names.EnsureExtensionEntryPoints();
    m_matrixPalette = names.HasMatrixPalette();
    m_pointSizeArray = names.HasPointSizeArray();
    const auto* extensions = reinterpret_cast<const char*>(gl.glGetString(GL_EXTENSIONS));
    // glGetString can return null. Point sprites then count as missing and TextureUnits() leaves
    // coordinate replacement alone.
    m_pointSprite = extensions != nullptr && HasExtension(extensions, "GL_OES_point_sprite");
    // The tracker keeps units the replay refused: the loader knows no
    // live library.
    m_liveUnits = qv::es1::LiveTextureUnits(gl.glGetIntegerv);
    // The smallest of the recorded count, the size of the state's arrays and the live count. Eight
    // recorded units on a library with four give at most four. A negative live count becomes 0
    // first, since the cast to u32 would turn it into a huge number.
    m_units = std::min({F.m_textureUnitCount, kEs1MaxTextureUnits,
                        static_cast<u32>(std::max<GLint>(m_liveUnits, 0))});
    // Zero without the extension, which makes SelectStack() turn down each palette stack.
    m_paletteMatrices = m_matrixPalette ? std::min(F.m_paletteMatrixCount, kEs1MaxPaletteMatrices) : 0;
    // Uploads bind textures on whichever unit is active and change the unpack alignment. They come
    // before TextureUnits(), which sets the bindings, and before Raster(), which sets the
    // alignment.
    Textures();
    TextureUnits();
    Capabilities();
    gl.glAlphaFunc(F.m_alphaFunc, F.m_alphaRef);
    Buffers();
    // Buffers() leaves its last upload bound, so the recorded bindings are put back here.
    gl.glBindBuffer(GL_ARRAY_BUFFER, LiveBuffer(F.m_arrayBufferBinding));
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, LiveBuffer(S.CurrentVertexArray().m_elementArrayBufferBinding));
    Raster();
    // Must follow Raster(), which loads the identity over the live modelview matrix.
    Stacks();
    // Stacks() leaves the matrix mode, palette index and active unit at the last stack it
    // selected. These three calls restore the recorded ones.
    gl.glMatrixMode(F.m_matrixMode);
    CurrentPaletteMatrix(F.m_currentPaletteMatrix);
    ActiveTexture(F.m_activeTexture);
    ClientArrays();
    // This one pointer stands for the whole framebuffer extension: the glGen calls inside both
    // methods are not tested again. Renderbuffers go first because framebuffer attachments look up
    // their live names.
    if (gl.glGenFramebuffersOES != nullptr) {
      Renderbuffers();
      Framebuffers();
    }
    ReportErrors();
  }

 private:
  // Recorded 0 stays 0; a name the tables do not know gets a new object.
  u32 LiveBuffer(u32 recorded) {
    u32 live = names.GetLiveBuffer(recorded);
    if (live != IEs1RestoreNames::kUnknown) return live;
    gl.glGenBuffers(1, &live);
    // Stored at once, so that a second use of the same recorded name, such as two arrays sharing a
    // buffer, finds this object instead of making another.
    names.SetBuffer(recorded, live);
    return live;
  }

  // Recorded texture 0 is live texture 0, as the replay binds it.
  u32 LiveTexture(u32 recorded) {
    // The texture table answers 0 for a name it does not know. Without this test the default
    // texture would look like a miss and get a new object.
    if (recorded == 0) return 0;
    u32 live = names.GetLiveTexture(recorded);
    if (live != 0) return live;
    gl.glGenTextures(1, &live);
    names.SetTexture(recorded, live);
    return live;
  }

  void ActiveTexture(GLenum texture) {
    // A recorded unit the library does not have would raise GL_INVALID_ENUM. It is skipped and the
    // active unit stays as it was.
    if (!qv::es1::PastLiveUnits(texture, m_liveUnits)) gl.glActiveTexture(texture);
  }

  void Enable(GLenum cap, bool on) { on ? gl.glEnable(cap) : gl.glDisable(cap); }
  void EnableClient(GLenum array, bool on) { on ? gl.glEnableClientState(array) : gl.glDisableClientState(array); }

  void CurrentPaletteMatrix(u32 index) {
    if (m_matrixPalette && gl.glCurrentPaletteMatrixOES && index < kEs1MaxPaletteMatrices)
      gl.glCurrentPaletteMatrixOES(index);
  }

  void Textures() {
    const TEs1TextureTable& saved = S.Textures();
    const TEs1TextureTable& current = C.Textures();
    for (size_t i = 0; i < saved.Count(); ++i) {
      const TEs1LevelTable& levels = saved.At(i);
      if (levels.Empty()) continue;
      // Both tables are matched by position. With saved names 1 and 3 against current names 1, 2
      // and 3, texture 3 meets name 2 at index 1 and is uploaded again although nothing changed.
      // Textures found only in the current state are left alone.
      if (i < current.Count() && current.KeyAt(i) == saved.KeyAt(i) && SameLevels(levels, current.At(i))) continue;
      // Level 0 first: GL may make the levels above from it, and a level
      // given after that goes in over what it made.
      if (const SEs1TextureLevelRecord* base = levels.Find(0)) Upload(*base);
      for (size_t l = 0; l < levels.Count(); ++l) {
        if (levels.KeyAt(l) != 0) Upload(levels.At(l));
      }
    }
  }

  void Upload(const SEs1TextureLevelRecord& level) {
    const char* api = level.m_compressed ? "glCompressedTexImage2D" : "glTexImage2D";
    // The replay's limit: some drivers abort on a larger level, even
    // without pixels.
    if (!qv::client::TextureSizeAllowed(gl.glGetIntegerv, api, GL_TEXTURE_2D, level.m_width, level.m_height)) return;
    gl.glBindTexture(GL_TEXTURE_2D, LiveTexture(level.m_texture));
    // The image makes the levels above as it made them when given.
    if (level.m_level == 0 && level.m_mipmapsGenerated) gl.glTexParameterf(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 1.0f);
    if (level.m_compressed) {
      const SUploadData data(api, level.m_data, level.m_held, qv::client::NeededBytes(level.m_size));
      if (data.refused) return;
      gl.glCompressedTexImage2D(GL_TEXTURE_2D, level.m_level, level.m_format, level.m_width, level.m_height,
                                level.m_border, static_cast<GLsizei>(level.m_size), data.data);
    } else {
      const bool made = Pixels(api, level.m_unpackAlignment, level.m_width, level.m_height, level.m_format,
                               level.m_type, level.m_data, level.m_held, [&](const void* pixels) {
                                 // Runs inside Pixels(), while the padded copy still exists. With
                                 // no recorded block pixels is null, and GL only allocates the
                                 // level.
                                 gl.glTexImage2D(GL_TEXTURE_2D, level.m_level,
                                                 static_cast<GLint>(level.m_internalFormat), level.m_width,
                                                 level.m_height, level.m_border, level.m_format, level.m_type, pixels);
                               });
      if (!made) return;
      // Partial updates go in over the image just made. Each carries its own alignment and format,
      // so each passes through Pixels() separately.
      level.m_subImages.ForEach([&](const qv::state::SSubImage& sub) {
        Pixels("glTexSubImage2D", sub.alignment, sub.width, sub.height, sub.format, sub.type, sub.pixels, sub.held,
               [&](const void* pixels) {
                 gl.glTexSubImage2D(GL_TEXTURE_2D, level.m_level, sub.xoffset, sub.yoffset, sub.width, sub.height,
                                    sub.format, sub.type, pixels);
               });
      });
    }
    // Parameters belong to the texture object, not to a level, so only the level 0 record sends
    // them.
    if (level.m_level == 0) {
      for (size_t k = 0; k < std::size(kEs1TexParams); ++k)
        gl.glTexParameterf(GL_TEXTURE_2D, kEs1TexParams[k], static_cast<GLfloat>(level.m_params[k]));
      // The flag as the snapshot holds it. It can differ from the one switched on above for the
      // upload, for example when generation was turned off after the image was given.
      gl.glTexParameterf(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, level.m_generateMipmap ? 1.0f : 0.0f);
    }
  }

  // upload(pixels) with the recorded rows of a width x height image: the
  // library reads them padded to the alignment they were recorded with, and
  // they are sized as replay sizes them, by the alignment the library took
  // (it keeps its old one for a value it refuses). False when the padded
  // copy is refused and nothing is uploaded.
  template <class Upload>
  bool Pixels(const char* api, i32 alignment, i32 width, i32 height, GLenum format, GLenum type, const u8* block,
              u64 held, Upload upload) {
    // Zero or less falls back to 4, GL's default alignment.
    alignment = alignment > 0 ? alignment : 4;
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    const qv::client::SPixelUnpack live =
        qv::client::AlignmentOnly(qv::client::LiveAlignment(gl.glGetIntegerv, GL_UNPACK_ALIGNMENT));
    // The alignment is part of the size: with 4, a row of three GL_RGB, GL_UNSIGNED_BYTE pixels
    // holds 9 bytes, but the next row starts 12 bytes on.
    const u64 needed = qv::client::ImageBytes(width, height, 1, format, type, live);
    const SUploadData data(api, block, held, qv::client::NeededBytes(needed));
    if (data.refused) return false;
    upload(data.data);
    return true;
  }

  void TextureUnits() {
    for (u32 u = 0; u < m_units; ++u) {
      // Binding, enable flag and environment are kept per unit, so the unit is selected before
      // them. No range check is needed, as m_units never exceeds the live count.
      gl.glActiveTexture(GL_TEXTURE0 + u);
      gl.glBindTexture(GL_TEXTURE_2D, LiveTexture(F.m_textureBinding2D[u]));
      const float* c = F.m_texCoord[u];
      gl.glMultiTexCoord4f(GL_TEXTURE0 + u, c[0], c[1], c[2], c[3]);
      Enable(GL_TEXTURE_2D, F.m_texture2DEnabled[u] != 0);
      // Only the entries a call set: the others hold GL's own defaults.
      for (u32 k = 0; k < kEs1TexEnvCount; ++k) {
        if (F.m_texEnv[u][k] != 0)
          gl.glTexEnvi(GL_TEXTURE_ENV, kEs1TexEnvParams[k], static_cast<GLint>(F.m_texEnv[u][k]));
      }
      if (F.m_texEnvScale[u][0] != 0.0f) gl.glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, F.m_texEnvScale[u][0]);
      if (F.m_texEnvScale[u][1] != 0.0f) gl.glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, F.m_texEnvScale[u][1]);
      gl.glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, F.m_texEnvColor[u]);
      if (m_pointSprite)
        gl.glTexEnvi(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, static_cast<GLint>(F.m_coordReplace[u]));
    }
  }

  void Capabilities() {
    // The unit loop ends on its last unit. A capability that GL keeps per unit must land on the
    // recorded active one.
    ActiveTexture(F.m_activeTexture);
    for (u32 k = 0; k < kEs1CapabilityCount; ++k) Enable(kEs1Capabilities[k], F.m_capabilities[k] != 0);
  }

  void Buffers() {
    // An error an earlier step left would hide what the uploads did.
    ReportErrors();
    const TEs1BufferTable& saved = S.Buffers();
    const TEs1BufferTable& current = C.Buffers();
    for (size_t i = 0; i < saved.Count(); ++i) {
      const SEs1BufferRecord& record = saved.At(i);
      // SameBuffer() also compares the names, so a buffer at another position in the current table
      // is uploaded again.
      if (i < current.Count() && SameBuffer(record, current.At(i))) continue;
      // A negative size or a missing target gives glBufferData nothing to work with. Size 0 passes
      // and makes an empty store.
      if (record.m_size < 0 || record.m_target == 0) continue;
      const u32 live = LiveBuffer(record.m_name);
      gl.glBindBuffer(record.m_target, live);
      const SUploadData data("glBufferData", record.m_bytes.Base(), record.m_bytes.BaseHeld(), record.m_size);
      if (data.refused) continue;
      // Run directly after each GL write, so that the error ReportErrors() finds belongs to that
      // write. Its result, true when no error was pending, tells the rule whether the library took
      // the bytes. makesCopy is true only for glBufferData, as a partial write can only change a
      // copy that exists.
      const auto follow = [&](bool makesCopy, auto&& update) {
        qv::es2play::FollowBufferWrite(
            names.HasBufferBytes(live), makesCopy, [this] { return ReportErrors(); }, update,
            [&] { names.ForgetBufferBytes(live); });
      };
      gl.glBufferData(record.m_target, static_cast<GLsizeiptr>(record.m_size), data.data, record.m_usage);
      // Notes data.data and not the recorded block, so the copy matches what the library was
      // given, zero padding included.
      follow(true, [&] { names.NoteBufferData(live, data.data, record.m_size); });
      // Later partial writes go over the base block. One with offset 64 and size 16 replaces bytes
      // 64 to 79, in the library and in the index copy alike.
      qv::state::ForEachWrittenBlock(record.m_bytes, [&](u64 offset, u64 size, const u8* bytes) {
        gl.glBufferSubData(record.m_target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), bytes);
        follow(false, [&] { names.PatchBufferBytes(live, static_cast<i64>(offset), bytes, static_cast<i64>(size)); });
      });
    }
  }

  GLint Query(GLenum pname) {
    // A query the library refuses leaves value untouched, so the answer is 0 and a loop bounded by
    // it does not run.
    GLint value = 0;
    gl.glGetIntegerv(pname, &value);
    return value;
  }

  void Raster() {
    gl.glBlendFunc(F.m_blendSrc, F.m_blendDst);
    gl.glClearColor(F.m_clearColor[0], F.m_clearColor[1], F.m_clearColor[2], F.m_clearColor[3]);
    gl.glClearDepthf(F.m_clearDepth);
    gl.glClearStencil(F.m_clearStencil);
    const float* c = F.m_currentColor;
    gl.glColor4f(c[0], c[1], c[2], c[3]);
    gl.glColorMask(F.m_colorMask[0], F.m_colorMask[1], F.m_colorMask[2], F.m_colorMask[3]);
    gl.glCullFace(F.m_cullFaceMode);
    gl.glDepthFunc(F.m_depthFunc);
    gl.glDepthMask(F.m_depthMask);
    gl.glDepthRangef(F.m_depthRangeNear, F.m_depthRangeFar);
    for (size_t k = 0; k < std::size(kEs1FogParams); ++k) gl.glFogf(kEs1FogParams[k], F.m_fogParams[k]);
    gl.glFogfv(GL_FOG_COLOR, F.m_fogColor);
    gl.glFrontFace(F.m_frontFace);
    for (size_t k = 0; k < std::size(kEs1Hints); ++k) gl.glHint(kEs1Hints[k], F.m_hints[k]);
    gl.glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, F.m_lightModelTwoSide ? 1.0f : 0.0f);
    gl.glLightModelfv(GL_LIGHT_MODEL_AMBIENT, F.m_lightModelAmbient);
    // The tracked light positions and directions and the clip planes are in
    // eye coordinates; the stacks are restored afterwards.
    gl.glMatrixMode(GL_MODELVIEW);
    // GL transforms light positions by the current modelview matrix. Under a live translation of
    // (1, 0, 0), a saved light at (0, 0, 5, 1) would land at (1, 0, 5, 1). With the identity the
    // saved numbers arrive unchanged.
    gl.glLoadIdentity();
    // Bounded by the library, which would reject further planes, and by the size of the saved
    // array. The lights below follow the same rule.
    const GLint planes = std::min<GLint>(Query(GL_MAX_CLIP_PLANES), kEs1MaxClipPlanes);
    for (GLint p = 0; p < planes; ++p) gl.glClipPlanef(GL_CLIP_PLANE0 + p, F.m_clipPlanes[p]);
    const GLint lights = std::min<GLint>(Query(GL_MAX_LIGHTS), kEs1MaxLights);
    for (GLint l = 0; l < lights; ++l) {
      for (size_t j = 0; j < std::size(kEs1LightParams); ++j)
        gl.glLightfv(GL_LIGHT0 + l, kEs1LightParams[j], F.m_lights[l][j]);
    }
    gl.glLineWidth(F.m_lineWidth);
    gl.glLogicOp(F.m_logicOp);
    for (size_t k = 0; k < std::size(kEs1MaterialParams); ++k)
      gl.glMaterialfv(GL_FRONT_AND_BACK, kEs1MaterialParams[k], F.m_material[k]);
    ActiveTexture(F.m_activeTexture);
    CurrentPaletteMatrix(F.m_currentPaletteMatrix);
    gl.glNormal3f(F.m_normal[0], F.m_normal[1], F.m_normal[2]);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, F.m_packAlignment);
    // Replaces the alignment that Pixels() set for its last upload.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, F.m_unpackAlignment);
    for (size_t k = 0; k < std::size(kEs1PointParams); ++k) gl.glPointParameterfv(kEs1PointParams[k], F.m_pointParams[k]);
    gl.glPointSize(F.m_pointSize);
    gl.glPolygonOffset(F.m_polygonOffsetFactor, F.m_polygonOffsetUnits);
    gl.glSampleCoverage(F.m_sampleCoverageValue, F.m_sampleCoverageInvert);
    const i32* box = F.m_scissorBox;
    // Skipped only when width and height are both 0, which leaves the live box in place. A box of
    // 0 by 5 is still sent.
    if (box[2] != 0 || box[3] != 0) gl.glScissor(box[0], box[1], box[2], box[3]);
    gl.glShadeModel(F.m_shadeModel);
    gl.glStencilFunc(F.m_stencilFunc, F.m_stencilRef, F.m_stencilValueMask);
    gl.glStencilMask(F.m_stencilWriteMask);
    gl.glStencilOp(F.m_stencilFail, F.m_stencilDepthFail, F.m_stencilDepthPass);
    const i32* v = F.m_viewport;
    // Same rule as the scissor box. The change is announced only when a viewport was really sent.
    if (v[2] != 0 || v[3] != 0) {
      gl.glViewport(v[0], v[1], v[2], v[3]);
      names.SetViewportChanged();
    }
  }

  // Makes stack k the target of the matrix calls, or returns false when the unit or palette matrix
  // is out of range and the stack must be skipped. Modelview and projection are handled first,
  // because the unsigned subtraction below is meant only for texture stacks: k equal to
  // kEs1FirstTextureStack + 1 selects unit 1.
  bool SelectStack(u32 k) {
    if (k == kEs1ModelviewStack || k == kEs1ProjectionStack) {
      gl.glMatrixMode(k == kEs1ModelviewStack ? GL_MODELVIEW : GL_PROJECTION);
      return true;
    }
    if (k < kEs1FirstPaletteStack) {
      const u32 unit = k - kEs1FirstTextureStack;
      if (unit >= m_units) return false;
      gl.glMatrixMode(GL_TEXTURE);
      gl.glActiveTexture(GL_TEXTURE0 + unit);
      return true;
    }
    const u32 palette = k - kEs1FirstPaletteStack;
    if (palette >= m_paletteMatrices) return false;
    gl.glMatrixMode(GL_MATRIX_PALETTE_OES);
    CurrentPaletteMatrix(palette);
    return true;
  }

  // The live stack is unwound by the depth the player's tracker knows, then
  // rebuilt level by level with the saved top on top.
  void Stacks() {
    for (u32 k = 0; k < kEs1StackCount; ++k) {
      if (!SelectStack(k)) continue;
      // Depth counts the pushes above the bottom matrix, so depth 0 still holds one matrix.
      // Popping more often than the live stack was pushed would raise GL_STACK_UNDERFLOW.
      const i32 live = std::clamp(C.Stack(k).depth, 0, kEs1MaxStackDepth);
      for (i32 d = 0; d < live; ++d) gl.glPopMatrix();
      const SEs1MatrixStack& stack = S.Stack(k);
      const i32 depth = std::clamp(stack.depth, 0, kEs1MaxStackDepth);
      // Runs up to and including depth, so levels needs depth + 1 entries. For depth 1 this loads
      // levels[0], pushes, then loads levels[1].
      for (i32 d = 0; d <= depth; ++d) {
        gl.glLoadMatrixf(stack.levels[d]);
        // A push duplicates the top and the next load overwrites the duplicate. Pushing after the
        // last load would leave the stack one level too deep.
        if (d != depth) gl.glPushMatrix();
      }
    }
  }

  // Each record goes to its own vertex array: pointers, element buffer and
  // enable flags are all vertex-array state.
  bool BindVertexArray(u32 recorded) {
    // Without vertex array objects only the default array exists, so just record 0 can be
    // restored. On false the caller must not send the record, or it would overwrite whichever
    // array is bound.
    if (gl.glBindVertexArrayOES == nullptr) return recorded == 0;
    u32 live = recorded == 0 ? 0 : names.GetLiveVertexArray(recorded);
    if (live == IEs1RestoreNames::kUnknown) {
      if (gl.glGenVertexArraysOES == nullptr) return false;
      gl.glGenVertexArraysOES(1, &live);
      names.SetVertexArray(recorded, live);
    }
    gl.glBindVertexArrayOES(live);
    return true;
  }

  // The gl*Pointer calls capture the buffer bound at that moment, so this must come directly
  // before each of them.
  void ArrayBuffer(const SEs1ClientArray& array) { gl.glBindBuffer(GL_ARRAY_BUFFER, LiveBuffer(array.m_buffer)); }

  // Whether vertex arrays other than 0 take part: a frame that never left
  // array 0 makes no vertex-array call.
  bool UsesVertexArrays() const {
    // The current state counts too: if the live context still has another array bound, the restore
    // must go back to array 0 even when the snapshot never left it.
    if (F.m_vertexArrayBinding != 0 || C.Fixed().m_vertexArrayBinding != 0) return true;
    bool other = false;
    S.VertexArrays().ForEach([&](u32 name, const SEs1VertexArrayRecord&) { other = other || name != 0; });
    return other;
  }

  void ClientArrays() {
    // A library without vertex array objects played every client-array call
    // into its one array.
    const bool single = gl.glBindVertexArrayOES == nullptr || !UsesVertexArrays();
    if (single) {
      ClientArrays(S.SingleVertexArray());
    } else {
      // The default array is restored too when the snapshot never touched
      // it: it then holds GL's defaults, whatever an earlier frame left live.
      if (S.VertexArrays().Find(0) == nullptr && BindVertexArray(0)) ClientArrays(SEs1VertexArrayRecord());
      S.VertexArrays().ForEach([&](u32 name, const SEs1VertexArrayRecord& v) {
        if (BindVertexArray(name)) ClientArrays(v);
      });
      // The loop leaves the last record's array bound. The element buffer binding below belongs to
      // the bound array, so the recorded array has to be bound first.
      BindVertexArray(F.m_vertexArrayBinding);
    }
    const SEs1VertexArrayRecord& bound = single ? S.SingleVertexArray() : S.CurrentVertexArray();
    // This binding is not part of a vertex array, and the pointer calls have moved it.
    gl.glBindBuffer(GL_ARRAY_BUFFER, LiveBuffer(F.m_arrayBufferBinding));
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, LiveBuffer(bound.m_elementArrayBufferBinding));
    if (!qv::es1::PastLiveUnits(F.m_clientActiveTexture, m_liveUnits))
      gl.glClientActiveTexture(F.m_clientActiveTexture);
  }

  void ClientArrays(const SEs1VertexArrayRecord& v) {
    ArrayBuffer(v.m_color);
    gl.glColorPointer(v.m_color.m_size, v.m_color.m_type, v.m_color.m_stride, Offset(v.m_color.m_pointer));
    ArrayBuffer(v.m_vertex);
    gl.glVertexPointer(v.m_vertex.m_size, v.m_vertex.m_type, v.m_vertex.m_stride, Offset(v.m_vertex.m_pointer));
    ArrayBuffer(v.m_normal);
    gl.glNormalPointer(v.m_normal.m_type, v.m_normal.m_stride, Offset(v.m_normal.m_pointer));
    if (m_pointSizeArray && gl.glPointSizePointerOES) {
      ArrayBuffer(v.m_pointSizeArray);
      gl.glPointSizePointerOES(v.m_pointSizeArray.m_type, v.m_pointSizeArray.m_stride,
                               Offset(v.m_pointSizeArray.m_pointer));
    }
    // Both entry points are required, since indices and weights are only useful together.
    if (m_matrixPalette && gl.glMatrixIndexPointerOES && gl.glWeightPointerOES) {
      ArrayBuffer(v.m_matrixIndex);
      gl.glMatrixIndexPointerOES(v.m_matrixIndex.m_size, v.m_matrixIndex.m_type, v.m_matrixIndex.m_stride,
                                 Offset(v.m_matrixIndex.m_pointer));
      ArrayBuffer(v.m_weight);
      gl.glWeightPointerOES(v.m_weight.m_size, v.m_weight.m_type, v.m_weight.m_stride, Offset(v.m_weight.m_pointer));
    }
    for (u32 u = 0; u < m_units; ++u) {
      // Selects the unit for both the pointer and the enable flag below.
      gl.glClientActiveTexture(GL_TEXTURE0 + u);
      const SEs1ClientArray& t = v.m_texCoordArrays[u];
      // Type 0 marks an array without a pointer to send. Its enable flag is still sent, so a flag
      // left on by another frame is cleared.
      if (t.m_type != 0) {
        ArrayBuffer(t);
        if (t.m_size != 0) gl.glTexCoordPointer(t.m_size, t.m_type, t.m_stride, Offset(t.m_pointer));
      }
      EnableClient(GL_TEXTURE_COORD_ARRAY, v.m_texCoordArrayEnabled[u] != 0);
    }
    for (u32 k = 0; k < kEs1ClientStateCount; ++k) {
      const GLenum array = kEs1ClientStates[k];
      // Mesa has no matrix palette: the enum would be the frame's error.
      if (!m_matrixPalette && (array == GL_MATRIX_INDEX_ARRAY_OES || array == GL_WEIGHT_ARRAY_OES)) continue;
      if (!m_pointSizeArray && array == GL_POINT_SIZE_ARRAY_OES) continue;
      EnableClient(array, v.m_arrayEnabled[k] != 0);
    }
    // Part of the bound vertex array, so it is set while v's own array is still bound.
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, LiveBuffer(v.m_elementArrayBufferBinding));
  }

  void Renderbuffers() {
    S.Renderbuffers().ForEach([&](u32, const SEs1RenderbufferRecord& r) {
      // Records that were never bound get a live name too, because Attach() looks names up and
      // does not create them.
      u32 live = names.GetLiveRenderbuffer(r.m_name);
      if (live == IEs1RestoreNames::kUnknown) {
        gl.glGenRenderbuffersOES(1, &live);
        names.SetRenderbuffer(r.m_name, live);
      }
      // One bound but never given storage has none to make.
      if (r.m_bound && r.m_internalFormat != 0 && gl.glBindRenderbufferOES && gl.glRenderbufferStorageOES) {
        // Giving storage again discards the old contents, so a restored renderbuffer has the right
        // size and format but undefined pixels.
        gl.glBindRenderbufferOES(GL_RENDERBUFFER_OES, live);
        gl.glRenderbufferStorageOES(GL_RENDERBUFFER_OES, r.m_internalFormat, r.m_width, r.m_height);
      }
    });
  }

  // A live framebuffer outlives the frames: restored for an earlier frame,
  // it must lose what a later one attached, so an empty attachment point
  // is detached.
  void Attach(GLenum attachment, const SEs1FramebufferAttachment& a) {
    // Takes renderbuffers and empty points alike. Renderbuffer 0 detaches whatever is there, even
    // a texture.
    if (a.m_type != GL_TEXTURE && gl.glFramebufferRenderbufferOES) {
      u32 live = a.m_type == GL_RENDERBUFFER_OES ? names.GetLiveRenderbuffer(a.m_object) : 0;
      // A renderbuffer without a live object is detached, as the sentinel is not a name GL could
      // use.
      if (live == IEs1RestoreNames::kUnknown) live = 0;
      gl.glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, attachment, GL_RENDERBUFFER_OES, live);
    } else if (a.m_type == GL_TEXTURE && gl.glFramebufferTexture2DOES) {
      // An unknown texture gives 0 here, which detaches the point as well.
      gl.glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, attachment, GL_TEXTURE_2D, names.GetLiveTexture(a.m_object),
                                   a.m_level);
    }
  }

  void Framebuffers() {
    const TEs1FramebufferTable& framebuffers = S.Framebuffers();
    if (!framebuffers.Empty() && gl.glBindFramebufferOES) {
      framebuffers.ForEach([&](u32, const SEs1FramebufferRecord& f) {
        u32 live = names.GetLiveFramebuffer(f.m_name);
        if (live == IEs1RestoreNames::kUnknown) {
          gl.glGenFramebuffersOES(1, &live);
          names.SetFramebuffer(f.m_name, live);
        }
        if (f.m_bound) {
          gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, live);
          Attach(GL_COLOR_ATTACHMENT0_OES, f.m_colorAttachment);
          Attach(GL_DEPTH_ATTACHMENT_OES, f.m_depthAttachment);
          Attach(GL_STENCIL_ATTACHMENT_OES, f.m_stencilAttachment);
        }
        if (gl.glCheckFramebufferStatusOES) gl.glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES);
      });
      // The loop leaves the last bound record's framebuffer current. The recorded binding is only
      // looked up, and no object is made for it.
      const u32 bound = names.GetLiveFramebuffer(F.m_framebufferBinding);
      if (bound != IEs1RestoreNames::kUnknown) gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, bound);
    }
    if (!S.Renderbuffers().Empty() && gl.glBindRenderbufferOES) {
      const u32 bound = names.GetLiveRenderbuffer(F.m_renderbufferBinding);
      if (bound != IEs1RestoreNames::kUnknown) gl.glBindRenderbufferOES(GL_RENDERBUFFER_OES, bound);
    }
  }

  // The restore's own errors are printed here and cleared, so the frame's
  // first checked call is not blamed for them. True when none was pending.
  bool ReportErrors() {
    // Reads at most two errors, so a library that keeps reporting one cannot hold the loop. With a
    // single GL_INVALID_ENUM pending, the first pass logs it, the second reads GL_NO_ERROR and the
    // result is false.
    for (int pass = 0; pass < 2; ++pass) {
      const GLenum error = gl.glGetError();
      if (error == GL_NO_ERROR) return pass == 0;
      qv::LogMessage(qv::es1_play_text::kRestoreError, static_cast<unsigned long>(error));
    }
    return false;
  }

  const Es1ContextState& S;
  const Es1ContextState& C;
  // Refers into S, so it is valid only as long as the saved state is.
  const SEs1FixedState& F;
  const SEs1RestoreEntries& gl;
  IEs1RestoreNames& names;
  bool m_matrixPalette = false;
  bool m_pointSizeArray = false;
  bool m_pointSprite = false;
  // The library's own answer, used to test a single recorded unit. Loops over units use m_units,
  // which is also limited by the recorded count and the array size.
  GLint m_liveUnits = 0;
  u32 m_units = 1;
  u32 m_paletteMatrices = 0;
};

}  // namespace

void RestoreEs1ContextState(const Es1ContextState& saved, u32, const Es1ContextState& current,
                            const SEs1RestoreEntries& gl, IEs1RestoreNames& names) {
  // Nothing is kept between restores except the live names stored through names, which let the
  // next restore reuse the objects made here.
  CEs1Restore(saved, current, gl, names).Run();
}

void RestoreEs1ContextState(const Es1ContextState& saved, u32 frame, const Es1ContextState& current) {
  SEs1Host* host = GetEs1Host();
  // Holds no data of its own and forwards to the static tables, so names set through this local
  // object outlast it.
  CLiveNames names;
  // The extension slots are filled by the first call, so the entries are
  // taken after it.
  names.EnsureExtensionEntryPoints();
  // The entry table is a temporary that lives until this call returns, which covers the reference
  // CEs1Restore keeps to it.
  RestoreEs1ContextState(saved, frame, current, LiveEntries(*host), names);
}

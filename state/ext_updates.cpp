// The tracked-state hooks of the extension calls, by class name: the ES 2.0
// hooks (UpdateEs2State) on ContextState, the ES 1.1 hooks (UpdateState) on
// Es1ContextState. Each answers whether it applied; nobody acts on that.
#include <algorithm>
#include <cstring>

#include "ext/ext_calls.h"
#include "state/context_state.h"
#include "state/es1_context_state.h"
#include "state/es2_update_helpers.h"

using namespace qv::state;

// ---- ES 1.1 ------------------------------------------------------------------

namespace {

// The framebuffer or renderbuffer table, through the tracker's accessor of
// its own copy, and the binding of its kind.
template <class Table>
struct SEs1Objects {
  Table& (Es1ContextState::*edit)();
  u32 SEs1FixedState::*binding;
  GLenum target;
};
constexpr SEs1Objects<TEs1FramebufferTable> kEs1Framebuffers{&Es1ContextState::EditFramebuffers,
                                                             &SEs1FixedState::m_framebufferBinding, GL_FRAMEBUFFER_OES};
constexpr SEs1Objects<TEs1RenderbufferTable> kEs1Renderbuffers{
    &Es1ContextState::EditRenderbuffers, &SEs1FixedState::m_renderbufferBinding, GL_RENDERBUFFER_OES};

// The table as the shared gen and delete updates take one: Edit() gives
// the tracker's own copy.
template <class Table>
struct SEs1TableEdit {
  Es1ContextState& state;
  const SEs1Objects<Table>& objects;
  Table& Edit() { return (state.*objects.edit)(); }
};

template <class Table, class List>
bool GenEs1(Es1ContextState& s, const SEs1Objects<Table>& objects, GLsizei n, const List& names) {
  SEs1TableEdit<Table> table{s, objects};
  return GenRecords(table, n, names);
}

template <class Table, class List>
bool DeleteEs1(Es1ContextState& s, const SEs1Objects<Table>& objects, GLsizei n, const List& names) {
  SEs1TableEdit<Table> table{s, objects};
  return DeleteRecords(table, s.EditFixed().*objects.binding, n, names);
}

template <class Table>
bool BindEs1(Es1ContextState& s, const SEs1Objects<Table>& objects, GLenum target, u32 name) {
  if (target != objects.target) return false;
  s.EditFixed().*objects.binding = name;
  if (name == 0) return true;
  auto& record = (s.*objects.edit)().FindOrInsert(name);
  record.m_name = name;
  record.m_bound = 1;
  return true;
}

// The attachment of the bound framebuffer that a call names; null where GL
// refuses the call and changes nothing (another target or attachment, or
// framebuffer 0, which has none).
SEs1FramebufferAttachment* Es1Attachment(Es1ContextState& s, GLenum target, GLenum attachment) {
  const u32 bound = s.Fixed().m_framebufferBinding;
  if (target != GL_FRAMEBUFFER_OES || bound == 0) return nullptr;
  if (attachment != GL_COLOR_ATTACHMENT0_OES && attachment != GL_DEPTH_ATTACHMENT_OES &&
      attachment != GL_STENCIL_ATTACHMENT_OES)
    return nullptr;
  SEs1FramebufferRecord& fb = s.EditFramebuffers().FindOrInsert(bound);
  fb.m_name = bound;
  if (attachment == GL_DEPTH_ATTACHMENT_OES) return &fb.m_depthAttachment;
  if (attachment == GL_STENCIL_ATTACHMENT_OES) return &fb.m_stencilAttachment;
  return &fb.m_colorAttachment;
}

}  // namespace

bool CExt_glGenFramebuffersOES_v1::UpdateState(Es1ContextState& s) {
  return GenEs1(s, kEs1Framebuffers, m_n.value, m_framebuffers);
}
bool CExt_glBindFramebufferOES_v1::UpdateState(Es1ContextState& s) {
  return BindEs1(s, kEs1Framebuffers, m_target.value, m_framebuffer.value);
}
bool CExt_glDeleteFramebuffersOES_v1::UpdateState(Es1ContextState& s) {
  return DeleteEs1(s, kEs1Framebuffers, m_n.value, m_framebuffers);
}

bool CExt_glFramebufferTexture2DOES_v1::UpdateState(Es1ContextState& s) {
  SEs1FramebufferAttachment* a = Es1Attachment(s, m_target.value, m_attachment.value);
  if (!a) return false;
  *a = {m_texture.value, GL_TEXTURE, m_level.value};
  return true;
}
bool CExt_glFramebufferRenderbufferOES_v1::UpdateState(Es1ContextState& s) {
  SEs1FramebufferAttachment* a = Es1Attachment(s, m_target.value, m_attachment.value);
  if (!a) return false;
  a->m_object = m_renderbuffer.value;
  a->m_type = GL_RENDERBUFFER_OES;
  return true;
}

bool CExt_glGenRenderbuffersOES_v1::UpdateState(Es1ContextState& s) {
  return GenEs1(s, kEs1Renderbuffers, m_n.value, m_renderbuffers);
}
bool CExt_glBindRenderbufferOES_v1::UpdateState(Es1ContextState& s) {
  return BindEs1(s, kEs1Renderbuffers, m_target.value, m_renderbuffer.value);
}
bool CExt_glDeleteRenderbuffersOES_v1::UpdateState(Es1ContextState& s) {
  return DeleteEs1(s, kEs1Renderbuffers, m_n.value, m_renderbuffers);
}

// GL refuses storage for renderbuffer 0 and a negative size.
bool CExt_glRenderbufferStorageOES_v1::UpdateState(Es1ContextState& s) {
  const u32 bound = s.Fixed().m_renderbufferBinding;
  if (m_target.value != GL_RENDERBUFFER_OES || bound == 0 || m_width.value < 0 || m_height.value < 0) return false;
  SEs1RenderbufferRecord& r = s.EditRenderbuffers().FindOrInsert(bound);
  r.m_name = bound;
  r.m_width = m_width.value;
  r.m_height = m_height.value;
  r.m_internalFormat = m_internalformat.value;
  return true;
}

bool CExt_glGenerateMipmapOES_v1::UpdateState(Es1ContextState& s) {
  return m_target.value == GL_TEXTURE_2D && s.GenerateMipmapsOfBoundTexture();
}

bool CExt_glBindVertexArrayOES_v1::UpdateState(Es1ContextState& s) {
  s.EditFixed().m_vertexArrayBinding = m_vertexarray.value;
  return true;
}

// A palette matrix past the model's stacks is refused, as by a library
// with no more than GL's least number of them.
bool CExt_glCurrentPaletteMatrixOES_v1::UpdateState(Es1ContextState& s) {
  const u32 index = m_matrixpaletteindex.value;
  if (index >= kEs1MaxPaletteMatrices) return false;
  SEs1FixedState& f = s.EditFixed();
  f.m_currentPaletteMatrix = index;
  f.m_paletteMatrixCount = std::max(f.m_paletteMatrixCount, index + 1);
  return true;
}

namespace {

// The array a palette pointer call sets, with the array buffer bound at the
// call, which GL takes the pointer as an offset into.
template <class Call>
SEs1ClientArray PaletteArray(const Es1ContextState& s, const Call& c) {
  return {s.Fixed().m_arrayBufferBinding, c.m_size.value, c.m_type.value, c.m_stride.value,
          static_cast<u64>(c.pointerPlayback.value)};
}

}  // namespace

bool CExt_glMatrixIndexPointerOES_v1::UpdateState(Es1ContextState& s) {
  const SEs1ClientArray a = PaletteArray(s, *this);
  s.EditClientArrays([&](SEs1VertexArrayRecord& v) { v.m_matrixIndex = a; });
  return true;
}
bool CExt_glWeightPointerOES_v1::UpdateState(Es1ContextState& s) {
  const SEs1ClientArray a = PaletteArray(s, *this);
  s.EditClientArrays([&](SEs1VertexArrayRecord& v) { v.m_weight = a; });
  return true;
}

// ---- ES 2.0 ------------------------------------------------------------------

namespace {

// The buffer a map or unmap of target names (the current vertex array's
// binding); null for another target.
SBufferRecord* MappedBuffer(ContextState& s, GLenum target) {
  const u32* slot = s.BoundBufferSlot(target);
  if (!slot) return nullptr;
  SBufferRecord& b = s.m_buffers.Edit().FindOrInsert(*slot);
  b.m_name = *slot;
  return &b;
}

}  // namespace

bool CExt_glMapBufferOES_v1::UpdateEs2State(ContextState& s) {
  SBufferRecord* b = MappedBuffer(s, m_target.value);
  if (!b) return false;
  b->m_mapped = 1;
  return true;
}

// The bytes written while mapped land at the start of the buffer, over
// what it held; they stay in the call's block.
bool CExt_glUnmapBufferOES_v1::UpdateEs2State(ContextState& s) {
  SBufferRecord* b = MappedBuffer(s, m_target.value);
  if (!b) return false;
  const u64 written = m_data.data ? m_data.size : 0;
  if (written > 0 && (b->m_size < 0 || written > u64(b->m_size))) b->m_size = i64(written);
  if (written > 0) b->m_bytes.Write(0, written, m_data.data.get(), written);
  b->m_mapped = 0;
  return true;
}

bool CExt_glBindVertexArrayOES_v1::UpdateEs2State(ContextState& s) {
  return SetVertexArrayBinding(s, m_vertexarray.value);
}
bool CExt_glGenVertexArraysOES_v1::UpdateEs2State(ContextState& s) {
  return GenVertexArrayRecords(s, m_n.value, m_vertexarrays);
}
bool CExt_glDeleteVertexArraysOES_v1::UpdateEs2State(ContextState& s) {
  return DeleteVertexArrayRecords(s, m_n.value, m_vertexarrays);
}

bool CExt_glFramebufferTexture2DOES_v1::UpdateEs2State(ContextState& s) {
  return AttachTexture2D(s, m_target.value, m_attachment.value, m_textarget.value, m_texture.value, m_level.value);
}

bool CExt_glFramebufferRenderbufferOES_v1::UpdateEs2State(ContextState& s) {
  return AttachRenderbuffer(s, m_target.value, m_attachment.value, m_renderbuffer.value);
}

bool CExt_glFramebufferTexture2DMultisampleIMG_v1::UpdateEs2State(ContextState& s) {
  if (m_target.value != GL_FRAMEBUFFER) return false;
  return AttachTexture2D(s, m_target.value, m_attachment.value, m_textarget.value, m_texture.value, m_level.value);
}

bool CExt_glRenderbufferStorageMultisampleIMG_v1::UpdateEs2State(ContextState& s) {
  return StoreRenderbuffer(s, m_internalformat.value, m_width.value, m_height.value, m_samples.value);
}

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

// The ES 1.1 tracker keeps no framebuffer, palette or client-array state
// yet: the classes whose row names the ES 1.1 hook record nothing.
#define QV_EXT_ES1_HOOK_0(cls)
#define QV_EXT_ES1_HOOK_ES2(cls)
#define QV_EXT_ES1_HOOK_ES1(cls) \
  bool cls::UpdateState(Es1ContextState&) { return false; }
#define QV_EXT_ES1_HOOK_BOTH QV_EXT_ES1_HOOK_ES1
#define QV_CT_TABLE "ext/ext_calls.def"
#define QV_CT_EXPAND(kind, id, fn, layout, from, host, cat, ret, state, ...) \
  QV_CT_CAT(QV_EXT_ES1_HOOK_, state)(QV_CT_CLASS_NAME(CExt_, fn, layout))
#include "calls/call_table_expand.inc"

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

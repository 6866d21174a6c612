// The extension family's play policy and its one play switch, on the API
// each call was recorded on (the RECORDED calls made from their rows through
// the call's slot, the CUSTOM ones by their functions); CheckExtError; and
// the discovery that fills the holders' extension slots.
// LoadExtensionEntryPoints lives here, next to the play policy the registry
// names, because the core archive only pulls in members that something
// names.
//
// The prototypes give every extension entry point its exact type, so the
// slots are called through decltype(&::fn) like the core tables.
#define GL_GLEXT_PROTOTYPES 1
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include "base/has_extension.h"
#include "base/log.h"
#include "calls/replay_context.h"
#include "egl/egl_host.h"
#include "es1/es1_host.h"
#include "es1/es1_object_name_maps.h"
#include "es2/es2_host.h"
#include "es2/object_name_maps.h"
#include "ext/ext_calls.h"
#include "ext/ext_dispatch.h"
#include "ext/ext_messages.h"
#include "ext/ext_play.h"
#include "ext/ext_slots.h"
#include "trace/call_families.h"

namespace text = qv::ext_play_text;

namespace {

constexpr u32 kNoSlot = ~0u;

#define QV_EXT_SLOT_ES1_CASE(fn, extension) \
  case ExtId::fn:                           \
    return kEs1Ext_##fn;
#define QV_EXT_SLOT_ES2_CASE(fn, extension) \
  case ExtId::fn:                           \
    return kEs2Ext_##fn;
#define QV_EXT_SLOT_EXTENSION(fn, extension) extension,

u32 Es1Slot(ExtId id) {
  switch (id) {
#define QV_CT_TABLE "ext/ext_calls.def"
#define QV_CT_EXPAND(...) QV_EXT_SLOT(ES1, QV_EXT_SLOT_ES1_CASE, __VA_ARGS__)
#include "calls/call_table_expand.inc"
    default:
      return kNoSlot;
  }
}

u32 Es2Slot(ExtId id) {
  switch (id) {
#define QV_CT_TABLE "ext/ext_calls.def"
#define QV_CT_EXPAND(...) QV_EXT_SLOT(ES2, QV_EXT_SLOT_ES2_CASE, __VA_ARGS__)
#include "calls/call_table_expand.inc"
    default:
      return kNoSlot;
  }
}

// ---- Discovery ---------------------------------------------------------------

// The extension that brings each slot's entry point, in slot order.
constexpr const char* kEs1SlotExtensions[] = {
#define QV_CT_TABLE "ext/ext_calls.def"
#define QV_CT_EXPAND(...) QV_EXT_SLOT(ES1, QV_EXT_SLOT_EXTENSION, __VA_ARGS__)
#include "calls/call_table_expand.inc"
};
constexpr const char* kEs2SlotExtensions[] = {
#define QV_CT_TABLE "ext/ext_calls.def"
#define QV_CT_EXPAND(...) QV_EXT_SLOT(ES2, QV_EXT_SLOT_EXTENSION, __VA_ARGS__)
#include "calls/call_table_expand.inc"
};
static_assert(kEs1ExtensionsKnown <= kEs1ExtensionSlots && kEs2ExtensionsKnown <= kEs2ExtensionSlots);

constexpr const char* kImgMultisampleName = kEs2SlotExtensions[kEs2Ext_glRenderbufferStorageMultisampleIMG];

// Whether the last ES 2.0 string read named the IMG extension: on a host
// without it the sample query raises GL_INVALID_ENUM.
bool g_es2NamesImgMultisample = false;

// Each slot whose extension the string names gets its entry point.
template <size_t N, size_t Slots>
void FillSlots(const char* extensions, const char* const (&names)[N], const char* const (&brought)[N],
               void* (&slots)[Slots]) {
  static_assert(N <= Slots);
  SEglHost* egl = GetEglHost();
  for (size_t slot = 0; slot < N; ++slot) {
    if (HasExtension(extensions, brought[slot]))
      slots[slot] = reinterpret_cast<void*>(egl->core.eglGetProcAddress(names[slot]));
  }
}

const char* ExtensionString(const GLubyte* s) { return reinterpret_cast<const char*>(s); }

// Mesa's ES 1.1 names GL_OES_vertex_array_object yet refuses its entry
// points, glBindVertexArrayOES(0) too, with GL_INVALID_OPERATION: there the
// extension counts as absent, and its calls are not made.
void DropRefusedVertexArrays(SEs1Host& es1) {
  auto bind = reinterpret_cast<decltype(&::glBindVertexArrayOES)>(es1.ext[kEs1Ext_glBindVertexArrayOES]);
  if (!bind || !es1.core.glGetError) return;
  // A pending error would hide the answer.
  es1.core.glGetError();
  bind(0);
  if (es1.core.glGetError() == GL_NO_ERROR) return;
  const char* const refused = kEs1SlotExtensions[kEs1Ext_glBindVertexArrayOES];
  for (size_t slot = 0; slot < std::size(kEs1SlotExtensions); ++slot)
    if (std::strcmp(kEs1SlotExtensions[slot], refused) == 0) es1.ext[slot] = nullptr;
}

}  // namespace

bool Es2NamesImgMultisample() { return g_es2NamesImgMultisample; }

bool LoadExtensionEntryPoints(u8* api) {
  if (!api || (*api != CExtCall::kEs1Api && *api != CExtCall::kEs2Api)) return false;
  if (*api == CExtCall::kEs1Api) {
    SEs1Host* es1 = GetEs1Host();
    const char* s1 = ExtensionString(es1->core.glGetString(GL_EXTENSIONS));
    if (!s1) return false;
    FillSlots(s1, kEs1ExtensionNames, kEs1SlotExtensions, es1->ext);
    DropRefusedVertexArrays(*es1);
  }
  SEs2Host* es2 = GetEs2Host();
  const char* s2 = ExtensionString(es2->core.glGetString(GL_EXTENSIONS));
  if (!s2) return false;
  g_es2NamesImgMultisample = HasExtension(s2, kImgMultisampleName);
  FillSlots(s2, kEs2ExtensionNames, kEs2SlotExtensions, es2->ext);
  return true;
}

u32 CheckExtError(CReplayContext& player, u32 api) {
  u32 code = 0;
  bool ok = true;
  if (api == CExtCall::kEs1Api || api == CExtCall::kEs2Api) {
    auto getError = api == CExtCall::kEs1Api ? GetEs1Host()->core.glGetError : GetEs2Host()->core.glGetError;
    if (!getError) return 1;  // reported when the holder was built
    code = getError();
    ok = code == GL_NO_ERROR;
  } else {
    code = static_cast<u32>(GetEglHost()->core.eglGetError());
    ok = code == EGL_SUCCESS;
  }
  player.m_lastGlError = code;
  return ok ? 1 : 0;
}

// ---- Replay ------------------------------------------------------------------

namespace qv::extplay {

void* ExtensionSlot(u32 api, ExtId id) {
  if (api == CExtCall::kEs1Api && Es1Slot(id) != kNoSlot) return GetEs1Host()->ext[Es1Slot(id)];
  if (api == CExtCall::kEs2Api && Es2Slot(id) != kNoSlot) return GetEs2Host()->ext[Es2Slot(id)];
  return nullptr;
}

EPlay SExtPlay::NotAvailable() const {
  qv::LogWarning(text::kNotAvailable, player.m_currentCallName.CStr());
  return EPlay::kPlayed;
}

}  // namespace qv::extplay

namespace {

using qv::extplay::SExtPlay;

// The API a call was recorded on, by the family byte its head set.
u32 RecordedApi(const CApiCall& call) {
  if (call.GetFamily() == CExtCall::kEs1FamilyByte) return CExtCall::kEs1Api;
  if (call.GetFamily() == CExtCall::kEs2FamilyByte) return CExtCall::kEs2Api;
  return 0;
}

SExtPlay MakePlay(CReplayContext& player, CApiCall& call, CGenCallInfo& info) {
  return {{player, call, info}, RecordedApi(call)};
}

// Without the call's slot on the live library the call is not made.
#define QV_CT_TABLE "ext/ext_calls.def"
#define QV_CT_FAMILY Ext
#define QV_CT_HOST_ENTRY(fn) QV_EXT_FN(play, fn)
#include "calls/call_table_play.inc"

bool LoadExtensionSlots(const CApiCall& call) {
  const u32 api = RecordedApi(call);
  if (api == CExtCall::kEs1Api) Es1ObjectNameMaps::EnsureExtensionEntryPoints();
  if (api == CExtCall::kEs2Api) ObjectNameMaps::EnsureExtensionEntryPoints();
  return true;
}

bool Check(CReplayContext& player, const CApiCall& call) { return CheckExtError(player, RecordedApi(call)) != 0; }

}  // namespace

// A call that failed when recorded changed nothing then: counts as played.
// Whatever m_checkErrors says, the live error is all that reports an
// extension call, and the call is the current one its warnings name.
const SFamilyPlay kExtFamilyPlay{
    .rows = ExtCallRows,
    .prepare = LoadExtensionSlots,
    .callName = ECallName::kAlways,
    .play = PlayRow,
    .check = Check,
    .checkAlways = true,
};

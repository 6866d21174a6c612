// PlayExtCall: replay of the extension calls on the API they were recorded
// on; CheckExtError; and the discovery that fills the holders' extension
// slots. LoadExtensionEntryPoints lives here, next to PlayExtCall, because
// the core archive only pulls in members that something names.
//
// The prototypes give every extension entry point its exact type, so the
// slots are called through decltype(&::fn) like the core tables.
#define GL_GLEXT_PROTOTYPES 1
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "base/log.h"
#include "egl/egl_host.h"
#include "es1/es1_host.h"
#include "es1/es1_object_name_maps.h"
#include "es2/es2_host.h"
#include "es2/es2_play.h"
#include "es2/object_name_maps.h"
#include "ext/ext_calls.h"
#include "ext/ext_dispatch.h"
#include "ext/ext_messages.h"
#include "ext/has_extension.h"
#include "playback/family_dispatch.h"
#include "playback/playback.h"
#include "trace/trace_data.h"

namespace text = qv::ext_play_text;

namespace {

constexpr u32 kNoSlot = ~0u;

// ES 1.1: one slot per id from 4001 up to glGenerateMipmapOES.
u32 Es1Slot(ExtId id) {
  const u32 v = static_cast<u32>(id);
  constexpr u32 first = static_cast<u32>(ExtId::glDiscardFramebufferEXT);
  return v >= first && v - first < kEs1ExtensionsKnown ? v - first : kNoSlot;
}

u32 Es2Slot(ExtId id) {
  switch (id) {
    case ExtId::glRenderbufferStorageMultisampleIMG: return kEs2Ext_glRenderbufferStorageMultisampleIMG;
    case ExtId::glFramebufferTexture2DMultisampleIMG: return kEs2Ext_glFramebufferTexture2DMultisampleIMG;
    case ExtId::glDiscardFramebufferEXT: return kEs2Ext_glDiscardFramebufferEXT;
    case ExtId::glMultiDrawElementsEXT: return kEs2Ext_glMultiDrawElementsEXT;
    case ExtId::glMultiDrawArraysEXT: return kEs2Ext_glMultiDrawArraysEXT;
    case ExtId::glMapBufferOES: return kEs2Ext_glMapBufferOES;
    case ExtId::glUnmapBufferOES: return kEs2Ext_glUnmapBufferOES;
    case ExtId::glGetBufferPointervOES: return kEs2Ext_glGetBufferPointervOES;
    case ExtId::glBindVertexArrayOES: return kEs2Ext_glBindVertexArrayOES;
    case ExtId::glDeleteVertexArraysOES: return kEs2Ext_glDeleteVertexArraysOES;
    case ExtId::glGenVertexArraysOES: return kEs2Ext_glGenVertexArraysOES;
    case ExtId::glIsVertexArrayOES: return kEs2Ext_glIsVertexArrayOES;
    default: return kNoSlot;
  }
}

// ---- Discovery ---------------------------------------------------------------

struct SExtGroup {
  const char* extension;
  std::span<const ExtId> entries;  // in fetch order
};

constexpr ExtId kPalette[] = {ExtId::glCurrentPaletteMatrixOES, ExtId::glLoadPaletteFromModelViewMatrixOES,
                              ExtId::glMatrixIndexPointerOES, ExtId::glWeightPointerOES};
constexpr ExtId kMapBuffer[] = {ExtId::glMapBufferOES, ExtId::glUnmapBufferOES, ExtId::glGetBufferPointervOES};
constexpr ExtId kFramebufferObject[] = {
    ExtId::glIsRenderbufferOES,          ExtId::glBindRenderbufferOES,
    ExtId::glDeleteRenderbuffersOES,     ExtId::glGenRenderbuffersOES,
    ExtId::glRenderbufferStorageOES,     ExtId::glGetRenderbufferParameterivOES,
    ExtId::glIsFramebufferOES,           ExtId::glBindFramebufferOES,
    ExtId::glDeleteFramebuffersOES,      ExtId::glGenFramebuffersOES,
    ExtId::glCheckFramebufferStatusOES,  ExtId::glFramebufferTexture2DOES,
    ExtId::glFramebufferRenderbufferOES, ExtId::glGetFramebufferAttachmentParameterivOES,
    ExtId::glGenerateMipmapOES};
constexpr ExtId kMultiDraw[] = {ExtId::glMultiDrawElementsEXT, ExtId::glMultiDrawArraysEXT};
constexpr ExtId kVertexArrayObject[] = {ExtId::glBindVertexArrayOES, ExtId::glDeleteVertexArraysOES,
                                        ExtId::glGenVertexArraysOES, ExtId::glIsVertexArrayOES};
constexpr ExtId kDiscard[] = {ExtId::glDiscardFramebufferEXT};
constexpr ExtId kImgMultisample[] = {ExtId::glFramebufferTexture2DMultisampleIMG,
                                     ExtId::glRenderbufferStorageMultisampleIMG};
constexpr const char* kImgMultisampleName = "GL_IMG_multisampled_render_to_texture";

constexpr SExtGroup kEs1Groups[] = {{"GL_OES_matrix_palette", kPalette},
                                    {"GL_OES_mapbuffer", kMapBuffer},
                                    {"GL_OES_framebuffer_object", kFramebufferObject},
                                    {"GL_EXT_multi_draw_arrays", kMultiDraw},
                                    {"GL_OES_vertex_array_object", kVertexArrayObject},
                                    {"GL_EXT_discard_framebuffer", kDiscard}};
constexpr SExtGroup kEs2Groups[] = {{"GL_EXT_multi_draw_arrays", kMultiDraw},
                                    {"GL_OES_mapbuffer", kMapBuffer},
                                    {"GL_OES_vertex_array_object", kVertexArrayObject},
                                    {kImgMultisampleName, kImgMultisample},
                                    {"GL_EXT_discard_framebuffer", kDiscard}};

// Whether the last ES 2.0 string read named the IMG extension: on a host
// without it the sample query raises GL_INVALID_ENUM.
bool g_es2NamesImgMultisample = false;

template <size_t N>
void FillSlots(const char* extensions, std::span<const SExtGroup> groups, void* (&slots)[N], u32 (*slotOf)(ExtId)) {
  SEglHost* egl = GetEglHost();
  for (const SExtGroup& group : groups) {
    if (!HasExtension(extensions, group.extension)) continue;
    for (ExtId id : group.entries) {
      const char* name = qv::FirstCallRow(ExtCallRows(), static_cast<u32>(id))->function;
      slots[slotOf(id)] = reinterpret_cast<void*>(egl->core.eglGetProcAddress(name));
    }
  }
}

const char* ExtensionString(const GLubyte* s) { return reinterpret_cast<const char*>(s); }

}  // namespace

bool Es2NamesImgMultisample() { return g_es2NamesImgMultisample; }

bool LoadExtensionEntryPoints(u8* api) {
  if (!api || (*api != CExtCall::kEs1Api && *api != CExtCall::kEs2Api)) return false;
  if (*api == CExtCall::kEs1Api) {
    SEs1Host* es1 = GetEs1Host();
    const char* s1 = ExtensionString(es1->core.glGetString(GL_EXTENSIONS));
    if (!s1) return false;
    FillSlots(s1, kEs1Groups, es1->ext, Es1Slot);
  }
  SEs2Host* es2 = GetEs2Host();
  const char* s2 = ExtensionString(es2->core.glGetString(GL_EXTENSIONS));
  if (!s2) return false;
  g_es2NamesImgMultisample = HasExtension(s2, kImgMultisampleName);
  FillSlots(s2, kEs2Groups, es2->ext, Es2Slot);
  return true;
}

u32 CheckExtError(CPlayback& player, u32 api) {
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

namespace {

enum class EOutcome : u8 { kPlayed, kCheckOnly, kNotAvailable };

struct SExtPlay {
  CGenCallInfo& info;
  u32 api;

  // The slot of the call's own API; null on another API or without a slot.
  void* Slot(ExtId id) const {
    if (api == CExtCall::kEs1Api && Es1Slot(id) != kNoSlot) return GetEs1Host()->ext[Es1Slot(id)];
    if (api == CExtCall::kEs2Api && Es2Slot(id) != kNoSlot) return GetEs2Host()->ext[Es2Slot(id)];
    return nullptr;
  }
  template <auto K>
  auto& A() const {
    return qv::Arg<K>(info);
  }
  template <auto K>
  auto V() const {
    return qv::Arg<K>(info).value;
  }
};

#define QV_EXT_FN(play, fn) reinterpret_cast<decltype(&::fn)>((play).Slot(ExtId::fn))

// At most the recorded names: a count the array does not back reads nothing,
// and a negative one means none.
template <class Array>
GLsizei Clamped(GLsizei n, const Array& names) {
  if (n <= 0) return 0;
  return static_cast<GLsizei>(std::min<u64>(static_cast<u64>(n), names.ElementCount()));
}

// One API's recorded-to-live table of one object kind.
struct SNames {
  u32 (*get)(u32 recorded);
  void (*set)(u32 recorded, u32 live);
  void (*remove)(u32 recorded);
};
constexpr SNames kEs1VertexArrays{&Es1ObjectNameMaps::GetLiveVertexArray, &Es1ObjectNameMaps::SetVertexArray,
                                  &Es1ObjectNameMaps::RemoveVertexArray};
constexpr SNames kEs2VertexArrays{&ObjectNameMaps::GetLiveVertexArray, &ObjectNameMaps::SetVertexArray,
                                  &ObjectNameMaps::RemoveVertexArray};
constexpr SNames kEs1Renderbuffers{&Es1ObjectNameMaps::GetLiveRenderbuffer, &Es1ObjectNameMaps::SetRenderbuffer,
                                   &Es1ObjectNameMaps::RemoveRenderbuffer};
constexpr SNames kEs1Framebuffers{&Es1ObjectNameMaps::GetLiveFramebuffer, &Es1ObjectNameMaps::SetFramebuffer,
                                  &Es1ObjectNameMaps::RemoveFramebuffer};
constexpr u32 kUnknownName = ObjectNameMaps::kUnknownName;
static_assert(kUnknownName == Es1ObjectNameMaps::kUnknownName);

using FGenNames = void (*)(GLsizei, GLuint*);
using FDeleteNames = void (*)(GLsizei, const GLuint*);
using FBindNamed = void (*)(GLenum, GLuint);

// Live name of a recorded one: 0 stays 0, an unknown one is kUnknownName.
u32 LiveName(const SNames& names, u32 recorded) { return recorded == 0 ? 0 : names.get(recorded); }

// glGen*: fresh live names for the recorded ones. A recorded 0 is never
// entered: 0 stays the default object.
template <class Array>
EOutcome GenNames(FGenNames gen, const SNames& names, GLsizei n, Array& recorded) {
  if (!gen) return EOutcome::kNotAvailable;
  const GLsizei k = Clamped(n, recorded);
  std::vector<GLuint> fresh(static_cast<size_t>(k));
  gen(k, fresh.data());
  const auto* values = recorded.GetValues();
  for (GLsizei i = 0; i < k; ++i)
    if (values[i] != 0) names.set(values[i], fresh[size_t(i)]);
  return EOutcome::kPlayed;
}

// glDelete*: the live names of the recorded ones, each forgotten but 0.
// The OES framebuffer and renderbuffer deletes leave out names the table
// does not know (their number may be another live object's); the
// vertex-array delete passes kUnknownName, which GL ignores.
EOutcome DeleteNames(FDeleteNames del, const SNames& names, GLsizei n, SGLuintArray& recorded, bool skipUnknown) {
  if (!del) return EOutcome::kNotAvailable;
  const GLsizei k = Clamped(n, recorded);
  const GLuint* values = recorded.GetValues();
  std::vector<GLuint> live;
  live.reserve(static_cast<size_t>(k));
  for (GLsizei i = 0; i < k; ++i) {
    const u32 name = values[i];
    const u32 mapped = LiveName(names, name);
    if (mapped == kUnknownName && skipUnknown) continue;
    live.push_back(mapped);
    if (name != 0) names.remove(name);
  }
  del(static_cast<GLsizei>(live.size()), live.data());
  return EOutcome::kPlayed;
}

// glBindRenderbufferOES / glBindFramebufferOES: a name never generated gets
// a live object of its own.
EOutcome BindNamed(FBindNamed bind, FGenNames gen, const SNames& names, GLenum target, u32 recorded) {
  if (!bind) return EOutcome::kNotAvailable;
  u32 live = LiveName(names, recorded);
  if (live == kUnknownName) {
    if (!gen) return EOutcome::kNotAvailable;
    gen(1, &live);
    names.set(recorded, live);
  }
  bind(target, live);
  return EOutcome::kPlayed;
}

// GL_MAX_SAMPLES_IMG is only asked of a host that names the extension: on
// another the query raises GL_INVALID_ENUM, which no check would take before
// the next checked call reported it as its own. Without an answer the
// recorded count stands.
GLsizei ClampSamples(GLsizei samples, const char* message) {
  GLint maximum = samples;
  if (Es2NamesImgMultisample()) GetEs2Host()->core.glGetIntegerv(GL_MAX_SAMPLES_IMG, &maximum);
  if (maximum < samples) {
    qv::LogMessage(message, samples, maximum);
    return maximum;
  }
  return samples;
}

EOutcome PlayUnmapBuffer(const SExtPlay& play) {
  using A = ExtArgs::glUnmapBufferOES;
  auto unmap = QV_EXT_FN(play, glUnmapBufferOES);
  if (!unmap) return EOutcome::kCheckOnly;
  auto getParameter = play.api == CExtCall::kEs1Api ? GetEs1Host()->core.glGetBufferParameteriv
                                                    : GetEs2Host()->core.glGetBufferParameteriv;
  auto getPointer = QV_EXT_FN(play, glGetBufferPointervOES);
  const GLenum target = play.V<A::target>();
  SDataPtr& data = play.A<A::data>();
  GLint mapped = 0;
  if (getParameter) getParameter(target, GL_BUFFER_MAPPED_OES, &mapped);
  if (mapped && data.data && data.size > 0 && getPointer) {
    void* memory = nullptr;
    getPointer(target, GL_BUFFER_MAP_POINTER_OES, &memory);
    // Never past the mapping, whatever the recorded block holds. On an ES 3.x
    // context the buffer may be mapped by a range, whose start the pointer is.
    GLint size = 0, at = 0;
    getParameter(target, GL_BUFFER_SIZE, &size);
    if (play.api == CExtCall::kEs2Api && qv::es2play::LiveContextIsEs3(*GetEs2Host())) {
      getParameter(target, GL_BUFFER_MAP_LENGTH, &size);
      getParameter(target, GL_BUFFER_MAP_OFFSET, &at);
    }
    if (memory && size > 0 && at >= 0) {
      const u64 written = std::min<u64>(data.size, u64(size));
      std::memcpy(memory, data.data.get(), written);
      // Draws from the buffer take their largest index from the player's
      // copy of its bytes.
      if (play.api == CExtCall::kEs1Api) {
        Es1ObjectNameMaps::PatchBufferBytes(qv::es2play::BoundBuffer(GetEs1Host()->core, target), at,
                                            data.data.get(), static_cast<i64>(written));
      } else {
        ObjectNameMaps::UpdateElementBytes(qv::es2play::BoundBuffer(GetEs2Host()->core, target), u64(at),
                                           data.data.get(), written);
      }
    }
  }
  unmap(target);
  return EOutcome::kPlayed;
}

EOutcome PlayCustom(const SExtPlay& play, ExtId id) {
  const SNames& vertexArrays = play.api == CExtCall::kEs1Api ? kEs1VertexArrays : kEs2VertexArrays;
  switch (id) {
    case ExtId::glDiscardFramebufferEXT: {
      using A = ExtArgs::glDiscardFramebufferEXT;
      auto fn = QV_EXT_FN(play, glDiscardFramebufferEXT);
      if (!fn) return EOutcome::kNotAvailable;
      SGLenumArray& attachments = play.A<A::attachments>();
      fn(play.V<A::target>(), Clamped(play.V<A::numAttachments>(), attachments), attachments.GetValues());
      return EOutcome::kPlayed;
    }
    case ExtId::glMultiDrawElementsEXT:
    case ExtId::glMultiDrawArraysEXT:
      // The record keeps nothing to draw with.
      return play.Slot(id) ? EOutcome::kCheckOnly : EOutcome::kNotAvailable;
    case ExtId::glUnmapBufferOES:
      return PlayUnmapBuffer(play);
    case ExtId::glBindVertexArrayOES: {
      auto fn = QV_EXT_FN(play, glBindVertexArrayOES);
      if (!fn) return EOutcome::kNotAvailable;
      fn(LiveName(vertexArrays, play.V<ExtArgs::glBindVertexArrayOES::vertexarray>()));
      return EOutcome::kPlayed;
    }
    case ExtId::glDeleteVertexArraysOES: {
      using A = ExtArgs::glDeleteVertexArraysOES;
      return DeleteNames(QV_EXT_FN(play, glDeleteVertexArraysOES), vertexArrays, play.V<A::n>(),
                         play.A<A::vertexarrays>(), false);
    }
    case ExtId::glGenVertexArraysOES: {
      using A = ExtArgs::glGenVertexArraysOES;
      return GenNames(QV_EXT_FN(play, glGenVertexArraysOES), vertexArrays, play.V<A::n>(), play.A<A::vertexarrays>());
    }
    case ExtId::glMatrixIndexPointerOES:
    case ExtId::glWeightPointerOES: {
      // Same prototype and positions. The address is the recording
      // process's (or a buffer offset): nothing reads through it, the ES 1.1
      // draws re-point these arrays or are not issued.
      using A = ExtArgs::glMatrixIndexPointerOES;
      using B = ExtArgs::glWeightPointerOES;
      static_assert(int{A::size} == int{B::size} && int{A::type} == int{B::type} &&
                    int{A::stride} == int{B::stride} && int{A::pointerPlayback} == int{B::pointerPlayback});
      auto fn = reinterpret_cast<decltype(&::glMatrixIndexPointerOES)>(play.Slot(id));
      if (!fn) return EOutcome::kNotAvailable;
      fn(play.V<A::size>(), play.V<A::type>(), play.V<A::stride>(),
         reinterpret_cast<const void*>(static_cast<uintptr_t>(play.V<A::pointerPlayback>())));
      return EOutcome::kPlayed;
    }
    case ExtId::glBindRenderbufferOES: {
      using A = ExtArgs::glBindRenderbufferOES;
      return BindNamed(QV_EXT_FN(play, glBindRenderbufferOES), QV_EXT_FN(play, glGenRenderbuffersOES),
                       kEs1Renderbuffers, play.V<A::target>(), play.V<A::renderbuffer>());
    }
    case ExtId::glDeleteRenderbuffersOES: {
      using A = ExtArgs::glDeleteRenderbuffersOES;
      return DeleteNames(QV_EXT_FN(play, glDeleteRenderbuffersOES), kEs1Renderbuffers, play.V<A::n>(),
                         play.A<A::renderbuffers>(), true);
    }
    case ExtId::glGenRenderbuffersOES: {
      using A = ExtArgs::glGenRenderbuffersOES;
      return GenNames(QV_EXT_FN(play, glGenRenderbuffersOES), kEs1Renderbuffers, play.V<A::n>(),
                      play.A<A::renderbuffers>());
    }
    case ExtId::glBindFramebufferOES: {
      using A = ExtArgs::glBindFramebufferOES;
      return BindNamed(QV_EXT_FN(play, glBindFramebufferOES), QV_EXT_FN(play, glGenFramebuffersOES),
                       kEs1Framebuffers, play.V<A::target>(), play.V<A::framebuffer>());
    }
    case ExtId::glDeleteFramebuffersOES: {
      using A = ExtArgs::glDeleteFramebuffersOES;
      return DeleteNames(QV_EXT_FN(play, glDeleteFramebuffersOES), kEs1Framebuffers, play.V<A::n>(),
                         play.A<A::framebuffers>(), true);
    }
    case ExtId::glGenFramebuffersOES: {
      using A = ExtArgs::glGenFramebuffersOES;
      return GenNames(QV_EXT_FN(play, glGenFramebuffersOES), kEs1Framebuffers, play.V<A::n>(),
                      play.A<A::framebuffers>());
    }
    case ExtId::glFramebufferTexture2DOES: {
      using A = ExtArgs::glFramebufferTexture2DOES;
      auto fn = QV_EXT_FN(play, glFramebufferTexture2DOES);
      if (!fn) return EOutcome::kNotAvailable;
      fn(play.V<A::target>(), play.V<A::attachment>(), play.V<A::textarget>(),
         Es1ObjectNameMaps::GetLiveTexture(play.V<A::texture>()), play.V<A::level>());
      return EOutcome::kPlayed;
    }
    case ExtId::glFramebufferRenderbufferOES: {
      using A = ExtArgs::glFramebufferRenderbufferOES;
      auto fn = QV_EXT_FN(play, glFramebufferRenderbufferOES);
      if (!fn) return EOutcome::kNotAvailable;
      fn(play.V<A::target>(), play.V<A::attachment>(), play.V<A::renderbuffertarget>(),
         LiveName(kEs1Renderbuffers, play.V<A::renderbuffer>()));
      return EOutcome::kPlayed;
    }
    case ExtId::glGetFramebufferAttachmentParameterivOES: {
      // Every attachment pname answers one value; the recorded array, which
      // may be empty, is never written.
      using A = ExtArgs::glGetFramebufferAttachmentParameterivOES;
      auto fn = QV_EXT_FN(play, glGetFramebufferAttachmentParameterivOES);
      if (!fn) return EOutcome::kNotAvailable;
      GLint result = 0;
      fn(play.V<A::target>(), play.V<A::attachment>(), play.V<A::pname>(), &result);
      return EOutcome::kPlayed;
    }
    case ExtId::glRenderbufferStorageMultisampleIMG: {
      using A = ExtArgs::glRenderbufferStorageMultisampleIMG;
      const GLsizei samples = ClampSamples(play.V<A::samples>(), text::kSamplesClampedRenderbuffer);
      auto fn = QV_EXT_FN(play, glRenderbufferStorageMultisampleIMG);
      if (!fn) return EOutcome::kNotAvailable;
      fn(play.V<A::target>(), samples, play.V<A::internalformat>(), play.V<A::width>(), play.V<A::height>());
      return EOutcome::kPlayed;
    }
    case ExtId::glFramebufferTexture2DMultisampleIMG: {
      using A = ExtArgs::glFramebufferTexture2DMultisampleIMG;
      const GLuint texture = ObjectNameMaps::GetLiveTexture(play.V<A::texture>());
      const GLsizei samples = ClampSamples(play.V<A::samples>(), text::kSamplesClampedTexture);
      auto fn = QV_EXT_FN(play, glFramebufferTexture2DMultisampleIMG);
      if (!fn) return EOutcome::kNotAvailable;
      fn(play.V<A::target>(), play.V<A::attachment>(), play.V<A::textarget>(), texture, play.V<A::level>(), samples);
      return EOutcome::kPlayed;
    }
    default:
      return EOutcome::kNotAvailable;  // every CUSTOM id has its case
  }
}

// RECORDED rows: the call's slot with the listed values as recorded.
EOutcome PlayRecorded(const SExtPlay& play, ExtId id) {
  switch (id) {
#define QV_EXT_RECORDED(fn)                                  \
  case ExtId::fn: {                                          \
    auto entry = QV_EXT_FN(play, fn);                        \
    if (!entry) return EOutcome::kNotAvailable;              \
    (void)qv::InvokeRecorded<ExtArgs::fn>(entry, play.info); \
    return EOutcome::kPlayed;                                \
  }
#define QV_CT_TABLE "ext/ext_calls.def"
#define QV_CT_EXPAND(...) QV_CT_ROW_RECORDED(QV_EXT_RECORDED, __VA_ARGS__)
#include "calls/call_table_expand.inc"
#undef QV_EXT_RECORDED
    default:
      return EOutcome::kNotAvailable;
  }
}

}  // namespace

u32 PlayExtCall(CPlayback* player, SCallEntry* entry) {
  if (!player || !entry || !entry->m_call) return 0;
  auto* call = dynamic_cast<CExtCall*>(entry->m_call);
  CGenCallInfo* info = entry->GetCallInfo();
  if (!call || !info) return 0;
  // A call that failed when recorded changed nothing then: counts as played.
  if (call->error.value != 0) return 1;
  const u32 api = call->targetApi.value;
  if (api == CExtCall::kEs1Api) Es1ObjectNameMaps::EnsureExtensionEntryPoints();
  if (api == CExtCall::kEs2Api) ObjectNameMaps::EnsureExtensionEntryPoints();
  const u32 callId = call->GetCallId();
  const SCallRow* row = qv::FirstCallRow(ExtCallRows(), callId);
  if (!row || callId > kExtLastPlayedId || row->play == ECallPlay::kFailed) return 0;
  player->m_currentCallName = call->GetApiName();
  const SExtPlay play{*info, api};
  const ExtId id = static_cast<ExtId>(callId);
  EOutcome outcome = EOutcome::kCheckOnly;  // CHECKED
  if (row->play == ECallPlay::kRecorded) outcome = PlayRecorded(play, id);
  if (row->play == ECallPlay::kCustom) outcome = PlayCustom(play, id);
  if (outcome == EOutcome::kNotAvailable) {
    qv::LogWarning(text::kNotAvailable, player->m_currentCallName.CStr());
    return 1;
  }
  // Whatever m_checkErrors says: the live error is all that reports an
  // extension call.
  return CheckExtError(*player, api);
}

#include "es2/es2_host.h"

#include <string>

#include "base/log.h"

const char* const kEs2ExtensionNames[kEs2ExtensionsKnown] = {
    "glRenderbufferStorageMultisampleIMG",
    "glFramebufferTexture2DMultisampleIMG",
    "glDiscardFramebufferEXT",
    "glMultiDrawElementsEXT",
    "glMultiDrawArraysEXT",
    "glMapBufferOES",
    "glUnmapBufferOES",
    "glGetBufferPointervOES",
    "glBindVertexArrayOES",
    "glDeleteVertexArraysOES",
    "glGenVertexArraysOES",
    "glIsVertexArrayOES",
};

namespace {

// The core names in table order, for the size check below.
constexpr const char* kCoreNames[] = {
#define CALL(id, fn, ver, ...) QV_ES2_IF_FIRST_VERSION(ver, #fn, )
#define CUSTOM_CALL CALL
#include "es2/es2_calls.def"
#undef CALL
#undef CUSTOM_CALL
};
static_assert(sizeof(kCoreNames) / sizeof(kCoreNames[0]) == kEs2CoreEntries,
              "one core entry per ES 2.0 call id");

// The table must run in call-id order without gaps: entry k is id 2001 + k.
constexpr u32 kCoreIds[] = {
#define CALL(id, fn, ver, ...) QV_ES2_IF_FIRST_VERSION(ver, id, )
#define CUSTOM_CALL CALL
#include "es2/es2_calls.def"
#undef CALL
#undef CUSTOM_CALL
};
constexpr bool CoreIdsInOrder() {
  for (u32 k = 0; k < kEs2CoreEntries; ++k)
    if (kCoreIds[k] != kEs2FirstCallId + k) return false;
  return true;
}
static_assert(CoreIdsInOrder(), "es2_calls.def rows must run in call-id order");

// The configuration exists before any holder loads its library.
std::string ConfiguredEs2Path() { return GetHostConfig()->Es2LibraryPath(); }
const char* AfterHostConfig(const char* path) {
  GetHostConfig();
  return path;
}

TraceScopedPtr<SEs2Host> g_es2Host;

}  // namespace

SEs2Host::SEs2Host() : SHostLib(ConfiguredEs2Path().c_str()) { LoadEntryPoints(); }

SEs2Host::SEs2Host(const char* path) : SHostLib(AfterHostConfig(path)) { LoadEntryPoints(); }

void SEs2Host::LoadEntryPoints() {
  // A missing name is reported by GetHostProc and marks the holder failed;
  // the lookups go on so that every missing name is reported.
#define CALL(id, fn, ver, ...) \
  QV_ES2_IF_FIRST_VERSION(ver, core.fn = reinterpret_cast<decltype(core.fn)>(GetHostProc(#fn));)
#define CUSTOM_CALL CALL
#include "es2/es2_calls.def"
#undef CALL
#undef CUSTOM_CALL

  // The library stays loaded even when names are missing: the entries found
  // are still called, and closing the library would leave them dangling
  // whenever nothing else holds it open.
  if (HasFailed()) qv::LogMessage("%s", qv::es2_host_text::kEntryPointsFailed);

  quiet = 1;
  molvekToggleWireframe = GetHostProc("Molvek_ToggleWireframe");
  molvekGetTexImage = GetHostProc("Molvek_GetTexImage");
  molvekGetTexLevelParameteriv = GetHostProc("Molvek_GetTexLevelParameteriv");
  molvekGetTexLevelParameterfv = GetHostProc("Molvek_GetTexLevelParameterfv");
  quiet = 0;

  for (void*& slot : ext) slot = nullptr;
}

void* SEs2Host::GetCoreEntry(u32 callId) const {
  switch (callId) {
#define CALL(id, fn, ver, ...) \
  QV_ES2_IF_FIRST_VERSION(ver, case id: return reinterpret_cast<void*>(core.fn);)
#define CUSTOM_CALL CALL
#include "es2/es2_calls.def"
#undef CALL
#undef CUSTOM_CALL
    default:
      return nullptr;
  }
}

const char* GetEs2CoreEntryName(u32 callId) {
  return callId - kEs2FirstCallId < kEs2CoreEntries ? kCoreNames[callId - kEs2FirstCallId] : nullptr;
}

TraceScopedPtr<SEs2Host>& Es2HostPointer() { return g_es2Host; }

SEs2Host* GetEs2Host() {
  if (!g_es2Host.IsEmpty()) return g_es2Host.Get();
  g_es2Host.Reset(new SEs2Host());
  if (g_es2Host.Get()->HasFailed()) qv::LogMessage("%s", qv::es2_host_text::kCouldNotLoad);
  return g_es2Host.Get();
}

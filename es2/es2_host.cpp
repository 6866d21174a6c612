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
  LoadCoreTable(*this, core);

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

void* SEs2Host::GetCoreEntry(u32 callId) const { return CoreEntry(core, callId); }

const char* GetEs2CoreEntryName(u32 callId) { return CoreEntryName<SEs2CoreTable>(callId); }

TraceScopedPtr<SEs2Host>& Es2HostPointer() { return g_es2Host; }

SEs2Host* GetEs2Host() {
  if (!g_es2Host.IsEmpty()) return g_es2Host.Get();
  g_es2Host.Reset(new SEs2Host());
  if (g_es2Host.Get()->HasFailed()) qv::LogMessage("%s", qv::es2_host_text::kCouldNotLoad);
  return g_es2Host.Get();
}

#include "es1/es1_host.h"

#include <string>

#include "base/log.h"
#include "playback/playback.h"

const char* const kEs1ExtensionNames[kEs1ExtensionsKnown] = {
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
    "glCurrentPaletteMatrixOES",
    "glLoadPaletteFromModelViewMatrixOES",
    "glMatrixIndexPointerOES",
    "glWeightPointerOES",
    "glIsRenderbufferOES",
    "glBindRenderbufferOES",
    "glDeleteRenderbuffersOES",
    "glGenRenderbuffersOES",
    "glRenderbufferStorageOES",
    "glGetRenderbufferParameterivOES",
    "glIsFramebufferOES",
    "glBindFramebufferOES",
    "glDeleteFramebuffersOES",
    "glGenFramebuffersOES",
    "glCheckFramebufferStatusOES",
    "glFramebufferTexture2DOES",
    "glFramebufferRenderbufferOES",
    "glGetFramebufferAttachmentParameterivOES",
    "glGenerateMipmapOES",
};

namespace {

// The configuration exists before any holder loads its library.
std::string ConfiguredEs1Path() { return GetHostConfig()->Es1LibraryPath(); }
const char* AfterHostConfig(const char* path) {
  GetHostConfig();
  return path;
}

TraceScopedPtr<SEs1Host> g_es1Host;

}  // namespace

SEs1Host::SEs1Host() : SHostLib(ConfiguredEs1Path().c_str()) { LoadEntryPoints(); }

SEs1Host::SEs1Host(const char* path) : SHostLib(AfterHostConfig(path)) { LoadEntryPoints(); }

void SEs1Host::LoadEntryPoints() {
  LoadCoreTable(*this, core);

  // The library stays loaded even when names are missing: the entries found
  // are still called, and closing the library would leave them dangling.
  if (HasFailed()) qv::LogMessage("%s", qv::es1_host_text::kEntryPointsFailed);

  quiet = 1;
  molvekToggleWireframe = GetHostProc("Molvek_ToggleWireframe");
  molvekGetTexImage = GetHostProc("Molvek_GetTexImage");
  molvekGetTexLevelParameteriv = GetHostProc("Molvek_GetTexLevelParameteriv");
  molvekGetTexLevelParameterfv = GetHostProc("Molvek_GetTexLevelParameterfv");
  quiet = 0;

  for (void*& slot : ext) slot = nullptr;
}

TraceScopedPtr<SEs1Host>& Es1HostPointer() { return g_es1Host; }

SEs1Host* GetEs1Host() {
  if (!g_es1Host.IsEmpty()) return g_es1Host.Get();
  g_es1Host.Reset(new SEs1Host());
  if (g_es1Host.Get()->HasFailed()) qv::LogMessage("%s", qv::es1_host_text::kCouldNotLoad);
  return g_es1Host.Get();
}

bool CheckEs1Error(CPlayback& player) {
  SEs1Host* host = GetEs1Host();
  if (!host || !host->core.glGetError) return true;  // reported when the holder was built
  const GLenum error = host->core.glGetError();
  player.m_lastGlError = error;
  return error == GL_NO_ERROR;
}

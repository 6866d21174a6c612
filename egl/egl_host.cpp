/*
 * Loads the live EGL library into one process-wide table of entry points and reads back the errors
 * it leaves. The first GetEglHost builds the holder, whose constructor either fills the table or
 * ends the process, and CheckEglError goes through that same holder.
 */
#include "egl/egl_host.h"

#include <cstdlib>

#include "base/log.h"
#include "calls/replay_context.h"

namespace {

SEglHost* g_eglHost = nullptr;

// Ids 1001 to 1034 give 34 entries, so the table must be exactly 34 pointers in size.
static_assert(sizeof(SEglCoreTable) == kEglEntryCount * sizeof(void*), "one host entry point per core EGL call");

}  // namespace

SEglHost::SEglHost() : SHostLib(GetHostConfig()->EglLibraryPath()) {
  LoadCoreTable(*this, core);
  if (failed) {
    Unload();
    qv::LogMessage("%s", qv::egl_text::kEntryPointsFailed);
    qv::LogMessage("%s", qv::egl_text::kAborting);
    std::exit(-1);
  }
  failed = 0;
}

void* SEglHost::GetCoreEntry(u32 callId) const { return CoreEntry(core, callId); }

SEglHost* GetEglHost() {
  // The pointer is assigned only once the constructor has returned, so a throw while loading
  // leaves it null and the next call tries again.
  if (g_eglHost == nullptr) g_eglHost = new SEglHost();
  return g_eglHost;
}

void SetEglHostForTesting(SEglHost* host) { g_eglHost = host; }

bool CheckEglError(CReplayContext& player) {
  // Reading the error also clears it in EGL, so a second check straight after this one succeeds.
  const EGLint error = GetEglHost()->core.eglGetError();
  if (error == EGL_SUCCESS) return true;
  qv::LogMessage(qv::egl_text::kEglErrorCode, static_cast<unsigned long>(static_cast<u32>(error)), player.m_currentCallName.CStr());
  return false;
}

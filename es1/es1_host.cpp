/*
 * Owns the process's single ES 1.1 library holder, which GetEs1Host builds on demand, and reads
 * the library's error state after a replayed call.
 */
#include "es1/es1_host.h"

#include "base/log.h"
#include "calls/replay_context.h"

namespace {

TraceScopedPtr<SEs1Host> g_es1Host;

}  // namespace

SEs1Host::SEs1Host() : SEs1Host(GetHostConfig()->Es1LibraryPath()) {}

SEs1Host::SEs1Host(const char* path) : TGlesHost(AfterHostConfig(path), qv::es1_host_text::kEntryPointsFailed) {}

TraceScopedPtr<SEs1Host>& Es1HostPointer() { return g_es1Host; }

SEs1Host* GetEs1Host() { return GetOrBuildHost(g_es1Host, qv::es1_host_text::kCouldNotLoad); }

bool CheckEs1Error(CReplayContext& player) {
  SEs1Host* host = GetEs1Host();
  if (!host || !host->core.glGetError) return true;  // reported when the holder was built
  // glGetError clears the flag it returns, so the code is kept in m_lastGlError for the report.
  const GLenum error = host->core.glGetError();
  player.m_lastGlError = error;
  return error == GL_NO_ERROR;
}

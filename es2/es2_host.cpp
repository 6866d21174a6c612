/*
 * Builds the ES 2.0 library holder on first request and keeps it in one file-local pointer, which
 * Es2HostPointer hands out by reference.
 */
#include "es2/es2_host.h"

#include "base/log.h"

namespace {

TraceScopedPtr<SEs2Host> g_es2Host;

}  // namespace

SEs2Host::SEs2Host() : SEs2Host(GetHostConfig()->Es2LibraryPath()) {}

SEs2Host::SEs2Host(const char* path) : TGlesHost(AfterHostConfig(path), qv::es2_host_text::kEntryPointsFailed) {
  // The base constructor has already run, so quiet covers just this one lookup.
  quiet = 1;
  vertexAttribIPointer = reinterpret_cast<decltype(vertexAttribIPointer)>(GetHostProc("glVertexAttribIPointer"));
  quiet = 0;
}

const char* GetEs2CoreEntryName(u32 callId) { return CoreEntryName<SEs2CoreTable>(callId); }

TraceScopedPtr<SEs2Host>& Es2HostPointer() { return g_es2Host; }

SEs2Host* GetEs2Host() { return GetOrBuildHost(g_es2Host, qv::es2_host_text::kCouldNotLoad); }

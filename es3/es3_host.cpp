/*
 * Loads the GL functions the ES 3.0 player calls into two typed tables and numbers them as one
 * list, ES 2.0 entries first. Loading, GetEntry and the name lookup all go through WithEntry, so
 * they agree on the numbering. GetEs3Host creates the one shared holder on first use.
 */
#include "es3/es3_host.h"

#include <cstdlib>

#include "base/log.h"
#include "es2/es2_messages.h"

namespace {

// The ES 2.0 call id of entry k (0-141): call-id order, except entries
// 30-37, which the recorder sorts by name.
constexpr u32 kSortedDeletes[8] = {
    u32(Es2Id::glDeleteProgram), u32(Es2Id::glDeleteRenderbuffers), u32(Es2Id::glDeleteShader),
    u32(Es2Id::glDeleteTextures), u32(Es2Id::glDepthFunc),          u32(Es2Id::glDepthMask),
    u32(Es2Id::glDepthRangef),    u32(Es2Id::glDetachShader),
};
constexpr u32 Es2IdOfEntry(u32 k) { return k >= 30 && k < 38 ? kSortedDeletes[k - 30] : kEs2FirstCallId + k; }
static_assert(Es2IdOfEntry(33) == u32(Es2Id::glDeleteTextures) && Es2IdOfEntry(37) == u32(Es2Id::glDetachShader));

// Calls use(entry) with the typed member of entry k, or nothing when k is
// outside 0-245.
template <class Host, class F>
void WithEntry(Host& host, u32 k, F&& use) {
  if (k <= kEs2LastCallId - kEs2FirstCallId) {
    const u32 id = Es2IdOfEntry(k);
    // Each entry has its own function type, so the table is walked and matched by id instead of
    // indexed.
    SEs2CoreTable::ForEachEntry(host.es2, [&](u32 entryId, const char* name, auto& entry) {
      if (entryId == id) use(name, entry);
    });
  } else if (k < kEs3HostEntries) {
    // ES 3.0 numbering continues from the ES 2.0 part: entry 142 is id 5143.
    const u32 id = k + 5001;
    SEs3CoreTable::ForEachEntry(host.core, [&](u32 entryId, const char* name, auto& entry) {
      if (entryId == id) use(name, entry);
    });
  }
}

// Its members are named like those of SEs3Host so that WithEntry accepts either; it serves for
// names without loading a library.
struct SNames {
  SEs2CoreTable es2;
  SEs3CoreTable core;
};

TraceScopedPtr<SEs3Host> g_es3Host;

}  // namespace

SEs3Host::SEs3Host() : SEs3Host(GetHostConfig()->Es2LibraryPath()) {}

SEs3Host::SEs3Host(const char* path) : SHostLib(AfterHostConfig(path)) { LoadEntryPoints(); }

void SEs3Host::LoadEntryPoints() {
  for (u32 k = 0; k < kEs3HostEntries; ++k) {
    WithEntry(*this, k, [&](const char* name, auto& entry) {
      entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(GetHostProc(name));
    });
  }
  // Tested once after the whole loop, so a failure unloads everything together.
  if (HasFailed()) {
    qv::LogMessage("%s", qv::es2_host_text::kEntryPointsFailed);
    Unload();
  }
}

// Stays null for a k outside the list.
void* SEs3Host::GetEntry(u32 k) const {
  void* found = nullptr;
  WithEntry(*this, k, [&](const char*, auto entry) { found = reinterpret_cast<void*>(entry); });
  return found;
}

const char* GetEs3HostEntryName(u32 k) {
  static const SNames kNames{};
  const char* found = nullptr;
  WithEntry(kNames, k, [&](const char* name, auto) { found = name; });
  return found;
}

TraceScopedPtr<SEs3Host>& Es3HostPointer() { return g_es3Host; }

SEs3Host* GetEs3Host() {
  if (!g_es3Host.IsEmpty()) return g_es3Host.Get();
  g_es3Host.Reset(new SEs3Host());
  // Playing on without every ES 3.0 entry would call through null.
  if (g_es3Host.Get()->HasFailed()) std::exit(-1);
  return g_es3Host.Get();
}

#pragma once
// SEs3Host: the live library's OpenGL ES 2.0 and 3.0 entry points for the
// ES 3.0 replay, looked up by name once when the holder is built
// (GetEs3Host) and kept for the process. It loads the configured ES 2.0
// library: there is no separate ES 3.0 library.
//
//   SEs3Host* host = GetEs3Host();
//   host->core.glBindSampler(unit, sampler);   // ES 3.0, by name
//   host->es2.glBindBuffer(target, buffer);    // ES 2.0, by name
//
// Its 246 entries are numbered as the recorder numbers them: entry N - 5001
// for call id N, the ES 2.0 block (0-141) in call-id order except that
// entries 30-37 run glDeleteProgram ... glDetachShader alphabetically. The
// members are typed by name, so the numbering only sets the lookup order
// (that of the "Error loading library" lines) and GetEntry.
#include <GLES3/gl3.h>

#include "base/types.h"
#include "calls/call_table.h"
#include "es2/es2_host.h"
#include "es3/es3_calls.h"
#include "playback/host_lib.h"

inline constexpr u32 kEs3FirstCallId = 5143;
inline constexpr u32 kEs3LastCallId = 5246;
inline constexpr u32 kEs3HostEntries = 246;

// One typed member per ES 3.0 function, in call-id order.
struct SEs3CoreTable {
#define QV_CT_HOST_TABLE "es3/es3_calls.def"
#include "calls/call_table_host.inc"
};

struct SEs3Host : SHostLib {
  // Loads the configured ES 2.0 library ("libGLESv2.so" by default).
  SEs3Host();
  // Loads the library at path; for tests that bring their own library.
  explicit SEs3Host(const char* path);
  ~SEs3Host() override = default;

  // Entry k of the 246 as an untyped address; null outside 0-245 or for an
  // entry the library lacks.
  void* GetEntry(u32 k) const;

  SEs2CoreTable es2;   // entries 0-141
  SEs3CoreTable core;  // entries 142-245

 private:
  void LoadEntryPoints();
};

// The entry-point name of entry k; null outside 0-245.
const char* GetEs3HostEntryName(u32 k);

// The process's one ES 3.0 holder, built on the first call. A library that
// cannot be opened throws CHostLibException out of here and leaves no holder;
// a library that lacks any of the 246 names ends the process (exit -1).
SEs3Host* GetEs3Host();

// The owning pointer behind GetEs3Host, for tests that need a fresh holder.
TraceScopedPtr<SEs3Host>& Es3HostPointer();

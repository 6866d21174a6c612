#pragma once
// SEs2Host: the live OpenGL ES 2.0 library and its entry points, looked up by
// name once when the holder is built (GetEs2Host) and kept for the process.
//
// Calling a host entry point. The core table holds one typed function
// pointer per ES 2.0 call id, declared from the Khronos prototypes of
// GLES2/gl2.h, in the order of es2/es2_calls.def:
//
//   SEs2Host* host = GetEs2Host();
//   host->core.glBindBuffer(target, buffer);       // by name
//   void* raw = host->GetCoreEntry(Es2Id::glBindBuffer);  // untyped, for checks
//
// The pointers are typed because on x86_64 float arguments travel in other
// registers than integers: an entry called through an untyped or mistyped
// pointer receives wrong values. A core entry that the library lacks is null;
// it was reported when the holder was built and is not tested again at the
// call site.
#include <GLES2/gl2.h>

#include <cstdio>

#include "base/types.h"
#include "calls/call_table.h"
#include "es2/es2_messages.h"
#include "es2/es2_calls.h"
#include "playback/host_lib.h"

inline constexpr u32 kEs2FirstCallId = 2001;
inline constexpr u32 kEs2LastCallId = 2142;

// The extension table: 152 slots, null until the extension loader fills
// those of ext/ext_slots.h for the extensions the live library announces.
inline constexpr u32 kEs2ExtensionSlots = 152;

// One typed member per ES 2.0 function, in call-id order.
struct SEs2CoreTable {
#define QV_CT_HOST_TABLE "es2/es2_calls.def"
#include "calls/call_table_host.inc"
};

struct SEs2Host : TGlesHost<SEs2CoreTable, kEs2ExtensionSlots> {
  // Loads the configured ES 2.0 library ("libGLESv2.so" by default).
  SEs2Host();
  // Loads the library at path; for tests that bring their own library.
  explicit SEs2Host(const char* path);

  // The ES 3.0 entry integer client arrays are pointed with by every draw,
  // also an ES 2.0 one on an ES 3.0 context; looked up quietly, since an
  // ES 2.0 library has none.
  void(GL_APIENTRYP vertexAttribIPointer)(GLuint, GLint, GLenum, GLsizei, const void*) = nullptr;
};

// The Khronos name of a call id's core entry; null for an id without one.
const char* GetEs2CoreEntryName(u32 callId);

// The process's one ES 2.0 holder, built on the first call. A library that
// cannot be opened throws CHostLibException out of here and leaves no holder,
// so the next call tries again; missing core entries are reported and the
// holder is used all the same.
SEs2Host* GetEs2Host();

// The owning pointer behind GetEs2Host, for the ES 3.0 holder's neighbour
// and for tests that need a fresh holder.
TraceScopedPtr<SEs2Host>& Es2HostPointer();

// Fills the extension slots of the ES 1.1 (api 1, then the ES 2.0 part as
// well) or ES 2.0 (api 2) holder from the live GL_EXTENSIONS; false for
// another api or when a string read gives null (the probe tries again).
// The extension table lays the slots out, so the extension family defines
// it (ext/ext_dispatch.cpp).
bool LoadExtensionEntryPoints(u8* api);

#pragma once
// SEs1Host: the live OpenGL ES 1.1 library and its entry points, looked up by
// name once when the holder is built (GetEs1Host) and kept for the process.
//
// The core table holds one typed function pointer per ES 1.1 call id,
// declared from the Khronos prototypes of GLES/gl.h, in call-id order
// (member k is call id 3001 + k):
//
//   SEs1Host* host = GetEs1Host();
//   host->core.glVertexPointer(size, type, stride, pointer);
//
// A core entry that the library lacks is null; it was reported when the
// holder was built. The extension slots stay null until the extension
// loader fills them for the extensions the live library announces.
#include <GLES/gl.h>
#include <GLES/glext.h>

#include "base/types.h"
#include "calls/call_table.h"
#include "es1/es1_calls.h"
#include "es1/es1_messages.h"
#include "playback/host_lib.h"

class CReplayContext;

// Console texts of the holder, quoted by the tests.
inline constexpr u32 kEs1CoreEntries = kEs1LastCallId - kEs1FirstCallId + 1;  // 145

// The extension table: one slot per extension call id from 4001, null until
// the extension loader fills the slots of ext/ext_slots.h for the extensions
// the live library announces.
inline constexpr u32 kEs1ExtensionSlots = 153;

// One typed member per ES 1.1 function, in call-id order.
struct SEs1CoreTable {
#define QV_CT_HOST_TABLE "es1/es1_calls.def"
#include "calls/call_table_host.inc"
};

// One extension slot of the holder: its index in ext and the name of the
// entry point it holds.
struct SEs1ExtensionSlot {
  u32 index;
  const char* name;
};
// The slots an ES 1.1 draw points the matrix-palette arrays through. The
// extension table lays the slots out, so the extension family defines these
// (ext/ext_slots.cpp).
extern const SEs1ExtensionSlot kEs1MatrixIndexPointerSlot;
extern const SEs1ExtensionSlot kEs1WeightPointerSlot;

struct SEs1Host : TGlesHost<SEs1CoreTable, kEs1ExtensionSlots> {
  // Loads the configured ES 1.1 library ("libGLES_CM.so" by default).
  SEs1Host();
  // Loads the library at path; for tests that bring their own library.
  explicit SEs1Host(const char* path);
};

// The process's one ES 1.1 holder, built on the first call. A library that
// cannot be opened throws CHostLibException out of here and leaves no holder,
// so the next call tries again; missing core entries are reported and the
// holder is used all the same.
SEs1Host* GetEs1Host();

// The owning pointer behind GetEs1Host, for tests that need a fresh holder.
TraceScopedPtr<SEs1Host>& Es1HostPointer();

// true when the live library reports no error. The code goes to the
// player's m_lastGlError; the player reports the failed call.
bool CheckEs1Error(CReplayContext& player);

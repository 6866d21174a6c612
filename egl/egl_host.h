#pragma once
// SEglHost: the machine's EGL library, loaded at run time, with the 34 core
// entry points typed from the Khronos prototypes, so every argument travels
// as its real type (handles as 64-bit pointers). GetEglHost creates the one
// holder on first use; CheckEglError is the family's after-call error check.
//
//   GetEglHost()->core.eglSwapBuffers(display, surface);  // by name
//   void* raw = host->GetCoreEntry(EglId::eglSwapBuffers); // untyped, for checks
#include <EGL/egl.h>

#include "base/types.h"
#include "calls/call_table.h"
#include "egl/egl_calls.h"
#include "egl/egl_messages.h"
#include "playback/host_lib.h"

class CReplayContext;

// The core ids run without gaps from eglChooseConfig to eglWaitClient.
inline constexpr u16 kEglFirstCoreId = static_cast<u16>(EglId::eglChooseConfig);
inline constexpr u16 kEglLastCoreId = static_cast<u16>(EglId::eglWaitClient);
inline constexpr u32 kEglEntryCount = kEglLastCoreId - kEglFirstCoreId + 1;

// One typed member per core EGL function, in call-id order.
struct SEglCoreTable {
#define QV_CT_HOST_TABLE "egl/egl_calls.def"
#include "calls/call_table_host.inc"
};

struct SEglHost : SHostLib {
  SEglHost();
  ~SEglHost() override = default;

  // The core entry of a call id as an untyped address; null for any other id.
  void* GetCoreEntry(u32 callId) const;
  void* GetCoreEntry(EglId id) const { return GetCoreEntry(static_cast<u32>(id)); }

  SEglCoreTable core;
};

// The holder, created and loaded on first use. A library that cannot be
// loaded throws CHostLibException(1) and leaves no holder; a missing entry
// point ends the process with status -1.
SEglHost* GetEglHost();
// Tests: replace the holder (null forgets it; the old one is not deleted).
void SetEglHostForTesting(SEglHost* host);

// True when the live library reports no error; otherwise prints the error
// with the player's current call name and returns false.
bool CheckEglError(CReplayContext& player);

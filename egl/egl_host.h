#pragma once
// SEglHost: the machine's EGL library, loaded at run time, with the 34 core
// entry points typed from the Khronos prototypes, so every argument travels
// as its real type (handles as 64-bit pointers). GetEglHost creates the one
// holder on first use; CheckEglError is the family's after-call error check.
#include <EGL/egl.h>

#include "base/types.h"
#include "egl/egl_messages.h"
#include "playback/host_lib.h"

class CPlayback;


// Index of a core id's entry point in SEglHost::entries; the core ids run
// without gaps from 1001 to 1034.
inline constexpr u16 kEglFirstCoreId = 1001;
inline constexpr u16 kEglLastCoreId = 1034;
inline constexpr u32 kEglEntryCount = kEglLastCoreId - kEglFirstCoreId + 1;

struct SEglHost : SHostLib {
  SEglHost();
  ~SEglHost() override = default;

  // The entry point of a core call id as an untyped address; null for any
  // other id.
  void* EntryById(u16 id) const;

  // The table in call-id order: one typed pointer per core call.
#define QV_EGL_HOST_1(function) decltype(&::function) function = nullptr;
#define QV_EGL_HOST_0(function)
#define CALL(id, function, layout, from, host, ret, state, params) QV_EGL_HOST_##host(function)
#include "egl/egl_calls.def"
#undef CALL
#undef QV_EGL_HOST_0
#undef QV_EGL_HOST_1
};

// The holder, created and loaded on first use. A library that cannot be
// loaded throws CHostLibException(1) and leaves no holder; a missing entry
// point ends the process with status -1.
SEglHost* GetEglHost();
// Tests: replace the holder (null forgets it; the old one is not deleted).
void SetEglHostForTesting(SEglHost* host);

// True when the live library reports no error; otherwise prints the error
// with the player's current call name and returns false.
bool CheckEglError(CPlayback& player);

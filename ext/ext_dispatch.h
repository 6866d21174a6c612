#pragma once
// What the extension dispatcher (ext/ext_dispatch.cpp) offers besides its
// play policy kExtFamilyPlay (trace/call_families.h).
#include "base/types.h"

class CReplayContext;

// The live error of the call's API (ES 1.1 for 1, ES 2.0 for 2, EGL
// otherwise) into the player's m_lastGlError: 1 when it means no error.
u32 CheckExtError(CReplayContext& player, u32 api);

// Whether the last ES 2.0 GL_EXTENSIONS read by the loader named
// GL_IMG_multisampled_render_to_texture: only then is its sample maximum asked.
bool Es2NamesImgMultisample();

#pragma once
// The extension replay: one call being replayed, on the API it was recorded
// on, and the hand-written functions of the CUSTOM rows of ext/ext_calls.def,
// written by name in ext_play_objects.cpp (vertex arrays, framebuffer
// objects, multisampling, discards) and ext_play_draw.cpp (multi-draws,
// matrix-palette arrays, glUnmapBufferOES). A call whose entry point the
// live library lacks is not replayed: NotAvailable says so and it counts as
// played.
#define GL_GLEXT_PROTOTYPES 1
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include "calls/call_info.h"
#include "calls/call_table.h"
#include "ext/ext_calls.h"

class CPlayback;

namespace qv::extplay {

// The slot of an extension entry point in the holder of its API (1 ES 1.1,
// 2 ES 2.0); null on another API or without a slot.
void* ExtensionSlot(u32 api, ExtId id);

struct SExtPlay {
  CPlayback& player;
  CGenCallInfo& info;
  u32 api;  // the API the call was recorded on

  void* Slot(ExtId id) const { return ExtensionSlot(api, id); }
  template <auto K>
  auto& A() const {
    return qv::Arg<K>(info);
  }
  template <auto K>
  auto V() const {
    return qv::Arg<K>(info).value;
  }
};

// The typed slot of an entry point (prototypes from the Khronos headers).
#define QV_EXT_FN(play, fn) reinterpret_cast<decltype(&::fn)>((play).Slot(ExtId::fn))

#define QV_CT_TABLE "ext/ext_calls.def"
#define QV_CT_EXPAND(...) QV_CT_ROW_PLAY_DECLARE(SExtPlay, ExtArgs, __VA_ARGS__)
#include "calls/call_table_expand.inc"

// The warning for a call whose entry point the live library lacks; the call
// counts as played.
EPlay NotAvailable(const SExtPlay& play);

}  // namespace qv::extplay

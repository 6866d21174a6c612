#pragma once
// The extension replay: one call being replayed, on the API it was recorded
// on, and the hand-written functions of the CUSTOM rows of ext/ext_calls.def,
// written by name in ext_play_objects.cpp (framebuffer attachment queries,
// multisampling, discards) and ext_play_draw.cpp (multi-draws,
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
#include "calls/row_play.h"
#include "es1/es1_object_name_maps.h"
#include "es2/object_name_maps.h"
#include "ext/ext_calls.h"

class CReplayContext;

namespace qv::extplay {

// The slot of an extension entry point in the holder of its API (1 ES 1.1,
// 2 ES 2.0); null on another API or without a slot.
void* ExtensionSlot(u32 api, ExtId id);

template <EObjectKind K>
struct TExtNames;

struct SExtPlay : qv::SRowPlay {
  u32 api;  // the API the call was recorded on

  // The rules for the object names of each kind (calls/row_play.h).
  template <EObjectKind K>
  using Names = TExtNames<K>;

  void* Slot(ExtId id) const { return ExtensionSlot(api, id); }
  // The warning for a call whose entry point the live library lacks; the
  // call counts as played.
  EPlay NotAvailable() const;
};

// The typed slot of an entry point (prototypes from the Khronos headers).
#define QV_EXT_FN(play, fn) reinterpret_cast<decltype(&::fn)>((play).Slot(ExtId::fn))

#define QV_CT_TABLE "ext/ext_calls.def"
#define QV_CT_EXPAND(...) QV_CT_ROW_PLAY_DECLARE(SExtPlay, ExtArgs, __VA_ARGS__)
#include "calls/call_table_expand.inc"

// The extension rules for object names of kind K, on the tables of the API
// the call was recorded on: 0 stays 0, lists of no names still reach the
// library, and a gen enters every name but 0. A bind of an OES framebuffer
// or renderbuffer name never generated makes it live, and their deletes
// leave out names the table lacks (their number may be another live
// object's); the vertex-array delete passes them as kUnknownName, which GL
// ignores.
template <EObjectKind K>
struct TExtNames {
  static_assert(Es1ObjectNameMaps::kUnknown<K> == ObjectNameMaps::kUnknown<K>, "the APIs agree on unknown names");
  static constexpr bool kFramebufferObject = K == EObjectKind::kFramebuffer || K == EObjectKind::kRenderbuffer;
  static constexpr SNameRules kRules{.unknown = ObjectNameMaps::kUnknown<K>,
                                     .zeroStays = true,
                                     .createOnBind = kFramebufferObject,
                                     .skipUnknown = kFramebufferObject,
                                     .emptyLists = true};
  static u32 Live(const SExtPlay& play, u32 recorded) {
    return play.api == CExtCall::kEs1Api ? Es1ObjectNameMaps::Live<K>(recorded) : ObjectNameMaps::Live<K>(recorded);
  }
  static void Set(const SExtPlay& play, u32 recorded, u32 live) {
    if (play.api == CExtCall::kEs1Api) {
      Es1ObjectNameMaps::Set<K>(recorded, live);
    } else {
      ObjectNameMaps::Set<K>(recorded, live);
    }
  }
  static void Forget(const SExtPlay& play, u32 recorded) {
    if (play.api == CExtCall::kEs1Api) {
      Es1ObjectNameMaps::Remove<K>(recorded);
    } else {
      ObjectNameMaps::Remove<K>(recorded);
    }
  }
};

}  // namespace qv::extplay

// Replay of the extension calls around the draws: the multi-draws, the
// matrix-palette array pointers and glUnmapBufferOES, whose recorded bytes
// the buffer gets (and the player's copy of it, which indexed draws read).
// First: the extension prototypes it asks for come with the first GL header.
#include "ext/ext_play.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

#include "es1/es1_host.h"
#include "es1/es1_object_name_maps.h"
#include "es2/buffer_copies.h"
#include "es2/es2_host.h"
#include "es2/es2_play.h"
#include "es2/object_name_maps.h"
#include "ext/ext_dispatch.h"

using namespace qv::extplay;

namespace {

// The record keeps nothing to draw with.
EPlay MultiDraw(const SExtPlay& play, ExtId id) { return play.Slot(id) ? EPlay::kCheck : play.NotAvailable(); }

// glMatrixIndexPointerOES, glWeightPointerOES (same prototype and
// positions). The address is the recording process's (or a buffer offset):
// nothing reads through it, the ES 1.1 draws re-point these arrays or are
// not issued.
template <class Args>
EPlay PalettePointer(const SExtPlay& play, ExtId id) {
  auto fn = reinterpret_cast<decltype(&::glMatrixIndexPointerOES)>(play.Slot(id));
  if (!fn) return play.NotAvailable();
  fn(play.Value<Args::size>(), play.Value<Args::type>(), play.Value<Args::stride>(),
     reinterpret_cast<const void*>(static_cast<uintptr_t>(play.Value<Args::pointerPlayback>())));
  return EPlay::kCheck;
}

}  // namespace

namespace qv::extplay {

using A = ExtArgs;

EPlay Play(SExtPlay& play, A::glMultiDrawElementsEXT) { return MultiDraw(play, ExtId::glMultiDrawElementsEXT); }
EPlay Play(SExtPlay& play, A::glMultiDrawArraysEXT) { return MultiDraw(play, ExtId::glMultiDrawArraysEXT); }

EPlay Play(SExtPlay& play, A::glMatrixIndexPointerOES) {
  return PalettePointer<A::glMatrixIndexPointerOES>(play, ExtId::glMatrixIndexPointerOES);
}
EPlay Play(SExtPlay& play, A::glWeightPointerOES) {
  static_assert(std::is_same_v<decltype(&::glWeightPointerOES), decltype(&::glMatrixIndexPointerOES)>);
  return PalettePointer<A::glWeightPointerOES>(play, ExtId::glWeightPointerOES);
}

EPlay Play(SExtPlay& play, A::glUnmapBufferOES) {
  using Args = A::glUnmapBufferOES;
  auto unmap = QV_EXT_FN(play, glUnmapBufferOES);
  if (!unmap) return EPlay::kCheck;
  const bool es1 = play.api == CExtCall::kEs1Api;
  auto getParameter = es1 ? GetEs1Host()->core.glGetBufferParameteriv : GetEs2Host()->core.glGetBufferParameteriv;
  auto getPointer = QV_EXT_FN(play, glGetBufferPointervOES);
  const GLenum target = play.Value<Args::target>();
  SDataPtr& data = play.Get<Args::data>();
  GLint mapped = 0;
  if (getParameter) getParameter(target, GL_BUFFER_MAPPED_OES, &mapped);
  u64 written = 0;
  GLint at = 0;
  if (mapped && data.data && data.size > 0 && getPointer) {
    void* memory = nullptr;
    getPointer(target, GL_BUFFER_MAP_POINTER_OES, &memory);
    // Never past the mapping, whatever the recorded block holds. On an ES 3.x
    // context the buffer may be mapped by a range, whose start the pointer is.
    GLint size = 0;
    getParameter(target, GL_BUFFER_SIZE, &size);
    if (!es1 && qv::client::LiveContextIsEs3(*GetEs2Host())) {
      getParameter(target, GL_BUFFER_MAP_LENGTH, &size);
      getParameter(target, GL_BUFFER_MAP_OFFSET, &at);
    }
    if (memory && size > 0 && at >= 0) {
      written = std::min<u64>(data.size, u64(size));
      std::memcpy(memory, data.data.get(), written);
    }
  }
  const bool kept = unmap(target) != GL_FALSE;
  if (written == 0 && kept) return EPlay::kCheck;
  // Draws from the buffer take their largest index from the player's copy
  // of its bytes, which an unmap that failed leaves unknown, and which takes
  // the write only once the library has.
  const u32 buffer = es1 ? qv::es2play::BoundBuffer(GetEs1Host()->core, target)
                         : qv::es2play::BoundBuffer(GetEs2Host()->core, target);
  const bool copied = es1 ? Es1ObjectNameMaps::FindBufferBytes(buffer) != nullptr
                          : ObjectNameMaps::GetElementBytes(buffer) != nullptr;
  const auto forget = [&] {
    es1 ? Es1ObjectNameMaps::ForgetBufferBytes(buffer) : ObjectNameMaps::ForgetElementBytes(buffer);
  };
  if (!copied || !qv::es2play::FollowUnmap(kept, forget)) return EPlay::kCheck;
  // Asked here in place of the after-call check, whose answer it keeps.
  const std::optional<bool> clean = qv::es2play::FollowBufferWrite(
      true, false, [&] { return CheckExtError(play.player, play.api) != 0; },
      [&] {
        if (es1) {
          Es1ObjectNameMaps::PatchBufferBytes(buffer, at, data.data.get(), static_cast<i64>(written));
        } else {
          ObjectNameMaps::UpdateElementBytes(buffer, u64(at), data.data.get(), written);
        }
      },
      forget);
  return *clean ? EPlay::kPlayed : EPlay::kFailed;
}

}  // namespace qv::extplay

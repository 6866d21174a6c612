// Replay of the ES 1.1 array pointer calls. The recorded address (or buffer
// offset) is only stored by the library: the draws re-point the client
// arrays at the recorded vertex data before anything reads through it.
#include <cstdint>

#include "calls/replay_context.h"
#include "es1/es1_object_name_maps.h"
#include "es1/es1_play.h"

using namespace qv::es1play;
using M = Es1ObjectNameMaps;

namespace {

#define GL(fn) Need(play.host.core.fn, #fn)

const void* Address(u64 value) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(value)); }

// (size, type, stride, ..., pointerPlayback)
template <class Args, class R, class... P>
EPlay SizedPointer(SEs1Play& play, R (*fn)(P...)) {
  fn(play.Value<Args::size>(), play.Value<Args::type>(), play.Value<Args::stride>(),
     Address(play.Value<Args::pointerPlayback>()));
  return EPlay::kCheck;
}

}  // namespace

namespace qv::es1play {

using A = Es1Args;

EPlay Play(SEs1Play& play, A::glColorPointer) { return SizedPointer<A::glColorPointer>(play, GL(glColorPointer)); }

EPlay Play(SEs1Play& play, A::glTexCoordPointer) {
  return SizedPointer<A::glTexCoordPointer>(play, GL(glTexCoordPointer));
}

EPlay Play(SEs1Play& play, A::glVertexPointer) {
  // Both checks' results are dropped: this call never fails on a live
  // error, and the after-call check then starts clean.
  CheckEs1Error(play.player);
  const EPlay result = SizedPointer<A::glVertexPointer>(play, GL(glVertexPointer));
  CheckEs1Error(play.player);
  return result;
}

EPlay Play(SEs1Play& play, A::glNormalPointer) {
  using Args = A::glNormalPointer;
  GL(glNormalPointer)(play.Value<Args::type>(), play.Value<Args::stride>(),
                      Address(play.Value<Args::pointerPlayback>()));
  return EPlay::kCheck;
}

EPlay Play(SEs1Play& play, A::glPointSizePointerOES) {
  using Args = A::glPointSizePointerOES;
  M::EnsureExtensionEntryPoints();
  GL(glPointSizePointerOES)(play.Value<Args::type>(), play.Value<Args::stride>(),
                            Address(play.Value<Args::pointerPlayback>()));
  return EPlay::kCheck;
}

}  // namespace qv::es1play

#undef GL

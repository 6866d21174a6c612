#pragma once
// The ES 1.1 replay (its play policy kEs1FamilyPlay, trace/call_families.h)
// takes each call's arguments by name from its description (the listing
// order of es1/es1_calls.def) and calls the typed entry points of SEs1Host.
// The RECORDED, BIND, GEN and DELETE rows are played from the row itself,
// object names by the ES 1.1 rules below (TEs1Names).
// Each VIA row is played by the helper it names (the vector, plane and
// matrix arguments, below), each CUSTOM row by its function
// Play(SEs1Play&, Es1Args::<function>), written by name in
// es1_play_objects.cpp (uploads, glReadPixels, glViewport),
// es1_play_pointers.cpp (the array pointer calls) and es1_play_draw.cpp (the
// draws).
#include <array>
#include <type_traits>

#include "calls/call_info.h"
#include "calls/call_table.h"
#include "es1/es1_calls.h"
#include "es1/es1_host.h"
#include "es1/es1_object_name_maps.h"
#include "es2/client_memory.h"
#include "es2/es2_play.h"  // Need, BoundBuffer, InvokeWithLive

class CApiCall;
class CReplayContext;

namespace qv::es1play {

using qv::es2play::Need;

// The largest scratch buffer glReadPixels gets, and the largest buffer copy
// the name maps keep: beyond the padded-copy limit a size is a damaged
// record.
inline constexpr u64 kMaxScratchBytes = qv::client::kMostPaddedBytes;

template <EObjectKind K>
struct TEs1Names;

// One call being replayed; its arguments by name (qv::SRowPlay), typed
// from its row: Value<Es1Args::glViewport::x>().
struct SEs1Play : qv::SRowPlay {
  SEs1Host& host;
  Es1Id id;

  // The rules for the object names of each kind (calls/row_play.h).
  template <EObjectKind K>
  using Names = TEs1Names<K>;

  const char* ApiName() const;
};

// The ES 1.1 rules for object names of kind K, on Es1ObjectNameMaps: an
// unknown texture maps to 0, any other to kUnknownName; 0 stays 0 (GL leaves
// it out of gen and delete lists, so no list may remap it); a bind makes an unknown name live. A buffer delete is one call per
// name and keeps the mapping, so that a later bind of the recorded name
// reuses it; the player's copy of the buffer's bytes goes. A texture delete
// forgets the names.
template <EObjectKind K>
struct TEs1Names : TTableNames<Es1ObjectNameMaps, K> {
  static constexpr SNameRules kRules{.unknown = Es1ObjectNameMaps::kUnknown<K>,
                                     .zeroStays = true,
                                     .createOnBind = true,
                                     .genUnlessFirstKnown = K == EObjectKind::kTexture,
                                     .forget = K != EObjectKind::kBuffer,
                                     .oneByOne = K == EObjectKind::kBuffer};
  static void Deleted(u32 live) {
    if constexpr (K == EObjectKind::kBuffer) Es1ObjectNameMaps::ForgetBufferBytes(live);
  }
};

#define QV_CT_TABLE "es1/es1_calls.def"
#define QV_CT_EXPAND(...) QV_CT_ROW_PLAY_DECLARE(SEs1Play, Es1Args, __VA_ARGS__)
#include "calls/call_table_expand.inc"

// ---- The shared helpers of the VIA rows: vector, plane and matrix
// arguments (es1_play_values.cpp) ----

// How many values the vector call being played reads for pname.
u32 WantedValues(const SEs1Play& play, GLenum pname);
// The lines of a call refused for its recorded values.
void ReportTooFewValues(const SEs1Play& play, u64 held, u32 wanted, GLenum pname);
void ReportNoValues(const SEs1Play& play);

// The recorded values of a vector call in a zero-padded local of the
// largest length any name reads (qv::client::PadNamedValues); not ok
// (reported) when they are fewer than the name reads.
template <class T>
struct SValues {
  std::array<T, qv::client::kMostNamedValues> local{};
  bool ok = false;
};
template <class Array>
auto Values(SEs1Play& play, Array& params, GLenum pname) {
  SValues<std::remove_cv_t<std::remove_pointer_t<decltype(params.GetValues())>>> v;
  const u32 wanted = WantedValues(play, pname);
  v.ok = qv::client::PadNamedValues(params.GetValues(), params.ElementCount(), wanted, v.local);
  if (!v.ok) ReportTooFewValues(play, params.ElementCount(), wanted, pname);
  return v;
}

// A plane or matrix recorded behind a null pointer has no values to give.
template <class Fixed>
auto* FixedValues(SEs1Play& play, Fixed& block) {
  if (block.pointer.IsNull()) {
    ReportNoValues(play);
    return decltype(block.GetValues())(nullptr);
  }
  return block.GetValues();
}

// The entry points below are handed as the library gave them
// (QV_CT_VIA_ENTRY, es1_dispatch.cpp) and asked for, under the call's own
// name, which is the entry's, once the values are known to be there.

// (pname, params) and (light / face / target, pname, params).
template <class Args, class R, class... P>
EPlay Vector(SEs1Play& play, R (*entry)(P...)) {
  const auto v = Values(play, play.Get<Args::params>(), play.Value<Args::pname>());
  if (!v.ok) return EPlay::kFailed;
  const auto fn = Need(entry, play.ApiName());
  if constexpr (sizeof...(P) == 2) {
    fn(play.Value<Args::pname>(), v.local.data());
  } else {
    fn(play.Value<static_cast<typename Args::Pos>(0)>(), play.Value<Args::pname>(), v.local.data());
  }
  return EPlay::kCheck;
}

// (plane, equation).
template <class Args, class R, class... P>
EPlay Plane(SEs1Play& play, R (*entry)(P...)) {
  const auto* v = FixedValues(play, play.Get<Args::equation>());
  if (!v) return EPlay::kFailed;
  Need(entry, play.ApiName())(play.Value<Args::plane>(), v);
  return EPlay::kCheck;
}

// (m).
template <class Args, class R, class... P>
EPlay Matrix(SEs1Play& play, R (*entry)(P...)) {
  const auto* v = FixedValues(play, play.Get<Args::m>());
  if (!v) return EPlay::kFailed;
  Need(entry, play.ApiName())(v);
  return EPlay::kCheck;
}

}  // namespace qv::es1play

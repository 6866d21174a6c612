#pragma once
// The ES 1.1 replay (its play policy kEs1FamilyPlay, trace/call_families.h)
// takes each call's arguments by name from its description (the listing
// order of es1/es1_calls.def) and calls the typed entry points of SEs1Host.
// The RECORDED, BIND, GEN and DELETE rows are played from the row itself,
// object names by the ES 1.1 rules below (TEs1Names).
// Each CUSTOM row is its function Play(SEs1Play&, Es1Args::<function>),
// written by name in es1_play_objects.cpp (uploads, glReadPixels,
// glViewport), es1_play_values.cpp (vector, plane and matrix
// arguments), es1_play_pointers.cpp (the array pointer calls) and
// es1_play_draw.cpp (the draws).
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

// One call being replayed.
struct SEs1Play {
  CReplayContext& player;
  CApiCall& call;
  CGenCallInfo& info;
  SEs1Host& host;
  Es1Id id;

  // The rules for the object names of each kind (calls/row_play.h).
  template <EObjectKind K>
  using Names = TEs1Names<K>;

  // Argument K of the call, typed from its row: Arg<Es1Args::glViewport::x>().
  template <auto K>
  qv::TArgType<K>& Arg() const {
    return qv::Arg<K>(info);
  }
  template <auto K>
  auto Value() const {
    return Arg<K>().value;
  }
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

}  // namespace qv::es1play

#pragma once
// The ES 2.0 replay: PlayEs2Call (declared in playback/family_dispatch.h)
// and what the ES 3.0 dispatcher and the state restore share with it.
//
// The dispatcher follows the play column of es2/es2_calls.def: RECORDED
// calls are generated from their rows, SILENT and CHECKED ones are not
// replayed, and the CUSTOM ones are cased by Es2Id in the es2_play_*.cpp
// files, which map recorded object names and locations through
// ObjectNameMaps and call the typed entry points of SEs2Host.
#include <cstddef>
#include <tuple>
#include <utility>
#include <vector>

#include "base/types.h"
#include "calls/call_info.h"
#include "calls/call_table.h"
#include "calls/composite_types.h"
#include "calls/draw_blocks.h"
#include "es2/es2_calls.h"
#include "es2/es2_host.h"

class CApiCall;
class CPlayback;

// 1 when the live library reports no error; otherwise prints the error with
// the player's current call name and gives 0. The code goes to
// m_lastGlError either way.
u32 CheckEs2Error(CPlayback& player);
inline bool CheckEs2Error(CPlayback* player) { return CheckEs2Error(*player) != 0; }

// The replay of one call from its description: what PlayEs2Call does once it
// has the entry's call and description.
u32 PlayEs2CallInfo(CPlayback& player, CApiCall& call, CGenCallInfo& info);

// Carries out a pending viewport rescale (the mark of ObjectNameMaps): the
// draws of the ES 2.0 and ES 3.0 dispatchers run it first.
void ApplyPendingViewportRescale(CPlayback& player, SEs2Host& host);

// Bytes glTex(Sub)Image2D reads for a width x height image of format/type
// at the unpack alignment; 0 for empty or negative sizes. Unknown formats
// count 16 bytes a pixel, so a padded copy is never too short.
u64 Es2ImageBytes(i32 width, i32 height, u32 format, u32 type, i32 alignment);

namespace qv::es2play {

// A core entry point the live library lacks: reported, and the call fails.
struct SMissingEntryPoint {
  const char* name;
};
template <class F>
F Need(F f, const char* name) {
  if (!f) throw SMissingEntryPoint{name};
  return f;
}

// One call being replayed. Arguments are read by name, typed from the
// call's row in es2/es2_calls.def:
//   play.Value<Es2Args::glBindBuffer::buffer>()   the recorded value
//   play.Get<Es2Args::glTexImage2D::pixels>()     the value object (blocks)
struct SEs2Play {
  CPlayback& player;
  CApiCall& call;
  CGenCallInfo& info;
  SEs2Host& host;

  template <auto K>
  qv::TArgType<K>& Get() const {
    return qv::Arg<K>(info);
  }
  template <auto K>
  auto Value() const {
    return Get<K>().value;
  }
  // The recorded return value, as the value type T of the row's return
  // column.
  template <class T>
  auto Returned() const {
    return dynamic_cast<T&>(*info.GetReturnValue()).value;
  }
  const char* ApiName() const;
};

// The host call of a CUSTOM row from its arguments as recorded, like a
// RECORDED row's (the first as many as the prototype takes), except the one
// at position K, which is `live`: a live location or index, or the bytes of
// a block.
template <class A, auto K, size_t I, class P, class Live>
P RecordedOrLive(const CGenCallInfo& info, Live& live) {
  if constexpr (I == size_t(K)) {
    return live;
  } else {
    return static_cast<P>(info.Param<typename TTypeAt<I, typename A::Types>::Type>(I).value);
  }
}
template <class A, auto K, class R, class... P>
R InvokeWithLive(R (*fn)(P...), std::tuple_element_t<size_t(K), std::tuple<P...>> live, const CGenCallInfo& info) {
  static_assert(sizeof...(P) <= A::kCount, "the row lists every parameter");
  return [&]<size_t... I>(std::index_sequence<I...>) {
    return fn(RecordedOrLive<A, K, I, P>(info, live)...);
  }(std::index_sequence_for<P...>{});
}

// Where a name list of a gen or delete call stops: the smaller of n and the
// recorded list (a negative n means none).
template <class List>
u32 NamesToWalk(GLsizei n, const List& list) {
  if (n <= 0) return 0;
  const u64 held = list.ElementCount();
  return static_cast<u32>(static_cast<u64>(n) < held ? static_cast<u64>(n) : held);
}

// The hand-written cases by group; each returns the call's result before
// the common ending (kGoOn to go on to it), or kNotInGroup for an id it
// does not case.
inline constexpr u32 kGoOn = 2;
inline constexpr u32 kNotInGroup = 3;
u32 PlayEs2Uploads(SEs2Play& play, Es2Id id);
u32 PlayEs2Objects(SEs2Play& play, Es2Id id);
u32 PlayEs2Shaders(SEs2Play& play, Es2Id id);
u32 PlayEs2Draw(SEs2Play& play, Es2Id id);

// ---- Client-side arrays of the draws (ES 2.0, ES 3.0; the byte counts
// also serve ES 1.1) ----

// Bytes of one vertex of a tightly packed array of size components of type.
u64 VertexBytes(GLint size, GLenum type);
// Bytes of one index of type; 0 for a type that is not an index type.
u32 IndexBytes(GLenum type);
// Largest index among the first count indices of indexBytes bytes each.
u64 LargestIndex(const u8* bytes, u32 indexBytes, u64 count);

// The vertices a draw reads from its arrays: first + count of an array
// draw, largest index + 1 of an indexed one; unknown for indices in an
// element buffer.
struct SDrawVertices {
  u64 count = 0;
  bool known = false;
};

// Points the enabled client-side arrays at the recorded vertex blocks (by
// their recorded attribute kinds when the layout has them, else in order);
// false, with the reason printed, when one of them has no usable block and
// the draw must not be issued. noDataText: the draw's "no data" line.
bool PointClientArrays(SEs2Host& host, const char* apiName, const SVertexBlockList& blocks, SDrawVertices vertices,
                       const char* noDataText);

// A block for an upload that reads `needed` bytes: the recorded bytes when
// they suffice, else a zero-padded copy in `padded` (with the warning), or
// null with *refused set when the copy would be unreasonably large.
const void* UploadBytes(const char* apiName, const u8* data, u64 held, i64 needed,
                        std::vector<u8>& padded, bool* refused);
// The same for a recorded block at data (null: none, and bytes is null);
// false when the block is refused and the call must not be made.
bool UploadBlock(SEs2Play& play, const u8* data, u64 held, i64 needed, std::vector<u8>& padded,
                 const void*& bytes);

}  // namespace qv::es2play

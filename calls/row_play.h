#pragma once
// The play kinds the engine runs from a row alone (calls/call_table.h):
// RECORDED, BIND, GEN and DELETE, the same for every family, with the names
// of objects (calls/object_kinds.h) mapped by the family's rules.
//
// A family's play struct (the `play` of its generated switch) holds the
// call's description as `info` and names its rules for each kind it maps:
//
//   template <EObjectKind K> using Names = TEs2Names<K>;
//
// where Names<K> gives
//   kRules                       the SNameRules below,
//   Live(play, recorded)         its table's live name, kRules.unknown for a
//                                name the table lacks,
//   Set(play, recorded, live)    entered by a gen or a creating bind,
//   Forget(play, recorded)       by a delete whose rules forget,
//   Deleted(live)                (optional) what else a delete drops,
// or, for a kind whose unknown names fail the call (programs, shaders),
//   Find(play, recorded, live)   false, reported, for a name playback never
//                                created.
// A play struct whose entry points may be missing says so with
// NotAvailable(): such a call is then not made.
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/types.h"
#include "calls/call_info.h"
#include "calls/call_table.h"
#include "calls/composite_types.h"
#include "calls/object_kinds.h"

class CReplayContext;

namespace qv {

// What every family's play struct starts with: the call being replayed, its
// description, and its arguments read by name, typed from its row:
//   play.Value<Es2Args::glBindBuffer::buffer>()   the recorded value
//   play.Get<Es2Args::glTexImage2D::pixels>()     the value object (blocks)
struct SRowPlay {
  CReplayContext& player;
  CApiCall& call;
  CGenCallInfo& info;

  template <auto K>
  TArgType<K>& Get() const {
    return Arg<K>(info);
  }
  template <auto K>
  auto Value() const {
    return Get<K>().value;
  }
};

// What a family does with the names of one kind.
struct SNameRules {
  // What a name the table lacks maps to.
  u32 unknown = 0xFFFFFFFFu;
  // 0 goes as 0 without asking the table, and no list enters or forgets it;
  // otherwise the table's own entry for 0 answers.
  bool zeroStays = false;
  // A bind of a name the family does not know yet makes it a live object
  // first, with the family's gen call of the kind (GenEntryOf).
  bool createOnBind = false;
  // A gen list whose first name is already live (a bind made it) is not
  // generated, nor the rest of it.
  bool genUnlessFirstKnown = false;
  // A delete forgets the names it deleted; otherwise they keep their
  // entries, and a later use of one names the deleted object, as it did in
  // the application.
  bool forget = true;
  // A delete leaves out the names the table lacks: their number may be
  // another live object's.
  bool skipUnknown = false;
  // A delete makes one call per name.
  bool oneByOne = false;
  // A gen or delete of no names still calls the library.
  bool emptyLists = false;
};

// Where a name list of a gen or delete call stops: the smaller of n and the
// recorded list (a negative n means none).
template <class List>
u32 NamesToWalk(i32 n, const List& list) {
  if (n <= 0) return 0;
  const u64 held = list.ElementCount();
  return static_cast<u32>(static_cast<u64>(n) < held ? static_cast<u64>(n) : held);
}

// The live name of a recorded one by the family's rules for its kind; false
// when the rules fail the call.
template <class Names, class Play>
bool LiveName(Play& play, u32 recorded, u32& live) {
  if constexpr (requires { Names::Find(play, recorded, live); }) {
    return Names::Find(play, recorded, live);
  } else {
    live = Names::kRules.zeroStays && recorded == 0 ? 0 : Names::Live(play, recorded);
    return true;
  }
}

// A call whose entry point the live library lacks.
template <class Play>
EPlay NoEntry(Play& play) {
  if constexpr (requires { play.NotAvailable(); }) {
    return play.NotAvailable();
  } else {
    return EPlay::kFailed;
  }
}

// The argument types of a function's row, by position.
template <class A, size_t I>
using TRowArg = typename TTypeAt<I, typename A::Types>::Type;

// The position of a row's one object name (a bind's).
template <class A>
constexpr size_t NamePosition() {
  return []<size_t... I>(std::index_sequence<I...>) {
    size_t position = A::kCount;
    ((kIsObjectName<TRowArg<A, I>> && position == A::kCount ? position = I : 0), ...);
    return position;
  }(std::make_index_sequence<A::kCount>{});
}

// The kind a bind row binds.
template <class A>
inline constexpr EObjectKind kBoundKind = TRowArg<A, NamePosition<A>()>::kKind;

// The kind a gen or delete row lists (its second argument).
template <class A>
inline constexpr EObjectKind kListKind = TListKind<TRowArg<A, 1>>::kKind;

// Argument I of a row for its host call: an object name becomes its live
// name (ok cleared when its rules fail the call), a string its recorded
// characters, any other value goes as recorded; the argument at position
// Known is `known`, a name already mapped.
template <class A, size_t I, class P, size_t Known, class Play>
P PassedArg(Play& play, u32 known, bool& ok) {
  using T = TRowArg<A, I>;
  if constexpr (I == Known) {
    return static_cast<P>(known);
  } else if constexpr (kIsObjectName<T>) {
    u32 live = 0;
    ok = LiveName<typename Play::template Names<T::kKind>>(play, play.info.template Param<T>(I).value, live) && ok;
    return static_cast<P>(live);
  } else if constexpr (std::is_same_v<T, SString>) {
    return play.info.template Param<T>(I).CStr();
  } else {
    return static_cast<P>(play.info.template Param<T>(I).value);
  }
}

// The host call of a RECORDED row: every argument's value, in order, as the
// prototype's parameter type, each object name mapped to its live name.
// False, without a call, when a name's rules fail the call.
template <class A, size_t Known = size_t(-1), class Play, class R, class... P>
bool InvokeRecorded(R (*fn)(P...), Play& play, u32 known = 0) {
  static_assert(sizeof...(P) == A::kCount, "a RECORDED row lists one argument per parameter");
  return [&]<size_t... I>(std::index_sequence<I...>) {
    bool ok = true;
    // Braces: the names are mapped, and unknown ones reported, in order.
    const std::tuple<P...> args{PassedArg<A, I, P, Known>(play, known, ok)...};
    if (!ok) return false;
    std::apply(fn, args);
    return true;
  }(std::index_sequence_for<P...>{});
}

// RECORDED: the host call made from the row, then the after-call check.
// Inlined into the family's switch, as the hand-written calls were: most of
// what a trace replays goes this way.
template <class A, class Play, class F>
[[gnu::always_inline]] inline EPlay PlayRecorded(Play& play, F entry) {
  if (!entry) return NoEntry(play);
  return InvokeRecorded<A>(entry, play) ? EPlay::kCheck : EPlay::kFailed;
}

// Where the family creates on bind: a recorded name it does not know yet
// (live holds its unknown value) becomes a live object made by genEntry(),
// entered in its table. Where unknown names map to 0, name 0 is the default
// object, not an unknown one. False when the gen entry point is missing.
template <class Names, class Play, class Gen>
bool MakeLiveOnBind(Play& play, u32 recorded, u32& live, Gen genEntry) {
  constexpr u32 kUnknown = Names::kRules.unknown;
  if constexpr (Names::kRules.createOnBind) {
    if (live == kUnknown && (kUnknown != 0 || recorded != 0)) {
      auto gen = genEntry();
      if (!gen) return false;
      gen(1, &live);
      Names::Set(play, recorded, live);
    }
  }
  return true;
}

// BIND: as RECORDED, the bound name made live first where the family
// creates on bind.
template <class A, class Play, class F, class Gen>
EPlay PlayBind(Play& play, F entry, Gen genEntry) {
  if (!entry) return NoEntry(play);
  constexpr size_t kName = NamePosition<A>();
  static_assert(kName < A::kCount, "a BIND row names an object");
  using T = TRowArg<A, kName>;
  using Names = typename Play::template Names<T::kKind>;
  const u32 recorded = play.info.template Param<T>(kName).value;
  u32 live = 0;
  if (!LiveName<Names>(play, recorded, live)) return EPlay::kFailed;
  if (!MakeLiveOnBind<Names>(play, recorded, live, genEntry)) return NoEntry(play);
  return InvokeRecorded<A, kName>(entry, play, live) ? EPlay::kCheck : EPlay::kFailed;
}

// The (n, names) of a GEN or DELETE row: the family's rules for the kind
// listed, and the recorded names the call walks, as many as both n and the
// recorded list give.
template <class A, class Play>
struct TNameWalk {
  using Names = typename Play::template Names<kListKind<A>>;
  static constexpr SNameRules kRules = Names::kRules;

  explicit TNameWalk(Play& play)
      : list(play.info.template Param<TRowArg<A, 1>>(1)),
        n(NamesToWalk(play.info.template Param<TRowArg<A, 0>>(0).value, list)) {}
  // True, with the call's result, when the call ends before its walk: its
  // entry point is missing, or there is nothing to ask of the library.
  template <class F>
  bool Ends(Play& play, F entry, EPlay& result) const {
    result = entry ? EPlay::kCheck : NoEntry(play);
    return !entry || (n == 0 && !kRules.emptyLists);
  }
  u32 Recorded(u32 i) const { return list.elements[i].value; }

  const TRowArg<A, 1>& list;
  const u32 n;
};

// GEN: one live name per recorded one, entered in the family's table.
template <class A, class Play, class Count, class Name>
EPlay PlayGen(Play& play, void (*gen)(Count, Name*)) {
  using Walk = TNameWalk<A, Play>;
  const Walk walk(play);
  if (EPlay result; walk.Ends(play, gen, result)) return result;
  if (Walk::kRules.genUnlessFirstKnown && walk.n != 0 &&
      Walk::Names::Live(play, walk.Recorded(0)) != Walk::kRules.unknown)
    return EPlay::kCheck;
  std::vector<Name> live(walk.n);
  gen(static_cast<Count>(walk.n), live.data());
  for (u32 i = 0; i < walk.n; ++i) {
    const u32 recorded = walk.Recorded(i);
    if (!Walk::kRules.zeroStays || recorded != 0) Walk::Names::Set(play, recorded, live[i]);
  }
  return EPlay::kCheck;
}

// DELETE: the live names of the recorded ones, deleted as the family's
// rules say.
template <class A, class Play, class Count, class Name>
EPlay PlayDelete(Play& play, void (*del)(Count, const Name*)) {
  using Walk = TNameWalk<A, Play>;
  using Names = typename Walk::Names;
  constexpr SNameRules kRules = Walk::kRules;
  const Walk walk(play);
  if (EPlay result; walk.Ends(play, del, result)) return result;
  std::vector<Name> live;
  live.reserve(walk.n);
  for (u32 i = 0; i < walk.n; ++i) {
    const u32 recorded = walk.Recorded(i);
    const bool zero = kRules.zeroStays && recorded == 0;
    const Name mapped = zero ? 0 : Names::Live(play, recorded);
    if (kRules.skipUnknown && mapped == kRules.unknown) continue;
    if constexpr (requires { Names::Deleted(mapped); }) Names::Deleted(mapped);
    if (kRules.forget && !zero) Names::Forget(play, recorded);
    if (kRules.oneByOne) {
      del(1, &mapped);
    } else {
      live.push_back(mapped);
    }
  }
  if (!kRules.oneByOne) del(static_cast<Count>(live.size()), live.data());
  return EPlay::kCheck;
}

}  // namespace qv

#pragma once
// The call-table engine: every call family is one X-macro table,
// <folder>/<family>_calls.def, with one row per call class:
//
//   CALL(id, function, layout, from, host, category, return, state, base, play, params)
//
//   id        call id; rows run by id, and within an id by rising `from`
//   function  Khronos name: the API name and the host entry-point name
//   layout    record layout number, the suffix of the class name
//   from      first trace version whose records use this layout; the factory
//             takes the row of the id with the highest from <= version
//   host      HOST: first row of the id, naming an entry of the family's
//             host table; NOHOST: first row, no host entry; SLOT(apis,
//             extension): first row, its entry an extension slot
//             (ext/ext_slots.h); LATER: a later layout of an id listed above
//   category  console-log category text
//   return    value type of the recorded return value, or NONE
//   state     1 when the class applies its own tracked-state update (the
//             body is written by class name in state/<family>_updates.cpp);
//             0 otherwise; families with several trackers use their own words;
//             in a family that allows it, VIA(helper): the update is the
//             family's shared helper(tracker, call), by name
//             (QV_CT_ROW_STATE_VIA)
//   base      the family base class the class derives from
//   play      what the family dispatcher does with the id: RECORDED (the
//             host call made from the row's arguments, each object name
//             mapped to its live one, then the after-call check), BIND (a
//             RECORDED bind: where the family creates on bind, a name it
//             does not know yet is made live first), GEN and DELETE ((n,
//             names) of one object kind: the names generated and entered,
//             or mapped and deleted, by the family's rules for the kind;
//             these four: calls/row_play.h), SILENT (counts as played, no
//             check), CHECKED (not replayed, the after-call check runs),
//             FAILED (answered as a failed call), CUSTOM (the hand-written
//             function Play(<play>&, <Family>Args::<function>), by name),
//             VIA(helper) (the family's shared template of calls replayed
//             alike, helper<<Family>Args::<function>>(play, entry), the
//             row's host entry handed to it)
//   params    (name, value type[, mark[, listed name]]) in record order;
//             object names by their kind (TGLbuffer, SGLbufferArray, ...:
//             calls/object_kinds.h)
//
// Marks: ARG (default) read, listed with isData 0; DATA read, listed with
// isData 1 only when data is asked for; EXTRA read, listed with isData 0 only
// when data is asked for; UNLISTED read and kept, never listed; NOREAD not in
// the record, listed like EXTRA; SELF read, and listed by the value type's
// own List (type::Listed names what it lists); SELF2 the same for a type that
// lists two entries, the second named by the tuple's fourth field
// (type::ListedSecond); BASE a member of the base class (read and listed by
// it after the row's own, through ReadTail and ListTail): it only takes a
// position.
//
// A CUSTOM_CALL row has the same columns and generates <class>_Base; a
// hand-written class completes it next to the table.
//
// A family header expands its table with the QV_CT_* generators below,
// through calls/call_table_family.inc (its classes, ids and argument
// positions), calls/call_table_host.inc (its host table) and, in its
// dispatcher, calls/call_table_play.inc; each family then gets, by name:
//   - the classes C<Family>_<function>_v<layout> (members m_<name>, m_return),
//   - enum class <Family>Id with one enumerator per id (Es2Id::glBindBuffer),
//   - <Family>Args::<function>::<name>, the listing position of an argument,
//     read typed from the description by TCallArgs::Get (Arg below),
//   - the rows (SCallRow) behind the factory and the dispatcher's play kind,
//   - the typed host table,
//   - the declared play functions of the CUSTOM rows and the family's one
//     play switch over the ids it replays.
#include <array>
#include <cstddef>
#include <iterator>
#include <span>
#include <utility>

#include "base/types.h"
#include "calls/call_info.h"

class CApiCall;
class CTrace;

// ---- Preprocessor tools --------------------------------------------------

#define QV_CT_CAT(a, b) QV_CT_CAT_I(a, b)
#define QV_CT_CAT_I(a, b) a##b
#define QV_CT_STR(a) QV_CT_STR_I(a)
#define QV_CT_STR_I(a) #a
#define QV_CT_GET0(a, ...) a
#define QV_CT_GET1(a, b, ...) b

// A parameter tuple's mark (ARG when none) and listed name (the member name
// when none).
#define QV_CT_MARK(name, type, ...) QV_CT_GET0(__VA_ARGS__ __VA_OPT__(, ) ARG)
#define QV_CT_LABEL(name, type, ...) QV_CT_LABEL_I(#name, __VA_ARGS__)
#define QV_CT_LABEL_I(member, ...) QV_CT_GET1(__VA_ARGS__ __VA_OPT__(, ) member, member, member)

// Pastes _END to the last token of a walk, which ends it.
#define QV_CT_SEQ_END(...) QV_CT_SEQ_END_I(__VA_ARGS__)
#define QV_CT_SEQ_END_I(...) __VA_ARGS__##_END

// QV_CT_EACH_<use>(params) applies QV_CT_<use>_ONE to every tuple.
#define QV_CT_EACH_MEMBER(params) QV_CT_SEQ_END(QV_CT_MEMBER_A params)
#define QV_CT_MEMBER_A(...) QV_CT_MEMBER_ONE(__VA_ARGS__) QV_CT_MEMBER_B
#define QV_CT_MEMBER_B(...) QV_CT_MEMBER_ONE(__VA_ARGS__) QV_CT_MEMBER_A
#define QV_CT_MEMBER_A_END
#define QV_CT_MEMBER_B_END

#define QV_CT_EACH_READ(params) QV_CT_SEQ_END(QV_CT_READ_A params)
#define QV_CT_READ_A(...) QV_CT_READ_ONE(__VA_ARGS__) QV_CT_READ_B
#define QV_CT_READ_B(...) QV_CT_READ_ONE(__VA_ARGS__) QV_CT_READ_A
#define QV_CT_READ_A_END
#define QV_CT_READ_B_END

#define QV_CT_EACH_LIST(params) QV_CT_SEQ_END(QV_CT_LIST_A params)
#define QV_CT_LIST_A(...) QV_CT_LIST_ONE(__VA_ARGS__) QV_CT_LIST_B
#define QV_CT_LIST_B(...) QV_CT_LIST_ONE(__VA_ARGS__) QV_CT_LIST_A
#define QV_CT_LIST_A_END
#define QV_CT_LIST_B_END

#define QV_CT_EACH_POS(params) QV_CT_SEQ_END(QV_CT_POS_A params)
#define QV_CT_POS_A(...) QV_CT_POS_ONE(__VA_ARGS__) QV_CT_POS_B
#define QV_CT_POS_B(...) QV_CT_POS_ONE(__VA_ARGS__) QV_CT_POS_A
#define QV_CT_POS_A_END
#define QV_CT_POS_B_END

#define QV_CT_EACH_TYPE(params) QV_CT_SEQ_END(QV_CT_TYPE_A params)
#define QV_CT_TYPE_A(...) QV_CT_TYPE_ONE(__VA_ARGS__) QV_CT_TYPE_B
#define QV_CT_TYPE_B(...) QV_CT_TYPE_ONE(__VA_ARGS__) QV_CT_TYPE_A
#define QV_CT_TYPE_A_END
#define QV_CT_TYPE_B_END

#define QV_CT_MEMBER_ONE(name, type, ...) QV_CT_CAT(QV_CT_MEMBER_, QV_CT_MARK(name, type, __VA_ARGS__))(name, type)
#define QV_CT_MEMBER_ARG(name, type) type m_##name;
#define QV_CT_MEMBER_DATA QV_CT_MEMBER_ARG
#define QV_CT_MEMBER_EXTRA QV_CT_MEMBER_ARG
#define QV_CT_MEMBER_UNLISTED QV_CT_MEMBER_ARG
#define QV_CT_MEMBER_NOREAD QV_CT_MEMBER_ARG
#define QV_CT_MEMBER_SELF QV_CT_MEMBER_ARG
#define QV_CT_MEMBER_SELF2 QV_CT_MEMBER_ARG
#define QV_CT_MEMBER_BASE(name, type)

#define QV_CT_READ_ONE(name, type, ...) QV_CT_CAT(QV_CT_READ_, QV_CT_MARK(name, type, __VA_ARGS__))(m_##name)
#define QV_CT_READ_ARG(member) member.Read(*trace);
#define QV_CT_READ_DATA QV_CT_READ_ARG
#define QV_CT_READ_EXTRA QV_CT_READ_ARG
#define QV_CT_READ_UNLISTED QV_CT_READ_ARG
#define QV_CT_READ_SELF QV_CT_READ_ARG
#define QV_CT_READ_SELF2 QV_CT_READ_ARG
#define QV_CT_READ_NOREAD(member)
#define QV_CT_READ_BASE(member)

#define QV_CT_LIST_ONE(name, type, ...)                          \
  QV_CT_CAT(QV_CT_LIST_, QV_CT_MARK(name, type, __VA_ARGS__)) \
  (name, QV_CT_LABEL(name, type, __VA_ARGS__), m_##name)
#define QV_CT_LIST_ARG(name, label, member) visitor->AddParameter(label, &member, 0);
#define QV_CT_LIST_DATA(name, label, member) \
  if (withData) visitor->AddParameter(label, &member, 1);
#define QV_CT_LIST_EXTRA(name, label, member) \
  if (withData) visitor->AddParameter(label, &member, 0);
#define QV_CT_LIST_NOREAD QV_CT_LIST_EXTRA
#define QV_CT_LIST_UNLISTED(name, label, member)
#define QV_CT_LIST_SELF(name, label, member) member.List(visitor, label, withData, *trace);
#define QV_CT_LIST_SELF2(name, second, member) member.List(visitor, #name, QV_CT_STR(second), withData, *trace);
#define QV_CT_LIST_BASE(name, label, member)

// Listed parameters take a position; UNLISTED ones do not.
#define QV_CT_POS_ONE(name, type, ...) \
  QV_CT_CAT(QV_CT_POS_, QV_CT_MARK(name, type, __VA_ARGS__))(name, QV_CT_LABEL(name, type, __VA_ARGS__))
#define QV_CT_POS_ARG(name, label) name,
#define QV_CT_POS_DATA QV_CT_POS_ARG
#define QV_CT_POS_EXTRA QV_CT_POS_ARG
#define QV_CT_POS_NOREAD QV_CT_POS_ARG
#define QV_CT_POS_SELF QV_CT_POS_ARG
#define QV_CT_POS_BASE QV_CT_POS_ARG
#define QV_CT_POS_SELF2(name, second) name, second,
#define QV_CT_POS_UNLISTED(name, label)

#define QV_CT_TYPE_ONE(name, type, ...) QV_CT_CAT(QV_CT_TYPE_, QV_CT_MARK(name, type, __VA_ARGS__))(type)
#define QV_CT_TYPE_ARG(type) type,
#define QV_CT_TYPE_DATA QV_CT_TYPE_ARG
#define QV_CT_TYPE_EXTRA QV_CT_TYPE_ARG
#define QV_CT_TYPE_NOREAD QV_CT_TYPE_ARG
// A SELF value type names what it lists.
#define QV_CT_TYPE_SELF(type) type::Listed,
#define QV_CT_TYPE_SELF2(type) type::Listed, type::ListedSecond,
#define QV_CT_TYPE_BASE QV_CT_TYPE_ARG
#define QV_CT_TYPE_UNLISTED(type)

// The host column.
#define QV_CT_IF_HOST(host, ...) QV_CT_CAT(QV_CT_IF_HOST_, host)(__VA_ARGS__)
#define QV_CT_IF_HOST_HOST(...) __VA_ARGS__
#define QV_CT_IF_HOST_NOHOST(...)
#define QV_CT_IF_HOST_LATER(...)
#define QV_CT_IF_HOST_SLOT(...) QV_CT_IF_HOST_NOHOST
#define QV_CT_IF_FIRST(host, ...) QV_CT_CAT(QV_CT_IF_FIRST_, host)(__VA_ARGS__)
#define QV_CT_IF_FIRST_HOST(...) __VA_ARGS__
#define QV_CT_IF_FIRST_NOHOST(...) __VA_ARGS__
#define QV_CT_IF_FIRST_LATER(...)
#define QV_CT_IF_FIRST_SLOT(...) QV_CT_IF_FIRST_HOST

// The return member of a call without a return value reads and lists
// nothing and takes no room.
struct SNoReturn {
  void Read(CTrace&) {}
};
template <class T>
struct TReturnOf {
  using Type = T;
};
template <>
struct TReturnOf<void> {
  using Type = SNoReturn;
};
inline void ListReturn(CCallInfo*, SNoReturn&) {}
inline void ListReturn(CCallInfo* visitor, SApiTypeBase& value) { visitor->SetReturnValue(&value); }

// ---- Generators ------------------------------------------------------------

// The class of a row. `stateHook` is the family's declaration for the row's
// state column (empty for 0).
#define QV_CT_CLASS(cls, base, id, fn, cat, ret, stateHook, params) \
  class cls : public base {                                         \
   public:                                                          \
    static constexpr u16 kCallId = id;                              \
    static constexpr const char* kApiName = #fn;                    \
    static constexpr const char* kCategory = cat;                   \
    explicit cls(CTrace* trace);                                    \
    void ListParams(CCallInfo* visitor, int withData) override;     \
    const char* GetApiName() const override { return kApiName; }    \
    u16 GetCallId() const override { return kCallId; }              \
    const char* GetCategory() const override { return kCategory; }  \
    stateHook                                                       \
    [[no_unique_address]] TReturnOf<ret>::Type m_return;            \
    QV_CT_EACH_MEMBER(params)                                       \
  };

// Reader and listing of a row's class.
// A base with members of its own reads and lists them after the row's
// (ReadTail, ListTail; CApiCall's do nothing).
#define QV_CT_BODIES(cls, base, params)                    \
  cls::cls(CTrace* trace) : base(trace) {                  \
    m_return.Read(*trace);                                 \
    QV_CT_EACH_READ(params)                                \
    ReadTail(*trace);                                      \
  }                                                        \
  void cls::ListParams(CCallInfo* visitor, int withData) { \
    base::ListParams(visitor, withData);                   \
    ListReturn(visitor, m_return);                         \
    QV_CT_EACH_LIST(params)                                \
    ListTail(visitor, withData);                           \
  }

// Argument positions of a function, from its first row.
#define QV_CT_ARGS(fn, params)                                              \
  struct fn {                                                               \
    enum Pos : u8 { QV_CT_EACH_POS(params) kCount };                        \
    using Types = qv::TTypeList<QV_CT_EACH_TYPE(params) void>;              \
    friend fn ArgsOf(Pos);                                                  \
  };

// ---- Row generators ---------------------------------------------------------
// A family expands its table through calls/call_table_expand.inc with
// QV_CT_EXPAND set to one of these, bound to its own class prefix:
//
//   #define QV_CT_TABLE "es2/es2_calls.def"
//   #define QV_CT_EXPAND(...) QV_CT_ROW_CLASS(CEs2_, QV_ES2_STATE_, __VA_ARGS__)
//   #include "calls/call_table_expand.inc"
//
// Every generator takes the row kind (CALL or CUSTOM) and the row's columns.

#define QV_CT_CLASS_NAME(prefix, fn, layout) QV_CT_CAT(QV_CT_CAT(prefix, fn), QV_CT_CAT(_v, layout))

// The classes; `statePrefix` pasted to the state column gives the family's
// hook declaration. A CUSTOM row's generated class is the hand-written
// class's _Base, which declares the hook itself.
#define QV_CT_ROW_CLASS(prefix, statePrefix, kind, id, fn, layout, from, host, cat, ret, state, base, play, params) \
  QV_CT_CAT(QV_CT_ROW_CLASS_, kind)                                                                              \
  (QV_CT_CLASS_NAME(prefix, fn, layout), QV_CT_CAT(statePrefix, state), id, fn, cat, ret, base, params)
#define QV_CT_ROW_CLASS_CALL(cls, hook, id, fn, cat, ret, base, params) \
  QV_CT_CLASS(cls, base, id, fn, cat, ret, hook, params)
#define QV_CT_ROW_CLASS_CUSTOM(cls, hook, id, fn, cat, ret, base, params) \
  QV_CT_CLASS(QV_CT_CAT(cls, _Base), base, id, fn, cat, ret, , params)

#define QV_CT_ROW_BODIES(prefix, kind, id, fn, layout, from, host, cat, ret, state, base, play, params) \
  QV_CT_CAT(QV_CT_ROW_BODIES_, kind)(QV_CT_CLASS_NAME(prefix, fn, layout), base, params)
#define QV_CT_ROW_BODIES_CALL(cls, base, params) QV_CT_BODIES(cls, base, params)
#define QV_CT_ROW_BODIES_CUSTOM(cls, base, params) QV_CT_BODIES(QV_CT_CAT(cls, _Base), base, params)

// The factory row (the hand-written class for a CUSTOM row).
#define QV_CT_ROW_ENTRY(prefix, kind, id, fn, layout, from, host, cat, ret, state, base, play, params) \
  QV_CT_ROW(QV_CT_CLASS_NAME(prefix, fn, layout), id, fn, layout, from, host, cat, state, play)
// The same for a family whose state column holds words: the word pasted to
// `stateValue` gives SCallRow::state.
#define QV_CT_ROW_ENTRY_OF(prefix, stateValue, kind, id, fn, layout, from, host, cat, ret, state, base, play, params) \
  QV_CT_ROW(QV_CT_CLASS_NAME(prefix, fn, layout), id, fn, layout, from, host, cat, QV_CT_CAT(stateValue, state), play)

// The tracked-state updates of the VIA rows of a family's table, expanded
// in its updates file, where the helpers are:
//
//   #define QV_CT_EXPAND(...) QV_CT_ROW_STATE_VIA(CEs1_, QV_ES1_UPDATE, __VA_ARGS__)
//
// gives, for a row whose state column is VIA(helper),
//
//   QV_ES1_UPDATE(CEs1_<function>_v<layout>) { return helper(s, *this); }
//
// the family's update macro naming the hook and its tracker `s`; a row of
// state 0 or 1 gives nothing.
#define QV_CT_ROW_STATE_VIA(prefix, update, kind, id, fn, layout, from, host, cat, ret, state, base, play, params) \
  QV_CT_CAT(QV_CT_STATE_HEAD_, state)(update, QV_CT_CLASS_NAME(prefix, fn, layout)) QV_CT_CAT(QV_CT_STATE_BODY_, state)
#define QV_CT_STATE_HEAD_VIA(helper) QV_CT_STATE_HEAD
#define QV_CT_STATE_HEAD(update, cls) update(cls) {
#define QV_CT_STATE_HEAD_0(...)
#define QV_CT_STATE_HEAD_1(...)
#define QV_CT_STATE_BODY_VIA(helper) return helper(s, *this); }
#define QV_CT_STATE_BODY_0
#define QV_CT_STATE_BODY_1

// <Family>Id enumerators and <Family>Args structs, one per id.
#define QV_CT_ROW_ID(kind, id, fn, layout, from, host, ...) QV_CT_IF_FIRST(host, fn = id, )
#define QV_CT_ROW_ARGS(kind, id, fn, layout, from, host, cat, ret, state, base, play, params) \
  QV_CT_IF_FIRST(host, QV_CT_ARGS(fn, params))

// The host table: typed members, their names and ids, in row order.
#define QV_CT_ROW_HOST_MEMBER(kind, id, fn, layout, from, host, ...) \
  QV_CT_IF_HOST(host, decltype(&::fn) fn = nullptr;)
#define QV_CT_ROW_HOST_NAME(kind, id, fn, layout, from, host, ...) QV_CT_IF_HOST(host, #fn, )
#define QV_CT_ROW_HOST_ID(kind, id, fn, layout, from, host, ...) QV_CT_IF_HOST(host, id, )
// visit(id, name, table.entry) for every member, inside the table's
// static ForEachEntry(table, visit).
#define QV_CT_ROW_HOST_VISIT(kind, id, fn, layout, from, host, ...) \
  QV_CT_IF_HOST(host, visit(u32{id}, #fn, table.fn);)

// The cases of a family's one play switch (calls/call_table_play.inc, which
// a family includes to get it), over <Family>Id: a RECORDED, BIND, GEN or
// DELETE id returns qv::Play<kind><Args>(call, entry(fn)), its play kind
// run on the family's entry point of the row (calls/row_play.h; a BIND is
// also given the entry of the family's gen call of the kind); a CUSTOM id
// returns Play(call, <Family>Args::fn{}), its hand-written function, and a
// VIA(helper) id helper<<Family>Args::fn>(call, viaEntry(fn)). The other play
// kinds never reach the switch (playback/family_play.h). A case is its
// label, then its body; `viaEntry` is the entry a VIA helper is handed.
#define QV_CT_ROW_PLAY_CASE(idType, argsType, call, entry, viaEntry, kind, id, fn, layout, from, host, cat, ret, \
                            state, base, play, params)                                                            \
  QV_CT_IF_FIRST(host, QV_CT_CAT(QV_CT_PLAY_LABEL_, play)(idType, fn)                                           \
                           QV_CT_CAT(QV_CT_PLAY_CASE_, play)(idType, argsType, call, entry, viaEntry, fn))
#define QV_CT_PLAY_LABEL_RECORDED(idType, fn) case idType::fn:
#define QV_CT_PLAY_LABEL_BIND QV_CT_PLAY_LABEL_RECORDED
#define QV_CT_PLAY_LABEL_GEN QV_CT_PLAY_LABEL_RECORDED
#define QV_CT_PLAY_LABEL_DELETE QV_CT_PLAY_LABEL_RECORDED
#define QV_CT_PLAY_LABEL_CUSTOM QV_CT_PLAY_LABEL_RECORDED
#define QV_CT_PLAY_LABEL_VIA(helper) QV_CT_PLAY_LABEL_RECORDED
#define QV_CT_PLAY_LABEL_SILENT(...)
#define QV_CT_PLAY_LABEL_CHECKED(...)
#define QV_CT_PLAY_LABEL_FAILED(...)
#define QV_CT_PLAY_CASE_RECORDED(idType, argsType, call, entry, viaEntry, fn) \
  return qv::PlayRecorded<argsType::fn>(call, entry(fn));
#define QV_CT_PLAY_CASE_BIND(idType, argsType, call, entry, viaEntry, fn) \
  return qv::PlayBind<argsType::fn>(call, entry(fn), [&] { return GenEntryOf<qv::kBoundKind<argsType::fn>>(call); });
#define QV_CT_PLAY_CASE_GEN(idType, argsType, call, entry, viaEntry, fn) \
  return qv::PlayGen<argsType::fn>(call, entry(fn));
#define QV_CT_PLAY_CASE_DELETE(idType, argsType, call, entry, viaEntry, fn) \
  return qv::PlayDelete<argsType::fn>(call, entry(fn));
#define QV_CT_PLAY_CASE_CUSTOM(idType, argsType, call, entry, viaEntry, fn) return Play(call, argsType::fn{});
// The helper's name, then its template argument and arguments.
#define QV_CT_PLAY_CASE_VIA(helper) return helper QV_CT_PLAY_VIA_ARGS
#define QV_CT_PLAY_VIA_ARGS(idType, argsType, call, entry, viaEntry, fn) <argsType::fn>(call, viaEntry(fn));
#define QV_CT_PLAY_CASE_SILENT(...)
#define QV_CT_PLAY_CASE_CHECKED(...)
#define QV_CT_PLAY_CASE_FAILED(...)

// Inside a family's GenEntryOf<K>(play): the entry of its GEN row of kind
// K, the one a creating bind of that kind makes its name with.
#define QV_CT_ROW_GEN_ENTRY(argsType, call, entry, kind, id, fn, layout, from, host, cat, ret, state, base, play, \
                            params)                                                                             \
  QV_CT_IF_FIRST(host, QV_CT_CAT(QV_CT_GEN_ENTRY_, play)(argsType, call, entry, fn))
#define QV_CT_GEN_ENTRY_GEN(argsType, call, entry, fn) \
  if constexpr (qv::kListKind<argsType::fn> == K) {    \
    return entry(fn);                                  \
  } else
#define QV_CT_GEN_ENTRY_RECORDED(...)
#define QV_CT_GEN_ENTRY_BIND(...)
#define QV_CT_GEN_ENTRY_DELETE(...)
#define QV_CT_GEN_ENTRY_CUSTOM(...)
#define QV_CT_GEN_ENTRY_VIA(helper) QV_CT_GEN_ENTRY_CUSTOM
#define QV_CT_GEN_ENTRY_SILENT(...)
#define QV_CT_GEN_ENTRY_CHECKED(...)
#define QV_CT_GEN_ENTRY_FAILED(...)

// The hand-written function of every CUSTOM id, declared with the id's Args
// as its tag in the family's play namespace; its body is written by name,
// and a row without one fails to link:
//
//   #define QV_CT_EXPAND(...) QV_CT_ROW_PLAY_DECLARE(SEs2Play, Es2Args, __VA_ARGS__)
//   // declares EPlay Play(SEs2Play&, Es2Args::glBindBuffer); ...
#define QV_CT_ROW_PLAY_DECLARE(playType, argsType, kind, id, fn, layout, from, host, cat, ret, state, base, play, \
                               params)                                                                           \
  QV_CT_IF_FIRST(host, QV_CT_CAT(QV_CT_IF_CUSTOM_, play)(EPlay Play(playType&, argsType::fn);))
#define QV_CT_IF_CUSTOM_CUSTOM(...) __VA_ARGS__
#define QV_CT_IF_CUSTOM_RECORDED(...)
#define QV_CT_IF_CUSTOM_BIND(...)
#define QV_CT_IF_CUSTOM_GEN(...)
#define QV_CT_IF_CUSTOM_DELETE(...)
#define QV_CT_IF_CUSTOM_SILENT(...)
#define QV_CT_IF_CUSTOM_CHECKED(...)
#define QV_CT_IF_CUSTOM_FAILED(...)
#define QV_CT_IF_CUSTOM_VIA(helper) QV_CT_IF_CUSTOM_FAILED

// ---- Rows ------------------------------------------------------------------

enum class ECallPlay : u8 { kRecorded, kBind, kGen, kDelete, kSilent, kChecked, kFailed, kCustom };
#define QV_CT_PLAY_RECORDED ECallPlay::kRecorded
#define QV_CT_PLAY_BIND ECallPlay::kBind
#define QV_CT_PLAY_GEN ECallPlay::kGen
#define QV_CT_PLAY_DELETE ECallPlay::kDelete
#define QV_CT_PLAY_SILENT ECallPlay::kSilent
#define QV_CT_PLAY_CHECKED ECallPlay::kChecked
#define QV_CT_PLAY_FAILED ECallPlay::kFailed
#define QV_CT_PLAY_CUSTOM ECallPlay::kCustom
// The family's switch plays it, as a CUSTOM row.
#define QV_CT_PLAY_VIA(helper) ECallPlay::kCustom
#define QV_CT_PLAY(play) QV_CT_PLAY_##play

// What the replay of a call its family's switch plays gives the dispatcher.
enum class EPlay : u8 {
  kPlayed,  // played, and done
  kCheck,   // played: the after-call check decides
  kFailed,  // not played
};

enum class ECallHost : u8 { kHost, kNoHost, kLater };
#define QV_CT_HOST_HOST ECallHost::kHost
#define QV_CT_HOST_NOHOST ECallHost::kNoHost
#define QV_CT_HOST_LATER ECallHost::kLater
#define QV_CT_HOST_SLOT(...) ECallHost::kNoHost
#define QV_CT_HOST(host) QV_CT_HOST_##host

// One row of a family table, for the factory, the dispatcher and tests.
struct SCallRow {
  u16 id;
  const char* function;
  const char* className;
  u16 layout;
  u16 from;  // first trace version of the layout
  ECallHost host;
  const char* category;
  u8 state;  // the state column (families with several trackers: their own values)
  ECallPlay play;
  CApiCall* (*make)(CTrace* trace);
};

template <class C>
CApiCall* MakeCall(CTrace* trace) {
  static_assert(alignof(C) <= alignof(void*), "the call storage aligns calls like pointers");
  return new C(trace);
}

// The row initialiser of a table row.
#define QV_CT_ROW(cls, id, fn, layout, from, host, cat, state, play) \
  {id, #fn, QV_CT_STR(cls), layout, from, QV_CT_HOST(host), cat, state, QV_CT_PLAY(play), &MakeCall<cls>},

namespace qv {

// A family's rows with an index from an id to its first row: the factory
// looks a row up for every record, so the lookup takes constant time.
struct SCallTable {
  std::span<const SCallRow> rows;
  u32 firstId = 0;
  std::span<const u16> firstRow;  // per id from firstId: 1 + its first row's index, 0 none
  auto begin() const { return rows.begin(); }
  auto end() const { return rows.end(); }
};

template <size_t Ids>
constexpr std::array<u16, Ids> IndexFirstRows(std::span<const SCallRow> rows, u32 firstId) {
  std::array<u16, Ids> first{};
  for (size_t i = rows.size(); i-- > 0;)
    if (rows[i].id >= firstId && rows[i].id - firstId < Ids) first[rows[i].id - firstId] = u16(i + 1);
  return first;
}

// The table of a family's row array (in id order):
//   const SCallTable& Es2CallRows() { return qv::TCallTable<kRows>::kTable; }
template <const auto& Rows>
struct TCallTable {
  static constexpr u32 kFirstId = Rows[0].id;
  static constexpr u32 kIds = Rows[std::size(Rows) - 1].id - kFirstId + 1;
  static constexpr std::array<u16, kIds> kFirstRow = IndexFirstRows<kIds>(Rows, kFirstId);
  static constexpr SCallTable kTable{Rows, kFirstId, kFirstRow};
};

// The first row of an id (its play kind and host entry), or null.
inline const SCallRow* FirstCallRow(const SCallTable& table, u32 id) {
  const u32 k = id - table.firstId;
  if (k >= table.firstRow.size() || table.firstRow[k] == 0) return nullptr;
  return &table.rows[table.firstRow[k] - 1u];
}

// The row the factory uses for (id, trace version): the row of the id with
// the highest `from` not above the version; null for an unknown id or
// version 0.
inline const SCallRow* FindCallRow(const SCallTable& table, u32 id, u32 version) {
  if (version == 0) return nullptr;
  const SCallRow* row = FirstCallRow(table, id);
  if (row == nullptr) return nullptr;
  const SCallRow* const end = table.rows.data() + table.rows.size();
  const SCallRow* found = nullptr;
  for (; row < end && row->id == id; ++row)
    if (row->from <= version) found = row;
  return found;
}

// True when the rows run by id and, within an id, by rising `from`, and
// the first row of each id is HOST or NOHOST and the others LATER.
constexpr bool RowsInOrder(std::span<const SCallRow> rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const bool first = i == 0 || rows[i].id != rows[i - 1].id;
    if (first != (rows[i].host != ECallHost::kLater)) return false;
    if (i == 0) continue;
    if (rows[i].id < rows[i - 1].id) return false;
    if (!first && rows[i].from <= rows[i - 1].from) return false;
  }
  return true;
}

// ---- Arguments by name -------------------------------------------------------

template <class... T>
struct TTypeList;
template <size_t K, class List>
struct TTypeAt;
template <class Head, class... Tail>
struct TTypeAt<0, TTypeList<Head, Tail...>> {
  using Type = Head;
};
template <size_t K, class Head, class... Tail>
struct TTypeAt<K, TTypeList<Head, Tail...>> : TTypeAt<K - 1, TTypeList<Tail...>> {};

// The value type of the argument at position K of a function's Args.
template <auto K>
using TArgType = typename TTypeAt<size_t(K), typename decltype(ArgsOf(K))::Types>::Type;

// Argument K of a call's description, typed from its table row:
//   Arg<Es2Args::glBindBuffer::buffer>(info).value
template <auto K>
TArgType<K>& Arg(const CGenCallInfo& info) {
  return info.Param<TArgType<K>>(size_t(K));
}

// A host entry point the live library lacks, thrown by Need: the call fails,
// with a line where its family has one (SFamilyPlay::missingEntryPointLine).
struct SMissingEntryPoint {
  const char* name;
};
template <class F>
F Need(F f, const char* name) {
  if (!f) throw SMissingEntryPoint{name};
  return f;
}

}  // namespace qv

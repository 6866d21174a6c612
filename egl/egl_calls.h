#pragma once
// The EGL call classes: the family base CEglCall and one class per row of
// egl_calls.def, CEgl_<function>_v<layout>. A class reads the recorded EGL
// error (in CEglCall), then its return value and its members in record order,
// and lists them in the same order; the listing position of a member is the
// argument index the play dispatcher takes from CGenCallInfo::GetParams().
#include "base/types.h"
#include "calls/api_call.h"
#include "calls/call_info.h"
#include "calls/composite_types.h"
#include "calls/egl_value_types.h"
#include "calls/value_types.h"
#include "trace/call_families.h"

class CTrace;
struct SEglState;

// Aliases for the composite types of the table (no template commas there).
using SEglIntArray = SArrayPtr<TintType<1>, 1, 1>;
using SEglConfigArray = SArrayPtr<TuintType<4>, 1, 1>;
using SEglIntEnumArray = SArrayPtr<TEGLintEnum, 1, 1>;

class CEglCall : public CApiCall {
 public:
  static constexpr u8 kFamily = 1;
  static constexpr const char* kFamilyTag = "EGL";

  explicit CEglCall(CTrace* trace);
  // Family prologue of every listing: SetCall, "EGL", the recorded EGL error.
  void ListParams(CCallInfo* visitor, int withData) override;
  // Recorded effect on the EGL tracker; the base changes nothing.
  virtual bool UpdateState(SEglState* state);

  // What the application's call produced; EGL_SUCCESS when it succeeded.
  TEGLintEnum m_eglError;
};

// ---- generation helpers -------------------------------------------------
// A params column is a sequence (name, type, mark[, listed name]) ...; the
// two alternating macros walk it, the _END pair stops the walk.
#define QV_EGL_CAT_I(a, b) a##b
#define QV_EGL_CAT(a, b) QV_EGL_CAT_I(a, b)
#define QV_EGL_WALK(step, params) QV_EGL_CAT(QV_EGL_##step##_A params, _END)
#define QV_EGL_FIRST_I(a, ...) a
#define QV_EGL_FIRST(...) QV_EGL_FIRST_I(__VA_ARGS__, ~)
// The listed name: the fourth field when given, else the member name.
#define QV_EGL_LISTED(name, ...) QV_EGL_FIRST(__VA_ARGS__ __VA_OPT__(, ) #name)

#define QV_EGL_MEMBER(name, type, mark, ...) type m_##name;
#define QV_EGL_MEMBERS_A(...) QV_EGL_MEMBER(__VA_ARGS__) QV_EGL_MEMBERS_B
#define QV_EGL_MEMBERS_B(...) QV_EGL_MEMBER(__VA_ARGS__) QV_EGL_MEMBERS_A
#define QV_EGL_MEMBERS_A_END
#define QV_EGL_MEMBERS_B_END

#define QV_EGL_READ_ARG(name) m_##name.Read(*trace);
#define QV_EGL_READ_DATA(name) m_##name.Read(*trace);
#define QV_EGL_READ_EXTRA(name) m_##name.Read(*trace);
#define QV_EGL_READ_UNLISTED(name) m_##name.Read(*trace);
#define QV_EGL_READ_NOREAD(name)
#define QV_EGL_READ(name, type, mark, ...) QV_EGL_READ_##mark(name)
#define QV_EGL_READS_A(...) QV_EGL_READ(__VA_ARGS__) QV_EGL_READS_B
#define QV_EGL_READS_B(...) QV_EGL_READ(__VA_ARGS__) QV_EGL_READS_A
#define QV_EGL_READS_A_END
#define QV_EGL_READS_B_END

#define QV_EGL_LIST_ARG(name, listed) visitor->AddParameter(listed, &m_##name, 0);
#define QV_EGL_LIST_DATA(name, listed) \
  if (withData) visitor->AddParameter(listed, &m_##name, 1);
#define QV_EGL_LIST_EXTRA(name, listed) \
  if (withData) visitor->AddParameter(listed, &m_##name, 0);
#define QV_EGL_LIST_NOREAD(name, listed) QV_EGL_LIST_EXTRA(name, listed)
#define QV_EGL_LIST_UNLISTED(name, listed)
#define QV_EGL_LIST(name, type, mark, ...) QV_EGL_LIST_##mark(name, QV_EGL_LISTED(name, __VA_ARGS__))
#define QV_EGL_LISTS_A(...) QV_EGL_LIST(__VA_ARGS__) QV_EGL_LISTS_B
#define QV_EGL_LISTS_B(...) QV_EGL_LIST(__VA_ARGS__) QV_EGL_LISTS_A
#define QV_EGL_LISTS_A_END
#define QV_EGL_LISTS_B_END

#define QV_EGL_CLASS(function, layout) CEgl_##function##_v##layout
// The state column: 1 declares the class's own tracker update, written by
// class name in state/egl_updates.cpp.
#define QV_EGL_STATE_1 bool UpdateState(SEglState* state) override;
#define QV_EGL_STATE_0

// ---- the classes ----------------------------------------------------------
#define CALL(id, function, layout, from, host, ret, state, params)                 \
  class QV_EGL_CLASS(function, layout) final : public CEglCall {                   \
   public:                                                                        \
    static constexpr u16 kCallId = id;                                             \
    static constexpr const char* kApiName = #function;                             \
    explicit QV_EGL_CLASS(function, layout)(CTrace * trace) : CEglCall(trace) {   \
      m_return.Read(*trace);                                                      \
      QV_EGL_WALK(READS, params)                                                  \
    }                                                                             \
    void ListParams(CCallInfo* visitor, int withData) override {                  \
      CEglCall::ListParams(visitor, withData);                                    \
      visitor->SetReturnValue(&m_return);                                         \
      QV_EGL_WALK(LISTS, params)                                                  \
      (void)withData;                                                             \
    }                                                                             \
    const char* GetApiName() const override { return kApiName; }                  \
    u16 GetCallId() const override { return kCallId; }                            \
    const char* GetCategory() const override { return ""; }                       \
    QV_EGL_STATE_##state                                                          \
    ret m_return;                                                                 \
    QV_EGL_WALK(MEMBERS, params)                                                  \
  };
#include "egl/egl_calls.def"
#undef CALL

// One row of the catalogue, for the factory and for listings of the family.
struct SEglCallRow {
  u16 id;
  const char* function;
  const char* className;
  u16 layout;
  u16 fromVersion;
  u8 hasHostEntry;
  u8 ownState;
};
// The rows in table order, and their number.
extern const SEglCallRow kEglCallRows[];
extern const u32 kEglCallRowCount;

// The row the factory uses for (id, trace version), or null.
const SEglCallRow* FindEglCallRow(u16 id, u32 version);

// The factory CreateEglCall (trace/call_families.h): the call object for the
// record the context stands at, or null for an id without a class or trace
// version 0 (nothing is read then). UpdateEglTracker runs the call's own
// UpdateState.

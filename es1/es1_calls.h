#pragma once
// The OpenGL ES 1.1 call classes, generated from es1/es1_calls.def: one class
// CEs1_<function>_v<layout> per row, derived from CEs1Call (the pointer
// calls from XXXYYYPointer<CEs1Call>), holding one public value member
// m_<name> per parameter (and m_return for a return value), reading them in
// record order and listing them in the same order.
//
// A dispatcher reads an argument of the call's description by name, typed
// from the table row:
//
//   qv::Arg<Es1Args::glVertexPointer::pointerPlayback>(info).value
//
// The ids are Es1Id::<function>. Host entry points: es1/es1_host.h.
#include <new>
#include <span>
#include <stdexcept>

#include "calls/call_table.h"
#include "calls/composite_types.h"
#include "calls/object_kinds.h"
#include "calls/draw_blocks.h"
#include "calls/value_types.h"
#include "es1/es1_call.h"

// Value types of this family with template commas, by name.
using SGLfixedArray = SArrayPtr<TGLfixed, 1, 1>;
using SGLfixedVec4Array = SArrayPtr<TGLfixed, 4, 1>;
using SGLfixedVec4 = SPtr<TGLfixed, 4, 1>;
using SGLfloatMat4 = SPtr<TfloatType<22>, 4, 4>;
using SGLfixedMat4 = SPtr<TGLfixed, 4, 4>;

// The vertex blocks closing an ES 1.1 draw record. A block that cannot be
// read whole (its byte count above the record size, or no memory for it)
// ends the list and the call still loads, with the blocks before it. The
// kinds are listed under the blocks' own label unless OwnKindsLabel.
template <bool WithKinds, bool OwnKindsLabel>
struct TEs1VertexBlocks : SVertexBlockList {
  void Read(CTrace& trace) {
    try {
      ReadBlocks(trace, WithKinds);
    } catch (const std::logic_error&) {
    } catch (const std::bad_alloc&) {
    }
  }
  void List(CCallInfo* visitor, const char* label, const char* kindsLabel, int withData, CTrace& trace) {
    SVertexBlockList::List(visitor, label, OwnKindsLabel ? kindsLabel : label, withData, trace);
  }
};
using SEs1VertexBlocks = TEs1VertexBlocks<false, false>;
using SEs1VertexBlocksWithKinds = TEs1VertexBlocks<true, false>;
using SEs1VertexBlocksWithIndex = TEs1VertexBlocks<true, true>;

#define QV_ES1_STATE_0
#define QV_ES1_STATE_1 bool UpdateState(Es1ContextState& state) override;
#define QV_ES1_STATE_VIA(helper) QV_ES1_STATE_1

#define QV_CT_TABLE "es1/es1_calls.def"
#define QV_CT_FAMILY Es1
#define QV_CT_STATE_PREFIX QV_ES1_STATE_
#include "calls/call_table_family.inc"

inline constexpr u32 kEs1FirstCallId = 3001;
inline constexpr u32 kEs1LastCallId = 3145;

// The rows of es1_calls.def, for the factory, the dispatcher and tests.
const qv::SCallTable& Es1CallRows();

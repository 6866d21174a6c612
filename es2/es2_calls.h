#pragma once
// The OpenGL ES 2.0 call classes, generated from es2/es2_calls.def: one class
// CEs2_<function>_v<layout> per row, derived from CEs2Call, holding one
// public value member m_<name> per parameter (and m_return for a return
// value), reading them in record order and listing them in the same order.
//
// A dispatcher reads an argument of the call's description by name, typed
// from the table row:
//
//   qv::Arg<Es2Args::glVertexAttribPointer::index>(info).value
//
// The ids are Es2Id::<function>. Host entry points: es2/es2_host.h.
#include <span>

#include "calls/call_table.h"
#include "calls/composite_types.h"
#include "calls/object_kinds.h"
#include "calls/draw_blocks.h"
#include "calls/value_types.h"
#include "es2/es2_call.h"

#define QV_ES2_STATE_0
#define QV_ES2_STATE_1 bool UpdateState(ContextState& state) override;

#define QV_CT_TABLE "es2/es2_calls.def"
#define QV_CT_FAMILY Es2
#define QV_CT_STATE_PREFIX QV_ES2_STATE_
#include "calls/call_table_family.inc"

// ---- Hand-written classes -------------------------------------------------

// glShaderSource: shader 0, count 1, string 2, length 3, then the joined
// text source 4, marked as data but listed whatever withData says (pointer
// 0, so it prints "NULL"; its length field is the joined length + 1). It
// also keeps its own 1-based call number, the key of the trace header's
// replacement sources.
class CEs2_glShaderSource_v1 : public CEs2_glShaderSource_v1_Base {
 public:
  explicit CEs2_glShaderSource_v1(CTrace* trace);
  void ListParams(CCallInfo* visitor, int withData) override;
  QV_ES2_STATE_1
  SString m_source;
  u32 m_callNumber = 0;
};

// The rows of es2_calls.def, for the factory, the dispatcher and tests.
const qv::SCallTable& Es2CallRows();

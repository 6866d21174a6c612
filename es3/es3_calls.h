#pragma once
// The OpenGL ES 3.0 call classes, generated from es3/es3_calls.def: one class
// CEs3_<function>_v1 per row, derived from CEs3Call, holding one public value
// member m_<name> per parameter (and m_return for glGetUniformBlockIndex),
// reading them in record order and listing them in the listing order.
//
// A dispatcher reads an argument of the call's description by name, typed
// from the table row:
//
//   qv::Arg<Es3Args::glBindSampler::sampler>(info).value
//
// The ids are Es3Id::<function>. Host entry points: es3/es3_host.h.
#include <span>

#include "calls/call_table.h"
#include "calls/composite_types.h"
#include "calls/object_kinds.h"
#include "calls/draw_blocks.h"
#include "calls/value_types.h"
#include "es3/es3_call.h"

// The vertex data of the two indexed draws: blocks without kinds, read while
// a whole block fits before the record end. A block that does not fit, also
// one whose byte count exceeds the record, ends the list; the blocks before
// it stay and the call is built.
struct SEs3VertexBlocks : SVertexBlockList {
  void Read(CTrace& trace) { ReadKeeping(trace, 0); }
  void ReadKeeping(CTrace& trace, u64 keepAtEnd) { ReadBlocks(trace, false, keepAtEnd, EOversized::kEndList); }
};

#define QV_ES3_STATE_0
#define QV_ES3_STATE_1 bool UpdateState(ContextState& state) override;

#define QV_CT_TABLE "es3/es3_calls.def"
#define QV_CT_FAMILY Es3
#define QV_CT_STATE_PREFIX QV_ES3_STATE_
#include "calls/call_table_family.inc"

// ---- Hand-written classes -------------------------------------------------

// glDrawRangeElements: the row reads the head as glDrawElementsInstanced
// lays it down (mode, count, type, the index block, the index offset); then
// come the vertex blocks, while a whole block fits before the last mode,
// start, end, count and type of the record, which replace the head's. A
// record cut before those keeps the head's values, start and end 0.
class CEs3_glDrawRangeElements_v1 : public CEs3_glDrawRangeElements_v1_Base {
 public:
  explicit CEs3_glDrawRangeElements_v1(CTrace* trace);
  SEs3VertexBlocks m_vertexData;
};

// The rows of es3_calls.def, for the factory, the dispatcher and tests.
const qv::SCallTable& Es3CallRows();

// Recorded bytes of glDrawRangeElements' closing mode, start, end, count
// and type (20 at 4-byte widths).
u64 Es3RangeTrailerBytes(CTrace& trace);

#pragma once
// The extension call classes, generated from ext/ext_calls.def:
// CExt_<function>_v1, derived from CExtCall (the two matrix-palette pointer
// calls from XXXYYYPointer<CExtCall>, shared with the ES 1.1 pointer calls).
// A dispatcher reads an argument by name, typed from the row:
//
//   qv::Arg<ExtArgs::glBindVertexArrayOES::vertexarray>(info).value
#include "calls/call_table.h"
#include "calls/composite_types.h"
#include "calls/object_kinds.h"
#include "calls/value_types.h"
#include "es1/es1_call.h"
#include "es1/es1_calls.h"  // the fixed-point value types
#include "ext/ext_call.h"

#define QV_EXT_STATE_0
#define QV_EXT_STATE_ES1 bool UpdateState(Es1ContextState& state) override;
#define QV_EXT_STATE_ES2 bool UpdateEs2State(ContextState& state) override;
#define QV_EXT_STATE_BOTH QV_EXT_STATE_ES1 QV_EXT_STATE_ES2

#define QV_CT_TABLE "ext/ext_calls.def"
#define QV_CT_FAMILY Ext
#define QV_CT_STATE_PREFIX QV_EXT_STATE_
#include "calls/call_table_family.inc"

inline constexpr u32 kExtFirstCallId = 4001;
inline constexpr u32 kExtLastCallId = 4127;
// The last id the dispatcher replays; 4030 up to it answer as failed.
inline constexpr u32 kExtLastPlayedId = 4090;

// The state column in SCallRow::state: which hooks a class overrides.
enum EExtState : u8 { kExtState0 = 0, kExtStateES1 = 1, kExtStateES2 = 2, kExtStateBOTH = 3 };

// The rows of ext_calls.def, for the factory, the dispatcher and tests.
const qv::SCallTable& ExtCallRows();

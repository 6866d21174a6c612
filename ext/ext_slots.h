#pragma once
// The extension slots of the ES 1.1 and ES 2.0 holders (SEs1Host::ext,
// SEs2Host::ext), generated from the host column of ext/ext_calls.def: a
// row SLOT(apis, extension) has a slot on ES1, ES2 or BOTH, filled from
// eglGetProcAddress when the live GL_EXTENSIONS names the extension. On each
// API the slots run in row order:
//
//   host->ext[kEs2Ext_glBindVertexArrayOES]
//   kEs2ExtensionNames[kEs2Ext_glBindVertexArrayOES]  // "glBindVertexArrayOES"
#include "base/types.h"
#include "calls/call_table.h"

// QV_EXT_SLOT(api, use, row...) applies use(fn, extension) to a row with a
// slot on api (ES1 or ES2).
#define QV_EXT_SLOT(api, use, kind, id, fn, layout, from, host, ...) \
  QV_EXT_SLOT_ON(api, use, fn, QV_CT_CAT(QV_EXT_SLOT_HOST_, host))
#define QV_EXT_SLOT_HOST_NOHOST NOSLOT, ""
#define QV_EXT_SLOT_HOST_SLOT(apis, extension) apis, extension
#define QV_EXT_SLOT_ON(...) QV_EXT_SLOT_ON_I(__VA_ARGS__)
#define QV_EXT_SLOT_ON_I(api, use, fn, apis, extension) \
  QV_CT_CAT(QV_EXT_SLOT_, QV_CT_CAT(api, QV_CT_CAT(_, apis)))(use, fn, extension)
#define QV_EXT_SLOT_ES1_ES1(use, fn, extension) use(fn, extension)
#define QV_EXT_SLOT_ES1_BOTH(use, fn, extension) use(fn, extension)
#define QV_EXT_SLOT_ES1_ES2(...)
#define QV_EXT_SLOT_ES1_NOSLOT(...)
#define QV_EXT_SLOT_ES2_ES2(use, fn, extension) use(fn, extension)
#define QV_EXT_SLOT_ES2_BOTH(use, fn, extension) use(fn, extension)
#define QV_EXT_SLOT_ES2_ES1(...)
#define QV_EXT_SLOT_ES2_NOSLOT(...)

#define QV_EXT_SLOT_ES1_ENUM(fn, extension) kEs1Ext_##fn,
#define QV_EXT_SLOT_ES2_ENUM(fn, extension) kEs2Ext_##fn,
#define QV_EXT_SLOT_NAME(fn, extension) #fn,

enum EEs1ExtensionSlot : u32 {
#define QV_CT_TABLE "ext/ext_calls.def"
#define QV_CT_EXPAND(...) QV_EXT_SLOT(ES1, QV_EXT_SLOT_ES1_ENUM, __VA_ARGS__)
#include "calls/call_table_expand.inc"
  kEs1ExtensionsKnown
};

enum EEs2ExtensionSlot : u32 {
#define QV_CT_TABLE "ext/ext_calls.def"
#define QV_CT_EXPAND(...) QV_EXT_SLOT(ES2, QV_EXT_SLOT_ES2_ENUM, __VA_ARGS__)
#include "calls/call_table_expand.inc"
  kEs2ExtensionsKnown
};

// Entry-point names of the slots, in slot order.
inline constexpr const char* kEs1ExtensionNames[] = {
#define QV_CT_TABLE "ext/ext_calls.def"
#define QV_CT_EXPAND(...) QV_EXT_SLOT(ES1, QV_EXT_SLOT_NAME, __VA_ARGS__)
#include "calls/call_table_expand.inc"
};
inline constexpr const char* kEs2ExtensionNames[] = {
#define QV_CT_TABLE "ext/ext_calls.def"
#define QV_CT_EXPAND(...) QV_EXT_SLOT(ES2, QV_EXT_SLOT_NAME, __VA_ARGS__)
#include "calls/call_table_expand.inc"
};

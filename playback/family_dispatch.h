#pragma once
// The play dispatchers of the call families and their name-table resets,
// named in the family registry (trace/call_families.cpp).
//
// A dispatcher returns non-zero when the call counts as played and 0 when it
// failed (the player then prints "Error call:%s %d"). Exceptions it raises
// (host holders, bounds-checked argument access) reach the player.
#include "base/types.h"

class CPlayback;
struct SCallEntry;

u32 PlayEglCall(CPlayback* player, SCallEntry* entry);  // 1001-1034
u32 PlayEs2Call(CPlayback* player, SCallEntry* entry);  // 2001-2142
u32 PlayEs1Call(CPlayback* player, SCallEntry* entry);  // 3001-3145

// Empties the ES 2.0 recorded-to-live name tables (es2/object_name_maps).
void ClearObjectNameMaps();
// Empties the ES 1.1 recorded-to-live name tables (es1/es1_object_name_maps).
void ClearEs1ObjectNameMaps();

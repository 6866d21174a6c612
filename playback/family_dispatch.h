#pragma once
// The play dispatchers of the call families, one per call-id block, and the
// name-table resets the players run when a playback pass starts. Until a
// family lands, its entries here are stubs (family_dispatch.cpp); a family
// that provides the real function deletes its stub in the same commit.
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
u32 PlayExtCall(CPlayback* player, SCallEntry* entry);  // 4001-4090
u32 PlayEs3Call(CPlayback* player, SCallEntry* entry);  // 5001-5246

// Empty the ES 2.0 (es2/object_name_maps) and ES 1.1 recorded-to-live name
// tables. Free functions so the players need not know the table classes.
void ClearObjectNameMaps();
void ClearEs1ObjectNameMaps();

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
u32 PlayEs3Call(CPlayback* player, SCallEntry* entry);  // 5001-5246
u32 PlayExtCall(CPlayback* player, SCallEntry* entry);  // 4001-4090

// Fills the extension slots of the ES 1.1 (api 1, then the ES 2.0 part as
// well) or ES 2.0 (api 2) holder from the live GL_EXTENSIONS; false for
// another api or when a string read gives null (the probe tries again).
bool LoadExtensionEntryPoints(u8* api);

// Empties the ES 2.0 recorded-to-live name tables (es2/object_name_maps).
void ClearObjectNameMaps();
// Empties the ES 1.1 recorded-to-live name tables (es1/es1_object_name_maps).
void ClearEs1ObjectNameMaps();

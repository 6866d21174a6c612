#include "playback/family_dispatch.h"

// Stubs for the families not built yet: nothing is replayed, so every call
// of such a family is reported as not played.
u32 PlayEs1Call(CPlayback*, SCallEntry*) { return 0; }
u32 PlayExtCall(CPlayback*, SCallEntry*) { return 0; }
u32 PlayEs3Call(CPlayback*, SCallEntry*) { return 0; }
void ClearEs1ObjectNameMaps() {}

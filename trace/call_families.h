#pragma once
// Where the trace reader meets the call families: one factory per family
// (null for an id without a class, or version 0: the record is skipped) and
// the loader's per-family tracker updates. A family defines its own functions
// in its folder and removes its stub from call_families.cpp in the same commit.
#include "base/types.h"

class CApiCall;
class CTrace;
struct SEglState;
class Es1ContextState;
class ContextState;

CApiCall* CreateEglCall(CTrace* trace, u16 id);
CApiCall* CreateEs2Call(CTrace* trace, u16 id);
CApiCall* CreateEs1Call(CTrace* trace, u16 id);
CApiCall* CreateExtCall(CTrace* trace, u16 id);
CApiCall* CreateEs3Call(CTrace* trace, u16 id);

// Applies a loaded call's recorded effect to the loader's tracker; the loader
// picks the hook by the call's family byte (1 EGL; 2 and 3 ES 1.1; 4 and 5
// ES 2.0/3.0) and ignores the result.
bool UpdateEglTracker(CApiCall* call, SEglState* tracker);
bool UpdateEs1Tracker(CApiCall* call, Es1ContextState* tracker);
bool UpdateEs2Tracker(CApiCall* call, ContextState* tracker);

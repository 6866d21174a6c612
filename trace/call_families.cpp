#include "trace/call_families.h"

// Stubs for the families not built yet.
CApiCall* CreateEs1Call(CTrace*, u16) { return nullptr; }
CApiCall* CreateExtCall(CTrace*, u16) { return nullptr; }
CApiCall* CreateEs3Call(CTrace*, u16) { return nullptr; }

bool UpdateEs1Tracker(CApiCall*, Es1ContextState*) { return false; }

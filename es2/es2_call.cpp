#include "es2/es2_call.h"

#include "trace/call_families.h"

// The loader's hook for family bytes 4 and 5: each call applies its own
// update to the ES 2.0/3.0 tracker.
bool UpdateEs2Tracker(CApiCall* call, ContextState* tracker) {
  if (tracker == nullptr) return false;
  if (auto* es2 = dynamic_cast<CEs2Call*>(call)) return es2->UpdateState(*tracker);
  return false;
}

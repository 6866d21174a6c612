#include "es1/es1_call.h"

#include "trace/call_families.h"

// The loader's hook for family bytes 2 and 3. The extension calls on ES 1.1
// (byte 3) are not CEs1Call objects: their family adds its branch here.
bool UpdateEs1Tracker(CApiCall* call, Es1ContextState* tracker) {
  if (tracker == nullptr) return false;
  if (auto* es1 = dynamic_cast<CEs1Call*>(call)) return es1->UpdateState(*tracker);
  return false;
}

#include "es1/es1_call.h"

#include "ext/ext_call.h"
#include "trace/call_families.h"

// The loader's hook for family bytes 2 and 3: the extension calls recorded
// on ES 1.1 (byte 3) are CExtCall objects with a hook of their own.
bool UpdateEs1Tracker(CApiCall* call, Es1ContextState* tracker) {
  if (tracker == nullptr) return false;
  if (auto* es1 = dynamic_cast<CEs1Call*>(call)) return es1->UpdateState(*tracker);
  if (auto* ext = dynamic_cast<CExtCall*>(call)) return ext->UpdateState(*tracker);
  return false;
}

#include "es2/es2_call.h"

#include "es3/es3_call.h"
#include "ext/ext_call.h"
#include "trace/call_families.h"

// The loader's hook for family bytes 4 and 5: each ES 2.0 or ES 3.0 call
// (both carry byte 4) applies its own update to the ES 2.0/3.0 tracker, an
// extension call recorded on ES 2.0 (byte 5) its ES 2.0 hook.
bool UpdateEs2Tracker(CApiCall* call, ContextState* tracker) {
  if (tracker == nullptr) return false;
  if (auto* es2 = dynamic_cast<CEs2Call*>(call)) return es2->UpdateState(*tracker);
  if (auto* es3 = dynamic_cast<CEs3Call*>(call)) return es3->UpdateState(*tracker);
  if (auto* ext = dynamic_cast<CExtCall*>(call)) return ext->UpdateEs2State(*tracker);
  return false;
}

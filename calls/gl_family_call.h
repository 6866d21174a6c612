#pragma once
// TGlFamilyCall: what the GL family bases (CEs1Call, CEs2Call, CEs3Call)
// share. Every record of those families starts with the GL error that the
// recorded call raised (a GLenum at its recorded width); the base reads it
// into the call's recorded-error holder, sets the family byte and lists the
// family tag, and declares the state update of its tracker, which the
// classes whose table row has the state flag override.
#include "calls/api_call.h"
#include "calls/call_info.h"
#include "calls/trackers.h"

class CTrace;

template <u8 FamilyByte, const char* FamilyTag, class Tracker>
class TGlFamilyCall : public CApiCall {
 public:
  static constexpr u8 kFamilyByte = FamilyByte;
  static constexpr const char* kFamilyTag = FamilyTag;

  explicit TGlFamilyCall(CTrace* trace) : CApiCall(trace) {
    familyByte = kFamilyByte;
    // A record too short for the error leaves it 0 (the reader gives 0).
    recordedError.Read(*trace);
  }

  // SetCall, the family tag and the recorded error; a leaf lists its return
  // value and parameters after this.
  void ListParams(CCallInfo* visitor, int withData) override {
    CApiCall::ListParams(visitor, withData);
    visitor->SetApiFamily(kFamilyTag);
    visitor->SetError(&recordedError);
  }

  // Applies the call's recorded effect to the tracked state; the default
  // changes nothing.
  virtual bool UpdateState(Tracker&) { return false; }
  bool UpdateTracker(const STrackers& trackers) override {
    Tracker* tracker = TrackerOf<Tracker>(trackers);
    return tracker != nullptr && UpdateState(*tracker);
  }
};

#pragma once
// CExtCall: family base of the extension calls. One class serves both APIs:
// the record's head says on which one the call was made (targetApi), which
// sets the family byte, the family tag, the tracker hook the loader calls
// and the holder the replay goes through. The recorded error is kept here;
// CApiCall's holder stays 0 for these calls.
#include "calls/api_call.h"
#include "calls/call_info.h"
#include "calls/value_types.h"

class CTrace;
class Es1ContextState;
class ContextState;

class CExtCall : public CApiCall {
 public:
  static constexpr u8 kEs1FamilyByte = 3;
  static constexpr u8 kEs2FamilyByte = 5;
  static constexpr u32 kEs1Api = 1;
  static constexpr u32 kEs2Api = 2;

  explicit CExtCall(CTrace* trace);

  // SetCall, "ES1" / "ES2" / "EGL" by targetApi, then the call's own error.
  void ListParams(CCallInfo* visitor, int withData) override;

  // Tracker hooks: the loader calls the first for family byte 3 and the
  // second for 5. The rows' state column declares the overrides.
  virtual bool UpdateState(Es1ContextState& state);
  virtual bool UpdateEs2State(ContextState& state);
  // The hook of the API the call was recorded on (family byte 3 or 5).
  bool UpdateTracker(const STrackers& trackers) override;
  // `error` is not GL_NO_ERROR.
  bool HasRecordedError() const override { return error.value != 0; }

  TGLError error;      // the recorded GL error
  TGLubyte targetApi;  // 1 ES 1.1, 2 ES 2.0, anything else neither
};

#pragma once
// A stand-in call for testing the reader and the loaded trace without any
// call family: its payload is one family byte and a u32 recorded error, or a
// byte that makes its constructor throw. Install with
// GetTraceReader()->SetCallFactory(qv::test::CreateTestCall).
#include <cstdint>

#include "calls/api_call.h"
#include "trace_writer.h"

namespace qv::test {

inline constexpr std::uint8_t kThrowText = 0xEE;   // constructor throws a C string
inline constexpr std::uint8_t kThrowOther = 0xEF;  // constructor throws std::logic_error
inline constexpr const char* kTestCallFailure = "test call could not be read";

class CTestCall : public CApiCall {
 public:
  explicit CTestCall(CTrace* trace);
  ~CTestCall() override;
  const char* GetApiName() const override;

  std::uint32_t m_callNumberSeen = 0;  // the context's call number at construction
  static int s_live;                   // constructed and not yet deleted
};

CApiCall* CreateTestCall(CTrace* trace, std::uint16_t id);

// Payload of a test call of a family (1 EGL, 2 ES1, 4 ES2, ...).
Bytes TestCallPayload(std::uint8_t family = 1, std::uint32_t error = 0);

}  // namespace qv::test

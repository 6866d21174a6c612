/*
 * Turns the five bytes TestCallPayload writes, a family byte and then a little-endian error, back
 * into a call's fields, and keeps a live count for leak checks.
 */
#include "test_calls.h"

#include <stdexcept>

#include "calls/record_context.h"
#include "egl/egl_calls.h"
#include "support/call_id.h"

namespace qv::test {

int CTestCall::s_live = 0;

CTestCall::CTestCall(CTrace* trace) : CApiCall(trace) {
  IOManager* file = trace->GetFile();
  m_callNumberSeen = trace->GetCallNumber();
  std::uint8_t family = 0;
  if (trace->BytesLeft() >= 1 && file->Read(&family, 1, 1)) {
    // Both throws come before the count goes up. No destructor runs after them, so s_live stays
    // balanced.
    if (family == kThrowText) throw kTestCallFailure;
    if (family == kThrowOther) throw std::logic_error(kTestCallFailure);
    familyByte = family;
  }
  std::uint8_t error[4] = {};
  if (trace->BytesLeft() >= 4 && file->Read(error, 4, 1)) {
    // The top byte is widened first, since shifting it as an int could reach the sign bit.
    recordedError.value = error[0] | (error[1] << 8) | (error[2] << 16) | (static_cast<std::uint32_t>(error[3]) << 24);
  }
  ++s_live;
}

CTestCall::~CTestCall() { --s_live; }

const char* CTestCall::GetApiName() const {
  return GetId() == IdNumber(EglId::eglSwapBuffers) ? "eglSwapBuffers" : "testCall";
}

CApiCall* CreateTestCall(CTrace* trace, std::uint16_t id) { return new CTestCall(trace); }

Bytes TestCallPayload(std::uint8_t family, std::uint32_t error) {
  Bytes payload{family};
  TraceWriter::PutU32(payload, error);
  return payload;
}

}  // namespace qv::test

#pragma once
// The ES 2.0 calls a scene makes its program with.
#include <vector>

#include "base/types.h"
#include "es2/es2_calls.h"
#include "support/record_writer.h"

namespace qv::test {

// One call of a trace: its id and payload.
struct SEs2Call {
  Es2Id id;
  RecordWriter payload;
};

// The calls that make a program of two shaders and use it: each shader
// created, given its source and compiled, then the program created, both
// attached, linked and made current.
std::vector<SEs2Call> Es2ProgramCalls(u32 program, u32 vertexShader, const char* vertexSource, u32 fragmentShader,
                                      const char* fragmentSource);

}  // namespace qv::test

/*
 * Turns two shader sources into an ordered list of calls, returned instead of written to a trace,
 * so the caller decides where they go.
 */
#include "support/es2_program_calls.h"

#include <GLES2/gl2.h>

#include <tuple>

#include "support/es2_records.h"

namespace qv::test {

// The names passed in are recorded as given: they appear as the results of the create calls and
// again wherever the objects are used, so they must not clash with the scene's other shaders and
// programs.
std::vector<SEs2Call> Es2ProgramCalls(u32 program, u32 vertexShader, const char* vertexSource, u32 fragmentShader,
                                      const char* fragmentSource) {
  std::vector<SEs2Call> calls;
  const auto add = [&](Es2Id id, const RecordWriter& w) { calls.push_back({id, w}); };
  // Recorded addresses: the vertex shader's string array is at 0x4000 with its text at 0x4100, the
  // fragment shader's at 0x4200 and 0x4300.
  u64 address = 0x4000;
  for (const auto& [shader, type, source] : {std::tuple{vertexShader, u32{GL_VERTEX_SHADER}, vertexSource},
                                             std::tuple{fragmentShader, u32{GL_FRAGMENT_SHADER}, fragmentSource}}) {
    add(Es2Id::glCreateShader, Es2Payload().Scalar(kEsGLuint, shader).Scalar(kEsGLenum, type));
    add(Es2Id::glShaderSource, Es2ShaderSource(shader, 1, address, {{address + 0x100, source}}, {}));
    add(Es2Id::glCompileShader, Es2Payload().Scalar(kEsGLuint, shader));
    address += 0x200;
  }
  add(Es2Id::glCreateProgram, Es2Payload().Scalar(kEsGLuint, program));
  for (u32 shader : {vertexShader, fragmentShader})
    add(Es2Id::glAttachShader, Es2Payload().Scalar(kEsGLuint, program).Scalar(kEsGLuint, shader));
  add(Es2Id::glLinkProgram, Es2Payload().Scalar(kEsGLuint, program));
  add(Es2Id::glUseProgram, Es2Payload().Scalar(kEsGLuint, program));
  return calls;
}

}  // namespace qv::test

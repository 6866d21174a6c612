// Replay of shaders, programs, uniforms and vertex attributes: recorded
// names and locations become live ones through ObjectNameMaps.
#include <memory>

#include "base/log.h"
#include "calls/api_call.h"
#include "es2/es2_calls.h"
#include "es2/es2_play.h"
#include "es2/es2_play_text.h"
#include "es2/object_name_maps.h"
#include "playback/playback.h"

#include "trace/trace_data.h"

using namespace qv::es2play;
namespace text = qv::es2_play_text;

namespace {

constexpr GLenum kLinkStatus = 0x8B82;
constexpr GLsizei kLinkLogSize = 400;

ProgramNameRecord* Program(SEs2Play& play, u32 recorded) {
  ProgramNameRecord* record = ObjectNameMaps::FindProgram(recorded);
  if (!record) qv::LogMessage(text::kUnknownProgram, play.ApiName(), recorded);
  return record;
}

ShaderNameRecord* Shader(SEs2Play& play, u32 recorded) {
  ShaderNameRecord* record = ObjectNameMaps::FindShader(recorded);
  if (!record) qv::LogMessage(text::kUnknownShader, play.ApiName(), recorded);
  return record;
}

// The source text of glShaderSource: a replacement from the trace header for
// a marked call, else the recorded text.
void ShaderText(SEs2Play& play, const GLchar*& source, GLint& length) {
  SString& recorded = play.P<SString>(4);
  source = recorded.CStr();
  length = static_cast<GLint>(std::char_traits<char>::length(source));
  CTraceData* trace = play.player.m_traceData;
  if (!play.call.overrideMark || !trace) return;
  u8* data = nullptr;
  u32 size = 0;
  u8 flag = 0;
  CCallOverrides& overrides = trace->GetOverrides();
  if (overrides.GetReplacementData(play.player.m_currentCallNumber, data, size, flag) && flag && data) {
    source = reinterpret_cast<const GLchar*>(data);
    length = static_cast<GLint>(size);
  }
}

// The live attribute index of a recorded one: the current program's table,
// else the recorded index itself.
GLuint LiveAttrib(GLuint recorded) {
  const i32 live = ObjectNameMaps::GetLiveAttribLocation(static_cast<i32>(recorded));
  return live == -1 ? recorded : static_cast<GLuint>(live);
}

// Vector uniforms: count groups are passed only when that many were recorded.
template <class Array>
GLsizei UniformCount(SEs2Play& play, Array& values) {
  const GLsizei count = play.S(1);
  if (count <= 0) return count;
  const u64 held = values.elements ? values.count : 0;
  return static_cast<u64>(count) < held ? count : static_cast<GLsizei>(held);
}

template <class Array, class Fn>
void UniformVector(SEs2Play& play, Fn fn) {
  Array& values = play.P<Array>(2);
  const GLsizei count = UniformCount(play, values);
  const auto* v = values.GetValues();
  if (count > 0 && !v) return;
  fn(ObjectNameMaps::GetLiveUniformLocation(play.I(0)), count, v);
}

template <class Array, class Fn>
void UniformMatrix(SEs2Play& play, Fn fn) {
  Array& values = play.P<Array>(3);
  const GLsizei count = UniformCount(play, values);
  const auto* v = values.GetValues();
  if (count > 0 && !v) return;
  fn(ObjectNameMaps::GetLiveUniformLocation(play.I(0)), count, play.B(2), v);
}

}  // namespace

namespace qv::es2play {

u32 PlayEs2Shaders(SEs2Play& play, u32 id) {
  SEs2CoreTable& h = play.host.core;
  using M = ObjectNameMaps;
  const GLint uLoc = (id >= 2112 && id <= 2130) ? M::GetLiveUniformLocation(play.I(0)) : -1;
#define GL(fn) Need(h.fn, #fn)
  switch (id) {
    case 2027: {  // glCreateShader: the recorded name is the return value
      const u32 recorded = dynamic_cast<VUint&>(*play.info.GetReturnValue()).value;
      if (M::FindShader(recorded)) return 0;
      const GLenum type = play.E(0);
      M::SetShader(recorded, GL(glCreateShader)(type), 0, 0, type);
      break;
    }
    case 2026: {
      const u32 recorded = dynamic_cast<VUint&>(*play.info.GetReturnValue()).value;
      if (M::FindProgram(recorded)) return 0;
      M::SetProgram(recorded, GL(glCreateProgram)());
      break;
    }
    case 2099: {
      ShaderNameRecord* shader = Shader(play, play.U(0));
      if (!shader) return 0;
      const GLchar* source = nullptr;
      GLint length = 0;
      ShaderText(play, source, length);
      GL(glShaderSource)(shader->liveName, 1, &source, &length);
      break;
    }
    case 2021: {
      ShaderNameRecord* shader = Shader(play, play.U(0));
      if (!shader) return 0;
      GL(glCompileShader)(shader->liveName);
      break;
    }
    case 2002: {  // glAttachShader
      ProgramNameRecord* program = Program(play, play.U(0));
      ShaderNameRecord* shader = Shader(play, play.U(1));
      if (!program || !shader) return 0;
      M::AttachShader(play.U(0), play.U(1));
      shader->deletePending = 0;
      GL(glAttachShader)(program->liveName, shader->liveName);
      break;
    }
    case 2035: {  // glDetachShader
      ProgramNameRecord* program = Program(play, play.U(0));
      ShaderNameRecord* shader = Shader(play, play.U(1));
      if (!program || !shader) return 0;
      const GLuint liveProgram = program->liveName, liveShader = shader->liveName;
      // The bookkeeping forgets a pending shader on its last detach, so that
      // the recorded name can be created again.
      M::DetachShader(play.U(0), play.U(1));
      GL(glDetachShader)(liveProgram, liveShader);
      break;
    }
    case 2034: {  // glDeleteShader
      ShaderNameRecord* shader = Shader(play, play.U(0));
      if (!shader) return 0;
      const GLuint live = shader->liveName;
      if (shader->attachCount <= 0) {
        M::RemoveShader(play.U(0));
      } else {
        shader->deletePending = 1;
      }
      GL(glDeleteShader)(live);
      break;
    }
    case 2032: {  // glDeleteProgram
      ProgramNameRecord* program = Program(play, play.U(0));
      if (!program) return 0;
      GL(glDeleteProgram)(program->liveName);
      M::DeleteProgram(play.U(0));
      break;
    }
    case 2131: {  // glUseProgram: no error check
      ProgramNameRecord* program = Program(play, play.U(0));
      if (!program) return 0;
      const GLuint live = program->liveName;
      GL(glUseProgram)(live);
      M::SetCurrentProgram(live, 1);
      return 1;
    }
    case 2090: {  // glLinkProgram
      ProgramNameRecord* program = Program(play, play.U(0));
      if (!program) return 0;
      const GLuint live = program->liveName;
      GL(glLinkProgram)(live);
      GLint status = -1;
      GL(glGetProgramiv)(live, kLinkStatus, &status);
      if (status == 0) {
        char log[kLinkLogSize + 1] = {};
        GLsizei logLength = 0;
        GL(glGetProgramInfoLog)(live, kLinkLogSize, &logLength, log);
        log[kLinkLogSize] = '\0';
        GLsizei count = 0;
        GLuint shaders[2] = {0, 0};
        GL(glGetAttachedShaders)(live, 2, &count, shaders);
        qv::LogMessage(text::kLinkStatus, status, static_cast<int>(live), static_cast<int>(shaders[0]),
                       static_cast<int>(shaders[1]), log);
      }
      break;
    }
    case 2098: {  // glShaderBinary
      SGLuintArray& names = play.P<SGLuintArray>(1);
      const u32 n = NamesToWalk(play.S(0), names);
      auto live = std::make_unique<GLuint[]>(n ? n : 1);
      for (u32 i = 0; i < n; ++i) {
        ShaderNameRecord* shader = Shader(play, names.elements[i].value);
        if (!shader) return 0;
        live[i] = shader->liveName;
      }
      SDataPtr& binary = play.P<SDataPtr>(3);
      const GLsizei length = play.S(4);
      std::vector<u8> padded;
      const void* bytes = nullptr;
      if (binary.data) {
        bool refused = false;
        bytes = UploadBytes(play.ApiName(), binary.data.get(), binary.size, length, padded, &refused);
        if (refused) return 0;
      }
      GL(glShaderBinary)(static_cast<GLsizei>(n), live.get(), play.E(2), bytes, bytes ? length : 0);
      break;
    }
    case 2065: {  // glGetProgramiv: asked, the answer dropped
      ProgramNameRecord* program = Program(play, play.U(0));
      if (!program) return 0;
      GLint answer = 0;
      GL(glGetProgramiv)(program->liveName, play.E(1), &answer);
      break;
    }
    case 2003: {
      ProgramNameRecord* program = Program(play, play.U(0));
      if (!program) return 0;
      GL(glBindAttribLocation)(program->liveName, play.U(1), play.P<SString>(2).CStr());
      break;
    }
    case 2058:
    case 2077: {  // glGetAttribLocation, glGetUniformLocation
      ProgramNameRecord* program = Program(play, play.U(0));
      if (!program) return 0;
      const char* name = play.P<SString>(1).CStr();
      const i32 recorded = dynamic_cast<VInt&>(*play.info.GetReturnValue()).value;
      if (id == 2058) {
        const GLint live = GL(glGetAttribLocation)(program->liveName, name);
        if (live != -1) M::SetAttribLocation(program->liveName, recorded, live);
      } else {
        const GLint live = GL(glGetUniformLocation)(program->liveName, name);
        if (live != -1) M::SetUniformLocation(program->liveName, recorded, live);
      }
      break;
    }
    case 2112: GL(glUniform1f)(uLoc, play.F(1)); break;
    case 2114: GL(glUniform1i)(uLoc, play.I(1)); break;
    case 2116: GL(glUniform2f)(uLoc, play.F(1), play.F(2)); break;
    case 2118: GL(glUniform2i)(uLoc, play.I(1), play.I(2)); break;
    case 2120: GL(glUniform3f)(uLoc, play.F(1), play.F(2), play.F(3)); break;
    case 2122: GL(glUniform3i)(uLoc, play.I(1), play.I(2), play.I(3)); break;
    case 2124: GL(glUniform4f)(uLoc, play.F(1), play.F(2), play.F(3), play.F(4)); break;
    case 2126: GL(glUniform4i)(uLoc, play.I(1), play.I(2), play.I(3), play.I(4)); break;
    case 2113: UniformVector<SGLfloatArray>(play, GL(glUniform1fv)); break;
    case 2115: UniformVector<SGLintArray>(play, GL(glUniform1iv)); break;
    case 2117: UniformVector<SGLfloatVec2Array>(play, GL(glUniform2fv)); break;
    case 2119: UniformVector<SGLintVec2Array>(play, GL(glUniform2iv)); break;
    case 2121: UniformVector<SGLfloatVec3Array>(play, GL(glUniform3fv)); break;
    case 2123: UniformVector<SGLintVec3Array>(play, GL(glUniform3iv)); break;
    case 2125: UniformVector<SGLfloatVec4Array>(play, GL(glUniform4fv)); break;
    case 2127: UniformVector<SGLintVec4Array>(play, GL(glUniform4iv)); break;
    case 2128: UniformMatrix<SGLfloatMat2Array>(play, GL(glUniformMatrix2fv)); break;
    case 2129: UniformMatrix<SGLfloatMat3Array>(play, GL(glUniformMatrix3fv)); break;
    case 2130: UniformMatrix<SGLfloatMat4Array>(play, GL(glUniformMatrix4fv)); break;
    case 2044: GL(glEnableVertexAttribArray)(LiveAttrib(play.U(0))); break;
    case 2040: GL(glDisableVertexAttribArray)(LiveAttrib(play.U(0))); break;
    case 2133: GL(glVertexAttrib1f)(LiveAttrib(play.U(0)), play.F(1)); break;
    case 2135: GL(glVertexAttrib2f)(LiveAttrib(play.U(0)), play.F(1), play.F(2)); break;
    case 2137: GL(glVertexAttrib3f)(LiveAttrib(play.U(0)), play.F(1), play.F(2), play.F(3)); break;
    case 2139: GL(glVertexAttrib4f)(LiveAttrib(play.U(0)), play.F(1), play.F(2), play.F(3), play.F(4)); break;
    case 2134: GL(glVertexAttrib1fv)(LiveAttrib(play.U(0)), play.P<SGLfloatVec1>(1).GetValues()); break;
    case 2136: GL(glVertexAttrib2fv)(LiveAttrib(play.U(0)), play.P<SGLfloatVec2>(1).GetValues()); break;
    case 2138: GL(glVertexAttrib3fv)(LiveAttrib(play.U(0)), play.P<SGLfloatVec3>(1).GetValues()); break;
    case 2140: GL(glVertexAttrib4fv)(LiveAttrib(play.U(0)), play.P<SGLfloatVec4>(1).GetValues()); break;
    case 2141: {
      // A recorded pointer is a buffer offset or a client address that the
      // next draw replaces; zero-extended, never sign-extended.
      const auto offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(play.P<TPointer>(5).value));
      GL(glVertexAttribPointer)(LiveAttrib(play.U(0)), play.I(1), play.E(2), play.B(3), play.S(4), offset);
      break;
    }
    default:
      return 0;
  }
#undef GL
  return kGoOn;
}

}  // namespace qv::es2play

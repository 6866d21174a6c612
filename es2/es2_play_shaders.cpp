// Replay of shaders, programs, uniforms and vertex attributes: recorded
// names and locations become live ones through ObjectNameMaps.
#include <memory>

#include "base/log.h"
#include "calls/api_call.h"
#include "es2/es2_calls.h"
#include "es2/es2_play.h"
#include "es2/es2_messages.h"
#include "es2/object_name_maps.h"
#include "playback/playback.h"

#include "trace/trace_data.h"

using namespace qv::es2play;
using A = Es2Args;
namespace text = qv::es2_play_text;

namespace {

// The size passed to GL for the link log; the array that receives it is one byte longer, so a
// terminator fits.
constexpr GLsizei kLinkLogSize = 400;

// Returns null for an unknown name after logging it with the API name, so callers must test the
// result. The record is reached by pointer: a case that drops it has to read the live name first.
ProgramNameRecord* Program(SEs2Play& play, u32 recorded) {
  ProgramNameRecord* record = ObjectNameMaps::FindProgram(recorded);
  if (!record) qv::LogMessage(text::kUnknownProgram, play.ApiName(), recorded);
  return record;
}

// Follows the same rule as Program: null means the name was unknown and has already been logged.
ShaderNameRecord* Shader(SEs2Play& play, u32 recorded) {
  ShaderNameRecord* record = ObjectNameMaps::FindShader(recorded);
  if (!record) qv::LogMessage(text::kUnknownShader, play.ApiName(), recorded);
  return record;
}

// The source text of glShaderSource: a replacement from the trace header for
// a marked call, else the recorded text.
void ShaderText(SEs2Play& play, const GLchar*& source, GLint& length) {
  // CEs2_glShaderSource_v1 lists the joined text after the row's arguments.
  const SString& recorded = play.info.Param<SString>(A::glShaderSource::kCount);
  // Points into the recorded string without copying it, so the text must be used while the call's
  // arguments are still held.
  source = recorded.CStr();
  // Counts up to the first zero byte; this becomes the explicit length that GL receives.
  length = static_cast<GLint>(std::char_traits<char>::length(source));
  CTraceData* trace = play.player.m_traceData;
  if (!play.call.overrideMark || !trace) return;
  u8* data = nullptr;
  u32 size = 0;
  u8 flag = 0;
  CCallOverrides& overrides = trace->GetOverrides();
  // The replacement is looked up by the current call number and taken only if it is found, flagged
  // and not null; otherwise the recorded text set above stays. Its length is the block size, so
  // the block needs no terminating zero.
  if (overrides.GetReplacementData(play.player.m_currentCallNumber, data, size, flag) && flag && data) {
    source = reinterpret_cast<const GLchar*>(data);
    length = static_cast<GLint>(size);
  }
}

// The live attribute index of a recorded one: the current program's table,
// else the recorded index itself.
GLuint LiveAttrib(GLuint recorded) {
  // With an entry from 3 to 5, recorded index 3 gives 5; without one it stays 3. This keeps
  // attributes usable whose location was never queried in the recording.
  const i32 live = ObjectNameMaps::GetLiveAttribLocation(static_cast<i32>(recorded));
  return live == -1 ? recorded : static_cast<GLuint>(live);
}

// The last argument of a function.
template <class Args>
constexpr auto LastArg = static_cast<typename Args::Pos>(Args::kCount - 1);

// Vector uniforms: count groups are passed only when that many were recorded.
template <class Args>
GLsizei UniformCount(SEs2Play& play) {
  const GLsizei count = play.Value<Args::count>();
  // A zero or negative count goes on unchanged, so GL sees the value that was recorded.
  if (count <= 0) return count;
  const auto& values = play.Get<LastArg<Args>>();
  const u64 held = values.elements ? values.count : 0;
  // Keeps GL from reading past the recorded values: a count of 4 with 2 groups held becomes 2. The
  // comparison is in u64, and held is narrowed only when it is no larger than count, so no bits
  // are lost.
  return static_cast<u64>(count) < held ? count : static_cast<GLsizei>(held);
}

// glUniform*v and glUniformMatrix*fv: the values are the last argument.
template <class Args, class Fn>
void UniformArray(SEs2Play& play, Fn fn) {
  const GLsizei count = UniformCount<Args>(play);
  const auto* v = play.Get<LastArg<Args>>().GetValues();
  // Skips the call only when GL would read through a null pointer. A recorded count of 4 without
  // elements has already become 0 in UniformCount, so that call still goes out with nothing to
  // read.
  if (count > 0 && !v) return;
  const GLint location = ObjectNameMaps::GetLiveUniformLocation(play.Value<Args::location>());
  // Four arguments mean a matrix function, which has transpose before the values; the vector forms
  // have three. The choice must be made at compile time, because the argument lists differ and the
  // branch not taken would not compile.
  if constexpr (Args::kCount == 4) {
    fn(location, count, static_cast<GLboolean>(play.Value<Args::transpose>()), v);
  } else {
    fn(location, count, v);
  }
}

// glUniform{1-4}{f,i}: the recorded location becomes the live one.
template <class Args, class R, class... P>
void Uniform(SEs2Play& play, R (*fn)(P...)) {
  // InvokeWithLive gets the live value for the location argument and the recorded call for the
  // others. Parameter types are deduced from fn, so one template serves one to four components,
  // both float and int.
  InvokeWithLive<Args, Args::location>(fn, ObjectNameMaps::GetLiveUniformLocation(play.Value<Args::location>()),
                                       play.info);
}

// glVertexAttrib*, gl{En,Dis}ableVertexAttribArray: the recorded index
// becomes the live one.
template <class Args, class R, class... P>
void Attrib(SEs2Play& play, R (*fn)(P...)) {
  // Only the index is replaced. The enable and disable calls fit the same template because it asks
  // no more of Args than an index argument.
  InvokeWithLive<Args, Args::index>(fn, LiveAttrib(play.Value<Args::index>()), play.info);
}

// glVertexAttrib{1-4}fv.
template <class Args, class Fn>
void AttribVector(SEs2Play& play, Fn fn) {
  // The values go by pointer straight from the recorded argument; there is no count to limit, as
  // the GL function itself fixes how many components it reads.
  fn(LiveAttrib(play.Value<Args::index>()), play.Get<Args::values>().GetValues());
}

// glGetAttribLocation, glGetUniformLocation: the live location answers for
// the recorded one (the return value) in the program's table.
template <class Args, class Fn>
u32 Location(SEs2Play& play, Fn fn, void (*keep)(u32, i32, i32)) {
  ProgramNameRecord* program = Program(play, play.Value<Args::program>());
  if (!program) return 0;
  const char* name = play.Get<Args::name>().CStr();
  // The game's shaders use the number GL returned at recording time, so that return value is the
  // key for later uniform and attribute calls.
  const i32 recorded = play.Returned<TGLint>();
  const GLint live = fn(program->liveName, name);
  // The pair is filed under the live program name, the same name that glUseProgram makes current.
  // If recording returned 2 and GL now answers 5, then 2 leads to 5. An answer of -1 means GL has
  // no such active variable, and nothing is stored.
  if (live != -1) keep(program->liveName, recorded, live);
  return kGoOn;
}

}  // namespace

namespace qv::es2play {

// Returns kNotInGroup for an id without a case and kGoOn after the normal path. A missing record,
// a recorded name already in use or a failed UploadBlock gives 0, and glUseProgram gives 1.
u32 PlayEs2Shaders(SEs2Play& play, Es2Id id) {
  SEs2CoreTable& h = play.host.core;
  using M = ObjectNameMaps;
#define GL(fn) Need(h.fn, #fn)
  switch (id) {
    case Es2Id::glCreateShader: {  // the recorded name is the return value
      const u32 recorded = play.Returned<TGLuint>();
      // A name already in the table is refused before GL is called, since storing a second object
      // under it would lose the live name of the first.
      if (M::FindShader(recorded)) return 0;
      const GLenum type = play.Value<A::glCreateShader::type>();
      M::SetShader(recorded, GL(glCreateShader)(type), 0, 0, type);
      break;
    }
    case Es2Id::glCreateProgram: {
      const u32 recorded = play.Returned<TGLuint>();
      // The same refusal as for shaders: an existing record keeps its live program, and no new one
      // is made.
      if (M::FindProgram(recorded)) return 0;
      M::SetProgram(recorded, GL(glCreateProgram)());
      break;
    }
    case Es2Id::glShaderSource: {
      ShaderNameRecord* shader = Shader(play, play.Value<A::glShaderSource::shader>());
      if (!shader) return 0;
      const GLchar* source = nullptr;
      GLint length = 0;
      ShaderText(play, source, length);
      // ShaderText yields one joined text, so a single string is passed, with its length given
      // explicitly.
      GL(glShaderSource)(shader->liveName, 1, &source, &length);
      break;
    }
    case Es2Id::glCompileShader: {
      ShaderNameRecord* shader = Shader(play, play.Value<A::glCompileShader::shader>());
      if (!shader) return 0;
      GL(glCompileShader)(shader->liveName);
      break;
    }
    case Es2Id::glAttachShader: {
      const u32 recordedProgram = play.Value<A::glAttachShader::program>();
      const u32 recordedShader = play.Value<A::glAttachShader::shader>();
      ProgramNameRecord* program = Program(play, recordedProgram);
      ShaderNameRecord* shader = Shader(play, recordedShader);
      // Both lookups run before this test, so if both names are unknown, both are logged.
      if (!program || !shader) return 0;
      M::AttachShader(recordedProgram, recordedShader);
      shader->deletePending = 0;
      GL(glAttachShader)(program->liveName, shader->liveName);
      break;
    }
    case Es2Id::glDetachShader: {
      const u32 recordedProgram = play.Value<A::glDetachShader::program>();
      const u32 recordedShader = play.Value<A::glDetachShader::shader>();
      ProgramNameRecord* program = Program(play, recordedProgram);
      ShaderNameRecord* shader = Shader(play, recordedShader);
      if (!program || !shader) return 0;
      // Copied first because DetachShader may drop the shader's record, after which the pointer
      // must not be read.
      const GLuint liveProgram = program->liveName, liveShader = shader->liveName;
      // The bookkeeping forgets a pending shader on its last detach, so that
      // the recorded name can be created again.
      M::DetachShader(recordedProgram, recordedShader);
      GL(glDetachShader)(liveProgram, liveShader);
      break;
    }
    case Es2Id::glDeleteShader: {
      const u32 recorded = play.Value<A::glDeleteShader::shader>();
      ShaderNameRecord* shader = Shader(play, recorded);
      if (!shader) return 0;
      // Copied before the branch, since RemoveShader drops the record while the GL call below
      // still needs the name.
      const GLuint live = shader->liveName;
      // GL keeps a deleted shader alive while it is attached, so the record must stay as well:
      // with attachCount 1 it is only marked, and a later glDetachShader can still find its live
      // name. At 0 it goes at once.
      if (shader->attachCount <= 0) {
        M::RemoveShader(recorded);
      } else {
        shader->deletePending = 1;
      }
      GL(glDeleteShader)(live);
      break;
    }
    case Es2Id::glDeleteProgram: {
      const u32 recorded = play.Value<A::glDeleteProgram::program>();
      ProgramNameRecord* program = Program(play, recorded);
      if (!program) return 0;
      // GL comes first here because the live name is read from the record that DeleteProgram then
      // works on.
      GL(glDeleteProgram)(program->liveName);
      M::DeleteProgram(recorded);
      break;
    }
    case Es2Id::glUseProgram: {  // no error check
      ProgramNameRecord* program = Program(play, play.Value<A::glUseProgram::program>());
      if (!program) return 0;
      const GLuint live = program->liveName;
      GL(glUseProgram)(live);
      // The live name is made current, not the recorded one, to match the key under which Location
      // stores its pairs.
      M::SetCurrentProgram(live, 1);
      return 1;
    }
    case Es2Id::glLinkProgram: {
      ProgramNameRecord* program = Program(play, play.Value<A::glLinkProgram::program>());
      if (!program) return 0;
      const GLuint live = program->liveName;
      GL(glLinkProgram)(live);
      // Only a status of exactly 0 is logged. If the query writes nothing, the value stays -1 and
      // no failure is reported. A failed link does not stop the replay.
      GLint status = -1;
      GL(glGetProgramiv)(live, GL_LINK_STATUS, &status);
      if (status == 0) {
        // Zero-filled, so it is a valid empty string even if GL writes no log.
        char log[kLinkLogSize + 1] = {};
        GLsizei logLength = 0;
        GL(glGetProgramInfoLog)(live, kLinkLogSize, &logLength, log);
        log[kLinkLogSize] = '\0';
        GLsizei count = 0;
        // At most two shaders are asked for, enough to name a vertex and a fragment shader in the
        // message. With one attached, the second number stays 0.
        GLuint shaders[2] = {0, 0};
        GL(glGetAttachedShaders)(live, 2, &count, shaders);
        qv::LogMessage(text::kLinkStatus, status, static_cast<int>(live), static_cast<int>(shaders[0]),
                       static_cast<int>(shaders[1]), log);
      }
      break;
    }
    case Es2Id::glShaderBinary: {
      using Args = A::glShaderBinary;
      const SGLuintArray& names = play.Get<Args::shaders>();
      const u32 n = NamesToWalk(play.Value<Args::count>(), names);
      // Allocates at least one slot, so the pointer refers to an element even for an empty list.
      auto live = std::make_unique<GLuint[]>(n ? n : 1);
      for (u32 i = 0; i < n; ++i) {
        ShaderNameRecord* shader = Shader(play, names.elements[i].value);
        // One unknown shader abandons the whole call before GL has been touched.
        if (!shader) return 0;
        live[i] = shader->liveName;
      }
      const SDataPtr& binary = play.Get<Args::binary>();
      const GLsizei length = play.Value<Args::length>();
      // Lives until the end of the case, so that bytes stays valid through the GL call if it
      // points into this buffer.
      std::vector<u8> padded;
      const void* bytes = nullptr;
      if (!UploadBlock(play, binary.data.get(), binary.size, length, padded, bytes)) return 0;
      // The length becomes 0 when bytes is null, so GL is never told to read a null block.
      GL(glShaderBinary)(static_cast<GLsizei>(n), live.get(), play.Value<Args::binaryformat>(), bytes,
                         bytes ? length : 0);
      break;
    }
    case Es2Id::glReleaseShaderCompiler:
      GL(glReleaseShaderCompiler)();
      // Reading the error also clears it, so a later check does not blame another call for it.
      GL(glGetError)();  // some libraries refuse it; that is no failure
      break;
    case Es2Id::glGetProgramiv: {  // asked, the answer dropped
      ProgramNameRecord* program = Program(play, play.Value<A::glGetProgramiv::program>());
      if (!program) return 0;
      GLint answer = 0;
      GL(glGetProgramiv)(program->liveName, play.Value<A::glGetProgramiv::pname>(), &answer);
      break;
    }
    case Es2Id::glBindAttribLocation: {
      using Args = A::glBindAttribLocation;
      ProgramNameRecord* program = Program(play, play.Value<Args::program>());
      if (!program) return 0;
      // The index is passed as recorded, without LiveAttrib, because this call itself assigns the
      // location. GL applies it at the next link, so it has to be replayed before glLinkProgram.
      GL(glBindAttribLocation)(program->liveName, play.Value<Args::index>(), play.Get<Args::name>().CStr());
      break;
    }
    case Es2Id::glGetAttribLocation:
      // Location supplies the case's result itself, so an unknown program ends in 0 instead of
      // reaching the common kGoOn below.
      return Location<A::glGetAttribLocation>(play, GL(glGetAttribLocation), M::SetAttribLocation);
    case Es2Id::glGetUniformLocation:
      return Location<A::glGetUniformLocation>(play, GL(glGetUniformLocation), M::SetUniformLocation);
    case Es2Id::glUniform1f: Uniform<A::glUniform1f>(play, GL(glUniform1f)); break;
    case Es2Id::glUniform1i: Uniform<A::glUniform1i>(play, GL(glUniform1i)); break;
    case Es2Id::glUniform2f: Uniform<A::glUniform2f>(play, GL(glUniform2f)); break;
    case Es2Id::glUniform2i: Uniform<A::glUniform2i>(play, GL(glUniform2i)); break;
    case Es2Id::glUniform3f: Uniform<A::glUniform3f>(play, GL(glUniform3f)); break;
    case Es2Id::glUniform3i: Uniform<A::glUniform3i>(play, GL(glUniform3i)); break;
    case Es2Id::glUniform4f: Uniform<A::glUniform4f>(play, GL(glUniform4f)); break;
    case Es2Id::glUniform4i: Uniform<A::glUniform4i>(play, GL(glUniform4i)); break;
    case Es2Id::glUniform1fv: UniformArray<A::glUniform1fv>(play, GL(glUniform1fv)); break;
    case Es2Id::glUniform1iv: UniformArray<A::glUniform1iv>(play, GL(glUniform1iv)); break;
    case Es2Id::glUniform2fv: UniformArray<A::glUniform2fv>(play, GL(glUniform2fv)); break;
    case Es2Id::glUniform2iv: UniformArray<A::glUniform2iv>(play, GL(glUniform2iv)); break;
    case Es2Id::glUniform3fv: UniformArray<A::glUniform3fv>(play, GL(glUniform3fv)); break;
    case Es2Id::glUniform3iv: UniformArray<A::glUniform3iv>(play, GL(glUniform3iv)); break;
    case Es2Id::glUniform4fv: UniformArray<A::glUniform4fv>(play, GL(glUniform4fv)); break;
    case Es2Id::glUniform4iv: UniformArray<A::glUniform4iv>(play, GL(glUniform4iv)); break;
    // Matrix calls share UniformArray with the vector ones; their fourth argument selects the
    // branch that passes transpose.
    case Es2Id::glUniformMatrix2fv: UniformArray<A::glUniformMatrix2fv>(play, GL(glUniformMatrix2fv)); break;
    case Es2Id::glUniformMatrix3fv: UniformArray<A::glUniformMatrix3fv>(play, GL(glUniformMatrix3fv)); break;
    case Es2Id::glUniformMatrix4fv: UniformArray<A::glUniformMatrix4fv>(play, GL(glUniformMatrix4fv)); break;
    case Es2Id::glEnableVertexAttribArray:
      Attrib<A::glEnableVertexAttribArray>(play, GL(glEnableVertexAttribArray));
      break;
    case Es2Id::glDisableVertexAttribArray:
      Attrib<A::glDisableVertexAttribArray>(play, GL(glDisableVertexAttribArray));
      break;
    case Es2Id::glVertexAttrib1f: Attrib<A::glVertexAttrib1f>(play, GL(glVertexAttrib1f)); break;
    case Es2Id::glVertexAttrib2f: Attrib<A::glVertexAttrib2f>(play, GL(glVertexAttrib2f)); break;
    case Es2Id::glVertexAttrib3f: Attrib<A::glVertexAttrib3f>(play, GL(glVertexAttrib3f)); break;
    case Es2Id::glVertexAttrib4f: Attrib<A::glVertexAttrib4f>(play, GL(glVertexAttrib4f)); break;
    case Es2Id::glVertexAttrib1fv: AttribVector<A::glVertexAttrib1fv>(play, GL(glVertexAttrib1fv)); break;
    case Es2Id::glVertexAttrib2fv: AttribVector<A::glVertexAttrib2fv>(play, GL(glVertexAttrib2fv)); break;
    case Es2Id::glVertexAttrib3fv: AttribVector<A::glVertexAttrib3fv>(play, GL(glVertexAttrib3fv)); break;
    case Es2Id::glVertexAttrib4fv: AttribVector<A::glVertexAttrib4fv>(play, GL(glVertexAttrib4fv)); break;
    case Es2Id::glVertexAttribPointer: {
      using Args = A::glVertexAttribPointer;
      // A recorded pointer is a buffer offset or a client address that the
      // next draw replaces; zero-extended, never sign-extended.
      const auto offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(play.Value<Args::ptr>()));
      // The index goes through LiveAttrib, as in the enable calls, so both address the same live
      // attribute; the layout arguments keep their recorded values.
      GL(glVertexAttribPointer)(LiveAttrib(play.Value<Args::index>()), play.Value<Args::size>(),
                                play.Value<Args::type>(), static_cast<GLboolean>(play.Value<Args::normalized>()),
                                play.Value<Args::stride>(), offset);
      break;
    }
    default:
      return kNotInGroup;
  }
#undef GL
  return kGoOn;
}

}  // namespace qv::es2play

// Replay of shaders, programs, uniform locations and vertex attribute
// pointers: recorded names and locations become live ones through
// ObjectNameMaps. The uniforms and the other attribute calls are VIA rows
// (es2/es2_play.h).
#include <memory>

#include "base/log.h"
#include "calls/api_call.h"
#include "calls/replay_context.h"
#include "es2/es2_calls.h"
#include "es2/es2_messages.h"
#include "es2/es2_play.h"
#include "es2/object_name_maps.h"

#include "trace/trace_data.h"

using namespace qv::es2play;
using A = Es2Args;
namespace text = qv::es2_play_text;

namespace {

// The log buffer is declared one byte larger than this, so a log that fills all 400 bytes still
// ends in a null.
constexpr GLsizei kLinkLogSize = 400;

// The record returned lives in the name table, so callers copy its live name before any
// bookkeeping that may erase the entry. Null comes back only after the unknown name has been
// printed, and callers need no message of their own.
ShaderNameRecord* Shader(SEs2Play& play, u32 recorded) {
  ShaderNameRecord* record = ObjectNameMaps::FindShader(recorded);
  if (!record) qv::LogMessage(text::kUnknownShader, play.ApiName(), recorded);
  return record;
}

// glAttachShader, glDetachShader: keep(recorded program, recorded shader,
// shader record) does the bookkeeping, then the live names, taken before it,
// go to the library. Fails, each unknown name reported, when the program or
// the shader is unknown.
template <class Args, class Keep, class Fn>
EPlay Attachment(SEs2Play& play, Keep keep, Fn fn) {
  const u32 recordedProgram = play.Value<Args::program>();
  const u32 recordedShader = play.Value<Args::shader>();
  ProgramNameRecord* program = qv::es2play::Program(play, recordedProgram);
  ShaderNameRecord* shader = Shader(play, recordedShader);
  // Tested only after both lookups have run, so that a call with two unknown names prints both.
  if (!program || !shader) return EPlay::kFailed;
  // On a last detach, keep may erase the shader's record, and reading shader->liveName after that
  // would follow a stale pointer. The copies let the library call come last.
  const GLuint liveProgram = program->liveName, liveShader = shader->liveName;
  keep(recordedProgram, recordedShader, *shader);
  fn(liveProgram, liveShader);
  return EPlay::kCheck;
}

// The source text of glShaderSource: a replacement from the trace header for
// a marked call, else the recorded text.
void ShaderText(SEs2Play& play, const GLchar*& source, GLint& length) {
  // CEs2_glShaderSource_v1 lists the joined text after the row's arguments.
  const SString& recorded = play.info.Param<SString>(A::glShaderSource::kCount);
  // Points into the recorded call without copying, so the text is good only as long as the call
  // is.
  source = recorded.CStr();
  // Counts up to the first null byte; the recorded text carries no separate length here.
  length = static_cast<GLint>(std::char_traits<char>::length(source));
  CTraceData* trace = play.player.m_traceData;
  if (!play.call.overrideMark || !trace) return;
  u8* data = nullptr;
  u32 size = 0;
  u8 flag = 0;
  CCallOverrides& overrides = trace->GetOverrides();
  // The replacement is used only when it is found, its flag is set and its data is not null. In
  // every other case source and length keep the recorded text set above.
  if (overrides.GetReplacementData(play.player.m_currentCallNumber, data, size, flag) && flag && data) {
    source = reinterpret_cast<const GLchar*>(data);
    // The replacement needs no terminating null, because glShaderSource reads exactly this many
    // bytes when it is given a length.
    length = static_cast<GLint>(size);
  }
}

// glGetAttribLocation, glGetUniformLocation: the live location answers for
// the recorded one (the return value) in the program's table.
template <class Args, class Fn>
EPlay Location(SEs2Play& play, Fn fn, void (*keep)(u32, i32, i32)) {
  // The table is filed by the live program name because the later lookups search it by the current
  // program, which is a live name too. With recorded location 3 and live location 5, keep stores 3
  // -> 5 for that program.
  ProgramNameRecord* program = Program(play, play.Value<Args::program>());
  if (!program) return EPlay::kFailed;
  const char* name = play.Get<Args::name>().CStr();
  const i32 recorded = play.Returned<TGLint>();
  const GLint live = fn(program->liveName, name);
  // A live -1 means the library has no active variable of that name. Nothing is stored then, and
  // the call still counts as played.
  if (live != -1) keep(program->liveName, recorded, live);
  return EPlay::kCheck;
}

}  // namespace

namespace qv::es2play {

ProgramNameRecord* Program(SEs2Play& play, u32 recorded) {
  ProgramNameRecord* record = ObjectNameMaps::FindProgram(recorded);
  if (!record) qv::LogMessage(text::kUnknownProgram, play.ApiName(), recorded);
  return record;
}

// Writes live only when the program is known, so the caller has to test the result before using
// it.
bool TEs2Names<EObjectKind::kProgram>::Find(SEs2Play& play, u32 recorded, u32& live) {
  const ProgramNameRecord* program = Program(play, recorded);
  if (program) live = program->liveName;
  return program != nullptr;
}

// As for programs, live is left untouched when the shader is unknown.
bool TEs2Names<EObjectKind::kShader>::Find(SEs2Play& play, u32 recorded, u32& live) {
  const ShaderNameRecord* shader = Shader(play, recorded);
  if (shader) live = shader->liveName;
  return shader != nullptr;
}

// The answer depends on the program in use, so the replayed glUseProgram has to come first. When
// the lookup yields -1 the recorded index is used as it stands: recorded 2 with an entry for 0
// gives 0, and without an entry it stays 2.
GLuint LiveAttrib(GLuint recorded) {
  const i32 live = ObjectNameMaps::GetLiveAttribLocation(static_cast<i32>(recorded));
  return live == -1 ? recorded : static_cast<GLuint>(live);
}

// Expects a variable named play in scope, and gives Need the function's name as text beside its
// table entry.
#define GL(fn) Need(play.host.core.fn, #fn)
using M = ObjectNameMaps;

// A recorded name still in the table is refused before the library is called, since a new record
// would overwrite the old one's live name and attach count. A shader deleted while attached keeps
// its name taken in this way until its last detach.
EPlay Play(SEs2Play& play, A::glCreateShader) {  // the recorded name is the return value
  const u32 recorded = play.Returned<TGLuint>();
  if (M::FindShader(recorded)) return EPlay::kFailed;
  const GLenum type = play.Value<A::glCreateShader::type>();
  // Starts with no attachments and no pending delete. The type is kept because AttachShader and
  // DetachShader choose the program's slot by it.
  M::SetShader(recorded, GL(glCreateShader)(type), 0, 0, type);
  return EPlay::kCheck;
}

// The recorded name becomes free again when its record is erased: at glDeleteProgram, or, for a
// program in use at that time, at a later glUseProgram of another one.
EPlay Play(SEs2Play& play, A::glCreateProgram) {
  const u32 recorded = play.Returned<TGLuint>();
  if (M::FindProgram(recorded)) return EPlay::kFailed;
  M::SetProgram(recorded, GL(glCreateProgram)());
  return EPlay::kCheck;
}

EPlay Play(SEs2Play& play, A::glShaderSource) {
  ShaderNameRecord* shader = Shader(play, play.Value<A::glShaderSource::shader>());
  if (!shader) return EPlay::kFailed;
  const GLchar* source = nullptr;
  GLint length = 0;
  ShaderText(play, source, length);
  // The text goes over as one string with an explicit length, whether it is the recorded one or a
  // replacement.
  GL(glShaderSource)(shader->liveName, 1, &source, &length);
  return EPlay::kCheck;
}

EPlay Play(SEs2Play& play, A::glAttachShader) {
  return Attachment<A::glAttachShader>(
      play,
      [](u32 program, u32 shader, ShaderNameRecord& record) {
        // Raises the attach count, which later decides whether glDeleteShader forgets the shader
        // at once or only marks it.
        M::AttachShader(program, shader);
        record.deletePending = 0;
      },
      [&](GLuint program, GLuint shader) { GL(glAttachShader)(program, shader); });
}

EPlay Play(SEs2Play& play, A::glDetachShader) {
  // The bookkeeping forgets a pending shader on its last detach, so that
  // the recorded name can be created again.
  return Attachment<A::glDetachShader>(
      play, [](u32 program, u32 shader, ShaderNameRecord&) { M::DetachShader(program, shader); },
      [&](GLuint program, GLuint shader) { GL(glDetachShader)(program, shader); });
}

EPlay Play(SEs2Play& play, A::glDeleteShader) {
  const u32 recorded = play.Value<A::glDeleteShader::shader>();
  ShaderNameRecord* shader = Shader(play, recorded);
  if (!shader) return EPlay::kFailed;
  // Copied first, because RemoveShader erases the record this pointer leads to.
  const GLuint live = shader->liveName;
  if (shader->attachCount <= 0) {
    M::RemoveShader(recorded);
  } else {
    // The entry stays so that a later glDetachShader can still find the recorded name. With a
    // count of 2, the first detach leaves 1 and the second reaches 0 and removes the entry.
    shader->deletePending = 1;
  }
  GL(glDeleteShader)(live);
  return EPlay::kCheck;
}

EPlay Play(SEs2Play& play, A::glDeleteProgram) {
  const u32 recorded = play.Value<A::glDeleteProgram::program>();
  ProgramNameRecord* program = Program(play, recorded);
  if (!program) return EPlay::kFailed;
  GL(glDeleteProgram)(program->liveName);
  // Comes after the library call because it may erase the record that program points to. A program
  // in use keeps its record, just as the library keeps the program itself until it is no longer
  // current.
  M::DeleteProgram(recorded);
  return EPlay::kCheck;
}

EPlay Play(SEs2Play& play, A::glUseProgram) {  // no error check
  ProgramNameRecord* program = Program(play, play.Value<A::glUseProgram::program>());
  if (!program) return EPlay::kFailed;
  const GLuint live = program->liveName;
  GL(glUseProgram)(live);
  // The second argument asks for the purge of programs that were deleted while in use. It may
  // erase records, which is why the live name was copied above.
  M::SetCurrentProgram(live, 1);
  return EPlay::kPlayed;
}

EPlay Play(SEs2Play& play, A::glLinkProgram) {
  ProgramNameRecord* program = Program(play, play.Value<A::glLinkProgram::program>());
  if (!program) return EPlay::kFailed;
  const GLuint live = program->liveName;
  GL(glLinkProgram)(live);
  // Starts at -1 so that a query that writes nothing is not taken for a failed link, which answers
  // 0.
  GLint status = -1;
  GL(glGetProgramiv)(live, GL_LINK_STATUS, &status);
  // A failed link is printed but does not fail the call here.
  if (status == 0) {
    char log[kLinkLogSize + 1] = {};
    GLsizei logLength = 0;
    GL(glGetProgramInfoLog)(live, kLinkLogSize, &logLength, log);
    log[kLinkLogSize] = '\0';
    GLsizei count = 0;
    // Room for two names, the usual vertex and fragment pair; a place the library does not fill is
    // printed as 0.
    GLuint shaders[2] = {0, 0};
    GL(glGetAttachedShaders)(live, 2, &count, shaders);
    qv::LogMessage(text::kLinkStatus, status, static_cast<int>(live), static_cast<int>(shaders[0]),
                   static_cast<int>(shaders[1]), log);
  }
  return EPlay::kCheck;
}

EPlay Play(SEs2Play& play, A::glShaderBinary) {
  using Args = A::glShaderBinary;
  const SGLshaderArray& names = play.Get<Args::shaders>();
  const u32 n = NamesToWalk(play.Value<Args::count>(), names);
  // Allocates at least one element, so the pointer handed over leads to a real element even for an
  // empty list.
  auto live = std::make_unique<GLuint[]>(n ? n : 1);
  for (u32 i = 0; i < n; ++i) {
    ShaderNameRecord* shader = Shader(play, names.elements[i].value);
    // Stops at the first unknown name, before the library has been called.
    if (!shader) return EPlay::kFailed;
    live[i] = shader->liveName;
  }
  const SDataPtr& binary = play.Get<Args::binary>();
  const GLsizei length = play.Value<Args::length>();
  qv::client::SUpload upload;
  // The recorded length says how much the library will read, so the block is checked against it
  // before the call.
  if (!upload.Take(play.ApiName(), binary.data.get(), binary.size, length)) return EPlay::kFailed;
  // Passes n, the number of names translated, and not the recorded count, so the library reads no
  // further than the array was filled. Without bytes the length becomes 0 as well.
  GL(glShaderBinary)(static_cast<GLsizei>(n), live.get(), play.Value<Args::binaryformat>(), upload.bytes,
                     upload.bytes ? length : 0);
  return EPlay::kCheck;
}

EPlay Play(SEs2Play& play, A::glReleaseShaderCompiler) {
  GL(glReleaseShaderCompiler)();
  GL(glGetError)();  // some libraries refuse it; that is no failure
  return EPlay::kCheck;
}

EPlay Play(SEs2Play& play, A::glGetProgramiv) {  // asked, the answer dropped
  ProgramNameRecord* program = Program(play, play.Value<A::glGetProgramiv::program>());
  if (!program) return EPlay::kFailed;
  SQueryAnswer<GLint> answer;
  GL(glGetProgramiv)(program->liveName, play.Value<A::glGetProgramiv::pname>(), answer.data());
  return EPlay::kCheck;
}

// Attribute and uniform locations are numbered separately, so location 0 can exist in both; each
// call hands over the setter of its own table.
EPlay Play(SEs2Play& play, A::glGetAttribLocation) {
  return Location<A::glGetAttribLocation>(play, GL(glGetAttribLocation), M::SetAttribLocation);
}
EPlay Play(SEs2Play& play, A::glGetUniformLocation) {
  return Location<A::glGetUniformLocation>(play, GL(glGetUniformLocation), M::SetUniformLocation);
}

EPlay Play(SEs2Play& play, A::glVertexAttribPointer) {
  using Args = A::glVertexAttribPointer;
  // Translated once, so that the library and AttribPointerForLibrary work on the same live index.
  // ObjectNameMaps files recorded client pointers by live index too.
  const GLuint index = LiveAttrib(play.Value<Args::index>());
  GL(glVertexAttribPointer)(index, play.Value<Args::size>(), play.Value<Args::type>(),
                            static_cast<GLboolean>(play.Value<Args::normalized>()), play.Value<Args::stride>(),
                            qv::client::AttribPointerForLibrary(play.host, index, play.Value<Args::ptr>()));
  return EPlay::kCheck;
}

#undef GL

}  // namespace qv::es2play

// The shader and program steps of the ES 2.0/3.0 restore: live objects whose
// recorded source or shader pair did not change are reused, the others made,
// recompiled, relinked or deleted; then attribute bindings and locations,
// uniform values and attribute constants are set again.
#include <algorithm>
#include <bit>
#include <set>
#include <string>

#include "base/log.h"
#include "calls/api_call.h"
#include "es2/object_name_maps.h"
#include "state/context_state.h"
#include "state/es2_restore.h"
#include "state/es2_restore_host.h"
#include "trace/trace_data.h"

using M = ObjectNameMaps;
using namespace qv::state;

namespace {

// Checked skips an entry the library lacks and returns nothing. A call whose result matters, such
// as glCreateShader, goes through Core() and tests the entry itself.
#define GL(fn) QV_RESTORE_GL(fn)

SEs2CoreTable& Core() { return RestoreHost().core; }

// The text playback would hand glShaderSource for this shader: the header's
// replacement of its glShaderSource call when that call is marked and the
// replacement is in force, else the recorded text.
void SetSource(CTraceData* trace, u32 live, const SShaderRecord& s) {
  // A shader without recorded source is left as it is, neither sourced nor compiled.
  if (!s.m_hasSource) return;
  // The pointer borrows from s, which must outlive the glShaderSource call below.
  const GLchar* text = s.m_source.c_str();
  GLint length = GLint(s.m_source.size());
  if (trace && s.m_sourceCallNumber) {
    SCallEntry* entry = trace->GetCallEntry(s.m_sourceCallNumber);
    u8* data = nullptr;
    u32 size = 0;
    u8 flag = 0;
    // The replacement counts when the call has an entry with the mark, the lookup succeeds, its
    // flag is set and data came back. If one of these fails, the recorded text and length stay in
    // place.
    if (entry && entry->m_call && entry->m_call->overrideMark &&
        trace->GetOverrides().GetReplacementData(s.m_sourceCallNumber, data, size, flag) && flag && data) {
      text = reinterpret_cast<const GLchar*>(data);
      length = GLint(size);
    }
  }
  // The length is passed explicitly, so replacement data needs no terminating zero.
  GL(glShaderSource)(live, 1, &text, &length);
  GL(glCompileShader)(live);
}

// Makes a live shader and enters it in the name map before its source is set. Without the entry
// the live name is 0, and the map still gets a record for s.m_name.
void CreateShader(CTraceData* trace, const SShaderRecord& s) {
  const u32 live = Core().glCreateShader ? Core().glCreateShader(s.m_type) : 0;
  M::SetShader(s.m_name, live, 0, s.m_deletePending, s.m_type);
  ReportRestoreErrors();
  SetSource(trace, live, s);
}

// Forgets a shader record of the current state, live name included.
void DropShader(ContextState& current, u32 name) {
  current.m_shaders.Edit().Erase(name);
  M::RemoveShader(name);
}

// Takes one attachment off the shader's count in the current state. A count of 2 becomes 1, a
// count of 1 drops the record with its live name, and a count of 0 stays as it is.
void ReleaseAttachment(ContextState& current, u32 name) {
  SShaderRecord* s = current.m_shaders.Edit().Edit(name);
  if (!s) return;
  if (s->m_attachCount != 1) {
    if (s->m_attachCount) --s->m_attachCount;
  } else {
    DropShader(current, name);
  }
}

// c is delete-pending in the current state and not in the saved one: the
// deletion the replay left pending is carried out first.
void FinishShaderDeletion(ContextState& current, u32 shader) {
  ReportRestoreErrors();
  // GL puts off deleting a program while it is in use. Unbinding first lets the glDeleteProgram
  // below take effect and release the shaders attached to it.
  GL(glUseProgram)(0);
  M::SetCurrentProgram(0, 0);
  const SShaderRecord* c = current.m_shaders->Find(shader);
  const auto& programs = *current.m_programs;
  if (c && c->m_deletePending) {
    for (size_t i = 0; i < programs.Count(); ++i) {
      const SProgramRecord p = programs.At(i);
      if (p.m_fragmentShader != shader && p.m_vertexShader != shader) continue;
      // The partner of the shader in this program: with fragment 5 and vertex 7, shader 5 gives 7.
      // It may be 0 when the slot is empty, hence the test before its release.
      const u32 other = p.m_fragmentShader == shader ? p.m_vertexShader : p.m_fragmentShader;
      ReleaseAttachment(current, shader);
      if (other) ReleaseAttachment(current, other);
      if (!p.m_deletePending) {
        if (const ProgramNameRecord* live = M::FindProgram(p.m_name)) GL(glDeleteProgram)(live->liveName);
        M::DeleteProgram(p.m_name);
      }
      current.m_programs.Edit().Erase(programs.KeyAt(i));
      ReportRestoreErrors();
      break;
    }
  }
  ReportRestoreErrors();
}

// Sends the recorded words of one uniform to the program in use. Kind 0 is integers, 1 floats and
// 2 matrices. The words hold raw bits, so the lists are reinterpreted and not converted.
void SetUniformValue(GLint loc, const SUniformRecord& u) {
  const u32 n = u.m_componentCount;
  // A record with no components has no value to set, and it would divide by zero below.
  if (n == 0 || u.m_valueKind > 2) return;
  const std::vector<u32>& list = u.m_valueKind == 0 ? u.m_intValues : u.m_floatValues;
  // Counts whole elements: 8 words with 4 components give 2, and 7 words give 1 with the last
  // three left out.
  const GLsizei count = GLsizei(list.size() / n);
  if (count == 0) return;
  const auto* ints = reinterpret_cast<const GLint*>(list.data());
  const auto* floats = reinterpret_cast<const GLfloat*>(list.data());
  SEs2CoreTable& gl = Core();
  if (u.m_valueKind == 2) {
    // For a matrix, n is the size of the whole matrix: 4, 9 or 16 words. GL_FALSE is the one
    // transpose value that ES 2.0 accepts.
    if (n == 4 && gl.glUniformMatrix2fv) gl.glUniformMatrix2fv(loc, count, GL_FALSE, floats);
    if (n == 9 && gl.glUniformMatrix3fv) gl.glUniformMatrix3fv(loc, count, GL_FALSE, floats);
    if (n == 16 && gl.glUniformMatrix4fv) gl.glUniformMatrix4fv(loc, count, GL_FALSE, floats);
    return;
  }
  // The *v forms set every recorded element, one element or many.
  if (u.m_valueKind == 0) {
    if (n == 1 && gl.glUniform1iv) gl.glUniform1iv(loc, count, ints);
    if (n == 2 && gl.glUniform2iv) gl.glUniform2iv(loc, count, ints);
    if (n == 3 && gl.glUniform3iv) gl.glUniform3iv(loc, count, ints);
    if (n == 4 && gl.glUniform4iv) gl.glUniform4iv(loc, count, ints);
  } else {
    if (n == 1 && gl.glUniform1fv) gl.glUniform1fv(loc, count, floats);
    if (n == 2 && gl.glUniform2fv) gl.glUniform2fv(loc, count, floats);
    if (n == 3 && gl.glUniform3fv) gl.glUniform3fv(loc, count, floats);
    if (n == 4 && gl.glUniform4fv) gl.glUniform4fv(loc, count, floats);
  }
}

// Sets a constant at the live index mapped from the recorded one. When there is no mapping (-1),
// the recorded index is used unchanged.
void SetAttribConstant(const SAttribRecord& a) {
  const i32 mapped = M::GetLiveAttribLocation(i32(a.m_index));
  const GLuint index = mapped == -1 ? a.m_index : GLuint(mapped);
  // Components that were not recorded keep GL's defaults of 0, 0, 0 and 1.
  GLfloat v[4] = {0, 0, 0, 1};
  const size_t n = std::min<size_t>(a.m_values.size(), 4);
  for (size_t i = 0; i < n; ++i) v[i] = std::bit_cast<GLfloat>(a.m_values[i]);
  switch (a.m_componentCount) {
    case 1: GL(glVertexAttrib1f)(index, v[0]); break;
    case 2: GL(glVertexAttrib2f)(index, v[0], v[1]); break;
    case 3: GL(glVertexAttrib3f)(index, v[0], v[1], v[2]); break;
    case 4: GL(glVertexAttrib4f)(index, v[0], v[1], v[2], v[3]); break;
    default: break;
  }
}

template <class Tables>
auto* TableOf(const Tables& tables, u32 program) {
  return tables->Find(program);
}

// Forgets the name even when GL no longer knows the live program, and does nothing for a name the
// map lacks. The glIsProgram test keeps a stale live name from raising a GL error.
void DeleteLiveProgram(u32 name) {
  const ProgramNameRecord* live = M::FindProgram(name);
  if (!live) return;
  if (Core().glIsProgram && Core().glIsProgram(live->liveName)) GL(glDeleteProgram)(live->liveName);
  M::DeleteProgram(name);
}

}  // namespace

// Leaves in the name map the live shaders that RestorePrograms looks up to attach, so it has to
// run before that. It walks the saved shaders first, then deletes those that just the current
// state has.
void RestoreShaders(ContextState& saved, ContextState& current, CTraceData* trace) {
  ReportRestoreErrors();
  std::set<u32> kept;  // current shaders the saved state still has
  const auto& savedShaders = *saved.m_shaders;
  for (size_t i = 0; i < savedShaders.Count(); ++i) {
    const SShaderRecord s = savedShaders.At(i);
    const SShaderRecord* c = current.m_shaders->Find(s.m_name);
    if (c && c->m_firstSourceString == s.m_firstSourceString) {
      // True when the current shader is delete-pending and the saved one is not. GL cannot take
      // back a deletion, so the old shader is finished off and a new one made under the same
      // recorded name.
      if (s.m_deletePending != c->m_deletePending && c->m_deletePending) {
        FinishShaderDeletion(current, s.m_name);
        CreateShader(trace, s);
      } else {
        kept.insert(s.m_name);
        // A shader pending in the saved state is left alone here. If its deletion still has to be
        // issued, that happens at the end of RestorePrograms, after it has been attached.
        if (!s.m_deletePending) {
          const ShaderNameRecord* live = M::FindShader(s.m_name);
          if (!live) {
            CreateShader(trace, s);
          } else {
            ReportRestoreErrors();
            // Starting from 0 makes a missing glGetShaderiv count as not compiled, so the source
            // is set and compiled again.
            GLint status = 0;
            GL(glGetShaderiv)(live->liveName, GL_COMPILE_STATUS, &status);
            ReportRestoreErrors();
            if (s.m_compiled && status == 0) SetSource(trace, live->liveName, s);
          }
        }
      }
    } else if (c) {
      // The source changed: the live object is reused under its name and just gets the new text.
      kept.insert(s.m_name);
      const ShaderNameRecord* live = M::FindShader(s.m_name);
      ReportRestoreErrors();
      if (live) {
        SetSource(trace, live->liveName, s);
      } else {
        CreateShader(trace, s);
      }
    } else {
      CreateShader(trace, s);
    }
    ReportRestoreErrors();
  }
  // Taken after the loop above, because FinishShaderDeletion can erase records of the current
  // state.
  const auto& currentShaders = *current.m_shaders;
  for (size_t i = 0; i < currentShaders.Count(); ++i) {
    const u32 name = currentShaders.KeyAt(i);
    // The second test matters for a shader remade after FinishShaderDeletion. It is not in kept,
    // but its name is in the saved table, and without the test the new object would be deleted.
    if (kept.count(name) || savedShaders.Has(name)) continue;
    if (const ShaderNameRecord* live = M::FindShader(name)) GL(glDeleteShader)(live->liveName);
    M::RemoveShader(name);
    ReportRestoreErrors();
  }
}

// Works in four steps: match programs by shader pair, delete the others, build and fill each saved
// program, then delete the shaders that the saved state holds as pending.
void RestorePrograms(ContextState& saved, ContextState& current) {
  std::set<u32> matchedCurrent, matchedSaved;
  const auto& savedPrograms = *saved.m_programs;
  for (size_t i = 0; i < savedPrograms.Count(); ++i) {
    const SProgramRecord& s = savedPrograms.At(i);
    // Name 0 stands for no program and has no live object to match.
    if (s.m_name == 0) continue;
    const SProgramRecord* c = current.m_programs->Find(s.m_name);
    if (!c) continue;
    // A program is reused when both shader names agree. Vertex 3 with fragment 4 in both states
    // matches; vertex 3 with fragment 5 in one of them leads to deletion here and a new program
    // below.
    if (c->m_fragmentShader == s.m_fragmentShader && c->m_vertexShader == s.m_vertexShader) {
      matchedCurrent.insert(c->m_name);
      matchedSaved.insert(s.m_name);
      continue;
    }
    GL(glUseProgram)(0);
    M::SetCurrentProgram(0, 0);
    DeleteLiveProgram(s.m_name);  // a program the tables do not know is made below
  }
  ReportRestoreErrors();
  const auto& currentPrograms = *current.m_programs;
  for (size_t i = 0; i < currentPrograms.Count(); ++i) {
    const u32 name = currentPrograms.KeyAt(i);
    // A program deleted in the loop above is met again here, but its name has left the map, so
    // DeleteLiveProgram returns at once.
    if (matchedCurrent.count(name)) continue;
    GL(glUseProgram)(0);
    M::SetCurrentProgram(0, 0);
    if (name != 0) DeleteLiveProgram(name);
  }
  ReportRestoreErrors();

  if (!savedPrograms.Empty()) {
    // With 3 saved programs there are 4 passes: indices 0 to 2 take the table in order, and index
    // 3 takes the current program.
    const size_t passes = savedPrograms.Count() + 1;
    for (size_t i = 0; i < passes; ++i) {
      const bool last = i + 1 == passes;
      // The last pass makes the saved current program current again, from
      // its record: the copy taken at glUseProgram misses later links.
      SProgramRecord p;
      if (last) {
        const SProgramRecord* record = savedPrograms.Find(saved.m_currentProgram.m_name);
        p = record ? *record : saved.m_currentProgram;
      } else {
        p = savedPrograms.At(i);
      }
      ReportRestoreErrors();
      if (p.m_name == 0) {
        GL(glUseProgram)(0);
        M::SetCurrentProgram(0, 1);
        continue;
      }
      const ProgramNameRecord* known = M::FindProgram(p.m_name);
      u32 h = 0;
      // The last pass normally finds the live program an earlier pass made or kept, so it does not
      // create a second one.
      if ((last || matchedSaved.count(p.m_name)) && known) {
        h = known->liveName;
      } else {
        h = Core().glCreateProgram ? Core().glCreateProgram() : 0;
        M::SetProgram(p.m_name, h);
      }
      const ShaderNameRecord* F = p.m_fragmentShader ? M::FindShader(p.m_fragmentShader) : nullptr;
      const ShaderNameRecord* V = p.m_vertexShader ? M::FindShader(p.m_vertexShader) : nullptr;
      const u8 fPending = F ? F->deletePending : 0, vPending = V ? V->deletePending : 0;
      const u32 fLive = F ? F->liveName : 0, vLive = V ? V->liveName : 0;

      // Zero here means that a missing glGetAttachedShaders leads to no detaching.
      GLsizei attached = 0;
      GLuint list[2] = {0, 0};
      GL(glGetAttachedShaders)(h, 2, &attached, list);
      attached = std::clamp<GLsizei>(attached, 0, 2);
      for (GLsizei k = 0; k < attached; ++k) {
        GLint type = 0;
        GL(glGetShaderiv)(list[k], GL_SHADER_TYPE, &type);
        const bool vertex = type == GL_VERTEX_SHADER;
        // A delete-pending shader must stay attached: detaching it could make GL free it, and it
        // could then not be attached again.
        if (vertex ? vPending : fPending) continue;
        GL(glDetachShader)(h, list[k]);
        M::DetachShader(p.m_name, vertex ? p.m_vertexShader : p.m_fragmentShader);
      }
      ReportRestoreErrors();
      // attached is the count from before the detaching. A pending shader of a full pair was left
      // in place and is skipped; with fewer than two attached it is attached here.
      if (p.m_fragmentShader && F && (!fPending || attached != 2)) {
        GL(glAttachShader)(h, fLive);
        M::AttachShader(p.m_name, p.m_fragmentShader);
      }
      if (p.m_vertexShader && V && (!vPending || attached != 2)) {
        GL(glAttachShader)(h, vLive);
        M::AttachShader(p.m_name, p.m_vertexShader);
      }
      const ContextState::AttribTable* linked = TableOf(saved.m_linkedAttribs, p.m_name);
      // These are the bindings in force at the recorded link. They go in before glLinkProgram
      // because a binding takes effect at the next link.
      if (!last && linked) {
        for (size_t a = 0; a < linked->Count(); ++a) {
          const SAttribRecord& r = linked->At(a);
          if (r.m_bound) GL(glBindAttribLocation)(h, r.m_index, r.m_name.c_str());
        }
      }
      qv::LogMessage("%s", "\n");
      ReportRestoreErrors();
      if (p.m_linked) {
        GL(glLinkProgram)(h);
        if (Core().glGetError && Core().glGetError() != GL_NO_ERROR) ReportRestoreErrors();
      }
      // Bindings as they stand in the saved state, including those made after its link. GL holds
      // them until the program is linked again.
      if (const ContextState::AttribTable* bindings = TableOf(saved.m_attribBindings, p.m_name)) {
        for (size_t a = 0; a < bindings->Count(); ++a) {
          const SAttribRecord& r = bindings->At(a);
          if (r.m_bound) GL(glBindAttribLocation)(h, r.m_index, r.m_name.c_str());
        }
      }
      ReportRestoreErrors();
      if (p.m_linked) {
        GL(glValidateProgram)(h);
        ReportRestoreErrors();
        // The glUniform calls write to the program in use, so it is made current before its values
        // are set.
        GL(glUseProgram)(h);
        M::SetCurrentProgram(h, last ? 1 : 0);
        ReportRestoreErrors();
        // A link may place uniforms elsewhere, so the old mapping from recorded to live locations
        // no longer holds.
        M::ClearUniformLocations(h);
        if (const ContextState::UniformTable* uniforms = TableOf(saved.m_uniforms, p.m_name)) {
          for (size_t k = 0; k < uniforms->Count(); ++k) {
            const SUniformRecord& u = uniforms->At(k);
            const GLint loc = Core().glGetUniformLocation ? Core().glGetUniformLocation(h, u.m_name.c_str()) : -1;
            // The live linker has no active uniform of this name, so there is nothing to map or
            // set.
            if (loc == -1) continue;
            // Maps the recorded location to the live one: if the recording got 2 and the live
            // linker gives 5, 2 leads to 5.
            M::SetUniformLocation(h, u.m_location, loc);
            ReportRestoreErrors();
            ReportRestoreErrors();
            SetUniformValue(loc, u);
            ReportRestoreErrors();
            ReportRestoreErrors();
          }
        }
        // Where the live linker placed the attributes the recording asked
        // for: the frame's attribute calls go through this table.
        if (const auto* locations = TableOf(saved.m_attribLocations, p.m_name)) {
          for (size_t k = 0; k < locations->Count(); ++k) {
            const std::string name = locations->KeyAt(k);
            const GLint live = Core().glGetAttribLocation ? Core().glGetAttribLocation(h, name.c_str()) : -1;
            if (live != -1) M::SetAttribLocation(h, locations->At(k), live);
          }
        }
        if (linked) {
          for (size_t a = 0; a < linked->Count(); ++a) {
            SetAttribConstant(linked->At(a));
            ReportRestoreErrors();
          }
        }
      }
      ReportRestoreErrors();
    }
  }
  ReportRestoreErrors();

  // Shaders the saved state has deleted while attached.
  std::set<u32> deleted;
  const auto& savedShaders = *saved.m_shaders;
  for (size_t i = 0; i < savedPrograms.Count(); ++i) {
    const SProgramRecord& p = savedPrograms.At(i);
    // Its shaders once each, in the order of the shader table.
    u32 attached[2] = {p.m_fragmentShader, p.m_vertexShader};
    if (savedShaders.PositionOf(attached[1]) < savedShaders.PositionOf(attached[0])) std::swap(attached[0], attached[1]);
    for (int k = 0; k < (attached[0] == attached[1] ? 1 : 2); ++k) {
      const SShaderRecord* found = savedShaders.Find(attached[k]);
      if (!found || found->m_name == 0 || found->m_name != attached[k]) continue;
      const SShaderRecord& s = *found;
      const SShaderRecord* c = current.m_shaders->Find(s.m_name);
      // The saved shader must be pending. If the current state has the shader too, it is skipped
      // when it was already pending there with the same first source string, as its deletion was
      // issued before.
      const bool remove = c ? !(s.m_deletePending == 0 ||
                                (c->m_deletePending && c->m_firstSourceString == s.m_firstSourceString))
                            : s.m_deletePending != 0;
      // The set lets a shader shared by two programs be deleted once.
      if (!remove || !deleted.insert(s.m_name).second) continue;
      // The shader was attached above, so GL just marks it and keeps it until it is detached. The
      // name map keeps its entry.
      if (const ShaderNameRecord* live = M::FindShader(s.m_name)) GL(glDeleteShader)(live->liveName);
    }
  }
  ReportRestoreErrors();
}

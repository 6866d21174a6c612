// Behaviour of the fake libGLESv2.so (OpenGL ES 2.0, 3.0 and the extensions)
// where a call must answer more than its default.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "fake_gles2_decls.h"  // generated: the hook declarations

namespace {
// Hooks that refine the fake's answers: each receives the Rec of the call being logged, then the
// GL arguments, with unneeded ones left unnamed. Uploads and names are attached to that Rec as
// blocks, while queries answer from scripted values or from the GlState that State() returns. The
// attribute hooks fill State().arrays, which glGetVertexAttribiv reads back, so the order in which
// a test binds buffers and sets pointers matters. Calls refused for a bad argument leave that
// state as it was, and only some of them push a GL error.
constexpr int kLib = FAKE_LIB_GLES2;

// Truncates as GL does: size counts the terminator, length does not. "hello" with size 4 writes
// "hel" plus NUL and reports 3. With a null out or a size of 0 nothing is copied and the reported
// length is 0.
void WriteText(const std::string& text, GLsizei size, GLsizei* length, GLchar* out) {
  GLsizei written = 0;
  if (out != nullptr && size > 0) {
    // The size > 0 test above must come first, since size - 1 in size_t would otherwise wrap to a
    // huge limit.
    written = static_cast<GLsizei>(std::min<size_t>(text.size(), static_cast<size_t>(size) - 1));
    std::memcpy(out, text.data(), static_cast<size_t>(written));
    out[written] = '\0';
  }
  if (length != nullptr) *length = written;
}

// Writes as many values as a driver writes for pname, so a caller's short
// answer buffer shows under ASan.
void ObjectParam(GLenum pname, GLint* params) {
  if (params == nullptr) return;
  int32_t value = 0;
  *params = fake::ObjectParam(pname, &value) ? value : 0;
  // This query fills three elements, so one scripted value serves all axes: 8 gives 8, 8, 8.
  if (pname == GL_COMPUTE_WORK_GROUP_SIZE) params[1] = params[2] = *params;  // x, y, z
}

}  // namespace

#include "tests/fakes/fake_gl_common.inc"

namespace fakehook {

GLuint glCreateShader(fake::Rec&, GLenum) { return fake::NextName(); }
GLuint glCreateProgram(fake::Rec&) { return fake::NextName(); }

// Joins the pieces as a compiler would see them: strings {"ab", "cd"} with lengths {1, -1} record
// "acd".
void glShaderSource(fake::Rec& rec, GLuint, GLsizei count, const GLchar* const* strings, const GLint* lengths) {
  if (strings == nullptr || count <= 0) return;
  std::string joined;
  for (GLsizei i = 0; i < count; ++i) {
    if (strings[i] == nullptr) continue;
    // A length of zero or more bounds the piece, which then needs no terminator. A negative
    // length, or no lengths array, means the piece ends at its NUL.
    if (lengths != nullptr && lengths[i] >= 0) {
      joined.append(strings[i], static_cast<size_t>(lengths[i]));
    } else {
      joined.append(strings[i]);
    }
  }
  rec.Block("source", joined.data(), joined.size());
}

void glGetShaderiv(fake::Rec&, GLuint, GLenum pname, GLint* params) { ObjectParam(pname, params); }
void glGetProgramiv(fake::Rec&, GLuint, GLenum pname, GLint* params) { ObjectParam(pname, params); }
void glGetShaderInfoLog(fake::Rec&, GLuint, GLsizei size, GLsizei* length, GLchar* log) {
  WriteText(fake::InfoLog(), size, length, log);
}
void glGetProgramInfoLog(fake::Rec&, GLuint, GLsizei size, GLsizei* length, GLchar* log) {
  WriteText(fake::InfoLog(), size, length, log);
}

GLint glGetUniformLocation(fake::Rec& rec, GLuint program, const GLchar* name) {
  fake::Text(rec, "name", name);
  return fake::Location(program, name);
}
GLint glGetAttribLocation(fake::Rec& rec, GLuint program, const GLchar* name) {
  fake::Text(rec, "name", name);
  return fake::Location(program, name);
}
void glBindAttribLocation(fake::Rec& rec, GLuint, GLuint, const GLchar* name) { fake::Text(rec, "name", name); }

// Uniform blocks: indices handed out as locations are (fake_set_location
// scripts one); every block has two uniforms and a long name, written as far
// as a driver writes them.
GLuint glGetUniformBlockIndex(fake::Rec& rec, GLuint program, const GLchar* name) {
  fake::Text(rec, "name", name);
  // A location scripted as -1 becomes 0xFFFFFFFF here, which is GL_INVALID_INDEX, so a test can
  // script a block that does not exist.
  return static_cast<GLuint>(fake::Location(program, name));
}
void glGetActiveUniformBlockiv(fake::Rec&, GLuint, GLuint, GLenum pname, GLint* params) {
  if (params == nullptr) return;
  constexpr GLint kBlockUniforms = 2;
  params[0] = pname == GL_UNIFORM_BLOCK_ACTIVE_UNIFORMS ? kBlockUniforms : 0;
  // Overwrites the 0 just stored and fills one element per uniform, giving 0, 1. The caller's
  // buffer must hold two values.
  if (pname == GL_UNIFORM_BLOCK_ACTIVE_UNIFORM_INDICES)
    for (GLint i = 0; i < kBlockUniforms; ++i) params[i] = i;
}
void glGetActiveUniformBlockName(fake::Rec&, GLuint, GLuint, GLsizei size, GLsizei* length, GLchar* name) {
  // Longer than usual name buffers, to exercise truncation: size 16 yields 15 characters plus NUL
  // and a length of 15.
  WriteText(std::string(1000, 'b'), size, length, name);
}

void glGetActiveUniform(fake::Rec&, GLuint, GLuint, GLsizei size, GLsizei* length, GLint* count, GLenum* type,
                        GLchar* name) {
  WriteText("", size, length, name);
  if (count != nullptr) *count = 1;
  if (type != nullptr) *type = GL_FLOAT;
}
void glGetActiveAttrib(fake::Rec&, GLuint, GLuint, GLsizei size, GLsizei* length, GLint* count, GLenum* type,
                       GLchar* name) {
  WriteText("", size, length, name);
  if (count != nullptr) *count = 1;
  if (type != nullptr) *type = GL_FLOAT_VEC4;
}
void glGetShaderPrecisionFormat(fake::Rec&, GLenum, GLenum, GLint* range, GLint* precision) {
  if (range != nullptr) range[0] = range[1] = 127;
  if (precision != nullptr) *precision = 23;
}

void glShaderBinary(fake::Rec& rec, GLsizei count, const GLuint* shaders, GLenum, const void* binary, GLsizei length) {
  fake::ReadNames(rec, count, shaders);
  // The sign is tested before the cast, because a negative length would turn into an enormous
  // size_t. The shader names above are recorded either way.
  if (length > 0) rec.Block("data", binary, static_cast<size_t>(length));
}

// A driver refuses an index at or above its attribute count and keeps
// nothing. The fake acts as one with 256 attributes (the player's own cap on
// GL_MAX_VERTEX_ATTRIBS), whatever a test scripts that query to answer: the
// tests use live locations above their scripted count.
constexpr GLuint kFakeVertexAttribs = 256;
// Index 255 is the last one accepted. GLuint has no negative values, so one comparison is enough.
static bool AttribOutOfRange(GLuint index) { return index >= kFakeVertexAttribs; }

void glVertexAttribPointer(fake::Rec&, GLuint index, GLint size, GLenum type, GLboolean, GLsizei stride,
                           const void* pointer) {
  // A size outside 1..4 or a negative stride is refused the same way.
  if (AttribOutOfRange(index) || size < 1 || size > 4 || stride < 0) return;
  // The map creates the entry on first use. Only the pointer fields are set below; enabled and
  // divisor keep their values, as they belong to other calls.
  fake::ClientArray& a = State().arrays[index];
  a.size = size;
  a.type = type;
  a.stride = stride;
  a.pointer = pointer;
  // The binding is captured now, so a later glBindBuffer does not change where this array reads
  // from. Name 0 means pointer is client memory; otherwise it is an offset into the buffer.
  a.buffer = State().boundBuffers[GL_ARRAY_BUFFER];
  a.integer = false;
}
void glVertexAttribIPointer(fake::Rec& rec, GLuint index, GLint size, GLenum type, GLsizei stride,
                            const void* pointer) {
  // Reuses the checks and the store of the float form. That form clears integer, so the flag has
  // to be set after this call.
  glVertexAttribPointer(rec, index, size, type, GL_FALSE, stride, pointer);
  if (!AttribOutOfRange(index)) State().arrays[index].integer = true;
}
void glVertexAttribDivisor(fake::Rec&, GLuint index, GLuint divisor) {
  if (!AttribOutOfRange(index)) State().arrays[index].divisor = divisor;
}
void glEnableVertexAttribArray(fake::Rec&, GLuint index) {
  if (!AttribOutOfRange(index)) State().arrays[index].enabled = true;
}
void glDisableVertexAttribArray(fake::Rec&, GLuint index) { State().arrays[index].enabled = false; }
// The array state above, as the replay of a draw asks for it.
void glGetVertexAttribiv(fake::Rec&, GLuint index, GLenum pname, GLint* params) {
  if (params == nullptr) return;
  // An index never set before gets a default entry here, so it answers disabled, size 4, GL_FLOAT,
  // stride 0 and buffer 0.
  const fake::ClientArray& a = State().arrays[index];
  switch (pname) {
    case GL_VERTEX_ATTRIB_ARRAY_ENABLED: *params = a.enabled ? 1 : 0; break;
    case GL_VERTEX_ATTRIB_ARRAY_SIZE: *params = a.size; break;
    case GL_VERTEX_ATTRIB_ARRAY_TYPE: *params = static_cast<GLint>(a.type); break;
    case GL_VERTEX_ATTRIB_ARRAY_STRIDE: *params = a.stride; break;
    case GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING: *params = static_cast<GLint>(a.buffer); break;
    case GL_VERTEX_ATTRIB_ARRAY_INTEGER: *params = a.integer ? 1 : 0; break;
    case GL_VERTEX_ATTRIB_ARRAY_DIVISOR: *params = static_cast<GLint>(a.divisor); break;
    default: *params = 0; break;
  }
}
void glGetVertexAttribPointerv(fake::Rec&, GLuint index, GLenum pname, void** pointer) {
  if (pointer == nullptr) return;
  *pointer = pname == GL_VERTEX_ATTRIB_ARRAY_POINTER ? const_cast<void*>(State().arrays[index].pointer) : nullptr;
}

void glDrawArraysInstanced(fake::Rec& rec, GLenum, GLint first, GLsizei count, GLsizei instances) {
  fake::RecordDrawArrays(rec, kLib, first, count, instances);
}
void glDrawElementsInstanced(fake::Rec& rec, GLenum, GLsizei count, GLenum type, const void* indices,
                             GLsizei instances) {
  fake::RecordDrawElements(rec, kLib, count, type, indices, instances);
}
// The driver may read the arrays over the whole [start, end] range; end
// below start is refused (GL_INVALID_VALUE) before anything is read.
void glDrawRangeElements(fake::Rec& rec, GLenum, GLuint start, GLuint end, GLsizei count, GLenum type,
                         const void* indices) {
  if (end < start) return;
  // One instance, reading at least end + 1 vertices: start 4 and end 9 cover vertices 0 to 9, so
  // 10. Widening end before adding keeps 0xFFFFFFFF from wrapping to 0.
  fake::RecordDrawElements(rec, kLib, count, type, indices, 1, int64_t{end} + 1);
}

// Primitive restart is held as a driver holds it; other capabilities are
// not tracked and glIsEnabled answers them true.
void glEnable(fake::Rec&, GLenum cap) {
  if (cap == GL_PRIMITIVE_RESTART_FIXED_INDEX) State().primitiveRestart = true;
}
void glDisable(fake::Rec&, GLenum cap) {
  if (cap == GL_PRIMITIVE_RESTART_FIXED_INDEX) State().primitiveRestart = false;
}
GLboolean glIsEnabled(fake::Rec&, GLenum cap) {
  if (cap == GL_PRIMITIVE_RESTART_FIXED_INDEX) return State().primitiveRestart ? GL_TRUE : GL_FALSE;
  return GL_TRUE;
}

void glTexImage3D(fake::Rec& rec, GLenum, GLint, GLint, GLsizei width, GLsizei height, GLsizei depth, GLint,
                  GLenum format, GLenum type, const void* pixels) {
  // The size depends on the unpack state at this moment, so glPixelStorei calls must come before
  // the upload they are meant for.
  rec.Block("data", pixels, fake::ImageBytes(width, height, depth, format, type, State().unpack));
}
void glTexSubImage3D(fake::Rec& rec, GLenum, GLint, GLint, GLint, GLint, GLsizei width, GLsizei height,
                     GLsizei depth, GLenum format, GLenum type, const void* pixels) {
  rec.Block("data", pixels, fake::ImageBytes(width, height, depth, format, type, State().unpack));
}
void glCompressedTexImage3D(fake::Rec& rec, GLenum, GLint, GLenum, GLsizei, GLsizei, GLsizei, GLint, GLsizei size,
                            const void* data) {
  // Compressed data is taken by the caller's byte count alone; neither the dimensions nor the
  // unpack state play a part.
  if (size > 0) rec.Block("data", data, static_cast<size_t>(size));
}

GLenum glCheckFramebufferStatus(fake::Rec&, GLenum) { return GL_FRAMEBUFFER_COMPLETE; }

void* glMapBufferRange(fake::Rec&, GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access) {
  // Either bit gives up old contents, of the range or of the whole buffer, and MapBuffer receives
  // both cases as one flag.
  return MapBuffer(target, offset, length, (access & (GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT)) != 0);
}
void* glMapBufferRangeEXT(fake::Rec&, GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access) {
  return MapBuffer(target, offset, length, (access & (GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT)) != 0);
}
GLboolean glUnmapBuffer(fake::Rec&, GLenum target) { return UnmapBuffer(target); }
void glGetBufferPointerv(fake::Rec& rec, GLenum target, GLenum pname, void** params) {
  glGetBufferPointervOES(rec, target, pname, params);
}
void glCopyBufferSubData(fake::Rec&, GLenum readTarget, GLenum writeTarget, GLintptr readOffset,
                         GLintptr writeOffset, GLsizeiptr size) {
  // A name without contents gets an empty Storage, so a copy of one byte or more is refused below.
  // The second lookup may insert too, but std::map never moves its nodes, so this reference stays
  // valid.
  const fake::Storage& from = State().bufferBytes[State().boundBuffers[readTarget]];
  fake::Storage& to = State().bufferBytes[State().boundBuffers[writeTarget]];
  // Tested before the ranges: a copy that is both mapped and out of range reports
  // GL_INVALID_OPERATION.
  if (State().mapped.count(readTarget) != 0 || State().mapped.count(writeTarget) != 0) {
    fake_push_gl_error(GL_INVALID_OPERATION);
    return;
  }
  // Negative values go first, as the casts would hide them. Each offset is checked before it is
  // subtracted, so nothing wraps or overflows. With 100 bytes and offset 90, size 10 passes and
  // size 20 is refused.
  if (readOffset < 0 || writeOffset < 0 || size < 0 || size_t(readOffset) > from.size() ||
      size_t(size) > from.size() - size_t(readOffset) || size_t(writeOffset) > to.size() ||
      size_t(size) > to.size() - size_t(writeOffset)) {
    fake_push_gl_error(GL_INVALID_VALUE);
    return;
  }
  // Both targets may name the same buffer; Write uses memmove, so overlapping ranges still copy
  // correctly.
  to.Write(size_t(writeOffset), from.data() + readOffset, size_t(size));
}

// Splits the string for name at its spaces and returns the word at index: "GL_A GL_B" with index 1
// gives "GL_B". A null string or an index past the last word ends in GL_INVALID_VALUE and null.
const GLubyte* glGetStringi(fake::Rec&, GLenum name, GLuint index) {
  bool found = false;
  const char* all = fake::GlString(kLib, name, &found);
  // Kept for the process: a caller may hold on to the strings, as it may
  // with a real library's.
  static std::set<std::string> kept;
  GLuint at = 0;
  for (const char* p = all; p != nullptr && *p != '\0';) {
    while (*p == ' ') ++p;
    const char* end = p;
    while (*end != '\0' && *end != ' ') ++end;
    // The empty word left by trailing spaces is not counted, because at advances only when end
    // differs from p.
    if (end != p && at++ == index) {
      // The set holds one copy of each word and its nodes stay put, so asking again returns the
      // same pointer.
      return reinterpret_cast<const GLubyte*>(kept.emplace(p, end).first->c_str());
    }
    p = end;
  }
  fake_push_gl_error(GL_INVALID_VALUE);
  return nullptr;
}

GLsync glFenceSync(fake::Rec&, GLenum, GLbitfield) {
  // The handle is a number in pointer form, never an address to read through.
  return reinterpret_cast<GLsync>(static_cast<uintptr_t>(fake::NextHandle(FAKE_HANDLE_SYNC)));
}
// Waits finish at once whatever the sync or timeout, so a caller that loops until signaled does
// not hang.
GLenum glClientWaitSync(fake::Rec&, GLsync, GLbitfield, GLuint64) { return GL_ALREADY_SIGNALED; }

// Records the two parameter arrays but not the vertices they select: 3 draws give two blocks of 12
// bytes.
void glMultiDrawArraysEXT(fake::Rec& rec, GLenum, const GLint* first, const GLsizei* count, GLsizei draws) {
  if (draws <= 0 || first == nullptr || count == nullptr) return;
  rec.Block("first", first, sizeof(GLint) * static_cast<size_t>(draws));
  rec.Block("count", count, sizeof(GLsizei) * static_cast<size_t>(draws));
}

void glDiscardFramebufferEXT(fake::Rec& rec, GLenum, GLsizei count, const GLenum* attachments) {
  // The attachments land in a "values" block, four bytes each.
  if (count > 0) fake::Values(rec, attachments, count);
}

}  // namespace fakehook

// Behaviour of the fake libGLES_CM.so (OpenGL ES 1.1 and its extensions)
// where a call must answer more than its default.
#include <algorithm>
#include <string>

#include "fake_gles1_decls.h"  // generated: the hook declarations

namespace {
// Keeps the client-array state of OpenGL ES 1.1 and records the values behind vector arguments.
// The pointer calls go through SetPointer, which fills a numbered slot of State().arrays;
// glIsEnabled, glGetPointerv and ArrayIntegers read the slots back, with ArrayQuery turning a
// pname into a slot and a field. Texture coordinates have a slot per unit, chosen by the current
// client texture, so glClientActiveTexture must precede the calls meant for a unit. The vector
// setters work out from pname how many values to hand to fake::Values.
constexpr int kLib = FAKE_LIB_GLES1;

// Client array indices in the "array N" blocks.
constexpr uint32_t kVertexArray = 0, kNormalArray = 1, kColorArray = 2, kPointSizeArray = 3, kMatrixIndexArray = 4,
                   kWeightArray = 5, kTexCoordArray = 8;

// Turns an array enum into its slot in State().arrays. Other enums give false and leave *index
// unset, so callers test the result before they touch a slot.
bool ArrayIndex(GLenum array, uint32_t* index);
// Client-array state, buffer bindings and limits of glGetIntegerv.
bool ArrayIntegers(GLenum pname, GLint* out);

}  // namespace

// Has to be defined ahead of the include for the shared code to see it. That is also why
// ArrayIntegers is declared above, while its body comes later.
#define QV_FAKE_LIB_INTEGERS ArrayIntegers

#include "tests/fakes/fake_gl_common.inc"

namespace {

bool ArrayIndex(GLenum array, uint32_t* index) {
  switch (array) {
    case GL_VERTEX_ARRAY: *index = kVertexArray; return true;
    case GL_NORMAL_ARRAY: *index = kNormalArray; return true;
    case GL_COLOR_ARRAY: *index = kColorArray; return true;
    case GL_POINT_SIZE_ARRAY_OES: *index = kPointSizeArray; return true;
    case GL_MATRIX_INDEX_ARRAY_OES: *index = kMatrixIndexArray; return true;
    case GL_WEIGHT_ARRAY_OES: *index = kWeightArray; return true;
    // Units count upward from slot 8, above the fixed slots 0 to 5, so they cannot collide with
    // another array. With GL_TEXTURE1 as the client unit this gives 8 + 1 = 9.
    case GL_TEXTURE_COORD_ARRAY: *index = kTexCoordArray + State().clientActiveTexture; return true;
    default: return false;
  }
}

// The array a glGetIntegerv / glGetPointerv pname asks about, and what of it.
enum class ArrayField { kSize, kType, kStride, kBinding, kPointer };
// Finds the pname in a table and resolves its array to a slot. The slot of a texture coordinate
// query is worked out at the time of the call, so it follows the client unit current then. An
// unknown pname gives false with both outputs untouched.
bool ArrayQuery(GLenum pname, uint32_t* index, ArrayField* field) {
  struct Query {
    GLenum pname;
    GLenum array;
    ArrayField field;
  };
  // Normals and point sizes have no size row because GL fixes them at three values and one. A new
  // array needs its rows here and a case in ArrayIndex, or the lookup below fails.
  static const Query kQueries[] = {
      {GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY, ArrayField::kSize},
      {GL_VERTEX_ARRAY_TYPE, GL_VERTEX_ARRAY, ArrayField::kType},
      {GL_VERTEX_ARRAY_STRIDE, GL_VERTEX_ARRAY, ArrayField::kStride},
      {GL_VERTEX_ARRAY_BUFFER_BINDING, GL_VERTEX_ARRAY, ArrayField::kBinding},
      {GL_VERTEX_ARRAY_POINTER, GL_VERTEX_ARRAY, ArrayField::kPointer},
      {GL_NORMAL_ARRAY_TYPE, GL_NORMAL_ARRAY, ArrayField::kType},
      {GL_NORMAL_ARRAY_STRIDE, GL_NORMAL_ARRAY, ArrayField::kStride},
      {GL_NORMAL_ARRAY_BUFFER_BINDING, GL_NORMAL_ARRAY, ArrayField::kBinding},
      {GL_NORMAL_ARRAY_POINTER, GL_NORMAL_ARRAY, ArrayField::kPointer},
      {GL_COLOR_ARRAY_SIZE, GL_COLOR_ARRAY, ArrayField::kSize},
      {GL_COLOR_ARRAY_TYPE, GL_COLOR_ARRAY, ArrayField::kType},
      {GL_COLOR_ARRAY_STRIDE, GL_COLOR_ARRAY, ArrayField::kStride},
      {GL_COLOR_ARRAY_BUFFER_BINDING, GL_COLOR_ARRAY, ArrayField::kBinding},
      {GL_COLOR_ARRAY_POINTER, GL_COLOR_ARRAY, ArrayField::kPointer},
      {GL_TEXTURE_COORD_ARRAY_SIZE, GL_TEXTURE_COORD_ARRAY, ArrayField::kSize},
      {GL_TEXTURE_COORD_ARRAY_TYPE, GL_TEXTURE_COORD_ARRAY, ArrayField::kType},
      {GL_TEXTURE_COORD_ARRAY_STRIDE, GL_TEXTURE_COORD_ARRAY, ArrayField::kStride},
      {GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING, GL_TEXTURE_COORD_ARRAY, ArrayField::kBinding},
      {GL_TEXTURE_COORD_ARRAY_POINTER, GL_TEXTURE_COORD_ARRAY, ArrayField::kPointer},
      {GL_POINT_SIZE_ARRAY_TYPE_OES, GL_POINT_SIZE_ARRAY_OES, ArrayField::kType},
      {GL_POINT_SIZE_ARRAY_BUFFER_BINDING_OES, GL_POINT_SIZE_ARRAY_OES, ArrayField::kBinding},
      {GL_POINT_SIZE_ARRAY_POINTER_OES, GL_POINT_SIZE_ARRAY_OES, ArrayField::kPointer},
      {GL_MATRIX_INDEX_ARRAY_SIZE_OES, GL_MATRIX_INDEX_ARRAY_OES, ArrayField::kSize},
      {GL_MATRIX_INDEX_ARRAY_TYPE_OES, GL_MATRIX_INDEX_ARRAY_OES, ArrayField::kType},
      {GL_MATRIX_INDEX_ARRAY_BUFFER_BINDING_OES, GL_MATRIX_INDEX_ARRAY_OES, ArrayField::kBinding},
      {GL_MATRIX_INDEX_ARRAY_POINTER_OES, GL_MATRIX_INDEX_ARRAY_OES, ArrayField::kPointer},
      {GL_WEIGHT_ARRAY_SIZE_OES, GL_WEIGHT_ARRAY_OES, ArrayField::kSize},
      {GL_WEIGHT_ARRAY_TYPE_OES, GL_WEIGHT_ARRAY_OES, ArrayField::kType},
      {GL_WEIGHT_ARRAY_BUFFER_BINDING_OES, GL_WEIGHT_ARRAY_OES, ArrayField::kBinding},
      {GL_WEIGHT_ARRAY_POINTER_OES, GL_WEIGHT_ARRAY_OES, ArrayField::kPointer},
  };
  for (const Query& q : kQueries) {
    if (q.pname != pname) continue;
    *field = q.field;
    // ArrayIndex has a case for each array named in the table, so a row that matches leads to
    // true.
    return ArrayIndex(q.array, index);
  }
  return false;
}

// Answers the integer queries this library keeps state for. False means the pname is not handled
// here and *out was not written.
bool ArrayIntegers(GLenum pname, GLint* out) {
  switch (pname) {
    case GL_ARRAY_BUFFER_BINDING: *out = static_cast<GLint>(State().boundBuffers[GL_ARRAY_BUFFER]); return true;
    case GL_ELEMENT_ARRAY_BUFFER_BINDING:
      *out = static_cast<GLint>(State().boundBuffers[GL_ELEMENT_ARRAY_BUFFER]);
      return true;
    // Adds back the GL_TEXTURE0 that glClientActiveTexture took off: a stored 1 answers
    // GL_TEXTURE1.
    case GL_CLIENT_ACTIVE_TEXTURE: *out = static_cast<GLint>(GL_TEXTURE0 + State().clientActiveTexture); return true;
    case GL_MAX_TEXTURE_UNITS: *out = 2; return true;
    default: break;
  }
  uint32_t index = 0;
  ArrayField field = ArrayField::kSize;
  // Array addresses are left to glGetPointerv, since a 64-bit pointer does not fit in a GLint.
  // Refusing kPointer here also keeps it out of the switch below.
  if (!ArrayQuery(pname, &index, &field) || field == ArrayField::kPointer) return false;
  const fake::ClientArray& a = State().arrays[index];
  switch (field) {
    case ArrayField::kSize: *out = a.size; break;
    case ArrayField::kType: *out = static_cast<GLint>(a.type); break;
    case ArrayField::kStride: *out = a.stride; break;
    // Stands for kBinding, the one field left once kPointer has been turned away.
    default: *out = static_cast<GLint>(a.buffer); break;
  }
  return true;
}

// Common end of the pointer calls: checks the format, then stores it in the slot. The enabled flag
// is not touched, as GL sets it apart from the pointer.
void SetPointer(uint32_t index, GLint size, GLenum type, GLsizei stride, const void* pointer) {
  // A driver refuses these (GL_INVALID_VALUE) and keeps the array as it was.
  if (size < 1 || size > 4 || stride < 0) return;
  fake::ClientArray& a = State().arrays[index];
  a.size = size;
  a.type = type;
  a.stride = stride;
  a.pointer = pointer;
  // GL ties an array to the buffer bound when the pointer is set, so a later bind must not change
  // it. With a buffer bound, the pointer is an offset into that buffer.
  a.buffer = State().boundBuffers[GL_ARRAY_BUFFER];
}

// Values per call of the vector setters, by parameter name.
long long LightValues(GLenum pname) {
  // Lights and materials share this table, as the names they have in common take the same number
  // of values. Too high a count here would read past the caller's array.
  switch (pname) {
    case GL_AMBIENT: case GL_DIFFUSE: case GL_SPECULAR: case GL_POSITION: case GL_EMISSION:
    case GL_AMBIENT_AND_DIFFUSE: return 4;
    case GL_SPOT_DIRECTION: return 3;
    // Scalars such as GL_SHININESS, GL_SPOT_EXPONENT or the attenuation factors.
    default: return 1;
  }
}

}  // namespace

namespace fakehook {

void glVertexPointer(fake::Rec&, GLint size, GLenum type, GLsizei stride, const void* pointer) {
  SetPointer(kVertexArray, size, type, stride, pointer);
}
void glNormalPointer(fake::Rec&, GLenum type, GLsizei stride, const void* pointer) {
  // The call has no size argument because a normal is three values; passing 3 also satisfies
  // SetPointer's 1 to 4 check.
  SetPointer(kNormalArray, 3, type, stride, pointer);
}
void glColorPointer(fake::Rec&, GLint size, GLenum type, GLsizei stride, const void* pointer) {
  SetPointer(kColorArray, size, type, stride, pointer);
}
void glTexCoordPointer(fake::Rec&, GLint size, GLenum type, GLsizei stride, const void* pointer) {
  // The unit is read now, so changing the client unit afterwards leaves this array where it is.
  SetPointer(kTexCoordArray + State().clientActiveTexture, size, type, stride, pointer);
}
void glPointSizePointerOES(fake::Rec&, GLenum type, GLsizei stride, const void* pointer) {
  // One value per point, again fixed by GL and not passed by the caller.
  SetPointer(kPointSizeArray, 1, type, stride, pointer);
}
void glMatrixIndexPointerOES(fake::Rec&, GLint size, GLenum type, GLsizei stride, const void* pointer) {
  SetPointer(kMatrixIndexArray, size, type, stride, pointer);
}
void glWeightPointerOES(fake::Rec&, GLint size, GLenum type, GLsizei stride, const void* pointer) {
  SetPointer(kWeightArray, size, type, stride, pointer);
}
GLboolean glIsEnabled(fake::Rec&, GLenum cap) {
  // Client arrays answer their state; other capabilities are reported off.
  uint32_t index = 0;
  // The && matters: index means nothing until ArrayIndex has succeeded, so other capabilities must
  // not reach the slot lookup.
  const bool on = ArrayIndex(cap, &index) && State().arrays[index].enabled;
  return on ? GL_TRUE : GL_FALSE;
}
// ArrayQuery also succeeds for sizes, types and bindings, so the field is checked as well.
// GL_VERTEX_ARRAY_SIZE therefore gives a null pointer, as does an unknown pname.
void glGetPointerv(fake::Rec&, GLenum pname, void** params) {
  if (params == nullptr) return;
  uint32_t index = 0;
  ArrayField field = ArrayField::kSize;
  *params = ArrayQuery(pname, &index, &field) && field == ArrayField::kPointer
                ? const_cast<void*>(State().arrays[index].pointer)
                : nullptr;
}
void glClientActiveTexture(fake::Rec&, GLenum texture) {
  // Stored as a unit number, GL_TEXTURE1 becoming 1. The test stops the unsigned subtraction from
  // wrapping for lower enums, which fall back to unit 0.
  State().clientActiveTexture = texture >= GL_TEXTURE0 ? texture - GL_TEXTURE0 : 0;
}
void glEnableClientState(fake::Rec&, GLenum array) {
  uint32_t index = 0;
  // Changes the flag and leaves the pointer as it was, so an array can be set before or after it
  // is enabled. Enums that are not arrays are ignored.
  if (ArrayIndex(array, &index)) State().arrays[index].enabled = true;
}
void glDisableClientState(fake::Rec&, GLenum array) {
  uint32_t index = 0;
  if (ArrayIndex(array, &index)) State().arrays[index].enabled = false;
}

// A matrix is 16 values in float and in fixed point alike; the element type of the pointer gives
// the width.
void glLoadMatrixf(fake::Rec& rec, const GLfloat* m) { fake::Values(rec, m, 16); }
void glLoadMatrixx(fake::Rec& rec, const GLfixed* m) { fake::Values(rec, m, 16); }
void glMultMatrixf(fake::Rec& rec, const GLfloat* m) { fake::Values(rec, m, 16); }
void glMultMatrixx(fake::Rec& rec, const GLfixed* m) { fake::Values(rec, m, 16); }
// A plane equation has four coefficients, whichever plane is named.
void glClipPlanef(fake::Rec& rec, GLenum, const GLfloat* equation) { fake::Values(rec, equation, 4); }
void glClipPlanex(fake::Rec& rec, GLenum, const GLfixed* equation) { fake::Values(rec, equation, 4); }
void glLightfv(fake::Rec& rec, GLenum, GLenum pname, const GLfloat* params) {
  fake::Values(rec, params, LightValues(pname));
}
void glLightxv(fake::Rec& rec, GLenum, GLenum pname, const GLfixed* params) {
  fake::Values(rec, params, LightValues(pname));
}
void glMaterialfv(fake::Rec& rec, GLenum, GLenum pname, const GLfloat* params) {
  // GL_AMBIENT_AND_DIFFUSE takes one colour of four values for both properties, not eight.
  fake::Values(rec, params, LightValues(pname));
}
void glMaterialxv(fake::Rec& rec, GLenum, GLenum pname, const GLfixed* params) {
  fake::Values(rec, params, LightValues(pname));
}
void glLightModelfv(fake::Rec& rec, GLenum pname, const GLfloat* params) {
  // The ambient colour is the one vector here; the two-sided flag is a single value.
  fake::Values(rec, params, pname == GL_LIGHT_MODEL_AMBIENT ? 4 : 1);
}
void glFogfv(fake::Rec& rec, GLenum pname, const GLfloat* params) {
  fake::Values(rec, params, pname == GL_FOG_COLOR ? 4 : 1);
}
void glTexEnvfv(fake::Rec& rec, GLenum, GLenum pname, const GLfloat* params) {
  // The environment colour has four components, while modes and scales are scalars.
  fake::Values(rec, params, pname == GL_TEXTURE_ENV_COLOR ? 4 : 1);
}
void glTexEnviv(fake::Rec& rec, GLenum, GLenum pname, const GLint* params) {
  fake::Values(rec, params, pname == GL_TEXTURE_ENV_COLOR ? 4 : 1);
}
void glPointParameterfv(fake::Rec& rec, GLenum pname, const GLfloat* params) {
  // The attenuation is three coefficients: constant, linear and quadratic. Size limits and the
  // fade threshold are single values.
  fake::Values(rec, params, pname == GL_POINT_DISTANCE_ATTENUATION ? 3 : 1);
}

// Reports completeness without looking at attachments, so code that checks a framebuffer goes on
// to draw.
GLenum glCheckFramebufferStatusOES(fake::Rec&, GLenum) { return GL_FRAMEBUFFER_COMPLETE_OES; }

}  // namespace fakehook

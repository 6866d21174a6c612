// Behaviour of the fake libGLES_CM.so (OpenGL ES 1.1 and its extensions)
// where a call must answer more than its default.
#include <string>

#include "fake_gles1_decls.h"  // generated: the hook declarations

namespace {
constexpr int kLib = FAKE_LIB_GLES1;

// Client array indices in the "array N" blocks.
constexpr uint32_t kVertexArray = 0, kNormalArray = 1, kColorArray = 2, kPointSizeArray = 3, kMatrixIndexArray = 4,
                   kWeightArray = 5, kTexCoordArray = 8;

bool ArrayIndex(GLenum array, uint32_t* index);

}  // namespace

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
    case GL_TEXTURE_COORD_ARRAY: *index = kTexCoordArray + State().clientActiveTexture; return true;
    default: return false;
  }
}

void SetPointer(uint32_t index, GLint size, GLenum type, GLsizei stride, const void* pointer) {
  // A driver refuses these (GL_INVALID_VALUE) and keeps the array as it was.
  if (size < 1 || size > 4 || stride < 0) return;
  fake::ClientArray& a = State().arrays[index];
  a.size = size;
  a.type = type;
  a.stride = stride;
  a.pointer = pointer;
  a.buffer = State().boundBuffers[GL_ARRAY_BUFFER];
}

// Values per call of the vector setters, by parameter name.
long long LightValues(GLenum pname) {
  switch (pname) {
    case GL_AMBIENT: case GL_DIFFUSE: case GL_SPECULAR: case GL_POSITION: case GL_EMISSION:
    case GL_AMBIENT_AND_DIFFUSE: return 4;
    case GL_SPOT_DIRECTION: return 3;
    default: return 1;
  }
}

}  // namespace

namespace fakehook {

void glVertexPointer(fake::Rec&, GLint size, GLenum type, GLsizei stride, const void* pointer) {
  SetPointer(kVertexArray, size, type, stride, pointer);
}
void glNormalPointer(fake::Rec&, GLenum type, GLsizei stride, const void* pointer) {
  SetPointer(kNormalArray, 3, type, stride, pointer);
}
void glColorPointer(fake::Rec&, GLint size, GLenum type, GLsizei stride, const void* pointer) {
  SetPointer(kColorArray, size, type, stride, pointer);
}
void glTexCoordPointer(fake::Rec&, GLint size, GLenum type, GLsizei stride, const void* pointer) {
  SetPointer(kTexCoordArray + State().clientActiveTexture, size, type, stride, pointer);
}
void glPointSizePointerOES(fake::Rec&, GLenum type, GLsizei stride, const void* pointer) {
  SetPointer(kPointSizeArray, 1, type, stride, pointer);
}
void glMatrixIndexPointerOES(fake::Rec&, GLint size, GLenum type, GLsizei stride, const void* pointer) {
  SetPointer(kMatrixIndexArray, size, type, stride, pointer);
}
void glWeightPointerOES(fake::Rec&, GLint size, GLenum type, GLsizei stride, const void* pointer) {
  SetPointer(kWeightArray, size, type, stride, pointer);
}
void glClientActiveTexture(fake::Rec&, GLenum texture) {
  State().clientActiveTexture = texture >= GL_TEXTURE0 ? texture - GL_TEXTURE0 : 0;
}
void glEnableClientState(fake::Rec&, GLenum array) {
  uint32_t index = 0;
  if (ArrayIndex(array, &index)) State().arrays[index].enabled = true;
}
void glDisableClientState(fake::Rec&, GLenum array) {
  uint32_t index = 0;
  if (ArrayIndex(array, &index)) State().arrays[index].enabled = false;
}

void glLoadMatrixf(fake::Rec& rec, const GLfloat* m) { fake::Values(rec, m, 16); }
void glLoadMatrixx(fake::Rec& rec, const GLfixed* m) { fake::Values(rec, m, 16); }
void glMultMatrixf(fake::Rec& rec, const GLfloat* m) { fake::Values(rec, m, 16); }
void glMultMatrixx(fake::Rec& rec, const GLfixed* m) { fake::Values(rec, m, 16); }
void glClipPlanef(fake::Rec& rec, GLenum, const GLfloat* equation) { fake::Values(rec, equation, 4); }
void glClipPlanex(fake::Rec& rec, GLenum, const GLfixed* equation) { fake::Values(rec, equation, 4); }
void glLightfv(fake::Rec& rec, GLenum, GLenum pname, const GLfloat* params) {
  fake::Values(rec, params, LightValues(pname));
}
void glLightxv(fake::Rec& rec, GLenum, GLenum pname, const GLfixed* params) {
  fake::Values(rec, params, LightValues(pname));
}
void glMaterialfv(fake::Rec& rec, GLenum, GLenum pname, const GLfloat* params) {
  fake::Values(rec, params, LightValues(pname));
}
void glMaterialxv(fake::Rec& rec, GLenum, GLenum pname, const GLfixed* params) {
  fake::Values(rec, params, LightValues(pname));
}
void glLightModelfv(fake::Rec& rec, GLenum pname, const GLfloat* params) {
  fake::Values(rec, params, pname == GL_LIGHT_MODEL_AMBIENT ? 4 : 1);
}
void glFogfv(fake::Rec& rec, GLenum pname, const GLfloat* params) {
  fake::Values(rec, params, pname == GL_FOG_COLOR ? 4 : 1);
}
void glTexEnvfv(fake::Rec& rec, GLenum, GLenum pname, const GLfloat* params) {
  fake::Values(rec, params, pname == GL_TEXTURE_ENV_COLOR ? 4 : 1);
}
void glTexEnviv(fake::Rec& rec, GLenum, GLenum pname, const GLint* params) {
  fake::Values(rec, params, pname == GL_TEXTURE_ENV_COLOR ? 4 : 1);
}
void glPointParameterfv(fake::Rec& rec, GLenum pname, const GLfloat* params) {
  fake::Values(rec, params, pname == GL_POINT_DISTANCE_ATTENUATION ? 3 : 1);
}

GLenum glCheckFramebufferStatusOES(fake::Rec&, GLenum) { return GL_FRAMEBUFFER_COMPLETE_OES; }

}  // namespace fakehook

#pragma once
// Control API of the fake host libraries (libEGL.so, libGLESv2.so,
// libGLES_CM.so built from the Khronos headers). Every entry point of the
// three fakes records its call here and answers scripted results, so a test
// that links the fakes (qv_use_fake_host in tests/fakes/CMakeLists.txt) can
// replay a trace in-process and assert exactly what reached the "driver".
//
// Scripted answers, so that truncation and identity mapping cannot hide:
// - EGL handles live above 4 GiB: FAKE_HANDLE_<KIND> + n, n counting from 1.
// - GL names from glGen*/glCreate* are FAKE_GL_NAME_BASE + n (1001, 1002 ...),
//   one counter for all kinds.
// - glGetError / eglGetError pop a queue (default GL_NO_ERROR / EGL_SUCCESS).
// - Uniform and attribute locations are FAKE_LOCATION_BASE + k, one k per
//   distinct (program, name), unless fake_set_location scripts them.
// fake_reset() restores every default and clears the log.
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Which fake library a call went to.
enum FakeLib { FAKE_LIB_EGL = 0, FAKE_LIB_GLES2 = 1, FAKE_LIB_GLES1 = 2 };

// Live handle ranges (all above 4 GiB) and the first GL name.
#define FAKE_HANDLE_DISPLAY 0x100010000ull
#define FAKE_HANDLE_CONFIG 0x100020000ull
#define FAKE_HANDLE_SURFACE 0x100030000ull
#define FAKE_HANDLE_CONTEXT 0x100040000ull
#define FAKE_HANDLE_SYNC 0x100050000ull   // EGLSync and GLsync
#define FAKE_HANDLE_IMAGE 0x100060000ull
#define FAKE_GL_NAME_BASE 1000u
#define FAKE_LOCATION_BASE 100

enum FakeArgKind { FAKE_ARG_INT = 'i', FAKE_ARG_UINT = 'u', FAKE_ARG_FLOAT = 'f', FAKE_ARG_POINTER = 'p' };

// One argument or result. Every field holds the same value in its own form:
// integers are sign- or zero-extended by their declared type (GLint -1 gives
// i == -1; GLuint 0xFFFFFFFF gives u == 0xFFFFFFFF), pointers and handles
// keep their native value in u, floats are exact in f.
typedef struct FakeArg {
  char kind;  // FakeArgKind
  uint64_t u;
  int64_t i;
  double f;
} FakeArg;

// A copy of data the call was given, taken the way the real library reads it
// (so reading past a short array shows under AddressSanitizer). Labels:
//   "data"        glBufferData/glBufferSubData bytes (the given size),
//                 glTex(Sub)Image2D/3D pixels (size from format, type and the
//                 whole unpack state in force: alignment, row length, skipped
//                 rows, pixels and images, image height), glCompressedTex(Sub)Image2D /
//                 glShaderBinary bytes
//   "source"      glShaderSource: the strings joined (each bounded by its length)
//   "values"      glUniform*v / glUniformMatrix*v / glVertexAttrib*v /
//                 glTexParameter*v (as many as the name reads: 4 for
//                 GL_TEXTURE_BORDER_COLOR), ES 1.1 matrices, lights, materials, fog,
//                 texture env, clip planes: the elements passed
//   "names"       glGen*/glDelete*: the names written or read
//   "name"        glGetUniformLocation/glGetAttribLocation/glBindAttribLocation
//                 and eglGetProcAddress: the name asked for
//   "attrib_list" EGL attribute lists up to and including EGL_NONE
//   "indices"     glDrawElements client-side indices
//   "array N"     glDrawArrays/glDrawElements (and the instanced / range
//                 forms): the bytes the draw reads from client array N (ES 2.0
//                 attribute index, or for ES 1.1: 0 vertex, 1 normal, 2 color,
//                 3 point size, 4 matrix index, 5 weight, 8+u tex coord unit u);
//                 with an element buffer bound the largest index comes from
//                 the bytes uploaded to it, and indices past its end read
//                 nothing; with GL_PRIMITIVE_RESTART_FIXED_INDEX on (glEnable,
//                 answered by glIsEnabled) the all-ones index is left out;
//                 glDrawRangeElements reads at least end + 1 vertices; an
//                 enabled client array at null aborts the
//                 process with a line, as a driver faults on it
// Queries write as many values as the name returns (glGetProgramiv
// GL_COMPUTE_WORK_GROUP_SIZE: 3), and glGetIntegerv answers an unscripted
// buffer binding or unpack state from what the fake holds: a caller's short
// block or answer buffer shows under AddressSanitizer.
//   "first", "count"  glMultiDrawArraysEXT
typedef struct FakeBlock {
  const char* label;
  const void* data;
  size_t size;
} FakeBlock;

#define FAKE_MAX_ARGS 16
typedef struct FakeCall {
  int lib;           // FakeLib
  const char* name;  // entry point name, e.g. "glClear"
  int arg_count;
  FakeArg args[FAKE_MAX_ARGS];
  int has_result;
  FakeArg result;
  int block_count;
  const FakeBlock* blocks;
} FakeCall;

// Clears the log and every scripted setting; counters start again.
void fake_reset(void);
// Clears only the log (earlier FakeCall pointers become invalid); scripted
// state, counters and live objects stay.
void fake_clear_log(void);
// Recording off makes every entry point do almost nothing (benchmarks);
// scripted results still apply.
void fake_set_recording(int on);

size_t fake_call_count(void);
// The i-th recorded call, null past the end. Valid until fake_reset.
const FakeCall* fake_call(size_t index);
// The first block of a call with that label, or null.
const FakeBlock* fake_call_block(const FakeCall* call, const char* label);

// Error queues: each glGetError / eglGetError pops the oldest code.
void fake_push_gl_error(uint32_t code);
void fake_push_egl_error(int32_t code);

// The next call of `name` returns `bits` (converted to its return type:
// integers truncated, pointers and handles as the native value) and skips
// its default behaviour (no outputs written, no handle made). Queued per name.
void fake_push_result(const char* name, uint64_t bits);

// Configs answered by eglGetConfigs / eglChooseConfig / eglGetConfigAttrib.
// Each config is an EGL_NONE-terminated attribute list; its handle is
// fake_config_handle(index) and its EGL_CONFIG_ID index + 1 unless given.
// eglChooseConfig matches sizes as at-least, bit masks as subsets, everything
// else exactly, EGL_DONT_CARE ignored; the default list holds two configs
// (RGBA8888 depth 24 stencil 8 window|pbuffer ES1|ES2|ES3, and RGB565 depth 16).
void fake_clear_configs(void);
size_t fake_add_config(const int32_t* attrib_list);
uint64_t fake_config_handle(size_t index);

// glGetString(name) (default: vendor "Fake", version "OpenGL ES 3.0 Fake",
// GL_EXTENSIONS listing every extension the player fetches) and
// eglQueryString(name). A null value makes the call return null.
void fake_set_gl_string(uint32_t name, const char* value);
void fake_set_egl_string(int32_t name, const char* value);

// glGetIntegerv(pname) writes these values; an unscripted pname writes one 0.
void fake_set_integers(uint32_t pname, const int32_t* values, size_t count);
// eglQuerySurface EGL_WIDTH / EGL_HEIGHT of every surface (default 640x480).
void fake_set_surface_size(int32_t width, int32_t height);
// glGetShaderiv / glGetProgramiv answer for pname (default: status GL_TRUE,
// GL_INFO_LOG_LENGTH the info log's length + 1 or 0).
void fake_set_object_param(uint32_t pname, int32_t value);
// glGetShaderInfoLog / glGetProgramInfoLog text (default empty).
void fake_set_info_log(const char* text);
// glGetUniformLocation / glGetAttribLocation answer for this name, any program.
void fake_set_location(const char* name, int32_t location);
// eglGetProcAddress answers null for this name (dlsym still finds it: to make
// dlsym fail, build a variant without it, see README.md).
void fake_hide_proc(const char* name);

#ifdef __cplusplus
}  // extern "C"

#include <algorithm>
#include <string>
#include <vector>

namespace fake {

// Every recorded call of that name (all calls when null), in order.
inline std::vector<const FakeCall*> Calls(const char* name = nullptr) {
  std::vector<const FakeCall*> out;
  for (size_t i = 0, n = fake_call_count(); i < n; ++i) {
    const FakeCall* call = fake_call(i);
    if (name == nullptr || std::string(call->name) == name) out.push_back(call);
  }
  return out;
}

// The log position of the first call of that name at or after `from`;
// fake_call_count() when there is none (fake_call of it is null).
inline size_t Find(const char* name, size_t from = 0) {
  const size_t n = fake_call_count();
  for (size_t i = from; i < n; ++i)
    if (std::string(fake_call(i)->name) == name) return i;
  return n;
}

// The log position of the last call of that name before `before`;
// fake_call_count() when there is none.
inline size_t LastBefore(const char* name, size_t before) {
  const size_t n = fake_call_count();
  for (size_t i = std::min(before, n); i > 0; --i)
    if (std::string(fake_call(i - 1)->name) == name) return i - 1;
  return n;
}

// The last recorded call of that name, null when there is none.
inline const FakeCall* Last(const char* name) { return fake_call(LastBefore(name, fake_call_count())); }

// Names of the recorded calls in order, leaving out the ones in `skip`
// (e.g. {"glGetError", "eglGetError"}).
inline std::vector<std::string> CallNames(const std::vector<std::string>& skip = {}) {
  std::vector<std::string> out;
  for (size_t i = 0, n = fake_call_count(); i < n; ++i) {
    const std::string name = fake_call(i)->name;
    bool skipped = false;
    for (const std::string& s : skip) skipped = skipped || s == name;
    if (!skipped) out.push_back(name);
  }
  return out;
}

// A block's bytes as a string (empty when the call has no such block).
inline std::string BlockBytes(const FakeCall* call, const char* label) {
  const FakeBlock* block = call != nullptr ? fake_call_block(call, label) : nullptr;
  if (block == nullptr) return std::string();
  return std::string(static_cast<const char*>(block->data), block->size);
}

// A block read as an array of T (EGLint attribute lists, GLuint names, floats).
template <typename T>
inline std::vector<T> BlockValues(const FakeCall* call, const char* label) {
  const std::string bytes = BlockBytes(call, label);
  std::vector<T> out(bytes.size() / sizeof(T));
  for (size_t i = 0; i < out.size(); ++i) __builtin_memcpy(&out[i], bytes.data() + i * sizeof(T), sizeof(T));
  return out;
}

}  // namespace fake
#endif

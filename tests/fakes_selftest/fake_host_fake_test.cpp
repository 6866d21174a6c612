// The fakes as the player sees them: loaded by name, entry points found with
// dlsym, every call recorded and answered as scripted.
#include <dlfcn.h>

// Has to come before gl2ext.h, which declares extension functions such as glMapBufferOES only when
// this is defined; decltype(&glMapBufferOES) below needs that declaration.
#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/fakes/fake_host.h"

namespace {

// The ES 1.1 entry points used here (GLES/gl.h does not mix with GLES3/gl3.h).
using VertexPointerFn = void (*)(GLint, GLenum, GLsizei, const void*);
using EnableClientStateFn = void (*)(GLenum);
constexpr GLenum kVertexArray = 0x8074;  // GL_VERTEX_ARRAY of GLES/gl.h
// The fake's first live names.
constexpr GLuint kLive1 = FAKE_GL_NAME_BASE + 1, kLive2 = FAKE_GL_NAME_BASE + 2;

// Opened as the player's loader does: the search uses this executable's run
// path (a plain dlopen under ASan is made from the sanitizer's interceptor).
void* Open(const char* name) { return dlmopen(LM_ID_BASE, name, RTLD_LAZY); }

// The scripting calls (fake_push_*, fake_set_*) and the entry points reached through dlsym work on
// the same state, so a test scripts an answer, makes the call through a looked-up pointer and then
// reads the record.
class FakeHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Restarts the handle and name counters too: several tests expect the first generated GL name
    // to be FAKE_GL_NAME_BASE + 1, which holds only if earlier tests leave nothing behind.
    fake_reset();
    egl = Open("libEGL.so");
    gles2 = Open("libGLESv2.so");
    gles1 = Open("libGLES_CM.so");
    // A fatal failure in SetUp keeps gtest from running the test body, so no lookup is made with a
    // null handle.
    ASSERT_NE(egl, nullptr) << dlerror();
    ASSERT_NE(gles2, nullptr) << dlerror();
    ASSERT_NE(gles1, nullptr) << dlerror();
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when some of the handles may still be null.
    for (void* library : {egl, gles2, gles1}) {
      if (library != nullptr) dlclose(library);
    }
  }
  // The check is non-fatal because ASSERT_ macros need a function returning void. A missing entry
  // point is reported by name and the null pointer still goes back to the caller.
  template <typename F>
  static F Fn(void* library, const char* name) {
    F f = reinterpret_cast<F>(dlsym(library, name));
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  // Needs at least one recorded call, as the index is the count minus one. Use it straight after
  // the call under test, since a later recorded call takes its place.
  static const FakeCall* Last() { return fake_call(fake_call_count() - 1); }

  void* egl = nullptr;
  void* gles2 = nullptr;
  void* gles1 = nullptr;
};

// decltype takes the signature from the header without using the symbol, so nothing has to link
// against a GL or EGL library; the same name as a string goes to dlsym. The macros read the
// fixture's handles and so work only inside its tests.
#define EGL(name) Fn<decltype(&name)>(egl, #name)
#define GL2(name) Fn<decltype(&name)>(gles2, #name)
#define GL1(name) Fn<decltype(&name)>(gles1, #name)

// The values are chosen so that a wrong conversion shows: 0xFFFFFFFF must not turn into -1, -1, -7
// and -16 must keep their sign, and 0x100000000 would become 0 if cut to 32 bits. The floats are
// exact in binary, so they can be compared for equality.
TEST_F(FakeHostTest, RecordsArgumentsAtTheirDeclaredWidthAndSign) {
  GL2(glClearColor)(0.25f, 0.5f, 1.0f, -1.0f);
  GL2(glBindBuffer)(GL_ARRAY_BUFFER, 0xFFFFFFFFu);
  GL2(glUniform1i)(-1, -7);
  GL2(glBindBufferRange)(GL_UNIFORM_BUFFER, 1, 2, -16, 0x100000000ll);
  // Fatal, because the checks below index records 0 to 3.
  ASSERT_EQ(fake_call_count(), 4u);
  const FakeCall* clear = fake_call(0);
  EXPECT_STREQ(clear->name, "glClearColor");
  EXPECT_EQ(clear->lib, FAKE_LIB_GLES2);
  ASSERT_EQ(clear->arg_count, 4);
  EXPECT_EQ(clear->args[0].kind, FAKE_ARG_FLOAT);
  EXPECT_EQ(clear->args[0].f, 0.25);
  EXPECT_EQ(clear->args[3].f, -1.0);
  EXPECT_EQ(fake_call(1)->args[1].u, 0xFFFFFFFFu);
  EXPECT_EQ(fake_call(1)->args[1].kind, FAKE_ARG_UINT);
  EXPECT_EQ(fake_call(2)->args[0].i, -1);
  EXPECT_EQ(fake_call(2)->args[1].i, -7);
  EXPECT_EQ(fake_call(3)->args[3].i, -16);
  EXPECT_EQ(fake_call(3)->args[4].u, 0x100000000ull);
  // Both GL libraries export glClear; the record's lib field tells which one was called.
  GL1(glClear)(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(Last()->lib, FAKE_LIB_GLES1);
}

TEST_F(FakeHostTest, LiveHandlesAbove4GiBAndNamesOffsetFromRecorded) {
  const EGLDisplay display = EGL(eglGetDisplay)(EGL_DEFAULT_DISPLAY);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(display), FAKE_HANDLE_DISPLAY + 1);
  EXPECT_EQ(EGL(eglGetDisplay)(EGL_DEFAULT_DISPLAY), display);  // one display per native display
  EXPECT_EQ(reinterpret_cast<uintptr_t>(EGL(eglGetDisplay)(reinterpret_cast<EGLNativeDisplayType>(7))),
            FAKE_HANDLE_DISPLAY + 2);
  const EGLContext context = EGL(eglCreateContext)(display, nullptr, EGL_NO_CONTEXT, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(context), FAKE_HANDLE_CONTEXT + 1);
  EXPECT_EQ(Last()->result.u, FAKE_HANDLE_CONTEXT + 1);
  EXPECT_GT(Last()->result.u, 0xFFFFFFFFull);

  GLuint buffers[2] = {0, 0};
  GL2(glGenBuffers)(2, buffers);
  EXPECT_EQ(buffers[0], FAKE_GL_NAME_BASE + 1);
  EXPECT_EQ(buffers[1], FAKE_GL_NAME_BASE + 2);
  EXPECT_EQ(fake::BlockValues<GLuint>(Last(), "names"), (std::vector<GLuint>{kLive1, kLive2}));
  EXPECT_EQ(GL2(glCreateShader)(GL_VERTEX_SHADER), FAKE_GL_NAME_BASE + 3);
  EXPECT_EQ(GL2(glIsBuffer)(kLive1), GL_TRUE);
  EXPECT_EQ(GL2(glIsBuffer)(1), GL_FALSE);
  GL2(glDeleteBuffers)(2, buffers);
  EXPECT_EQ(fake::BlockValues<GLuint>(Last(), "names"), (std::vector<GLuint>{kLive1, kLive2}));
}

// GL and EGL errors wait in separate queues. A query takes the oldest entry off its queue, and an
// empty queue answers GL_NO_ERROR or EGL_SUCCESS.
TEST_F(FakeHostTest, ErrorQueuesPopInOrderThenReportSuccess) {
  fake_push_gl_error(GL_INVALID_ENUM);
  fake_push_gl_error(GL_OUT_OF_MEMORY);
  fake_push_egl_error(EGL_BAD_CONFIG);
  auto glError = GL2(glGetError);
  auto eglError = EGL(eglGetError);
  EXPECT_EQ(glError(), static_cast<GLenum>(GL_INVALID_ENUM));
  EXPECT_EQ(glError(), static_cast<GLenum>(GL_OUT_OF_MEMORY));
  EXPECT_EQ(glError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(eglError(), EGL_BAD_CONFIG);
  EXPECT_EQ(eglError(), EGL_SUCCESS);
  // A call the fake refuses on its own leaves its error for the next query.
  EXPECT_EQ(EGL(eglGetConfigAttrib)(nullptr, reinterpret_cast<EGLConfig>(0x99), EGL_RED_SIZE, nullptr), EGL_FALSE);
  // Nothing was pushed this time: 0x99 is not a config handle, so the fake queued the error
  // itself. The first query uses it up and the second reports success.
  EXPECT_EQ(eglError(), EGL_BAD_CONFIG);
  EXPECT_EQ(eglError(), EGL_SUCCESS);
}

// A pushed result serves one call of that name, and the fake's own action is left out with it. The
// refused eglMakeCurrent therefore leaves no current context, and the same call repeated succeeds
// and sets it.
TEST_F(FakeHostTest, ScriptedResultSkipsTheDefaultBehaviour) {
  const EGLDisplay display = EGL(eglGetDisplay)(EGL_DEFAULT_DISPLAY);
  const EGLContext context = EGL(eglCreateContext)(display, nullptr, EGL_NO_CONTEXT, nullptr);
  fake_push_result("eglMakeCurrent", EGL_FALSE);
  EXPECT_EQ(EGL(eglMakeCurrent)(display, nullptr, nullptr, context), EGL_FALSE);
  EXPECT_EQ(EGL(eglGetCurrentContext)(), EGL_NO_CONTEXT);
  EXPECT_EQ(EGL(eglMakeCurrent)(display, nullptr, nullptr, context), EGL_TRUE);
  EXPECT_EQ(EGL(eglGetCurrentContext)(), context);

  // Results are kept by function name, so the value for eglGetCurrentSurface waits while
  // eglCreateWindowSurface takes its own. It is wider than 32 bits to show narrowing.
  fake_push_result("eglCreateWindowSurface", 0);
  fake_push_result("eglGetCurrentSurface", 0x123456789ABull);
  EXPECT_EQ(EGL(eglCreateWindowSurface)(display, nullptr, 0, nullptr), EGL_NO_SURFACE);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(EGL(eglGetCurrentSurface)(EGL_DRAW)), 0x123456789ABull);
  // The scripted zero used up no handle, so the first surface the fake really makes is + 1.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(EGL(eglCreateWindowSurface)(display, nullptr, 0, nullptr)),
            FAKE_HANDLE_SURFACE + 1);
  // GLuint 0 from a scripted glCreateProgram: the counter does not move.
  fake_push_result("glCreateProgram", 0);
  EXPECT_EQ(GL2(glCreateProgram)(), 0u);
  EXPECT_EQ(GL2(glCreateProgram)(), FAKE_GL_NAME_BASE + 1);
}

// The rows are matched against the two configs present after a reset, which is why an empty
// request gives 2. Sizes are minimums, masks must be contained in what a config offers,
// EGL_DONT_CARE drops the condition and an id selects exactly one.
TEST_F(FakeHostTest, ChooseConfigMatchesTheScriptedConfigsAndRecordsTheList) {
  const struct {
    const char* name;
    // Includes the closing EGL_NONE, because the recorded list is compared with it as a whole.
    std::vector<EGLint> list;
    EGLint matches;
  } cases[] = {
      {"empty", {EGL_NONE}, 2},
      {"sizes are at least", {EGL_RED_SIZE, 8, EGL_DEPTH_SIZE, 16, EGL_NONE}, 1},
      {"dont care", {EGL_RED_SIZE, EGL_DONT_CARE, EGL_NONE}, 2},
      {"masks are subsets", {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE}, 2},
      {"mask not offered", {EGL_SURFACE_TYPE, EGL_PIXMAP_BIT, EGL_NONE}, 0},
      {"alpha mask not offered", {EGL_ALPHA_MASK_SIZE, 8, EGL_NONE}, 0},
      {"exact id", {EGL_CONFIG_ID, 2, EGL_NONE}, 1},
  };
  auto choose = EGL(eglChooseConfig);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EGLConfig configs[4] = {};
    // Starts at -1 so that a count left unwritten shows even in the rows that expect 0.
    EGLint count = -1;
    EXPECT_EQ(choose(nullptr, c.list.data(), configs, 4, &count), EGL_TRUE);
    EXPECT_EQ(count, c.matches);
    EXPECT_EQ(fake::BlockValues<EGLint>(Last(), "attrib_list"), c.list);
    if (c.matches > 0) {
      EXPECT_GT(reinterpret_cast<uintptr_t>(configs[0]), FAKE_HANDLE_CONFIG);
    }
  }
  // A config list of the test's own; a null config array asks for the count.
  fake_clear_configs();
  // The index returned by fake_add_config is what fake_config_handle turns into a handle. The
  // values 4 and 77 come back through eglGetConfigAttrib, which proves the query reads this list.
  const EGLint mine[] = {EGL_RED_SIZE, 4, EGL_CONFIG_ID, 77, EGL_NONE};
  EXPECT_EQ(fake_add_config(mine), 0u);
  EGLint count = 0;
  const EGLint any[] = {EGL_NONE};
  EXPECT_EQ(choose(nullptr, any, nullptr, 0, &count), EGL_TRUE);
  EXPECT_EQ(count, 1);
  EGLint value = 0;
  const EGLConfig config = reinterpret_cast<EGLConfig>(fake_config_handle(0));
  EXPECT_EQ(EGL(eglGetConfigAttrib)(nullptr, config, EGL_CONFIG_ID, &value), EGL_TRUE);
  EXPECT_EQ(value, 77);
  EXPECT_EQ(EGL(eglGetConfigAttrib)(nullptr, config, EGL_RED_SIZE, &value), EGL_TRUE);
  EXPECT_EQ(value, 4);
}

TEST_F(FakeHostTest, GetProcAddressAnswersWithTheFakesOwnFunctions) {
  auto getProc = EGL(eglGetProcAddress);
  auto mapBuffer = reinterpret_cast<decltype(&glMapBufferOES)>(getProc("glMapBufferOES"));
  ASSERT_NE(mapBuffer, nullptr);
  // No buffer was bound or given storage first; the fake hands out a mapping regardless.
  EXPECT_NE(mapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES), nullptr);
  EXPECT_STREQ(Last()->name, "glMapBufferOES");
  EXPECT_EQ(Last()->lib, FAKE_LIB_GLES2);
  for (const char* name : {"glDiscardFramebufferEXT", "glMultiDrawArraysEXT", "glBindVertexArrayOES",
                           "glRenderbufferStorageMultisampleIMG", "glFramebufferTexture2DMultisampleIMG",
                           "glBindFramebufferOES", "glCurrentPaletteMatrixOES", "glPointSizePointerOES"}) {
    // ES 2 and ES 1.1 extension names are both found while no context is current.
    EXPECT_NE(getProc(name), nullptr) << name;
  }
  // With an ES 1.1 context current, shared names come from libGLES_CM.
  const EGLint es1[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
  // The version attribute is what makes this an ES 1.1 context. The fake takes null for the
  // display and the config.
  const EGLContext context = EGL(eglCreateContext)(nullptr, nullptr, EGL_NO_CONTEXT, es1);
  EGL(eglMakeCurrent)(nullptr, nullptr, nullptr, context);
  reinterpret_cast<decltype(&glClear)>(getProc("glClear"))(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(Last()->lib, FAKE_LIB_GLES1);
  // This name was handed out earlier in the test. Once hidden it gets the same null answer as a
  // name the fake has never known.
  fake_hide_proc("glMapBufferOES");
  EXPECT_EQ(getProc("glMapBufferOES"), nullptr);
  EXPECT_EQ(getProc("glNoSuchFunction"), nullptr);
}

TEST_F(FakeHostTest, DataCarryingCallsKeepWhatTheLibraryReads) {
  const GLchar* sources[] = {"void main() {}XXXX", "// tail"};
  const GLint lengths[] = {14, -1};
  GL2(glShaderSource)(kLive1, 2, sources, lengths);
  EXPECT_EQ(fake::BlockBytes(Last(), "source"), "void main() {}// tail");

  const GLfloat values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  GL2(glUniform4fv)(3, 2, values);
  EXPECT_EQ(fake::BlockValues<GLfloat>(Last(), "values").size(), 8u);
  GL2(glUniformMatrix2fv)(3, 1, GL_FALSE, values);
  EXPECT_EQ(fake::BlockValues<GLfloat>(Last(), "values"), (std::vector<GLfloat>{1, 2, 3, 4}));

  const unsigned char bytes[5] = {9, 8, 7, 6, 5};
  GL2(glBufferData)(GL_ARRAY_BUFFER, 5, bytes, GL_STATIC_DRAW);
  EXPECT_EQ(fake::BlockBytes(Last(), "data"), std::string("\x09\x08\x07\x06\x05", 5));
  GL2(glBufferData)(GL_ARRAY_BUFFER, 64, nullptr, GL_STATIC_DRAW);
  EXPECT_EQ(fake_call_block(Last(), "data"), nullptr);

  // Client arrays: the bytes each draw reads, per attribute index.
  const GLfloat positions[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  GL2(glVertexAttribPointer)(2, 2, GL_FLOAT, GL_FALSE, 0, positions);
  GL2(glEnableVertexAttribArray)(2);
  GL2(glDrawArrays)(GL_TRIANGLES, 1, 2);
  EXPECT_EQ(fake::BlockValues<GLfloat>(Last(), "array 2"), (std::vector<GLfloat>{0, 1, 2, 3, 4, 5}));
  const GLubyte indices[] = {0, 4, 1};
  GL2(glDrawElements)(GL_TRIANGLES, 3, GL_UNSIGNED_BYTE, indices);
  EXPECT_EQ(fake::BlockBytes(Last(), "indices"), std::string("\x00\x04\x01", 3));
  EXPECT_EQ(fake::BlockValues<GLfloat>(Last(), "array 2").size(), 10u);
  // An array sourced from a buffer is not client memory.
  GL2(glBindBuffer)(GL_ARRAY_BUFFER, kLive1);
  GL2(glVertexAttribPointer)(2, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  GL2(glDrawArrays)(GL_TRIANGLES, 0, 3);
  EXPECT_EQ(fake_call_block(Last(), "array 2"), nullptr);

  // ES 1.1 client state, and an EGL attribute list.
  const GLshort verts[6] = {1, 2, 3, 4, 5, 6};
  Fn<VertexPointerFn>(gles1, "glVertexPointer")(2, GL_SHORT, 6, verts);
  Fn<EnableClientStateFn>(gles1, "glEnableClientState")(kVertexArray);
  GL1(glDrawArrays)(GL_POINTS, 0, 2);
  EXPECT_EQ(fake::BlockValues<GLshort>(Last(), "array 0"), (std::vector<GLshort>{1, 2, 3, 4, 5}));  // stride 6: vertex 1 is {4, 5}
  const EGLint attribs[] = {EGL_WIDTH, 16, EGL_HEIGHT, 8, EGL_NONE, 99};
  EGL(eglCreatePbufferSurface)(nullptr, nullptr, attribs);
  EXPECT_EQ(fake::BlockValues<EGLint>(Last(), "attrib_list"), (std::vector<EGLint>{EGL_WIDTH, 16, EGL_HEIGHT, 8, EGL_NONE}));
}

// What a driver refuses it never reads from, so a replay that hands over
// such a call is not blamed for the fake's own over-read.
TEST_F(FakeHostTest, RefusedArraysAndIndexTypesAreNotRead) {
  const GLfloat positions[4] = {1, 2, 3, 4};
  GL2(glVertexAttribPointer)(1, 2, GL_FLOAT, GL_FALSE, 0, positions);
  GL2(glEnableVertexAttribArray)(1);
  const struct {
    const char* what;
    GLuint index;
    GLint size;
    GLsizei stride;
  } refused[] = {{"size 0", 1, 0, 0}, {"size 5", 1, 5, 0}, {"negative stride", 1, 2, -8}, {"index 256", 256, 2, 0}};
  // A refused call must leave the good pointer in place. If the fake took over 0x7000, the draw
  // would read from an address this test never set up; instead vertices 0 and 1 still give 1 to 4.
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    GL2(glVertexAttribPointer)(c.index, c.size, GL_FLOAT, GL_FALSE, c.stride, reinterpret_cast<const void*>(0x7000));
    GL2(glEnableVertexAttribArray)(c.index);
    GL2(glDrawArrays)(GL_TRIANGLES, 0, 2);
    EXPECT_EQ(fake::BlockValues<GLfloat>(Last(), "array 1"), (std::vector<GLfloat>{1, 2, 3, 4}));
    EXPECT_EQ(fake_call_block(Last(), "array 256"), nullptr);
  }
  const GLubyte indices[] = {0, 1};
  GL2(glDrawElements)(GL_TRIANGLES, 2, GL_BYTE, indices);  // not an index type
  EXPECT_EQ(fake_call_block(Last(), "indices"), nullptr);
  // Attribute 1 is still enabled, but without readable indices the number of vertices is unknown,
  // so its array is not copied either.
  EXPECT_EQ(fake_call_block(Last(), "array 1"), nullptr);
  // Past any texture size limit: no size is computed, nothing is read.
  const GLubyte texel[4] = {};
  // Only 4 bytes stand behind the pointer. At 16 bytes a texel the full size would be about 2 to
  // the power of 66, more than a 64-bit size can hold.
  GL2(glTexImage2D)(GL_TEXTURE_2D, 0, GL_RGBA, 0x7FFFFFFF, 0x7FFFFFFF, 0, GL_RGBA, GL_FLOAT, texel);
  const FakeBlock* pixels = fake_call_block(Last(), "data");
  EXPECT_TRUE(pixels == nullptr || pixels->size == 0);
}

#if defined(__SANITIZE_ADDRESS__)
// The point of copying what the library reads: a block shorter than the
// recorded size is caught where it is handed over.
TEST_F(FakeHostTest, ShortBlockShowsUnderAddressSanitizer) {
  auto bufferData = GL2(glBufferData);
  // The call claims 8 bytes but the vector owns 5. The block is on the heap so that the
  // sanitizer's report carries the text matched here.
  EXPECT_DEATH(
      {
        std::vector<unsigned char> five(5);
        bufferData(GL_ARRAY_BUFFER, 8, five.data(), GL_STATIC_DRAW);
      },
      "heap-buffer-overflow");
}
#endif

TEST_F(FakeHostTest, QueriesAnswerScriptedValues) {
  auto getString = GL2(glGetString);
  const std::string extensions = reinterpret_cast<const char*>(getString(GL_EXTENSIONS));
  for (const char* e : {"GL_EXT_discard_framebuffer", "GL_OES_mapbuffer", "GL_OES_vertex_array_object",
                        "GL_IMG_multisampled_render_to_texture", "GL_EXT_multi_draw_arrays"}) {
    EXPECT_NE(extensions.find(e), std::string::npos) << e;
  }
  EXPECT_STREQ(reinterpret_cast<const char*>(GL1(glGetString)(GL_VERSION)), "OpenGL ES-CM 1.1 Fake");
  fake_set_gl_string(GL_VERSION, "OpenGL ES 2.0 Scripted");
  EXPECT_STREQ(reinterpret_cast<const char*>(getString(GL_VERSION)), "OpenGL ES 2.0 Scripted");
  fake_set_gl_string(GL_RENDERER, nullptr);
  EXPECT_EQ(getString(GL_RENDERER), nullptr);

  const int32_t viewport[] = {0, 0, 320, 240};
  fake_set_integers(GL_VIEWPORT, viewport, 4);
  GLint got[4] = {-1, -1, -1, -1};
  GL2(glGetIntegerv)(GL_VIEWPORT, got);
  EXPECT_EQ(std::vector<GLint>(got, got + 4), (std::vector<GLint>{0, 0, 320, 240}));
  GLint one[2] = {-1, -1};
  GL2(glGetIntegerv)(GL_MAX_TEXTURE_SIZE, one);
  EXPECT_EQ(one[0], 0);
  EXPECT_EQ(one[1], -1);  // an unscripted query writes one value only

  fake_set_surface_size(800, 600);
  EGLint w = 0, h = 0;
  EGL(eglQuerySurface)(nullptr, nullptr, EGL_WIDTH, &w);
  EGL(eglQuerySurface)(nullptr, nullptr, EGL_HEIGHT, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);

  GLint status = 0;
  GL2(glGetShaderiv)(kLive1, GL_COMPILE_STATUS, &status);
  EXPECT_EQ(status, GL_TRUE);
  fake_set_object_param(GL_LINK_STATUS, GL_FALSE);
  fake_set_info_log("link failed");
  GL2(glGetProgramiv)(kLive1, GL_LINK_STATUS, &status);
  EXPECT_EQ(status, GL_FALSE);
  GL2(glGetProgramiv)(kLive1, GL_INFO_LOG_LENGTH, &status);
  EXPECT_EQ(status, 12);
  char log[5];
  GLsizei length = 0;
  GL2(glGetProgramInfoLog)(kLive1, sizeof(log), &length, log);
  EXPECT_STREQ(log, "link");
  EXPECT_EQ(length, 4);

  auto location = GL2(glGetUniformLocation);
  EXPECT_EQ(location(kLive1, "uColor"), FAKE_LOCATION_BASE);
  EXPECT_EQ(location(kLive1, "uMatrix"), FAKE_LOCATION_BASE + 1);
  EXPECT_EQ(location(kLive1, "uColor"), FAKE_LOCATION_BASE);
  fake_set_location("uMatrix", 9);
  EXPECT_EQ(location(kLive2, "uMatrix"), 9);
}

// Switching recording off stops the log only: names are still generated and pushed errors still
// delivered, while the call count stays 0.
TEST_F(FakeHostTest, RecordingOffKeepsAnswers) {
  fake_set_recording(0);
  GLuint name = 0;
  GL2(glGenTextures)(1, &name);
  fake_push_gl_error(GL_INVALID_VALUE);
  EXPECT_EQ(GL2(glGetError)(), static_cast<GLenum>(GL_INVALID_VALUE));
  fake_set_recording(1);
  EXPECT_EQ(name, FAKE_GL_NAME_BASE + 1);
  EXPECT_EQ(fake_call_count(), 0u);
  GL2(glFlush)();
  fake_clear_log();
  EXPECT_EQ(fake_call_count(), 0u);
  GL2(glGenTextures)(1, &name);
  EXPECT_EQ(name, FAKE_GL_NAME_BASE + 2);  // clearing the log keeps the counters
}

}  // namespace

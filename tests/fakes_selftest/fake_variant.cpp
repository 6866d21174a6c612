// A fake host variant: entry points left out of the build are missing for
// dlsym, and a left-out library fails to load instead of a system copy
// answering.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "tests/fakes/fake_host.h"

namespace {

// Opened as the player's loader does: the search uses this executable's run
// path (a plain dlopen under ASan is made from the sanitizer's interceptor).
void* Open(const char* name) { return dlmopen(LM_ID_BASE, name, RTLD_LAZY); }

TEST(FakeHostVariant, LeftOutEntryPointsAreMissingForDlsym) {
  void* egl = Open("libEGL.so");
  void* gles2 = Open("libGLESv2.so");
  ASSERT_NE(egl, nullptr) << dlerror();
  ASSERT_NE(gles2, nullptr) << dlerror();
  EXPECT_EQ(dlsym(egl, "eglSwapInterval"), nullptr);
  EXPECT_EQ(dlsym(gles2, "glDiscardFramebufferEXT"), nullptr);
  EXPECT_NE(dlsym(egl, "eglSwapBuffers"), nullptr);
  EXPECT_NE(dlsym(gles2, "glClear"), nullptr);
  // eglGetProcAddress does not hand them out either.
  using GetProc = void (*(*)(const char*))();
  auto getProc = reinterpret_cast<GetProc>(dlsym(egl, "eglGetProcAddress"));
  ASSERT_NE(getProc, nullptr);
  EXPECT_EQ(getProc("glDiscardFramebufferEXT"), nullptr);
  EXPECT_NE(getProc("glMapBufferOES"), nullptr);
  dlclose(gles2);
  dlclose(egl);
}

TEST(FakeHostVariant, LeftOutLibraryFailsToLoad) {
  EXPECT_EQ(Open("libGLES_CM.so"), nullptr);
  const char* error = dlerror();
  ASSERT_NE(error, nullptr);
  EXPECT_NE(std::string(error).find("undefined symbol"), std::string::npos) << error;
}

}  // namespace

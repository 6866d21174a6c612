// The fakes as the player sees them: loaded by name with dlopen, entry
// points found with dlsym, every call recorded and answered as scripted.
#include <dlfcn.h>

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "tests/fakes/fake_host.h"

namespace {

// Opened as the player's loader does: the search uses this executable's run
// path (a plain dlopen under ASan is made from the sanitizer's interceptor).
void* Open(const char* name) { return dlmopen(LM_ID_BASE, name, RTLD_LAZY); }

template <typename F>
F Lookup(void* library, const char* name) {
  return reinterpret_cast<F>(dlsym(library, name));
}

class FakeHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_reset();
    egl = Open("libEGL.so");
    gles2 = Open("libGLESv2.so");
    gles1 = Open("libGLES_CM.so");
    ASSERT_NE(egl, nullptr) << dlerror();
    ASSERT_NE(gles2, nullptr) << dlerror();
    ASSERT_NE(gles1, nullptr) << dlerror();
  }
  void TearDown() override {
    for (void* library : {egl, gles2, gles1}) {
      if (library != nullptr) dlclose(library);
    }
  }
  void* egl = nullptr;
  void* gles2 = nullptr;
  void* gles1 = nullptr;
};

TEST_F(FakeHostTest, RecordsCallsWithArgumentsInOrder) {
  auto clearColor = Lookup<decltype(&glClearColor)>(gles2, "glClearColor");
  auto bindBuffer = Lookup<decltype(&glBindBuffer)>(gles2, "glBindBuffer");
  ASSERT_NE(clearColor, nullptr);
  clearColor(0.25f, 0.5f, 1.0f, -1.0f);
  bindBuffer(GL_ARRAY_BUFFER, 0xFFFFFFFFu);
  ASSERT_EQ(fake_call_count(), 2u);
  const FakeCall* clear = fake_call(0);
  EXPECT_STREQ(clear->name, "glClearColor");
  EXPECT_EQ(clear->lib, FAKE_LIB_GLES2);
  ASSERT_EQ(clear->arg_count, 4);
  EXPECT_EQ(clear->args[0].f, 0.25);
  EXPECT_EQ(clear->args[3].f, -1.0);
  const FakeCall* bind = fake_call(1);
  EXPECT_EQ(bind->args[0].u, static_cast<uint64_t>(GL_ARRAY_BUFFER));
  EXPECT_EQ(bind->args[1].u, 0xFFFFFFFFu);
}

}  // namespace

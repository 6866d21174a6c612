// Draws a few frames the way the player does (libraries opened by their
// built-in names, entry points found with dlsym): an X window, an ES 2.0
// context, one glClearColor + glClear + eglSwapBuffers per colour argument.
//   capture_probe WIDTH HEIGHT R,G,B [R,G,B ...]
// Prints the file that served eglSwapBuffers, so a test can see the wrapper.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>

namespace {

template <typename F>
F Sym(void* library, const char* name) {
  F f = reinterpret_cast<F>(dlsym(library, name));
  if (f == nullptr) {
    std::fprintf(stderr, "missing %s\n", name);
    std::exit(3);
  }
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: capture_probe WIDTH HEIGHT R,G,B...\n");
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  void* egl = dlopen("libEGL.so", RTLD_LAZY | RTLD_GLOBAL);
  void* gles = dlopen("libGLESv2.so", RTLD_LAZY | RTLD_GLOBAL);
  if (egl == nullptr || gles == nullptr) {
    std::fprintf(stderr, "dlopen: %s\n", dlerror());
    return 3;
  }
  auto swapBuffers = Sym<decltype(&eglSwapBuffers)>(egl, "eglSwapBuffers");
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(swapBuffers), &info) != 0) std::printf("eglSwapBuffers from %s\n", info.dli_fname);

  Display* x = XOpenDisplay(nullptr);
  if (x == nullptr) {
    std::fprintf(stderr, "no X display\n");
    return 4;
  }
  const Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, unsigned(width), unsigned(height), 0, 0, 0);
  XMapWindow(x, window);
  XSync(x, False);

  const EGLDisplay display = Sym<decltype(&eglGetDisplay)>(egl, "eglGetDisplay")(EGL_DEFAULT_DISPLAY);
  if (!Sym<decltype(&eglInitialize)>(egl, "eglInitialize")(display, nullptr, nullptr)) return 5;
  const EGLint attribs[] = {EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_SURFACE_TYPE, EGL_WINDOW_BIT,
                            EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!Sym<decltype(&eglChooseConfig)>(egl, "eglChooseConfig")(display, attribs, &config, 1, &count) || count < 1) {
    return 6;
  }
  const EGLSurface surface = Sym<decltype(&eglCreateWindowSurface)>(egl, "eglCreateWindowSurface")(
      display, config, static_cast<EGLNativeWindowType>(window), nullptr);
  const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  const EGLContext context =
      Sym<decltype(&eglCreateContext)>(egl, "eglCreateContext")(display, config, EGL_NO_CONTEXT, contextAttribs);
  if (surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT) return 7;
  if (!Sym<decltype(&eglMakeCurrent)>(egl, "eglMakeCurrent")(display, surface, surface, context)) return 8;

  auto clearColor = Sym<decltype(&glClearColor)>(gles, "glClearColor");
  auto clear = Sym<decltype(&glClear)>(gles, "glClear");
  auto getError = Sym<decltype(&eglGetError)>(egl, "eglGetError");
  auto glGetErrorFn = Sym<decltype(&glGetError)>(gles, "glGetError");
  for (int i = 3; i < argc; ++i) {
    int r = 0, g = 0, b = 0;
    if (std::sscanf(argv[i], "%d,%d,%d", &r, &g, &b) != 3) return 2;
    clearColor(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, 1.0f);
    clear(GL_COLOR_BUFFER_BIT);
    if (!swapBuffers(display, surface)) return 9;
    // The capture must leave no error behind for the caller's checks.
    const EGLint eglError = getError();
    const GLenum glError = glGetErrorFn();
    if (eglError != EGL_SUCCESS || glError != GL_NO_ERROR) {
      std::fprintf(stderr, "error after swap %d: egl 0x%x gl 0x%x\n", i - 3, unsigned(eglError), glError);
      return 10;
    }
  }
  Sym<decltype(&eglMakeCurrent)>(egl, "eglMakeCurrent")(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  Sym<decltype(&eglTerminate)>(egl, "eglTerminate")(display);
  XDestroyWindow(x, window);
  XCloseDisplay(x);
  return 0;
}

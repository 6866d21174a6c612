// Draws a few frames the way the player does (libraries opened by their
// built-in names, entry points found with dlsym): an X window, an ES context,
// one glClearColor + glClear + eglSwapBuffers per colour argument.
//   capture_probe [--es1 | --fbo] WIDTH HEIGHT R,G,B [R,G,B ...]
// --es1: an ES 1.1 context drawn through libGLES_CM.so. --fbo: ES 2.0 with a
// framebuffer object bound (and cleared black) at each swap; the binding must
// survive the capture. Prints the file that served eglSwapBuffers, so a test
// can see the wrapper.
#include <cstring>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Opens an X window and an ES context, then clears and swaps once per colour argument, checking
// after each swap that no EGL or GL error is left. EGL and GL functions come through dlsym from
// the two libraries opened by name, so whichever file the loader picks for that name serves the
// calls. The decltype arguments only borrow header types and create no link-time reference. Setup
// runs strictly in order (display, config, surface, context, make current), since each step uses
// handles from the one before. Most failures have their own exit code, and a missing symbol ends
// the process with 3.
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
  const bool es1 = argc > 1 && std::strcmp(argv[1], "--es1") == 0;
  const bool fbo = argc > 1 && std::strcmp(argv[1], "--fbo") == 0;
  // Shifting drops the mode, so the size and colours keep fixed positions: "--fbo 96 64 255,0,0"
  // leaves 96 in argv[1], 64 in argv[2] and the first colour in argv[3].
  if (es1 || fbo) {
    ++argv;
    --argc;
  }
  if (argc < 4) {
    std::fprintf(stderr, "usage: capture_probe [--es1 | --fbo] WIDTH HEIGHT R,G,B...\n");
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  void* egl = dlopen("libEGL.so", RTLD_LAZY | RTLD_GLOBAL);
  void* gles = dlopen(es1 ? "libGLES_CM.so" : "libGLESv2.so", RTLD_LAZY | RTLD_GLOBAL);
  if (egl == nullptr || gles == nullptr) {
    std::fprintf(stderr, "dlopen: %s\n", dlerror());
    return 3;
  }
  auto swapBuffers = Sym<decltype(&eglSwapBuffers)>(egl, "eglSwapBuffers");
  Dl_info info{};
  // dladdr maps the function's address back to the file that contains it, which shows what the
  // loader really chose rather than the name asked for.
  if (dladdr(reinterpret_cast<void*>(swapBuffers), &info) != 0) std::printf("eglSwapBuffers from %s\n", info.dli_fname);

  Display* x = XOpenDisplay(nullptr);
  if (x == nullptr) {
    std::fprintf(stderr, "no X display\n");
    return 4;
  }
  const Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, unsigned(width), unsigned(height), 0, 0, 0);
  XMapWindow(x, window);
  // XSync waits until the server has handled the requests above. EGL is given the default display
  // rather than x, so the window must exist on the server before another connection names it.
  XSync(x, False);

  const EGLDisplay display = Sym<decltype(&eglGetDisplay)>(egl, "eglGetDisplay")(EGL_DEFAULT_DISPLAY);
  if (!Sym<decltype(&eglInitialize)>(egl, "eglInitialize")(display, nullptr, nullptr)) return 5;
  const EGLint attribs[] = {EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_SURFACE_TYPE, EGL_WINDOW_BIT,
                            EGL_RENDERABLE_TYPE, es1 ? EGL_OPENGL_ES_BIT : EGL_OPENGL_ES2_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // eglChooseConfig also succeeds when nothing matches, so the count has to be tested before
  // config is used.
  if (!Sym<decltype(&eglChooseConfig)>(egl, "eglChooseConfig")(display, attribs, &config, 1, &count) || count < 1) {
    return 6;
  }
  const EGLSurface surface = Sym<decltype(&eglCreateWindowSurface)>(egl, "eglCreateWindowSurface")(
      display, config, static_cast<EGLNativeWindowType>(window), nullptr);
  // The client version must agree with the renderable bit requested from the config: 1 with
  // EGL_OPENGL_ES_BIT, 2 with EGL_OPENGL_ES2_BIT.
  const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, es1 ? 1 : 2, EGL_NONE};
  const EGLContext context =
      Sym<decltype(&eglCreateContext)>(egl, "eglCreateContext")(display, config, EGL_NO_CONTEXT, contextAttribs);
  if (surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT) return 7;
  if (!Sym<decltype(&eglMakeCurrent)>(egl, "eglMakeCurrent")(display, surface, surface, context)) return 8;

  auto clearColor = Sym<decltype(&glClearColor)>(gles, "glClearColor");
  auto clear = Sym<decltype(&glClear)>(gles, "glClear");
  auto getError = Sym<decltype(&eglGetError)>(egl, "eglGetError");
  auto glGetErrorFn = Sym<decltype(&glGetError)>(gles, "glGetError");
  GLuint framebuffer = 0;
  if (fbo) {
    GLuint texture = 0;
    Sym<decltype(&glGenTextures)>(gles, "glGenTextures")(1, &texture);
    Sym<decltype(&glBindTexture)>(gles, "glBindTexture")(GL_TEXTURE_2D, texture);
    // Null pixels allocate storage without filling it. The framebuffer's 16x16 size is unrelated
    // to the window's.
    Sym<decltype(&glTexImage2D)>(gles, "glTexImage2D")(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                                                       nullptr);
    Sym<decltype(&glGenFramebuffers)>(gles, "glGenFramebuffers")(1, &framebuffer);
    Sym<decltype(&glBindFramebuffer)>(gles, "glBindFramebuffer")(GL_FRAMEBUFFER, framebuffer);
    Sym<decltype(&glFramebufferTexture2D)>(gles, "glFramebufferTexture2D")(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                                           GL_TEXTURE_2D, texture, 0);
  }
  // Colours start at argv[3], so frame number i - 3 counts from 0. A malformed colour is found
  // only when its turn comes, after earlier frames have been swapped.
  for (int i = 3; i < argc; ++i) {
    int r = 0, g = 0, b = 0;
    if (std::sscanf(argv[i], "%d,%d,%d", &r, &g, &b) != 3) return 2;
    // The previous round left the framebuffer object bound. Without going back to 0, the colour
    // would land in the texture and not in the window.
    if (fbo) Sym<decltype(&glBindFramebuffer)>(gles, "glBindFramebuffer")(GL_FRAMEBUFFER, 0);
    clearColor(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, 1.0f);
    clear(GL_COLOR_BUFFER_BIT);
    // The object is bound again and cleared black, so reading the bound framebuffer at the swap
    // would give black instead of the window's colour.
    if (fbo) {
      Sym<decltype(&glBindFramebuffer)>(gles, "glBindFramebuffer")(GL_FRAMEBUFFER, framebuffer);
      clearColor(0, 0, 0, 1);
      clear(GL_COLOR_BUFFER_BIT);
    }
    if (!swapBuffers(display, surface)) return 9;
    if (fbo) {
      // Starting at -1 makes a query that writes nothing count as a mismatch.
      GLint bound = -1;
      Sym<decltype(&glGetIntegerv)>(gles, "glGetIntegerv")(GL_FRAMEBUFFER_BINDING, &bound);
      if (bound != GLint(framebuffer)) {
        std::fprintf(stderr, "framebuffer binding %d after swap, not %u\n", bound, framebuffer);
        return 11;
      }
    }
    // The capture must leave no error behind for the caller's checks.
    const EGLint eglError = getError();
    // A GL error stays set until it is read, so the first round also reports errors from the setup
    // calls.
    const GLenum glError = glGetErrorFn();
    if (eglError != EGL_SUCCESS || glError != GL_NO_ERROR) {
      std::fprintf(stderr, "error after swap %d: egl 0x%x gl 0x%x\n", i - 3, unsigned(eglError), glError);
      return 10;
    }
  }
  // The context is released first because eglTerminate defers freeing a context or surface that is
  // still current. The X window goes after the EGL surface made on it.
  Sym<decltype(&eglMakeCurrent)>(egl, "eglMakeCurrent")(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  Sym<decltype(&eglTerminate)>(egl, "eglTerminate")(display);
  XDestroyWindow(x, window);
  XCloseDisplay(x);
  return 0;
}

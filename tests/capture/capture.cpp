// Frame capture for tests: at each eglSwapBuffers, before the frame is
// presented, reads the draw surface back and writes it as an image.
//   QV_CAPTURE_DIR=dir     dir/frame_000000.ppm, frame_000001.ppm ... one per swap
//   QV_CAPTURE_FORMAT=png  PNG instead of PPM in QV_CAPTURE_DIR
//   QV_CAPTURE_FILE=path   every swap overwrites path (.png or .ppm): the last frame stays
// Without either variable the wrapper only forwards.
#include <dlfcn.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "capture_egl_decls.h"  // generated: the hook declarations

namespace {

// RTLD_LOCAL keeps the library's symbols out of the global lookup scope, so they are reached
// through the returned handle. A failed open is reported and gives null, which the callers must
// test.
void* OpenSystem(const char* path) {
  void* handle = dlopen(path, RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) std::fprintf(stderr, "capture: cannot open %s: %s\n", path, dlerror());
  return handle;
}

void* SystemEgl() {
  // A function-local static opens the library on first use and once per process. A failure is kept
  // as well: the message appears once and later calls get null. The handle stays open because
  // function pointers taken from it remain in use.
  static void* handle = OpenSystem(QV_SYSTEM_EGL);
  return handle;
}

void* SystemGles() {
  static void* handle = OpenSystem(QV_SYSTEM_GLESV2);
  return handle;
}

// Goes through RealProc, so an EGL function fetched for the capture gets the same check against
// the wrapper's own entry points as a forwarded one.
template <typename F>
F Egl(const char* name) {
  return reinterpret_cast<F>(capture::RealProc(name));
}

// The null test matters: in glibc a null handle is RTLD_DEFAULT, and dlsym would search the global
// scope instead of failing.
template <typename F>
F Gles(const char* name) {
  void* handle = SystemGles();
  return handle != nullptr ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
}

unsigned g_swapCount = 0;

// Bitwise CRC-32 as PNG uses it, low bit first. `0u - (crc & 1u)` is a mask: all ones when the low
// bit is set, else zero, so the polynomial is applied without a branch. Inverting on entry and
// exit lets a former result be passed as crc to continue over more data.
uint32_t Crc32(const unsigned char* data, size_t size, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Most significant byte first, as PNG and the zlib checksum need: 320 becomes 00 00 01 40. Each
// cast keeps the low eight bits of the shifted value.
void PutU32(std::string& out, uint32_t v) {
  out += static_cast<char>(v >> 24);
  out += static_cast<char>(v >> 16);
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v);
}

// The length counts the data alone, while the CRC covers type and data but not the length. An
// empty IEND therefore has length 0 and a CRC over its four type letters.
void Chunk(std::string& png, const char* type, const std::string& data) {
  PutU32(png, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  png += body;
  PutU32(png, Crc32(reinterpret_cast<const unsigned char*>(body.data()), body.size()));
}

// PNG with stored (uncompressed) deflate blocks: no library needed.
std::string EncodePng(int width, int height, const std::vector<unsigned char>& rgbTopDown) {
  // Each row is preceded by its filter byte, so raw holds height * (1 + 3 * width) bytes: 230640
  // for 320 x 240.
  std::string raw;
  const size_t row = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // filter type 0
    raw.append(reinterpret_cast<const char*>(rgbTopDown.data()) + y * row, row);
  }
  std::string z = "\x78\x01";
  // A stored block has a 16-bit length, hence the limit of 65535: 230640 bytes give three full
  // blocks and one of 34035. `at == 0` lets empty input in as well, since the stream needs one
  // final block even then.
  for (size_t at = 0; at < raw.size() || at == 0;) {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    const bool last = at + n == raw.size();
    // The block header: bit 0 marks the last block and the zero type bits mean stored. The length
    // follows low byte first, then its complement, which decoders compare: 34035 (0x84F3) is
    // written F3 84 0C 7B.
    z += static_cast<char>(last ? 1 : 0);
    z += static_cast<char>(n & 0xFF);
    z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xFF);
    z += static_cast<char>((~n >> 8) & 0xFF);
    z.append(raw, at, n);
    at += n;
    if (last) break;
  }
  // Adler-32 over the uncompressed bytes, filter bytes included, which ends a zlib stream.
  // Reducing at each byte keeps both sums below 65536, so they fit the two halves of the 32-bit
  // value.
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  PutU32(z, (b << 16) | a);
  std::string ihdr;
  PutU32(ihdr, static_cast<uint32_t>(width));
  PutU32(ihdr, static_cast<uint32_t>(height));
  // The explicit length is needed because the literal contains zero bytes; without it the string
  // would stop after two and IHDR would not have its 13 bytes.
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
  std::string png = "\x89PNG\r\n\x1a\n";
  Chunk(png, "IHDR", ihdr);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", "");
  return png;
}

std::string EncodePpm(int width, int height, const std::vector<unsigned char>& rgbTopDown) {
  std::string out = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  out.append(reinterpret_cast<const char*>(rgbTopDown.data()), rgbTopDown.size());
  return out;
}

// The size test comes first so that `s.size() - n` cannot wrap for a short s. The comparison is
// case-sensitive: a path ending in .PNG does not match .png.
bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // Written beside and renamed, so a reader never sees half a frame.
  const std::string temp = path + ".part";
  // A failed write is reported and dropped without a result to the caller, so the swap goes on
  // without its image.
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
    std::fprintf(stderr, "capture: cannot write %s\n", temp.c_str());
    if (f != nullptr) std::fclose(f);
    return;
  }
  // Closed before the rename, so that buffered bytes are flushed before the file appears under its
  // final name.
  std::fclose(f);
  if (std::rename(temp.c_str(), path.c_str()) != 0) std::fprintf(stderr, "capture: cannot write %s\n", path.c_str());
}

// Reads the current draw surface as RGB rows, top row first. The player
// checks errors after every call, so the read leaves the GL state (bindings,
// pack settings) and the error flags as it found them.
bool ReadFrame(EGLDisplay display, EGLSurface surface, int* width, int* height, std::vector<unsigned char>* rgb) {
  // decltype takes just the signature from the header; the pointers come from the system
  // libraries. If one is missing, the read gives up before it has changed any GL state.
  auto getCurrentSurface = Egl<decltype(&eglGetCurrentSurface)>("eglGetCurrentSurface");
  auto getCurrentContext = Egl<decltype(&eglGetCurrentContext)>("eglGetCurrentContext");
  auto querySurface = Egl<decltype(&eglQuerySurface)>("eglQuerySurface");
  auto queryContext = Egl<decltype(&eglQueryContext)>("eglQueryContext");
  auto readPixels = Gles<decltype(&glReadPixels)>("glReadPixels");
  auto getIntegerv = Gles<decltype(&glGetIntegerv)>("glGetIntegerv");
  auto pixelStorei = Gles<decltype(&glPixelStorei)>("glPixelStorei");
  auto bindFramebuffer = Gles<decltype(&glBindFramebuffer)>("glBindFramebuffer");
  auto bindBuffer = Gles<decltype(&glBindBuffer)>("glBindBuffer");
  if (!getCurrentSurface || !getCurrentContext || !querySurface || !queryContext || !readPixels || !getIntegerv ||
      !pixelStorei || !bindFramebuffer || !bindBuffer) {
    return false;
  }
  const EGLContext context = getCurrentContext();
  // glReadPixels works on the current context, so a surface that is not its draw surface cannot be
  // read here; its swap is reported as not captured.
  if (context == EGL_NO_CONTEXT || getCurrentSurface(EGL_DRAW) != surface) return false;
  // version starts at 1, so if the context query fails, no state that ES 1 lacks is touched below.
  EGLint w = 0, h = 0, version = 1;
  if (!querySurface(display, surface, EGL_WIDTH, &w) || !querySurface(display, surface, EGL_HEIGHT, &h) || w <= 0 ||
      h <= 0) {
    return false;
  }
  queryContext(display, context, EGL_CONTEXT_CLIENT_VERSION, &version);

  // Each value is queried only from the ES version that knows it: an unknown enum would raise
  // GL_INVALID_ENUM, which the player would then find. Bindings not queried stay 0, so the steps
  // that unbind and restore them are skipped.
  GLint framebuffer = 0, packBuffer = 0, alignment = 4, rowLength = 0, skipRows = 0, skipPixels = 0;
  getIntegerv(GL_PACK_ALIGNMENT, &alignment);
  if (version >= 2) getIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  if (version >= 3) {
    getIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
    getIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
    getIntegerv(GL_PACK_SKIP_ROWS, &skipRows);
    getIntegerv(GL_PACK_SKIP_PIXELS, &skipPixels);
  }
  // With an application framebuffer bound, the read would take its pixels instead of the window's.
  // With a pack buffer bound, the last argument of glReadPixels would be an offset into that
  // buffer and not a pointer to rgba.
  if (framebuffer != 0) bindFramebuffer(GL_FRAMEBUFFER, 0);
  if (packBuffer != 0) bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  if (version >= 3) {
    // A leftover row length or skip would shift the rows and could write past rgba, which has room
    // for exactly w * h pixels.
    pixelStorei(GL_PACK_ROW_LENGTH, 0);
    pixelStorei(GL_PACK_SKIP_ROWS, 0);
    pixelStorei(GL_PACK_SKIP_PIXELS, 0);
  }
  pixelStorei(GL_PACK_ALIGNMENT, 4);

  // RGBA with unsigned bytes is the pair ES accepts for ordinary fixed-point surfaces, which RGB
  // is not sure to be; alpha is dropped below. Rows are multiples of 4 bytes, so alignment 4 adds
  // no padding.
  std::vector<unsigned char> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  readPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());

  pixelStorei(GL_PACK_ALIGNMENT, alignment);
  if (version >= 3) {
    pixelStorei(GL_PACK_ROW_LENGTH, rowLength);
    pixelStorei(GL_PACK_SKIP_ROWS, skipRows);
    pixelStorei(GL_PACK_SKIP_PIXELS, skipPixels);
  }
  if (packBuffer != 0) bindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(packBuffer));
  if (framebuffer != 0) bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));

  rgb->resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  // GL delivers the bottom row first, image files begin at the top: with h = 240, output row 0 is
  // taken from source row 239.
  for (EGLint y = 0; y < h; ++y) {
    const unsigned char* src = rgba.data() + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4;
    unsigned char* dst = rgb->data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 3;
    for (EGLint x = 0; x < w; ++x) {
      dst[x * 3 + 0] = src[x * 4 + 0];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  *width = w;
  *height = h;
  return true;
}

void CaptureSwap(EGLDisplay display, EGLSurface surface) {
  // Counted before any return, so a file's number is the index of its swap. If swap 2 cannot be
  // read, frame_000002 is missing and the next file is still frame_000003.
  const unsigned index = g_swapCount++;
  const char* dir = std::getenv("QV_CAPTURE_DIR");
  const char* file = std::getenv("QV_CAPTURE_FILE");
  // An empty variable counts as unset. Returning here leaves GL untouched when no capture is asked
  // for.
  if ((dir == nullptr || *dir == '\0') && (file == nullptr || *file == '\0')) return;
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  if (!ReadFrame(display, surface, &width, &height, &rgb)) {
    std::fprintf(stderr, "capture: swap %u not captured (surface not current or no size)\n", index);
    return;
  }
  if (dir != nullptr && *dir != '\0') {
    const char* format = std::getenv("QV_CAPTURE_FORMAT");
    const bool png = format != nullptr && std::strcmp(format, "png") == 0;
    // The longest name, with a ten-digit index, takes 22 characters including the terminator.
    char name[32];
    std::snprintf(name, sizeof(name), "/frame_%06u.%s", index, png ? "png" : "ppm");
    WriteFile(dir + std::string(name), png ? EncodePng(width, height, rgb) : EncodePpm(width, height, rgb));
  }
  // Independent of the directory output, and both may be written for one swap. Here the ending of
  // the path picks the format, not QV_CAPTURE_FORMAT.
  if (file != nullptr && *file != '\0') {
    const std::string path = file;
    WriteFile(path, EndsWith(path, ".png") ? EncodePng(width, height, rgb) : EncodePpm(width, height, rgb));
  }
}

using SwapWithDamage = EGLBoolean (*)(EGLDisplay, EGLSurface, const EGLint*, EGLint);
// The replacement functions must have the plain EGL signature, with no room for the real pointer,
// so the eglGetProcAddress hook leaves it here before it hands them out.
SwapWithDamage g_swapWithDamageKHR = nullptr;
SwapWithDamage g_swapWithDamageEXT = nullptr;

EGLBoolean SwapWithDamageKHR(EGLDisplay display, EGLSurface surface, const EGLint* rects, EGLint count) {
  CaptureSwap(display, surface);
  return g_swapWithDamageKHR != nullptr ? g_swapWithDamageKHR(display, surface, rects, count) : EGL_FALSE;
}

EGLBoolean SwapWithDamageEXT(EGLDisplay display, EGLSurface surface, const EGLint* rects, EGLint count) {
  CaptureSwap(display, surface);
  return g_swapWithDamageEXT != nullptr ? g_swapWithDamageEXT(display, surface, rects, count) : EGL_FALSE;
}

}  // namespace

// Gives null when the library or the symbol is absent. The table walk ends at the entry with a
// null name, so kWrapperProcs must keep that terminator.
void* capture::RealProc(const char* name) {
  void* handle = SystemEgl();
  void* proc = handle != nullptr ? dlsym(handle, name) : nullptr;
  for (const Proc* own = kWrapperProcs; proc != nullptr && own->name != nullptr; ++own) {
    if (reinterpret_cast<void*>(own->fn) == proc) {
      // The system path led back to this wrapper: forwarding would recurse.
      std::fprintf(stderr, "capture: %s resolves to the wrapper itself (%s)\n", name, QV_SYSTEM_EGL);
      std::abort();
    }
  }
  return proc;
}

namespace capturehook {

EGLBoolean eglSwapBuffers(decltype(&::eglSwapBuffers) real, EGLDisplay display, EGLSurface surface) {
  // Before the swap: afterwards the back buffer is undefined. The capture's
  // own EGL calls come first, so the swap's result sets the error state.
  CaptureSwap(display, surface);
  // Reached whether or not the capture worked, so a failed read does not stop the application from
  // presenting.
  return real != nullptr ? real(display, surface) : EGL_FALSE;
}

__eglMustCastToProperFunctionPointerType eglGetProcAddress(decltype(&::eglGetProcAddress) real, const char* name) {
  if (name == nullptr || real == nullptr) return nullptr;
  using Fn = __eglMustCastToProperFunctionPointerType;
  if (std::strcmp(name, "eglSwapBuffersWithDamageKHR") == 0) {
    g_swapWithDamageKHR = reinterpret_cast<SwapWithDamage>(real(name));
    // When the system library has no such function the caller gets null too, and does not take the
    // extension for available.
    return g_swapWithDamageKHR != nullptr ? reinterpret_cast<Fn>(&SwapWithDamageKHR) : nullptr;
  }
  if (std::strcmp(name, "eglSwapBuffersWithDamageEXT") == 0) {
    g_swapWithDamageEXT = reinterpret_cast<SwapWithDamage>(real(name));
    return g_swapWithDamageEXT != nullptr ? reinterpret_cast<Fn>(&SwapWithDamageEXT) : nullptr;
  }
  // Core functions fetched by name must pass through the wrapper as well.
  for (const capture::Proc* own = capture::kWrapperProcs; own->name != nullptr; ++own) {
    // Found in the wrapper's table, so the real eglGetProcAddress is not asked. Otherwise an
    // application that fetches eglSwapBuffers by name would bypass the capture.
    if (std::strcmp(own->name, name) == 0) return reinterpret_cast<Fn>(own->fn);
  }
  return real(name);
}

}  // namespace capturehook

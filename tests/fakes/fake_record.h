#pragma once
// Internals shared by the generated entry points, the hand-written hooks and
// the fake core library (libqv_fake_core.so, which holds the one log and the
// scripted state for all three fakes). Tests use fake_host.h instead.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/fakes/fake_host.h"

#define FAKE_EXPORT __attribute__((visibility("default")))

namespace fake {

using ProcFn = void (*)(void);
struct Proc {
  const char* name;
  ProcFn fn;
};
// Each fake registers its entry points when loaded, for eglGetProcAddress.
FAKE_EXPORT void RegisterProcs(int lib, const Proc* procs, size_t count);
// Looks in `first` library's entry points, then EGL, GLESv2, GLES_CM; null
// when missing or hidden.
FAKE_EXPORT ProcFn FindProc(const char* name, int first);

template <typename T>
FakeArg ToArg(T value) {
  FakeArg arg{};
  if constexpr (std::is_pointer_v<T>) {
    arg.kind = FAKE_ARG_POINTER;
    arg.u = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(value));
    arg.i = static_cast<int64_t>(arg.u);
    arg.f = static_cast<double>(arg.u);
  } else if constexpr (std::is_floating_point_v<T>) {
    arg.kind = FAKE_ARG_FLOAT;
    arg.f = value;
    // A value outside the 64-bit range (or NaN) has no integer form.
    const bool fits = value >= -9.2e18 && value <= 9.2e18;
    arg.i = fits ? static_cast<int64_t>(value) : 0;
    arg.u = static_cast<uint64_t>(arg.i);
  } else if constexpr (std::is_signed_v<T>) {
    arg.kind = FAKE_ARG_INT;
    arg.i = static_cast<int64_t>(value);
    arg.u = static_cast<uint64_t>(arg.i);
    arg.f = static_cast<double>(value);
  } else {
    arg.kind = FAKE_ARG_UINT;
    arg.u = static_cast<uint64_t>(value);
    arg.i = static_cast<int64_t>(arg.u);
    arg.f = static_cast<double>(value);
  }
  return arg;
}

template <typename T>
T FromBits(uint64_t bits) {
  if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<T>(static_cast<uintptr_t>(bits));
  } else {
    return static_cast<T>(bits);
  }
}

struct Entry;

// One call being recorded; the entry is in the log from construction on.
class FAKE_EXPORT Rec {
 public:
  Rec(int lib, const char* name);
  Rec(const Rec&) = delete;
  Rec& operator=(const Rec&) = delete;

  template <typename T>
  void Arg(T value) {
    if (m_entry != nullptr) AddArg(ToArg(value));
  }
  template <typename T>
  T Result(T value) {
    if (m_entry != nullptr) SetResult(ToArg(value));
    return value;
  }
  // True when a result was queued for this name (fake_push_result).
  bool Scripted();
  template <typename T>
  T ScriptedAs() {
    return Result(FromBits<T>(m_bits));
  }
  void Block(const char* label, const void* data, size_t size);
  bool Recording() const { return m_entry != nullptr; }
  const char* Name() const { return m_name; }
  int Lib() const { return m_lib; }

 private:
  void AddArg(const FakeArg& arg);
  void SetResult(const FakeArg& arg);

  Entry* m_entry;
  int m_lib;
  const char* m_name;
  uint64_t m_bits = 0;
};

// --- scripted state, reset by fake_reset ---------------------------------

struct ClientArray {
  bool enabled = false;
  int size = 4;
  uint32_t type = 0x1406;  // GL_FLOAT
  int stride = 0;
  const void* pointer = nullptr;
  uint32_t buffer = 0;  // GL_ARRAY_BUFFER binding when the pointer was set
  bool integer = false;  // set by glVertexAttribIPointer
  uint32_t divisor = 0;  // glVertexAttribDivisor: one row per divisor instances
};

// The pixel-store state an upload is read by (glPixelStorei).
struct PixelStore {
  int alignment = 4;
  int rowLength = 0;
  int skipRows = 0;
  int skipPixels = 0;
  int imageHeight = 0;
  int skipImages = 0;
};

// Buffer contents and mappings, held as a driver holds them: zeroed pages
// the system hands out on first touch, so a large buffer that nothing writes
// costs no memory. `Written` is the end of what was ever written; every byte
// past it is zero.
class Storage {
 public:
  Storage() = default;
  explicit Storage(size_t size) : m_bytes(static_cast<char*>(std::calloc(size + 1, 1))) {
    m_size = m_bytes ? size : 0;  // + 1 above: never a null data()
  }
  char* data() { return m_bytes.get(); }
  const char* data() const { return m_bytes.get(); }
  size_t size() const { return m_size; }
  size_t Written() const { return m_written; }
  // Copies length bytes in at offset (within size(); overlapping is fine).
  void Write(size_t offset, const void* from, size_t length) {
    if (length == 0) return;
    std::memmove(m_bytes.get() + offset, from, length);
    if (offset + length > m_written) m_written = offset + length;
  }
  void Fill(unsigned char byte) {
    std::memset(m_bytes.get(), byte, m_size);
    m_written = m_size;
  }

 private:
  struct SFree {
    void operator()(char* p) const { std::free(p); }
  };
  std::unique_ptr<char, SFree> m_bytes;
  size_t m_size = 0;
  size_t m_written = 0;
};

struct GlState {
  std::map<uint32_t, uint32_t> boundBuffers;  // target -> name
  std::map<uint32_t, int64_t> bufferSizes;    // name -> size
  std::map<uint32_t, uint32_t> bufferUsages;  // name -> usage
  std::map<uint32_t, Storage> mapped;  // target -> storage
  std::map<uint32_t, int64_t> mappedOffsets;              // target -> offset in the buffer
  std::map<uint32_t, ClientArray> arrays;     // array index -> state
  std::map<uint32_t, Storage> bufferBytes;  // name -> contents (glBufferData/SubData)
  PixelStore unpack;
  int packAlignment = 4;
  uint32_t clientActiveTexture = 0;  // ES 1.1 texture unit index
  bool primitiveRestart = false;     // GL_PRIMITIVE_RESTART_FIXED_INDEX (ES 3.0)
};

struct EglState {
  std::map<uint64_t, uint64_t> displays;  // native display -> handle
  uint64_t display = 0, draw = 0, read = 0, context = 0;
  std::map<uint64_t, int> contextVersions;  // context -> client version
  int32_t width = 640, height = 480;
  int32_t pendingError = 0x3000;  // EGL_SUCCESS
};

FAKE_EXPORT GlState& Gl(int lib);
FAKE_EXPORT EglState& Egl();
FAKE_EXPORT std::vector<std::vector<int32_t>>& Configs();

FAKE_EXPORT uint64_t NextHandle(uint64_t base);
FAKE_EXPORT uint32_t NextName();
FAKE_EXPORT bool IsName(uint32_t name);
FAKE_EXPORT uint32_t PopGlError();
FAKE_EXPORT int32_t PopEglError();
FAKE_EXPORT const char* GlString(int lib, uint32_t name, bool* found);
FAKE_EXPORT const char* EglString(int32_t name, bool* found);
FAKE_EXPORT bool Integers(uint32_t pname, std::vector<int32_t>* values);
FAKE_EXPORT bool ObjectParam(uint32_t pname, int32_t* value);
FAKE_EXPORT const std::string& InfoLog();
FAKE_EXPORT int32_t Location(uint32_t program, const char* name);

// Records the bytes a draw reads from each enabled client array.
// instances: of an instanced draw; an array with a divisor reads one row
// per divisor instances.
FAKE_EXPORT void RecordDrawArrays(Rec& rec, int lib, int64_t first, int64_t count, int64_t instances = 1);
// With primitive restart on, the all-ones index of the type names no
// vertex. leastVertices: the arrays are read over at least that many
// vertices (a range draw's end + 1), whatever the indices hold.
FAKE_EXPORT void RecordDrawElements(Rec& rec, int lib, int64_t count, uint32_t type, const void* indices,
                                    int64_t instances = 1, int64_t leastVertices = 0);
// Bytes of one pixel upload / read of w x h (x depth) by the pixel-store
// state, as a driver reads them (row length, skips, image height).
FAKE_EXPORT size_t ImageBytes(int64_t width, int64_t height, int64_t depth, uint32_t format, uint32_t type,
                              const PixelStore& store);

inline void GenNames(Rec& rec, int32_t n, uint32_t* names) {
  if (names == nullptr || n <= 0) return;
  for (int32_t i = 0; i < n; ++i) names[i] = NextName();
  rec.Block("names", names, sizeof(uint32_t) * static_cast<size_t>(n));
}
inline void ReadNames(Rec& rec, int32_t n, const uint32_t* names) {
  if (names == nullptr || n <= 0) return;
  rec.Block("names", names, sizeof(uint32_t) * static_cast<size_t>(n));
}
template <typename T>
void Values(Rec& rec, const T* values, long long count) {
  if (values == nullptr || count <= 0) return;
  rec.Block("values", values, sizeof(T) * static_cast<size_t>(count));
}
template <typename T>
void WriteZero(T* out) {
  if (out != nullptr) *out = T{};
}
// Copies a NUL-terminated string argument into a block.
inline void Text(Rec& rec, const char* label, const char* text) {
  if (text != nullptr) rec.Block(label, text, std::strlen(text));
}

}  // namespace fake

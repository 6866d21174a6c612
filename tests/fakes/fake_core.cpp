// The one log and scripted state of the fake host libraries. All three fakes
// link this library, so a test sees the calls of every fake in one order.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <set>

#include <EGL/egl.h>
#include <GLES3/gl32.h>
#include <GLES2/gl2ext.h>

#include "tests/fakes/fake_record.h"

namespace fake {

// One logged call with the memory its FakeCall points to. The call's block pointer leads into
// `blocks`, whose labels and data lead into `storage`, so an entry must stay where it was created.
struct Entry {
  FakeCall call{};
  std::vector<FakeBlock> blocks;
  std::deque<std::string> storage;  // deque: the blocks point into it
};

namespace {

constexpr int kLibCount = 3;

// Every extension whose functions the player fetches by eglGetProcAddress.
constexpr const char* kDefaultExtensions =
    "GL_EXT_discard_framebuffer GL_EXT_multi_draw_arrays GL_OES_mapbuffer GL_OES_vertex_array_object "
    "GL_IMG_multisampled_render_to_texture GL_OES_framebuffer_object GL_OES_matrix_palette "
    "GL_OES_point_size_array GL_OES_EGL_image GL_OES_texture_npot GL_OES_depth24 GL_OES_packed_depth_stencil";

// Keeps a string scripted as null apart from one scripted as empty; a name that was not scripted
// has no map entry at all.
struct OptionalText {
  bool isNull = false;
  std::string text;
};

struct State {
  std::mutex mutex;
  bool recording = true;
  // A deque, because appending leaves existing entries in place: Rec holds a pointer to its entry,
  // and fake_call hands such pointers to tests.
  std::deque<Entry> log;
  std::deque<uint32_t> glErrors;
  std::deque<int32_t> eglErrors;
  std::map<std::string, std::deque<uint64_t>> results;
  // The number of queued values over all names in `results`. Scripted() uses it to skip the map
  // lookup when nothing is queued, so each push and pop must adjust it.
  size_t pendingResults = 0;
  uint32_t nextName = FAKE_GL_NAME_BASE;
  std::set<uint32_t> names;
  // Counts handles separately for each base value, so one kind of handle does not advance another.
  std::map<uint64_t, uint64_t> nextHandle;
  std::map<uint32_t, OptionalText> glStrings;
  std::map<int32_t, OptionalText> eglStrings;
  std::map<uint32_t, std::vector<int32_t>> integers;
  std::map<uint32_t, int32_t> objectParams;
  std::string infoLog;
  // Keyed by name alone and set by a test. `locations` below holds the numbers handed out
  // automatically, keyed by program and name.
  std::map<std::string, int32_t> scriptedLocations;
  std::map<std::pair<uint32_t, std::string>, int32_t> locations;
  std::set<std::string> hiddenProcs;
  std::vector<std::vector<int32_t>> configs;
  GlState gl[kLibCount];
  EglState egl;
  // Runs parallel to procCounts: entry t of a library is a table here and its length there.
  std::vector<const Proc*> procTables[kLibCount];
  std::vector<size_t> procCounts[kLibCount];
};

// Each config is a flat list of attribute and value pairs closed by EGL_NONE, the same shape
// fake_add_config stores.
std::vector<std::vector<int32_t>> DefaultConfigs() {
  constexpr int32_t kSurfaces = EGL_PBUFFER_BIT | EGL_WINDOW_BIT;
  constexpr int32_t kApis = EGL_OPENGL_ES_BIT | EGL_OPENGL_ES2_BIT | EGL_OPENGL_ES3_BIT;
  return {
      {EGL_BUFFER_SIZE, 32, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE,
       24, EGL_STENCIL_SIZE, 8, EGL_SURFACE_TYPE, kSurfaces, EGL_RENDERABLE_TYPE, kApis, EGL_CONFORMANT, kApis,
       EGL_NATIVE_VISUAL_ID, 0x21, EGL_NONE},
      {EGL_BUFFER_SIZE, 16, EGL_RED_SIZE, 5, EGL_GREEN_SIZE, 6, EGL_BLUE_SIZE, 5, EGL_ALPHA_SIZE, 0, EGL_DEPTH_SIZE,
       16, EGL_STENCIL_SIZE, 0, EGL_SURFACE_TYPE, kSurfaces, EGL_RENDERABLE_TYPE, kApis, EGL_CONFORMANT, kApis,
       EGL_NATIVE_VISUAL_ID, 0x22, EGL_NONE},
  };
}

// Built on first use, so a library that registers its functions during static initialization finds
// the state even before g_init has run.
State& S() {
  static State* state = new State();  // never destroyed: entry points may run at exit
  return *state;
}

// The caller holds the mutex, apart from g_init at load. The procedure tables are left out on
// purpose of the list below: they belong to the loaded libraries, and clearing them would make
// FindProc fail after a reset. Clearing the log ends the life of every FakeCall pointer handed out
// before.
void ResetLocked(State& s) {
  s.recording = true;
  s.log.clear();
  s.glErrors.clear();
  s.eglErrors.clear();
  s.results.clear();
  s.pendingResults = 0;
  s.nextName = FAKE_GL_NAME_BASE;
  s.names.clear();
  s.nextHandle.clear();
  s.glStrings.clear();
  s.eglStrings.clear();
  s.integers.clear();
  s.objectParams.clear();
  s.infoLog.clear();
  s.scriptedLocations.clear();
  s.locations.clear();
  s.hiddenProcs.clear();
  s.configs = DefaultConfigs();
  for (GlState& gl : s.gl) gl = GlState();
  s.egl = EglState();
}

// Gives the state its defaults at load, above all the two configs, so a program that does not call
// fake_reset first still finds them.
struct Init {
  Init() { ResetLocked(S()); }
} g_init;

int64_t TypeBytes(uint32_t type) {
  switch (type) {
    case GL_BYTE: case GL_UNSIGNED_BYTE: return 1;
    case GL_SHORT: case GL_UNSIGNED_SHORT: case GL_HALF_FLOAT: case GL_HALF_FLOAT_OES: return 2;
    default: return 4;  // GL_INT, GL_UNSIGNED_INT, GL_FLOAT, GL_FIXED
  }
}

// Bytes of one vertex of an array: packed 2_10_10_10 types hold all
// components in one word.
int64_t ElementBytes(const ClientArray& a) {
  if (a.type == GL_INT_2_10_10_10_REV || a.type == GL_UNSIGNED_INT_2_10_10_10_REV) return 4;
  return static_cast<int64_t>(a.size) * TypeBytes(a.type);
}

// Copies what a draw would read from client memory, one block for each enabled array without a
// buffer. `vertices` is a row count from row 0, not a count of drawn vertices. With recording off
// it returns before the null-pointer check, so that abort cannot happen then.
void RecordArrays(Rec& rec, int lib, int64_t vertices, int64_t instances) {
  if (!rec.Recording() || vertices <= 0 || instances <= 0) return;
  GlState& gl = Gl(lib);
  for (const auto& [index, a] : gl.arrays) {
    // With a buffer bound to the array, its pointer is an offset and must not be read as an
    // address.
    if (!a.enabled || a.buffer != 0) continue;
    if (a.pointer == nullptr) {
      // A driver reads such an array from address 0 and faults: so does
      // the fake, with a line that says which.
      std::fprintf(stderr, "fake host: %s reads enabled client array %u through a null pointer\n", rec.Name(),
                   static_cast<unsigned>(index));
      std::abort();
    }
    const int64_t element = ElementBytes(a);
    // A stride of 0 means tightly packed, so rows are one element apart.
    const int64_t stride = a.stride > 0 ? a.stride : element;
    // An instanced array moves on one row per `divisor` instances, rounded up: 5 instances with
    // divisor 2 read 3 rows. Other arrays read one row per vertex.
    const int64_t rows = a.divisor > 0 ? (instances + a.divisor - 1) / a.divisor : vertices;
    // The last row counts its element but not the gap after it. 3 rows with stride 16 and element
    // 12 make 44 bytes; 48 could run past the end of the caller's array.
    const int64_t bytes = (rows - 1) * stride + element;
    const std::string label = "array " + std::to_string(index);
    rec.Block(label.c_str(), a.pointer, static_cast<size_t>(bytes));
  }
}

}  // namespace

// With recording off m_entry stays null and nothing is logged. Otherwise the entry is appended
// here, so the log keeps the order in which calls begin.
Rec::Rec(int lib, const char* name) : m_entry(nullptr), m_lib(lib), m_name(name) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.recording) return;
  s.log.emplace_back();
  m_entry = &s.log.back();
  m_entry->call.lib = lib;
  m_entry->call.name = name;
}

// Takes the oldest value queued for this function into m_bits and returns true, or returns false
// and leaves m_bits alone. It does not depend on m_entry, so scripted results are used up with
// recording off too.
bool Rec::Scripted() {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.pendingResults == 0) return false;
  auto it = s.results.find(m_name);
  if (it == s.results.end() || it->second.empty()) return false;
  m_bits = it->second.front();
  it->second.pop_front();
  --s.pendingResults;
  return true;
}

// Needs a logged entry, since m_entry is used unchecked; SetResult has the same precondition.
// Arguments beyond FAKE_MAX_ARGS are dropped and arg_count stays at that limit.
void Rec::AddArg(const FakeArg& arg) {
  FakeCall& call = m_entry->call;
  if (call.arg_count < FAKE_MAX_ARGS) call.args[call.arg_count++] = arg;
}

void Rec::SetResult(const FakeArg& arg) {
  m_entry->call.has_result = 1;
  m_entry->call.result = arg;
}

// Copies the bytes, so the caller may change or free its memory afterwards. `size` must be
// readable from `data`; a null `data` adds no block.
void Rec::Block(const char* label, const void* data, size_t size) {
  if (m_entry == nullptr || data == nullptr) return;
  Entry& e = *m_entry;
  e.storage.emplace_back(label);
  const char* kept = e.storage.back().c_str();
  e.storage.emplace_back(static_cast<const char*>(data), size);
  e.blocks.push_back(FakeBlock{kept, e.storage.back().data(), size});
  // Growing the vector can move its elements, so the pointer in the call is renewed after each
  // block. The label and data pointers need no renewal, as the deque keeps its strings in place.
  e.call.blocks = e.blocks.data();
  e.call.block_count = static_cast<int>(e.blocks.size());
}

// Stores the address of the table and not a copy, so the table must live as long as lookups are
// made. A library number out of range is ignored.
void RegisterProcs(int lib, const Proc* procs, size_t count) {
  if (lib < 0 || lib >= kLibCount) return;
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.procTables[lib].push_back(procs);
  s.procCounts[lib].push_back(count);
}

ProcFn FindProc(const char* name, int first) {
  if (name == nullptr) return nullptr;
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Hiding works by name across all libraries, ahead of any table.
  if (s.hiddenProcs.count(name) != 0) return nullptr;
  // `first` is searched before the fixed order and then met again there, which costs time but
  // changes nothing. An out-of-range `first` is skipped, leaving EGL, GLES2, GLES1.
  const int order[] = {first, FAKE_LIB_EGL, FAKE_LIB_GLES2, FAKE_LIB_GLES1};
  for (int lib : order) {
    if (lib < 0 || lib >= kLibCount) continue;
    for (size_t t = 0; t < s.procTables[lib].size(); ++t) {
      const Proc* procs = s.procTables[lib][t];
      for (size_t i = 0; i < s.procCounts[lib][t]; ++i) {
        if (std::strcmp(procs[i].name, name) == 0) return procs[i].fn;
      }
    }
  }
  return nullptr;
}

// An out-of-range library number gets the GLES2 state, so the index stays within the array.
GlState& Gl(int lib) { return S().gl[lib >= 0 && lib < kLibCount ? lib : FAKE_LIB_GLES2]; }
EglState& Egl() { return S().egl; }
std::vector<std::vector<int32_t>>& Configs() { return S().configs; }

// The counter is raised before use: the first handle for a base is base + 1, the next base + 2,
// and the base itself is not handed out.
uint64_t NextHandle(uint64_t base) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  return base + ++s.nextHandle[base];
}

// One sequence serves every caller, whatever kind of object or library asks, so two objects do not
// share a name until a reset. The name is also stored for IsName.
uint32_t NextName() {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  const uint32_t name = ++s.nextName;
  s.names.insert(name);
  return name;
}

bool IsName(uint32_t name) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.names.count(name) != 0;
}

// Returns one queued error per call, oldest first, and 0 (GL_NO_ERROR) once the queue is empty.
uint32_t PopGlError() {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.glErrors.empty()) return 0;
  const uint32_t code = s.glErrors.front();
  s.glErrors.pop_front();
  return code;
}

int32_t PopEglError() {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Scripted errors go first. The fake's own pendingError waits until the queue is empty, and
  // reading it sets it back to EGL_SUCCESS.
  if (!s.eglErrors.empty()) {
    const int32_t code = s.eglErrors.front();
    s.eglErrors.pop_front();
    return code;
  }
  const int32_t code = s.egl.pendingError;
  s.egl.pendingError = EGL_SUCCESS;
  return code;
}

// `found` tells an unknown name from a string scripted as null: both return null, but the second
// leaves `found` true. A scripted text is returned by pointer into the map, good until that name
// is set again or the state is reset.
const char* GlString(int lib, uint32_t name, bool* found) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  *found = true;
  auto it = s.glStrings.find(name);
  if (it != s.glStrings.end()) return it->second.isNull ? nullptr : it->second.text.c_str();
  switch (name) {
    case GL_VENDOR: return "Fake";
    case GL_RENDERER: return "Fake host";
    case GL_VERSION: return lib == FAKE_LIB_GLES1 ? "OpenGL ES-CM 1.1 Fake" : "OpenGL ES 3.0 Fake";
    case GL_SHADING_LANGUAGE_VERSION: return "OpenGL ES GLSL ES 3.00 Fake";
    case GL_EXTENSIONS: return kDefaultExtensions;
    default: *found = false; return nullptr;
  }
}

const char* EglString(int32_t name, bool* found) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  *found = true;
  auto it = s.eglStrings.find(name);
  if (it != s.eglStrings.end()) return it->second.isNull ? nullptr : it->second.text.c_str();
  switch (name) {
    case EGL_VENDOR: return "Fake";
    case EGL_VERSION: return "1.5 Fake";
    case EGL_EXTENSIONS: return "";
    case EGL_CLIENT_APIS: return "OpenGL_ES";
    default: *found = false; return nullptr;
  }
}

// False means the name was not scripted and `values` is untouched. A scripted empty list returns
// true and empties `values`.
bool Integers(uint32_t pname, std::vector<int32_t>* values) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.integers.find(pname);
  if (it == s.integers.end()) return false;
  *values = it->second;
  return true;
}

bool ObjectParam(uint32_t pname, int32_t* value) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.objectParams.find(pname);
  // A scripted value beats the defaults below, under which compiling, linking and validating
  // succeed.
  if (it != s.objectParams.end()) {
    *value = it->second;
    return true;
  }
  switch (pname) {
    case GL_COMPILE_STATUS: case GL_LINK_STATUS: case GL_VALIDATE_STATUS: *value = 1; return true;
    // The length includes the closing null: a log of "abc" reports 4, an empty log 0.
    case GL_INFO_LOG_LENGTH: *value = s.infoLog.empty() ? 0 : static_cast<int32_t>(s.infoLog.size() + 1); return true;
    default: return false;
  }
}

const std::string& InfoLog() { return S().infoLog; }

int32_t Location(uint32_t program, const char* name) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  const std::string key = name != nullptr ? name : "";
  auto scripted = s.scriptedLocations.find(key);
  // A location scripted by name applies to every program and uses up no automatic number.
  if (scripted != s.scriptedLocations.end()) return scripted->second;
  auto [it, added] = s.locations.emplace(std::make_pair(program, key), 0);
  // The size already counts the new pair, hence the minus one: the first pair gets
  // FAKE_LOCATION_BASE, the second one more. Asking again for the same program and name finds the
  // pair and returns the same number.
  if (added) it->second = FAKE_LOCATION_BASE + static_cast<int32_t>(s.locations.size()) - 1;
  return it->second;
}

void RecordDrawArrays(Rec& rec, int lib, int64_t first, int64_t count, int64_t instances) {
  if (first < 0 || count <= 0) return;
  // Arrays are copied from row 0, so the rows before `first` count as well: first 2 and count 3
  // need 5 rows.
  RecordArrays(rec, lib, first + count, instances);
}

// Finds how many vertices the indices reach, then records the arrays up to there. `leastVertices`
// sets a lower bound for that number, whatever the indices hold.
void RecordDrawElements(Rec& rec, int lib, int64_t count, uint32_t type, const void* indices, int64_t instances,
                        int64_t leastVertices) {
  GlState& gl = Gl(lib);
  if (count <= 0) return;
  // Any other index type is refused (GL_INVALID_ENUM) before a byte is read.
  if (type != GL_UNSIGNED_BYTE && type != GL_UNSIGNED_SHORT && type != GL_UNSIGNED_INT) return;
  const int64_t size = TypeBytes(type);
  // With an element buffer bound the indices are an offset into it; indices
  // past its end are not read (a robust driver's answer), nor are the arrays.
  const uint32_t elementBuffer = gl.boundBuffers[GL_ELEMENT_ARRAY_BUFFER];
  if (elementBuffer != 0) {
    const Storage& held = gl.bufferBytes[elementBuffer];
    const uint64_t offset = reinterpret_cast<uintptr_t>(indices);
    // The offset is compared first so that the subtraction cannot wrap. With 12 bytes held and
    // offset 8, three 16-bit indices need 6 bytes but 4 remain, so nothing is recorded.
    if (offset > held.size() || static_cast<uint64_t>(count * size) > held.size() - offset) return;
    indices = held.data() + offset;
  } else {
    if (indices == nullptr) return;
    // Logged just for indices in client memory; those from a buffer are still scanned below but
    // add no block.
    rec.Block("indices", indices, static_cast<size_t>(count * size));
  }
  // The largest value the index type can hold: 255 for one byte, 65535 for two. It is skipped as a
  // restart mark only while primitiveRestart is on; otherwise it counts as an ordinary vertex.
  const int64_t restart = (int64_t{1} << (8 * size)) - 1;
  int64_t largest = 0;
  for (int64_t i = 0; i < count; ++i) {
    int64_t v = 0;
    if (size == 1) v = static_cast<const uint8_t*>(indices)[i];
    else if (size == 2) v = static_cast<const uint16_t*>(indices)[i];
    else v = static_cast<const uint32_t*>(indices)[i];
    if (gl.primitiveRestart && v == restart) continue;
    largest = std::max(largest, v);
  }
  // Indices start at 0, so the row count is the largest plus one: 0, 1, 2, 2 needs 3 rows.
  RecordArrays(rec, lib, std::max(largest + 1, leastVertices), instances);
}

// Gives the bytes a driver reads from the pixel pointer, from the pointer itself to the last
// pixel, with skipped images, rows and pixels included. Returns 0 for an empty or refused size.
size_t ImageBytes(int64_t width, int64_t height, int64_t depth, uint32_t format, uint32_t type,
                  const PixelStore& store) {
  if (width <= 0 || height <= 0 || depth <= 0) return 0;
  // Larger than any driver's texture limit: refused (GL_INVALID_VALUE)
  // before the pixels are read; the sizes below cannot overflow.
  constexpr int64_t kMaxSize = 16384, kMaxDepth = 2048;
  if (width > kMaxSize || height > kMaxSize || depth > kMaxDepth) return 0;
  int64_t components = 4;
  switch (format) {
    case GL_ALPHA: case GL_LUMINANCE: case GL_RED: case GL_DEPTH_COMPONENT: case GL_RED_INTEGER:
    case GL_STENCIL_INDEX: components = 1; break;
    case GL_LUMINANCE_ALPHA: case GL_RG: case GL_RG_INTEGER: case GL_DEPTH_STENCIL: components = 2; break;
    case GL_RGB: case GL_RGB_INTEGER: components = 3; break;
    default: components = 4; break;
  }
  int64_t pixel = 0;
  // Packed types hold a whole pixel in one unit, so `components` is ignored for them; the default
  // case multiplies it by the component size.
  switch (type) {
    case GL_UNSIGNED_SHORT_4_4_4_4: case GL_UNSIGNED_SHORT_5_5_5_1: case GL_UNSIGNED_SHORT_5_6_5: pixel = 2; break;
    case GL_UNSIGNED_INT_2_10_10_10_REV: case GL_UNSIGNED_INT_10F_11F_11F_REV: case GL_UNSIGNED_INT_5_9_9_9_REV:
    case GL_UNSIGNED_INT_24_8: pixel = 4; break;
    case GL_FLOAT_32_UNSIGNED_INT_24_8_REV: pixel = 8; break;
    default: pixel = components * TypeBytes(type); break;
  }
  const int alignment = store.alignment;
  // An alignment other than 1, 2 or 8 is taken as 4, which also keeps a zero out of the division
  // below.
  const int64_t align = alignment == 1 || alignment == 2 || alignment == 8 ? alignment : 4;
  // Skips and lengths past the texture limit are as wild as such sizes.
  auto bounded = [&](int v) { return std::min<int64_t>(std::max(v, 0), kMaxSize); };
  const int64_t rowPixels = store.rowLength > 0 ? bounded(store.rowLength) : width;
  // Rounds a row up to the alignment: 3 RGB byte pixels are 9 bytes, which become 12 at alignment
  // 4.
  const int64_t row = (rowPixels * pixel + align - 1) / align * align;
  const int64_t imageRows = store.imageHeight > 0 ? bounded(store.imageHeight) : height;
  const int64_t image = imageRows * row;
  const int64_t skipped = bounded(store.skipImages) * image + bounded(store.skipRows) * row +
                          bounded(store.skipPixels) * pixel;
  // The last row counts its pixels without padding. That 3-pixel RGB image with 2 rows takes 12 +
  // 9 = 21 bytes, not 24, so the read stays within a buffer of exact size.
  return static_cast<size_t>(skipped + (depth - 1) * image + (height - 1) * row + width * pixel);
}

}  // namespace fake

using fake::S;

extern "C" {

FAKE_EXPORT void fake_reset(void) {
  fake::State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  fake::ResetLocked(s);
}

// Drops the entries, and with them the FakeCall pointers taken earlier. Scripted values, queued
// errors and GL state stay, unlike after fake_reset.
FAKE_EXPORT void fake_clear_log(void) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().log.clear();
}

// Looked at when a Rec is made, so a call already under way keeps its entry.
FAKE_EXPORT void fake_set_recording(int on) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().recording = on != 0;
}

FAKE_EXPORT size_t fake_call_count(void) {
  std::lock_guard<std::mutex> lock(S().mutex);
  return S().log.size();
}

// The pointer stays good while further calls are logged, until the log is cleared or the state
// reset. An index past the end gives null.
FAKE_EXPORT const FakeCall* fake_call(size_t index) {
  std::lock_guard<std::mutex> lock(S().mutex);
  return index < S().log.size() ? &S().log[index].call : nullptr;
}

// Labels are those given to Rec::Block, such as "indices" or "array 0"; the first match wins.
FAKE_EXPORT const FakeBlock* fake_call_block(const FakeCall* call, const char* label) {
  if (call == nullptr || label == nullptr) return nullptr;
  for (int i = 0; i < call->block_count; ++i) {
    if (std::strcmp(call->blocks[i].label, label) == 0) return &call->blocks[i];
  }
  return nullptr;
}

FAKE_EXPORT void fake_push_gl_error(uint32_t code) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().glErrors.push_back(code);
}

FAKE_EXPORT void fake_push_egl_error(int32_t code) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().eglErrors.push_back(code);
}

// Values queue up per function name, and each one answers a single call in push order.
FAKE_EXPORT void fake_push_result(const char* name, uint64_t bits) {
  if (name == nullptr) return;
  std::lock_guard<std::mutex> lock(S().mutex);
  S().results[name].push_back(bits);
  ++S().pendingResults;
}

FAKE_EXPORT void fake_clear_configs(void) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().configs.clear();
}

FAKE_EXPORT size_t fake_add_config(const int32_t* attrib_list) {
  std::vector<int32_t> list;
  // Steps by pairs, so EGL_NONE ends the list only in an attribute's place, not as a value. A null
  // list gives a config holding just EGL_NONE.
  for (size_t i = 0; attrib_list != nullptr && attrib_list[i] != EGL_NONE; i += 2) {
    list.push_back(attrib_list[i]);
    list.push_back(attrib_list[i + 1]);
  }
  list.push_back(EGL_NONE);
  std::lock_guard<std::mutex> lock(S().mutex);
  S().configs.push_back(list);
  return S().configs.size() - 1;
}

// Index 0 gives FAKE_HANDLE_CONFIG + 1, so no config's handle equals the bare base. The index is
// the one fake_add_config returned.
FAKE_EXPORT uint64_t fake_config_handle(size_t index) { return FAKE_HANDLE_CONFIG + index + 1; }

FAKE_EXPORT void fake_set_gl_string(uint32_t name, const char* value) {
  std::lock_guard<std::mutex> lock(S().mutex);
  // A null value is stored as a scripted null, which the getter returns as such; it does not bring
  // the default string back.
  S().glStrings[name] = fake::OptionalText{value == nullptr, value != nullptr ? value : ""};
}

FAKE_EXPORT void fake_set_egl_string(int32_t name, const char* value) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().eglStrings[name] = fake::OptionalText{value == nullptr, value != nullptr ? value : ""};
}

FAKE_EXPORT void fake_set_integers(uint32_t pname, const int32_t* values, size_t count) {
  std::lock_guard<std::mutex> lock(S().mutex);
  // A null `values` stores an empty list whatever `count` says, and the name still counts as
  // scripted.
  S().integers[pname].assign(values, values + (values != nullptr ? count : 0));
}

FAKE_EXPORT void fake_set_surface_size(int32_t width, int32_t height) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().egl.width = width;
  S().egl.height = height;
}

FAKE_EXPORT void fake_set_object_param(uint32_t pname, int32_t value) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().objectParams[pname] = value;
}

// Also sets what GL_INFO_LOG_LENGTH reports, unless that parameter is itself scripted by
// fake_set_object_param.
FAKE_EXPORT void fake_set_info_log(const char* text) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().infoLog = text != nullptr ? text : "";
}

// Takes effect even for a name that already has an automatic location, since Location looks at the
// scripted ones first.
FAKE_EXPORT void fake_set_location(const char* name, int32_t location) {
  if (name == nullptr) return;
  std::lock_guard<std::mutex> lock(S().mutex);
  S().scriptedLocations[name] = location;
}

// Makes FindProc return null for this name although a library registered it; fake_reset shows it
// again.
FAKE_EXPORT void fake_hide_proc(const char* name) {
  if (name == nullptr) return;
  std::lock_guard<std::mutex> lock(S().mutex);
  S().hiddenProcs.insert(name);
}

}  // extern "C"

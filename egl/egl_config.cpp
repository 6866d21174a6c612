/*
 * Matches recorded EGL configs to configs of the live library and logs the result. GetLiveConfig
 * looks in EglObjectMaps first; on a miss it tries the recorded attribute list as it is, and if
 * that fails hands over to MatchRelaxed, which rebuilds the list, weakens it step by step and then
 * turns to broader requests. The outcome is stored in the map for later calls. BoundedAttribList
 * makes the terminated copies that the matching walks. The printing half is table driven:
 * PrintEglConfig queries one attribute per row and prints the value by the row's kind.
 */
#include "egl/egl_config.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "base/log.h"
#include "calls/egl_value_types.h"
#include "egl/egl_host.h"
#include "egl/egl_messages.h"
#include "egl/egl_object_maps.h"

namespace text = qv::egl_text;

namespace {

// The attributes a rebuilt list keeps, in the order it lists them (after the
// renderable pair, which always comes first).
constexpr EGLint kKeptAttributes[] = {
    EGL_STENCIL_SIZE,       EGL_DEPTH_SIZE,          EGL_BUFFER_SIZE,
    EGL_LUMINANCE_SIZE,     EGL_BLUE_SIZE,           EGL_GREEN_SIZE,
    EGL_RED_SIZE,           EGL_ALPHA_SIZE,          EGL_ALPHA_MASK_SIZE,
    EGL_SAMPLE_BUFFERS,     EGL_SAMPLES,             EGL_SURFACE_TYPE,
    EGL_COLOR_BUFFER_TYPE,  EGL_LEVEL,               EGL_CONFORMANT,
    EGL_TRANSPARENT_BLUE_VALUE, EGL_TRANSPARENT_GREEN_VALUE, EGL_TRANSPARENT_RED_VALUE,
    EGL_TRANSPARENT_TYPE,   EGL_MAX_SWAP_INTERVAL,   EGL_MIN_SWAP_INTERVAL,
    EGL_BIND_TO_TEXTURE_RGBA, EGL_BIND_TO_TEXTURE_RGB, EGL_CONFIG_CAVEAT,
    EGL_NATIVE_VISUAL_TYPE,
};
// Sizes the kept and present arrays in MatchRelaxed, which share their index with kKeptAttributes.
constexpr size_t kKeptCount = std::size(kKeptAttributes);

// Sizes that relax to at most 1.
constexpr EGLint kSizeAttributes[] = {
    EGL_BUFFER_SIZE, EGL_ALPHA_SIZE, EGL_BLUE_SIZE,    EGL_GREEN_SIZE,     EGL_RED_SIZE,
    EGL_DEPTH_SIZE,  EGL_STENCIL_SIZE, EGL_SAMPLES,    EGL_LUMINANCE_SIZE,
};

bool Contains(const EGLint* first, const EGLint* last, EGLint value) {
  return std::find(first, last, value) != last;
}

// One eglChooseConfig with the error read right after it.
bool TryList(EGLDisplay display, const EGLint* list, EGLConfig* config, EGLint* error, EGLBoolean* result,
             EGLint* numConfigs) {
  // The outputs are cleared first, so nothing from an earlier try survives a call that writes no
  // output.
  SEglHost* host = GetEglHost();
  *config = nullptr;
  *numConfigs = 0;
  *result = host->core.eglChooseConfig(display, list, config, 1, numConfigs);
  *error = host->core.eglGetError();
  // eglChooseConfig can succeed and still match nothing, so the count is tested as well as the
  // result.
  return *error == EGL_SUCCESS && *result == EGL_TRUE && *numConfigs >= 1;
}

// For the retries, which need only a yes or no; the other form also hands back the details that
// GetLiveConfig logs.
bool TryList(EGLDisplay display, const EGLint* list, EGLConfig* config) {
  EGLint error = 0;
  EGLBoolean result = EGL_FALSE;
  EGLint numConfigs = 0;
  return TryList(display, list, config, &error, &result, &numConfigs);
}

// One pair of a rebuilt list made less demanding; false when the list ends
// at this pair instead.
bool RelaxPair(EGLint* pair, EGLint renderable) {
  const EGLint name = pair[0];
  EGLint& value = pair[1];
  if (Contains(std::begin(kSizeAttributes), std::end(kSizeAttributes), name)) {
    // Sizes are minimums to eglChooseConfig. A depth of 24 drops to 1, while 0 and EGL_DONT_CARE
    // (-1) stay as they are.
    if (value > 1) value = 1;
    return true;
  }
  switch (name) {
    case EGL_SAMPLE_BUFFERS:
      // As a minimum, 0 sample buffers is met by configs with and without multisampling.
      value = 0;
      return true;
    case EGL_SURFACE_TYPE:
      // Only EGL_WINDOW_BIT can remain.
      if (value > EGL_WINDOW_BIT) value &= EGL_WINDOW_BIT;
      return true;
    case EGL_ALPHA_MASK_SIZE:
      // For OpenVG the mask size is not relaxed; the break leads to the cut below.
      if (renderable == EGL_OPENVG_BIT) break;
      value = 0;
      return true;
    default:
      break;
  }
  // Writing EGL_NONE over the name ends the list here, so this pair and the pairs behind it are no
  // longer sent.
  pair[0] = EGL_NONE;
  return false;
}

// Returns only after a live call has reported at least one config, and throws otherwise.
EGLConfig MatchRelaxed(EGLDisplay display, u64 recordedConfig, const EGLint* recorded) {
  // Last occurrence of each kept attribute, and the renderable type.
  EGLint kept[kKeptCount];
  // The values in kept start out unset, so an entry may be read only where present is true.
  bool present[kKeptCount] = {};
  EGLint renderable = 0;
  bool surfaceTypeFive = false;
  // Steps over name and value together, so the list must have EGL_NONE in a name slot; without it
  // the walk would run past the end.
  for (const EGLint* p = recorded; p[0] != EGL_NONE; p += 2) {
    if (p[0] == EGL_RENDERABLE_TYPE) renderable = p[1];
    // Notes an exact window plus pbuffer request, 4 | 1 = 5; only the bare list further down uses
    // it.
    if (p[0] == EGL_SURFACE_TYPE && p[1] == (EGL_WINDOW_BIT | EGL_PBUFFER_BIT)) surfaceTypeFive = true;
    for (size_t k = 0; k < kKeptCount; ++k) {
      if (kKeptAttributes[k] == p[0]) {
        kept[k] = p[1];
        present[k] = true;
      }
    }
  }
  // Values from 4 up collapse to the ES 2.0 bit alone: 5 becomes 4, and so does 0x40. Values 1 to
  // 3 stay.
  if (renderable >= EGL_OPENGL_ES2_BIT) renderable = EGL_OPENGL_ES2_BIT;

  std::vector<EGLint> list;
  if (renderable != 0) list.insert(list.end(), {EGL_RENDERABLE_TYPE, renderable});
  // Index of the first pair after the renderable one: 1 when that pair was added, otherwise 0. The
  // loop below stops here, so the renderable type is never weakened.
  const size_t firstRelaxable = list.size() / 2;
  for (size_t k = 0; k < kKeptCount; ++k) {
    if (present[k]) list.insert(list.end(), {kKeptAttributes[k], kept[k]});
  }
  list.push_back(EGL_NONE);
  // The closing EGL_NONE makes the size odd and the division drops it: 4 pairs give 9 words, and 9
  // / 2 is 4.
  const size_t pairs = list.size() / 2;
  const size_t n = pairs - firstRelaxable;

  EGLConfig config = nullptr;
  // With no kept attribute there is nothing to relax, and the search goes straight to the bare
  // list.
  if (n >= 1) {
    bool found = TryList(display, list.data(), &config);
    // From the last pair back to the second; the first is never relaxed.
    for (size_t i = pairs - 1; !found && i > firstRelaxable; --i) {
      // Each change stays in the list for the later tries. With a renderable type, depth 24, red 8
      // and a caveat, pairs is 4 and firstRelaxable is 1: the caveat is cut at i = 3, red becomes
      // 1 at i = 2, and depth keeps its 24.
      RelaxPair(&list[2 * i], renderable);
      found = TryList(display, list.data(), &config);
    }
    if (found) {
      qv::LogMessage(text::kValidConfigFound, EglConfigId(config, display));
      PrintEglConfig(config, display);
      return config;
    }
  }

  qv::LogMessage("%s", text::kUsingBareConfig);
  // The recorded sizes are given up here; what remains is the surface type, the renderable type if
  // there was one, and a colour buffer of at least 24 bits.
  std::vector<EGLint> bare{EGL_SURFACE_TYPE, surfaceTypeFive ? (EGL_WINDOW_BIT | EGL_PBUFFER_BIT) : EGL_WINDOW_BIT};
  if (renderable != 0) bare.insert(bare.end(), {EGL_RENDERABLE_TYPE, renderable});
  bare.insert(bare.end(), {EGL_BUFFER_SIZE, 24, EGL_NONE});
  if (TryList(display, bare.data(), &config)) return config;

  qv::LogMessage("%s", text::kBareConfigInvalid);
  SEglHost* host = GetEglHost();
  EGLint numConfigs = 0;
  config = nullptr;
  // eglGetConfigs applies no criteria, so the config it gives may lack what the application asked
  // for.
  const EGLBoolean result = host->core.eglGetConfigs(display, &config, 1, &numConfigs);
  const EGLint error = host->core.eglGetError();
  if (error == EGL_SUCCESS && result == EGL_TRUE && numConfigs >= 1) return config;

  qv::LogMessage("%s", text::kNoValidConfigs);
  (void)recordedConfig;
  // The exception leaves GetLiveConfig before its SetConfig call, so no entry is stored and a
  // later call searches again.
  throw text::kImpossibleContext;
}

}  // namespace

// Copies name and value words in pairs. A recorded list of 5 words without EGL_NONE yields its
// first 4 words and then the terminator.
std::vector<EGLint> BoundedAttribList(const SEglAttribList& list) {
  std::vector<EGLint> copy;
  const u64 count = list.ElementCount();
  // An empty vector becomes a null pointer in AttribsOrNull, whereas a list that starts with
  // EGL_NONE gives a one-word copy and a non-null pointer.
  if (count == 0) return copy;
  // The cap of 65536 words limits only this first reservation; a longer list is still copied, with
  // the vector growing as needed.
  copy.reserve(static_cast<size_t>(std::min<u64>(count, 1u << 16)) + 1);
  for (u64 k = 0; k < count; k += 2) {
    const EGLint name = list.elements[k].value;
    // A name word with no value word after it is dropped.
    if (name == EGL_NONE || k + 1 >= count) break;
    copy.push_back(name);
    copy.push_back(list.elements[k + 1].value);
  }
  copy.push_back(EGL_NONE);
  return copy;
}

EGLConfig GetLiveConfig(EGLDisplay liveDisplay, u64 recordedConfig, const EGLint* recordedAttribs) {
  EGLConfig config = nullptr;
  // A hit returns before the attributes are looked at, so a call without a list can still use a
  // match made by an earlier one.
  if (EglObjectMaps::FindConfig(liveDisplay, recordedConfig, &config)) return config;
  // Nothing to match with; not cached, so a later call that carries the list
  // still matches this recorded config.
  if (recordedAttribs == nullptr || recordedAttribs[0] == EGL_NONE) return nullptr;

  EGLint error = 0;
  EGLBoolean result = EGL_FALSE;
  EGLint numConfigs = 0;
  if (!TryList(liveDisplay, recordedAttribs, &config, &error, &result, &numConfigs)) {
    qv::LogMessage(text::kOriginalConfigInvalid, static_cast<int>(static_cast<u32>(recordedConfig)),
                   static_cast<unsigned int>(error), static_cast<int>(result), numConfigs);
    config = MatchRelaxed(liveDisplay, recordedConfig, recordedAttribs);
  }
  // Relaxed and last-resort matches are stored just like exact ones, so the tries and their log
  // lines are not repeated for this config.
  EglObjectMaps::SetConfig(liveDisplay, recordedConfig, config);
  return config;
}

EGLint EglConfigId(EGLConfig config, EGLDisplay liveDisplay) {
  EGLint id = 0;
  GetEglHost()->core.eglGetConfigAttrib(liveDisplay, config, EGL_CONFIG_ID, &id);
  return id;
}

namespace {

// Selects how PrintEglConfig shows a value. A new kind needs a row in kNamedKinds or a branch of
// its own there; without either, only the attribute name is printed.
enum class EPrintKind {
  kInt,             // "NAME=%d"
  kCaveat,          // EGL_NONE, EGL_SLOW_CONFIG, EGL_NON_CONFORMANT_CONFIG
  kTriState,        // EGL_DONT_CARE, EGL_TRUE, EGL_FALSE
  kVisualType,      // EGL_NONE, EGL_DONT_CARE, else "%d"
  kDontCareInt,     // EGL_DONT_CARE, else "%d"
  kTransparentType, // EGL_NONE, EGL_TRANSPARENT_RGB
  kColorBufferType, // EGL_LUMINANCE_BUFFER, EGL_RGB_BUFFER
  // Both bit kinds print the names of the set bits; a bit missing from the table prints nothing.
  // The enum class scope keeps these names apart from the tables called the same.
  kSurfaceBits,
  kRenderableBits,
};

struct SPrintRow {
  EGLint attribute;
  const char* name;  // with "=" for the kinds that print their value apart
  EPrintKind kind;
};

// The config attributes from EGL_BUFFER_SIZE to EGL_CONFORMANT in ascending
// order, less the values with no printed form (the one after
// EGL_NATIVE_VISUAL_TYPE, EGL_NONE and EGL_MATCH_NATIVE_PIXMAP), which are
// not queried.
#define QV_EGL_PRINT(attribute, kind) {attribute, #attribute "=", EPrintKind::kind}
// The name and the suffix join into one literal, so EGL_LEVEL gives "EGL_LEVEL=%d", which later
// serves as the format string itself.
#define QV_EGL_PRINT_INT(attribute) {attribute, #attribute "=%d", EPrintKind::kInt}
constexpr SPrintRow kPrintRows[] = {
    QV_EGL_PRINT_INT(EGL_BUFFER_SIZE),
    QV_EGL_PRINT_INT(EGL_ALPHA_SIZE),
    QV_EGL_PRINT_INT(EGL_BLUE_SIZE),
    QV_EGL_PRINT_INT(EGL_GREEN_SIZE),
    QV_EGL_PRINT_INT(EGL_RED_SIZE),
    QV_EGL_PRINT_INT(EGL_DEPTH_SIZE),
    QV_EGL_PRINT_INT(EGL_STENCIL_SIZE),
    QV_EGL_PRINT(EGL_CONFIG_CAVEAT, kCaveat),
    QV_EGL_PRINT_INT(EGL_CONFIG_ID),
    QV_EGL_PRINT_INT(EGL_LEVEL),
    QV_EGL_PRINT_INT(EGL_MAX_PBUFFER_HEIGHT),
    QV_EGL_PRINT_INT(EGL_MAX_PBUFFER_PIXELS),
    QV_EGL_PRINT_INT(EGL_MAX_PBUFFER_WIDTH),
    QV_EGL_PRINT(EGL_NATIVE_RENDERABLE, kTriState),
    QV_EGL_PRINT_INT(EGL_NATIVE_VISUAL_ID),
    QV_EGL_PRINT(EGL_NATIVE_VISUAL_TYPE, kVisualType),
    QV_EGL_PRINT_INT(EGL_SAMPLES),
    QV_EGL_PRINT_INT(EGL_SAMPLE_BUFFERS),
    QV_EGL_PRINT(EGL_SURFACE_TYPE, kSurfaceBits),
    QV_EGL_PRINT(EGL_TRANSPARENT_TYPE, kTransparentType),
    QV_EGL_PRINT(EGL_TRANSPARENT_BLUE_VALUE, kDontCareInt),
    QV_EGL_PRINT(EGL_TRANSPARENT_GREEN_VALUE, kDontCareInt),
    QV_EGL_PRINT(EGL_TRANSPARENT_RED_VALUE, kDontCareInt),
    QV_EGL_PRINT(EGL_BIND_TO_TEXTURE_RGB, kTriState),
    QV_EGL_PRINT(EGL_BIND_TO_TEXTURE_RGBA, kTriState),
    QV_EGL_PRINT_INT(EGL_MIN_SWAP_INTERVAL),
    QV_EGL_PRINT_INT(EGL_MAX_SWAP_INTERVAL),
    QV_EGL_PRINT_INT(EGL_LUMINANCE_SIZE),
    QV_EGL_PRINT_INT(EGL_ALPHA_MASK_SIZE),
    QV_EGL_PRINT(EGL_COLOR_BUFFER_TYPE, kColorBufferType),
    QV_EGL_PRINT(EGL_RENDERABLE_TYPE, kRenderableBits),
    QV_EGL_PRINT(EGL_CONFORMANT, kRenderableBits),
};
#undef QV_EGL_PRINT
#undef QV_EGL_PRINT_INT

struct SBit {
  EGLint mask;
  const char* name;
};
#define QV_EGL_BIT(bit) {bit, #bit " "}
constexpr SBit kSurfaceBits[] = {
    QV_EGL_BIT(EGL_PBUFFER_BIT),
    QV_EGL_BIT(EGL_PIXMAP_BIT),
    QV_EGL_BIT(EGL_WINDOW_BIT),
    QV_EGL_BIT(EGL_VG_COLORSPACE_LINEAR_BIT),
    QV_EGL_BIT(EGL_VG_ALPHA_FORMAT_PRE_BIT),
    QV_EGL_BIT(EGL_MULTISAMPLE_RESOLVE_BOX_BIT),
    QV_EGL_BIT(EGL_SWAP_BEHAVIOR_PRESERVED_BIT),
};
constexpr SBit kRenderableBits[] = {
    QV_EGL_BIT(EGL_OPENGL_ES_BIT),
    QV_EGL_BIT(EGL_OPENVG_BIT),
    QV_EGL_BIT(EGL_OPENGL_ES2_BIT),
    QV_EGL_BIT(EGL_OPENGL_BIT),
};
#undef QV_EGL_BIT

struct SNamedValue {
  EGLint value;
  const char* name;
};

// Prints the name of value from names, else value by fallback.
void PrintNamed(EGLint value, std::span<const SNamedValue> names, const char* fallback) {
  // The first match wins. The fallback must be a format that takes one integer.
  for (const SNamedValue& n : names) {
    if (n.value == value) {
      qv::LogMessage("%s", n.name);
      return;
    }
  }
  qv::LogMessage(fallback, value);
}

template <size_t N>
void PrintBits(EGLint value, const SBit (&bits)[N]) {
  // A surface type of 5 prints "EGL_PBUFFER_BIT EGL_WINDOW_BIT ", in table order; 0 prints
  // nothing.
  for (const SBit& b : bits) {
    if (value & b.mask) qv::LogMessage("%s", b.name);
  }
}

constexpr SNamedValue kCaveatNames[] = {
    {EGL_NONE, "EGL_NONE"}, {EGL_SLOW_CONFIG, "EGL_SLOW_CONFIG"}, {EGL_NON_CONFORMANT_CONFIG, "EGL_NON_CONFORMANT_CONFIG"}};
constexpr SNamedValue kTriStateNames[] = {{EGL_DONT_CARE, "EGL_DONT_CARE"}, {EGL_TRUE, "EGL_TRUE"}, {EGL_FALSE, "EGL_FALSE"}};
constexpr SNamedValue kVisualTypeNames[] = {{EGL_NONE, "EGL_NONE"}, {EGL_DONT_CARE, "EGL_DONT_CARE"}};
constexpr SNamedValue kDontCareNames[] = {{EGL_DONT_CARE, "EGL_DONT_CARE"}};
constexpr SNamedValue kTransparentTypeNames[] = {{EGL_NONE, "EGL_NONE"}, {EGL_TRANSPARENT_RGB, "EGL_TRANSPARENT_RGB"}};
constexpr SNamedValue kColorBufferNames[] = {{EGL_LUMINANCE_BUFFER, "EGL_LUMINANCE_BUFFER"}, {EGL_RGB_BUFFER, "EGL_RGB_BUFFER"}};

// The kinds printed as a name from a list, else as a number.
struct SNamedKind {
  EPrintKind kind;
  std::span<const SNamedValue> names;
  const char* fallback;
};
// Kinds with a closed set of values fall back to kUndefinedValue, those that may also hold a
// number to kPlainValue. The spans point at the constant arrays above, which last as long as the
// program.
constexpr SNamedKind kNamedKinds[] = {
    {EPrintKind::kCaveat, kCaveatNames, text::kUndefinedValue},
    {EPrintKind::kTriState, kTriStateNames, text::kUndefinedValue},
    {EPrintKind::kVisualType, kVisualTypeNames, text::kPlainValue},
    {EPrintKind::kDontCareInt, kDontCareNames, text::kPlainValue},
    {EPrintKind::kTransparentType, kTransparentTypeNames, text::kUndefinedValue},
    {EPrintKind::kColorBufferType, kColorBufferNames, text::kUndefinedValue},
};

}  // namespace

void PrintEglConfig(EGLConfig config, EGLDisplay liveDisplay) {
  SEglHost* host = GetEglHost();
  qv::LogMessage(text::kFinalConfig, EglConfigId(config, liveDisplay));
  for (const SPrintRow& row : kPrintRows) {
    // Reset for each row, so a query that fails and writes nothing shows as 0 and not as the
    // previous attribute's value.
    EGLint value = 0;
    host->core.eglGetConfigAttrib(liveDisplay, config, row.attribute, &value);
    if (row.kind == EPrintKind::kInt) {
      // The row name is the format here, while the other kinds print it through "%s" and add the
      // value after it.
      qv::LogMessage(row.name, value);
    } else {
      qv::LogMessage("%s", row.name);
      if (row.kind == EPrintKind::kSurfaceBits) PrintBits(value, kSurfaceBits);
      if (row.kind == EPrintKind::kRenderableBits) PrintBits(value, kRenderableBits);
      for (const SNamedKind& named : kNamedKinds) {
        if (named.kind == row.kind) PrintNamed(value, named.names, named.fallback);
      }
    }
    qv::LogMessage("%s", text::kNewLine);
  }
  qv::LogMessage("%s", text::kNewLine);
}

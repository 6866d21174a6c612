// Behaviour of the fake libEGL.so where a call must answer more than its
// default (zero, or EGL_TRUE for EGLBoolean).
#include <algorithm>

#include "fake_egl_decls.h"  // generated: the hook declarations

namespace {

// Answers EGL calls from fake::Configs() and the state in fake::Egl(), with handles that are plain
// numbers cast to pointer types. Config queries collect indices and WriteConfigs turns them into
// handles; eglGetConfigAttrib goes the other way. eglCreateContext stores a client version under
// the new handle and eglMakeCurrent makes a handle current. eglGetProcAddress joins the two to
// choose a GL library, so an ES 1 context must be created and made current before its functions
// are looked up by name. Attribute lists are copied into the call's record.
template <typename H>
H AsHandle(uint64_t value) {
  return reinterpret_cast<H>(static_cast<uintptr_t>(value));
}
// Inverse of AsHandle: gives the number behind a handle, so handles can serve as map keys and be
// compared with the FAKE_HANDLE_ ranges. A null handle gives 0.
uint64_t Raw(const void* handle) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle)); }

// Records an EGL_NONE-terminated list the way the library reads it: pairs
// up to EGL_NONE at an even index.
template <typename T>
void RecordAttribs(fake::Rec& rec, const T* list) {
  // A null list is legal in EGL and leaves no block in the record, unlike an empty list, which
  // records its lone EGL_NONE.
  if (list == nullptr) return;
  size_t n = 0;
  while (list[n] != EGL_NONE) n += 2;
  // The terminator is part of the block. {EGL_WIDTH, 64, EGL_NONE} stops at n = 2 and records
  // three elements: 12 bytes as EGLint, 24 as a 64-bit EGLAttrib.
  rec.Block("attrib_list", list, (n + 1) * sizeof(T));
}

// Attributes that Matches treats as a minimum: a config with more than the wanted amount still
// qualifies.
bool IsSizeAttribute(EGLint a) {
  switch (a) {
    case EGL_BUFFER_SIZE: case EGL_RED_SIZE: case EGL_GREEN_SIZE: case EGL_BLUE_SIZE: case EGL_ALPHA_SIZE:
    case EGL_DEPTH_SIZE: case EGL_STENCIL_SIZE: case EGL_SAMPLES: case EGL_SAMPLE_BUFFERS:
    case EGL_ALPHA_MASK_SIZE: case EGL_LUMINANCE_SIZE:
      return true;
    default:
      return false;
  }
}

// Attributes that Matches treats as bit sets: the wanted bits must be present and extra bits do no
// harm.
bool IsMaskAttribute(EGLint a) {
  return a == EGL_SURFACE_TYPE || a == EGL_RENDERABLE_TYPE || a == EGL_CONFORMANT;
}

// Looks an attribute up in the flat name, value list of one config. False means the index is out
// of range and *value is untouched; an attribute the list does not name is still a success. The
// first of two equal names wins.
bool ConfigValue(size_t index, EGLint attribute, EGLint* value) {
  const std::vector<std::vector<int32_t>>& configs = fake::Configs();
  if (index >= configs.size()) return false;
  const std::vector<int32_t>& list = configs[index];
  // Testing i + 1 keeps the read of the value inside the list, so a name left without a value at
  // the end is ignored.
  for (size_t i = 0; i + 1 < list.size(); i += 2) {
    if (list[i] == attribute) {
      *value = list[i + 1];
      return true;
    }
  }
  *value = attribute == EGL_CONFIG_ID ? static_cast<EGLint>(index + 1) : 0;
  // Success with a default: 0, or for EGL_CONFIG_ID the index plus one, so the config at index 0
  // has id 1 unless its list says otherwise.
  return true;
}

bool ConfigIndex(EGLConfig config, size_t* index) {
  const uint64_t raw = Raw(config);
  // Valid handles run from FAKE_HANDLE_CONFIG + 1 to FAKE_HANDLE_CONFIG + size. With three
  // configs, base + 3 is index 2, while the base itself and base + 4 are refused.
  if (raw <= FAKE_HANDLE_CONFIG || raw > FAKE_HANDLE_CONFIG + fake::Configs().size()) return false;
  *index = static_cast<size_t>(raw - FAKE_HANDLE_CONFIG - 1);
  return true;
}

// Tests one config against the caller's list, pair by pair, and stops at the first failure. A null
// or empty list accepts the config, and attributes the caller leaves out do not filter.
bool Matches(size_t index, const EGLint* list) {
  for (size_t i = 0; list != nullptr && list[i] != EGL_NONE; i += 2) {
    const EGLint attribute = list[i], wanted = list[i + 1];
    // Must come before the comparisons, which would otherwise take EGL_DONT_CARE for a real number
    // to match.
    if (wanted == EGL_DONT_CARE) continue;
    EGLint have = 0;
    ConfigValue(index, attribute, &have);
    // A wanted EGL_DEPTH_SIZE of 16 accepts a config with 24 and rejects one that does not list
    // depth, since that reads as 0. Attributes that are neither sizes nor masks must be equal.
    if (IsSizeAttribute(attribute) ? have < wanted
        : IsMaskAttribute(attribute) ? (have & wanted) != wanted
                                     : have != wanted) {
      return false;
    }
  }
  return true;
}

// Shared answer of eglGetConfigs and eglChooseConfig, following EGL's two-call pattern: with a
// null array *count is the number available, otherwise the number written. Three found with size 2
// gives two handles and a count of 2; a size of 0 or less gives a count of 0.
void WriteConfigs(const std::vector<size_t>& found, EGLConfig* configs, EGLint size, EGLint* count) {
  EGLint written = 0;
  if (configs == nullptr) {
    written = static_cast<EGLint>(found.size());
  } else {
    for (size_t i = 0; i < found.size() && written < size; ++i) {
      configs[written++] = AsHandle<EGLConfig>(fake_config_handle(found[i]));
    }
  }
  if (count != nullptr) *count = written;
}

// Backs the surface calls that take EGLint lists. Config and native window are not checked, so
// creation succeeds with a fresh handle.
EGLSurface NewSurface(fake::Rec& rec, const EGLint* attribs) {
  RecordAttribs(rec, attribs);
  return AsHandle<EGLSurface>(fake::NextHandle(FAKE_HANDLE_SURFACE));
}
// Counterpart of NewSurface for EGLAttrib lists. The elements are pointer-sized, so the list has
// to be walked and recorded with its own type.
EGLSurface NewSurfaceAttrib(fake::Rec& rec, const EGLAttrib* attribs) {
  RecordAttribs(rec, attribs);
  return AsHandle<EGLSurface>(fake::NextHandle(FAKE_HANDLE_SURFACE));
}

}  // namespace

namespace fakehook {

EGLint eglGetError(fake::Rec&) { return fake::PopEglError(); }

EGLDisplay eglGetDisplay(fake::Rec&, EGLNativeDisplayType native) {
  fake::EglState& egl = fake::Egl();
  // The reference lets the line below fill the entry in place. 0 marks a native display not seen
  // before, so repeated calls for the same one give the same handle, as EGL requires.
  uint64_t& display = egl.displays[Raw(native)];
  if (display == 0) display = fake::NextHandle(FAKE_HANDLE_DISPLAY);
  return AsHandle<EGLDisplay>(display);
}

EGLDisplay eglGetPlatformDisplay(fake::Rec& rec, EGLenum, void* native, const EGLAttrib* attribs) {
  RecordAttribs(rec, attribs);
  // Sharing the table means a native display reached by either call has one handle. The platform
  // enum plays no part.
  return eglGetDisplay(rec, reinterpret_cast<EGLNativeDisplayType>(native));
}

// Reports EGL 1.5. Callers may pass null for either number, and the display is not checked.
EGLBoolean eglInitialize(fake::Rec&, EGLDisplay, EGLint* major, EGLint* minor) {
  if (major != nullptr) *major = 1;
  if (minor != nullptr) *minor = 5;
  return EGL_TRUE;
}

const char* eglQueryString(fake::Rec&, EGLDisplay, EGLint name) {
  bool found = false;
  const char* text = fake::EglString(name, &found);
  // The error waits in pendingError while the call returns whatever text EglString gave, so a
  // caller learns the reason from a later eglGetError.
  if (!found) fake::Egl().pendingError = EGL_BAD_PARAMETER;
  return text;
}

EGLBoolean eglGetConfigs(fake::Rec&, EGLDisplay, EGLConfig* configs, EGLint size, EGLint* count) {
  std::vector<size_t> all(fake::Configs().size());
  // The identity list 0, 1, 2... lets the unfiltered query share WriteConfigs with
  // eglChooseConfig.
  for (size_t i = 0; i < all.size(); ++i) all[i] = i;
  WriteConfigs(all, configs, size, count);
  return EGL_TRUE;
}

EGLBoolean eglChooseConfig(fake::Rec& rec, EGLDisplay, const EGLint* attribs, EGLConfig* configs, EGLint size,
                           EGLint* count) {
  RecordAttribs(rec, attribs);
  std::vector<size_t> found;
  for (size_t i = 0; i < fake::Configs().size(); ++i) {
    if (Matches(i, attribs)) found.push_back(i);
  }
  WriteConfigs(found, configs, size, count);
  // Finding no config is not an error in EGL: the result is EGL_TRUE with a count of 0, so callers
  // have to look at the count.
  return EGL_TRUE;
}

// A handle outside the config range fails with EGL_BAD_CONFIG and leaves *value alone. An
// attribute the config does not list succeeds with ConfigValue's default.
EGLBoolean eglGetConfigAttrib(fake::Rec&, EGLDisplay, EGLConfig config, EGLint attribute, EGLint* value) {
  size_t index = 0;
  if (!ConfigIndex(config, &index)) {
    fake::Egl().pendingError = EGL_BAD_CONFIG;
    return EGL_FALSE;
  }
  EGLint v = 0;
  ConfigValue(index, attribute, &v);
  if (value != nullptr) *value = v;
  return EGL_TRUE;
}

EGLSurface eglCreateWindowSurface(fake::Rec& rec, EGLDisplay, EGLConfig, EGLNativeWindowType, const EGLint* attribs) {
  return NewSurface(rec, attribs);
}
EGLSurface eglCreatePbufferSurface(fake::Rec& rec, EGLDisplay, EGLConfig, const EGLint* attribs) {
  return NewSurface(rec, attribs);
}
EGLSurface eglCreatePixmapSurface(fake::Rec& rec, EGLDisplay, EGLConfig, EGLNativePixmapType, const EGLint* attribs) {
  return NewSurface(rec, attribs);
}
EGLSurface eglCreatePbufferFromClientBuffer(fake::Rec& rec, EGLDisplay, EGLenum, EGLClientBuffer, EGLConfig,
                                            const EGLint* attribs) {
  return NewSurface(rec, attribs);
}
EGLSurface eglCreatePlatformWindowSurface(fake::Rec& rec, EGLDisplay, EGLConfig, void*, const EGLAttrib* attribs) {
  return NewSurfaceAttrib(rec, attribs);
}
EGLSurface eglCreatePlatformPixmapSurface(fake::Rec& rec, EGLDisplay, EGLConfig, void*, const EGLAttrib* attribs) {
  return NewSurfaceAttrib(rec, attribs);
}

EGLContext eglCreateContext(fake::Rec& rec, EGLDisplay, EGLConfig, EGLContext, const EGLint* attribs) {
  RecordAttribs(rec, attribs);
  // EGL's own default when the list names no version. If the attribute occurs twice, the loop
  // keeps the last value.
  int version = 1;
  for (size_t i = 0; attribs != nullptr && attribs[i] != EGL_NONE; i += 2) {
    if (attribs[i] == EGL_CONTEXT_CLIENT_VERSION) version = attribs[i + 1];
  }
  const uint64_t context = fake::NextHandle(FAKE_HANDLE_CONTEXT);
  // Keyed by the raw handle, which is how eglQueryContext and eglGetProcAddress find the version
  // again.
  fake::Egl().contextVersions[context] = version;
  return AsHandle<EGLContext>(context);
}

EGLBoolean eglMakeCurrent(fake::Rec&, EGLDisplay display, EGLSurface draw, EGLSurface read, EGLContext context) {
  fake::EglState& egl = fake::Egl();
  // Releasing the context also clears the display, so eglGetCurrentDisplay then answers
  // EGL_NO_DISPLAY whichever display was passed to release it.
  egl.display = context != EGL_NO_CONTEXT ? Raw(display) : 0;
  egl.draw = Raw(draw);
  egl.read = Raw(read);
  egl.context = Raw(context);
  return EGL_TRUE;
}

EGLContext eglGetCurrentContext(fake::Rec&) { return AsHandle<EGLContext>(fake::Egl().context); }
EGLDisplay eglGetCurrentDisplay(fake::Rec&) { return AsHandle<EGLDisplay>(fake::Egl().display); }
EGLSurface eglGetCurrentSurface(fake::Rec&, EGLint which) {
  // Values other than EGL_READ answer the draw surface.
  return AsHandle<EGLSurface>(which == EGL_READ ? fake::Egl().read : fake::Egl().draw);
}

// The surface argument is ignored: sizes come from the shared state, so two surfaces report the
// same width and height. Unlisted attributes answer 0.
EGLBoolean eglQuerySurface(fake::Rec&, EGLDisplay, EGLSurface, EGLint attribute, EGLint* value) {
  if (value == nullptr) return EGL_TRUE;
  switch (attribute) {
    case EGL_WIDTH: *value = fake::Egl().width; break;
    case EGL_HEIGHT: *value = fake::Egl().height; break;
    case EGL_CONFIG_ID: *value = 1; break;
    default: *value = 0; break;
  }
  return EGL_TRUE;
}

EGLBoolean eglQueryContext(fake::Rec&, EGLDisplay, EGLContext context, EGLint attribute, EGLint* value) {
  if (value == nullptr) return EGL_TRUE;
  switch (attribute) {
    case EGL_CONTEXT_CLIENT_VERSION: {
      // find() rather than operator[], so that asking about an unknown handle adds no entry; such
      // a handle reports version 1.
      auto it = fake::Egl().contextVersions.find(Raw(context));
      *value = it != fake::Egl().contextVersions.end() ? it->second : 1;
      break;
    }
    case EGL_CONFIG_ID: *value = 1; break;
    case EGL_CONTEXT_CLIENT_TYPE: *value = EGL_OPENGL_ES_API; break;
    default: *value = 0; break;
  }
  return EGL_TRUE;
}

EGLenum eglQueryAPI(fake::Rec&) { return EGL_OPENGL_ES_API; }

EGLSync eglCreateSync(fake::Rec& rec, EGLDisplay, EGLenum, const EGLAttrib* attribs) {
  RecordAttribs(rec, attribs);
  return AsHandle<EGLSync>(fake::NextHandle(FAKE_HANDLE_SYNC));
}
// Reports the sync as signalled at once, whatever the timeout, so waiting code does not block.
EGLint eglClientWaitSync(fake::Rec&, EGLDisplay, EGLSync, EGLint, EGLTime) { return EGL_CONDITION_SATISFIED; }
EGLImage eglCreateImage(fake::Rec& rec, EGLDisplay, EGLContext, EGLenum, EGLClientBuffer, const EGLAttrib* attribs) {
  RecordAttribs(rec, attribs);
  return AsHandle<EGLImage>(fake::NextHandle(FAKE_HANDLE_IMAGE));
}
EGLImageKHR eglCreateImageKHR(fake::Rec& rec, EGLDisplay, EGLContext, EGLenum, EGLClientBuffer, const EGLint* attribs) {
  RecordAttribs(rec, attribs);
  return AsHandle<EGLImageKHR>(fake::NextHandle(FAKE_HANDLE_IMAGE));
}

__eglMustCastToProperFunctionPointerType eglGetProcAddress(fake::Rec& rec, const char* name) {
  fake::Text(rec, "name", name);
  // Like a real EGL, GL names answer for the API of the current context.
  int first = FAKE_LIB_GLES2;
  auto it = fake::Egl().contextVersions.find(fake::Egl().context);
  // Version 1 selects the ES 1 library; versions 2 and 3, or no known current context, keep the ES
  // 2 one.
  if (it != fake::Egl().contextVersions.end() && it->second == 1) first = FAKE_LIB_GLES1;
  return reinterpret_cast<__eglMustCastToProperFunctionPointerType>(fake::FindProc(name, first));
}

}  // namespace fakehook

#include "egl/egl_host.h"

#include <cstdlib>

#include "base/log.h"
#include "playback/playback.h"

namespace {

SEglHost* g_eglHost = nullptr;

// The names in call-id order, so entry k of the table is call 1001 + k.
constexpr const char* kEntryNames[] = {
#define QV_EGL_HOST_1(function) #function,
#define QV_EGL_HOST_0(function)
#define CALL(id, function, layout, from, host, ret, state, params) QV_EGL_HOST_##host(function)
#include "egl/egl_calls.def"
#undef CALL
#undef QV_EGL_HOST_0
#undef QV_EGL_HOST_1
};
static_assert(sizeof(kEntryNames) / sizeof(kEntryNames[0]) == kEglEntryCount,
              "one host entry point per core EGL call");

// The call ids of the table, checked against the id order at start-up.
constexpr u16 kEntryIds[] = {
#define QV_EGL_HOST_1(id) id,
#define QV_EGL_HOST_0(id)
#define CALL(id, function, layout, from, host, ret, state, params) QV_EGL_HOST_##host(id)
#include "egl/egl_calls.def"
#undef CALL
#undef QV_EGL_HOST_0
#undef QV_EGL_HOST_1
};

constexpr bool IdsAreInOrder() {
  for (u32 k = 0; k < kEglEntryCount; ++k) {
    if (kEntryIds[k] != kEglFirstCoreId + k) return false;
  }
  return true;
}
static_assert(IdsAreInOrder(), "the host table is indexed by call id");

}  // namespace

SEglHost::SEglHost() : SHostLib(GetHostConfig()->EglLibraryPath()) {
#define QV_EGL_HOST_1(function) function = reinterpret_cast<decltype(function)>(GetHostProc(#function));
#define QV_EGL_HOST_0(function)
#define CALL(id, function, layout, from, host, ret, state, params) QV_EGL_HOST_##host(function)
#include "egl/egl_calls.def"
#undef CALL
#undef QV_EGL_HOST_0
#undef QV_EGL_HOST_1
  if (failed) {
    Unload();
    qv::LogMessage("%s", qv::egl_text::kEntryPointsFailed);
    qv::LogMessage("%s", qv::egl_text::kAborting);
    std::exit(-1);
  }
  failed = 0;
}

void* SEglHost::EntryById(u16 id) const {
  switch (id) {
#define QV_EGL_HOST_1(id, function) \
  case id:                          \
    return reinterpret_cast<void*>(function);
#define QV_EGL_HOST_0(id, function)
#define CALL(id, function, layout, from, host, ret, state, params) QV_EGL_HOST_##host(id, function)
#include "egl/egl_calls.def"
#undef CALL
#undef QV_EGL_HOST_0
#undef QV_EGL_HOST_1
    default:
      return nullptr;
  }
}

SEglHost* GetEglHost() {
  if (g_eglHost == nullptr) g_eglHost = new SEglHost();
  return g_eglHost;
}

void SetEglHostForTesting(SEglHost* host) { g_eglHost = host; }

bool CheckEglError(CPlayback& player) {
  const EGLint error = GetEglHost()->eglGetError();
  if (error == EGL_SUCCESS) return true;
  qv::LogMessage(qv::egl_text::kEglErrorCode, static_cast<unsigned long>(static_cast<u32>(error)), player.m_currentCallName.CStr());
  return false;
}

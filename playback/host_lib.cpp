#include "playback/host_lib.h"

#include <dlfcn.h>
#include <syslog.h>

#include <cstring>
#include <string>

#include "base/log.h"

namespace text = qv::hostlib_text;

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_ASAN_DLOPEN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QV_ASAN_DLOPEN 1
#endif

// The loader searches the run path of the object that calls dlopen. Under
// ASan that caller is the sanitizer's dlopen interceptor, so the build's
// host-library directory would be missed; dlmopen into the base namespace is
// the same load, made from here.
void* OpenLibrary(const char* path, int flags) {
#ifdef QV_ASAN_DLOPEN
  return dlmopen(LM_ID_BASE, path, flags);
#else
  return dlopen(path, flags);
#endif
}

void WriteSyslog(const SSystemLogEntry& entry) {
  syslog(LOG_USER | (entry.severity & LOG_PRIMASK), "[%#010x] %s", entry.code, entry.text);
}

SystemLogSink g_systemLogSink = WriteSyslog;

}  // namespace

SystemLogSink SetSystemLogSink(SystemLogSink sink) {
  const SystemLogSink previous = g_systemLogSink;
  g_systemLogSink = sink != nullptr ? sink : WriteSyslog;
  return previous;
}

void* LoadHostLibrary(const char* path) {
  // dlopen(nullptr) would hand back the program itself, and an empty name
  // names no library.
  if (path == nullptr || path[0] == '\0') return nullptr;
  dlerror();  // drop a stale text so the one read below is this load's
  if (void* handle = OpenLibrary(path, RTLD_LAZY | RTLD_GLOBAL)) return handle;
  if (const char* error = dlerror()) qv::LogError(text::kDlopenFailed, error, path);

  const std::string local = std::string("./") + path;
  void* handle = OpenLibrary(local.c_str(), RTLD_LAZY | RTLD_GLOBAL);
  if (handle != nullptr) {
    qv::LogMessage(text::kDlopenModPath, local.c_str());
  } else if (const char* error = dlerror()) {
    qv::LogError(text::kDlopenFailed, error, local.c_str());
  }
  return handle;
}

SHostLib::SHostLib(const char* path) {
  const char* shown = path != nullptr ? path : "";
  handle = LoadHostLibrary(path);
  // A stray trailing character (a line feed from a config line) is forgiven.
  const size_t length = path != nullptr ? std::strlen(path) : 0;
  if (handle == nullptr && length > 1) handle = LoadHostLibrary(std::string(path, length - 1).c_str());
  if (handle == nullptr) {
    qv::LogMessage(text::kCouldNotLoad, shown, shown);
    failed = 1;
    qv::LogMessage("%s", text::kLoadLibFailed);
    throw CHostLibException(CHostLibException::kNotLoaded);
  }
  qv::LogMessage(text::kLoaded, shown);
}

SHostLib::SHostLib(const CKvetString& path) : SHostLib(path.CStr()) {}

SHostLib::~SHostLib() { Unload(); }

void* SHostLib::GetHostProc(const char* name) {
  void* address = handle != nullptr && name != nullptr ? dlsym(handle, name) : nullptr;
  if (address == nullptr && quiet == 0) {
    failed = 1;
    qv::LogMessage(text::kMissingEntryPoint, name != nullptr ? name : "");
  }
  return address;
}

void SHostLib::Unload() {
  if (handle != nullptr) {
    dlclose(handle);
    handle = nullptr;
  }
}

CHostConfig* g_hostConfig = nullptr;

CHostConfig::CHostConfig()
    : m_eglPath(kDefaultEglPath), m_es1Path(kDefaultEs1Path), m_es2Path(kDefaultEs2Path) {
  // Loaded once and never closed, so every holder's later load of the same
  // name succeeds at once and its entry points stay callable.
  for (const CKvetString* path : {&m_eglPath, &m_es2Path, &m_es1Path}) {
    OpenLibrary(path->CStr(), RTLD_NOW | RTLD_GLOBAL);
  }
  g_systemLogSink({kRecordStartCode, kRecordStartSeverity, text::kRecordStart});
}

CHostConfig* GetHostConfig() {
  if (g_hostConfig == nullptr) g_hostConfig = new CHostConfig();
  return g_hostConfig;
}

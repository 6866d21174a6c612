#pragma once
// Host graphics libraries, loaded at run time by file name. SHostLib is the
// base of every host holder (SEglHost, SEs1Host, SEs2Host, SEs3Host): it loads
// one library, looks up entry points by name and remembers failures.
// CHostConfig holds the built-in library names and pre-loads the libraries
// once, so every later load of the same name succeeds at once.
#include <cstdio>
#include <memory>
#include <type_traits>

#include "base/kvet_string.h"
#include "base/log.h"
#include "base/types.h"
#include "playback/playback_messages.h"

// Thrown when a host library cannot be loaded.
class CHostLibException {
 public:
  static constexpr i32 kNotLoaded = 1;  // the only code in use
  explicit CHostLibException(i32 code) : m_code(code) {}
  i32 GetCode() const { return m_code; }

 private:
  i32 m_code;
};

// dlopen with one retry under "./" + path; null when both fail.
void* LoadHostLibrary(const char* path);

struct SHostLib {
  // Loads the library (then the path less its last character, for a stray
  // trailing character); throws CHostLibException(1) when neither loads.
  explicit SHostLib(const char* path);
  explicit SHostLib(const CKvetString& path);
  virtual ~SHostLib();

  SHostLib(const SHostLib&) = delete;
  SHostLib& operator=(const SHostLib&) = delete;

  // The entry point's address or null; null while quiet is 0 marks the
  // holder failed and is reported.
  void* GetHostProc(const char* name);
  u8 HasFailed() const { return failed; }
  void Unload();

  void* handle = nullptr;
  u8 failed = 0;
  u8 quiet = 0;  // set around optional entry points
};

// One system-log entry: where CHostConfig's start entry goes. The default
// sink writes through syslog(3); tests install a counting sink.
struct SSystemLogEntry {
  u32 code;
  int severity;  // syslog(3) level
  const char* text;
};
using SystemLogSink = void (*)(const SSystemLogEntry& entry);
// Installs a sink (null restores syslog(3)); returns the previous one.
SystemLogSink SetSystemLogSink(SystemLogSink sink);

class CHostConfig {
 public:
  static constexpr const char* kDefaultEglPath = "libEGL.so";
  static constexpr const char* kDefaultEs1Path = "libGLES_CM.so";
  static constexpr const char* kDefaultEs2Path = "libGLESv2.so";
  static constexpr u32 kRecordStartCode = 0x06600008;
  static constexpr int kRecordStartSeverity = 5;  // LOG_NOTICE

  // Sets the built-in paths, pre-loads EGL, ES 2.0 and ES 1.1 (in that order,
  // handles kept loaded for the process), writes the one system-log entry.
  CHostConfig();

  const char* EglLibraryPath() const { return m_eglPath.CStr(); }
  const char* Es1LibraryPath() const { return m_es1Path.CStr(); }
  const char* Es2LibraryPath() const { return m_es2Path.CStr(); }
  // Empty: the ES 3.0 holder loads the ES 2.0 path.
  const char* Es3LibraryPath() const { return m_es3Path.CStr(); }
  u8 Flag() const { return m_flag; }

 private:
  CKvetString m_eglPath;
  CKvetString m_es1Path;
  CKvetString m_es2Path;
  CKvetString m_es3Path;
  u8 m_flag = 0;  // playback does not use it
};

// The process's configuration, created by the first holder that needs it
// and never destroyed.
extern CHostConfig* g_hostConfig;
CHostConfig* GetHostConfig();

// ---- Core tables -------------------------------------------------------------
// A host holder's core table holds one typed entry point per function of its
// call table (calls/call_table.h), visited in table order by the table's
// static ForEachEntry(table, visit(id, name, entry)).

// Looks every entry up by name; a missing one is reported and marks the
// holder failed (SHostLib::GetHostProc), and the lookups go on.
template <class Table>
void LoadCoreTable(SHostLib& lib, Table& table) {
  Table::ForEachEntry(table, [&](u32, const char* name, auto& entry) {
    entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(lib.GetHostProc(name));
  });
}

// The entry of a call id as an untyped address; null for an id the table
// does not hold or an entry the library lacks.
template <class Table>
void* CoreEntry(const Table& table, u32 id) {
  void* found = nullptr;
  Table::ForEachEntry(table, [&](u32 entryId, const char*, auto entry) {
    if (entryId == id) found = reinterpret_cast<void*>(entry);
  });
  return found;
}

// The entry-point name of a call id, or null.
template <class Table>
const char* CoreEntryName(u32 id) {
  const char* found = nullptr;
  const Table table{};
  Table::ForEachEntry(table, [&](u32 entryId, const char* name, auto) {
    if (entryId == id) found = name;
  });
  return found;
}

// The number of entries.
template <class Table>
u32 CoreEntryCount() {
  u32 count = 0;
  const Table table{};
  Table::ForEachEntry(table, [&](u32, const char*, auto) { ++count; });
  return count;
}

// ---- GLES holders ------------------------------------------------------------

// Owning pointer to one host holder, empty until reset.
template <class T>
class TraceScopedPtr {
 public:
  // Destroys the held object, then holds object.
  void Reset(T* object) { m_object.reset(object); }
  // The held object; null, with a console line, when empty.
  T* Get() const {
    if (!m_object) std::printf("%s", qv::hostlib_text::kEmptyScopedPtr);
    return m_object.get();
  }
  T* operator->() const { return Get(); }
  bool IsEmpty() const { return m_object == nullptr; }

 private:
  std::unique_ptr<T> m_object;
};

// The path of a holder built for an explicit library, once the host
// configuration (and its system-log entry) exists, as for the configured one.
inline const char* AfterHostConfig(const char* path) {
  GetHostConfig();
  return path;
}

// The shape of the ES 1.1, 2.0 and 3.0 holders: the library, its typed core
// table, the extension slots the extension loader fills, and the optional
// vendor entry points.
template <class CoreTable, u32 ExtSlots>
struct TGlesHost : SHostLib {
  // Loads the library at path and its core entries; a missing one prints
  // entryPointsFailed once, and the entries found are still used.
  TGlesHost(const char* path, const char* entryPointsFailed) : SHostLib(path) {
    LoadCoreTable(*this, core);
    // The library stays loaded even when names are missing: the entries found
    // are still called, and closing the library would leave them dangling
    // whenever nothing else holds it open.
    if (HasFailed()) qv::LogMessage("%s", entryPointsFailed);
    quiet = 1;
    molvekToggleWireframe = GetHostProc("Molvek_ToggleWireframe");
    molvekGetTexImage = GetHostProc("Molvek_GetTexImage");
    molvekGetTexLevelParameteriv = GetHostProc("Molvek_GetTexLevelParameteriv");
    molvekGetTexLevelParameterfv = GetHostProc("Molvek_GetTexLevelParameterfv");
    quiet = 0;
  }

  // The core entry of a call id as an untyped address; null for an id
  // without a core entry or an entry the library lacks.
  void* GetCoreEntry(u32 callId) const { return CoreEntry(core, callId); }
  template <class Id>
  void* GetCoreEntry(Id id) const {
    return CoreEntry(core, static_cast<u32>(id));
  }

  CoreTable core;
  void* ext[ExtSlots] = {};
  // Optional vendor entry points: looked up quietly, called by nothing.
  void* molvekToggleWireframe = nullptr;
  void* molvekGetTexImage = nullptr;
  void* molvekGetTexLevelParameteriv = nullptr;
  void* molvekGetTexLevelParameterfv = nullptr;
};

// The process's holder of one kind, built on first use. A library that
// cannot be opened throws CHostLibException out of here and leaves no holder,
// so the next call tries again; a holder with missing core entries prints
// couldNotLoad and is used all the same.
template <class Host>
Host* GetOrBuildHost(TraceScopedPtr<Host>& holder, const char* couldNotLoad) {
  if (!holder.IsEmpty()) return holder.Get();
  holder.Reset(new Host());
  if (holder.Get()->HasFailed()) qv::LogMessage("%s", couldNotLoad);
  return holder.Get();
}

/*
 * Checks how the player finds and loads its host graphics libraries: the retries and messages of
 * SHostLib, the lookup of entry points, the default library names and the run path that makes
 * those names resolve. The loader tests capture stdout, split it into lines and compare these with
 * the expected messages; calling qv_probe, which returns 42, then proves that the right library
 * was loaded. The current directory, the environment and the log sink belong to the whole process,
 * so tests that change them put the old value back. The run path tests read the dynamic section of
 * this program and of the player.
 */
#include "playback/host_lib.h"
#include "support/temp_files.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
namespace text = qv::hostlib_text;

// A closing newline adds no empty line, while a last part without one is kept: "a\nb\n" and "a\nb"
// both give two lines. Empty lines in between stay, so line counts and indices are exact.
std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(out.substr(start, end - start));
  }
  if (start < out.size()) lines.push_back(out.substr(start));
  return lines;
}

// rfind with position 0 can match only at the very start, so this is a prefix test; each true adds
// 1.
size_t CountStarting(const std::vector<std::string>& lines, const std::string& prefix) {
  size_t n = 0;
  for (const auto& line : lines) n += line.rfind(prefix, 0) == 0;
  return n;
}

// Runs body with stdout captured; returns the printed lines.
template <typename Body>
std::vector<std::string> Captured(Body body) {
  testing::internal::CaptureStdout();
  body();
  // Text still in stdio's buffer has to reach the captured stream before the capture ends.
  std::fflush(stdout);
  return Lines(testing::internal::GetCapturedStdout());
}

// Only the fixed start of the message; the loader's own error text follows it and varies.
const std::string kFailedLine = "QUORVANE(W) ERROR: dlopen failed with error: ";

// Returns -1 for a missing entry point, which cannot be confused with the library's answer of 42.
int CallProbe(SHostLib& lib) {
  auto* probe = reinterpret_cast<int (*)()>(lib.GetHostProc("qv_probe"));
  return probe != nullptr ? probe() : -1;
}

TEST(HostLib, LoadsFromCurrentDirectoryOnRetry) {
  // A library that only the current directory holds: the bare name fails
  // once, then "./" + name loads.
  const fs::path dir = qv::test::MakeTempDirectory("qv_hostlib_");
  fs::copy_file(QV_PROBE_CWD_LIB, dir / "libqvprobe_here.so");
  const fs::path previous = fs::current_path();
  // The "./" attempt depends on the current directory, so it is changed just for the constructor.
  fs::current_path(dir);

  std::unique_ptr<SHostLib> lib;
  const auto lines = Captured([&] { lib = std::make_unique<SHostLib>("libqvprobe_here.so"); });
  fs::current_path(previous);
  // A mapped library stays usable after its file is deleted, so CallProbe below still works. The
  // clean-up comes before the first ASSERT, which would leave the function early.
  fs::remove_all(dir);

  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(CountStarting(lines, kFailedLine), 1u);
  EXPECT_EQ(lines[1], "QUORVANE(M) dlopen loaded (MOD PATH) ./libqvprobe_here.so");
  EXPECT_EQ(lines[2], "QUORVANE(M) Host Library Loaded: libqvprobe_here.so");
  EXPECT_EQ(CallProbe(*lib), 42);
  EXPECT_EQ(lib->HasFailed(), 0);
}

TEST(HostLib, StrayTrailingCharacterLoadsOnThirdAttempt) {
  const std::string path = std::string(QV_PROBE_LIB) + "\n";
  std::unique_ptr<SHostLib> lib;
  const auto lines = Captured([&] { lib = std::make_unique<SHostLib>(path.c_str()); });
  // path and "./" + path fail; the path less its last character loads.
  EXPECT_EQ(CountStarting(lines, kFailedLine), 2u);
  EXPECT_EQ(CountStarting(lines, "QUORVANE(M) dlopen loaded (MOD PATH)"), 0u);
  EXPECT_EQ(CountStarting(lines, "QUORVANE(M) Host Library Loaded: " + std::string(QV_PROBE_LIB)), 1u);
  EXPECT_EQ(CallProbe(*lib), 42);
}

TEST(HostLib, UnloadableLibraryThrowsCodeOne) {
  struct Case {
    const char* name;
    const char* path;
    // A missing name fails as given, with "./" in front, and again in shortened form, four times
    // in all. "x" without its last character is empty, so it stops after two, and an empty or null
    // path is not tried.
    size_t dlopenFailures;
  };
  const Case cases[] = {
      {"missing", "libqv_no_such_library.so", 4},
      {"one character", "x", 2},  // nothing is left to retry without it
      {"empty", "", 0},
      {"null", nullptr, 0},  // must not hand back the program itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool threw = false;
    const auto lines = Captured([&] {
      try {
        SHostLib lib(c.path);
      } catch (const CHostLibException& e) {
        // Only the not-loaded code counts; an exception of this type with another code leaves the
        // flag false and fails the row.
        threw = e.GetCode() == CHostLibException::kNotLoaded;
      }
    });
    EXPECT_TRUE(threw);
    EXPECT_EQ(CountStarting(lines, kFailedLine), c.dlopenFailures);
    const std::string shown = c.path != nullptr ? c.path : "";
    // Fatal, because size() - 2 below would wrap around with fewer than two lines.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2],
              "QUORVANE(M) Could not load Host library.... " + shown + ". Path: " + shown + " Missing dll/so?");
    EXPECT_EQ(lines.back(), "QUORVANE(M) Exception ERROR__LOADLIBFAILD ...");
  }
}

TEST(HostLib, MissingEntryPointFailsUnlessQuiet) {
  SHostLib lib(QV_PROBE_LIB);
  auto lines = Captured([&] {
    // While quiet is set, a miss neither prints nor marks the library as failed. The same lookup
    // with quiet off does both.
    lib.quiet = 1;
    EXPECT_EQ(lib.GetHostProc("qv_absent"), nullptr);
    lib.quiet = 0;
  });
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(lib.HasFailed(), 0);

  lines = Captured([&] { EXPECT_EQ(lib.GetHostProc("qv_absent"), nullptr); });
  EXPECT_EQ(lines, std::vector<std::string>{"QUORVANE(M) Error loading library qv_absent"});
  EXPECT_EQ(lib.HasFailed(), 1);
  // Entry points found after a miss are still handed out.
  EXPECT_EQ(CallProbe(lib), 42);

  lib.Unload();
  EXPECT_EQ(lib.handle, nullptr);
  lib.quiet = 1;
  // This name was found before Unload, so the null comes from the cleared handle. On glibc, dlsym
  // with a null handle would search the whole program instead.
  EXPECT_EQ(lib.GetHostProc("qv_probe"), nullptr);
}

// At file level because the sink is a plain function with no state of its own.
std::vector<SSystemLogEntry> g_logged;
void CountingSink(const SSystemLogEntry& entry) { g_logged.push_back(entry); }

TEST(HostConfig, FirstUseWritesOneSystemLogEntry) {
  const SystemLogSink previous = SetSystemLogSink(CountingSink);
  delete g_hostConfig;  // a fresh process's state for this test
  g_hostConfig = nullptr;
  g_logged.clear();

  CHostConfig* config = GetHostConfig();
  EXPECT_EQ(GetHostConfig(), config);
  EXPECT_EQ(GetHostConfig(), config);
  // Put back before the checks, since a failing ASSERT would leave the test with this sink still
  // in place.
  SetSystemLogSink(previous);

  ASSERT_EQ(g_logged.size(), 1u);
  EXPECT_EQ(g_logged[0].code, 0x06600008u);
  EXPECT_EQ(g_logged[0].severity, 5);
  EXPECT_STREQ(g_logged[0].text, "QUORVANE record start");
  EXPECT_STREQ(config->EglLibraryPath(), "libEGL.so");
  EXPECT_STREQ(config->Es1LibraryPath(), "libGLES_CM.so");
  EXPECT_STREQ(config->Es2LibraryPath(), "libGLESv2.so");
  EXPECT_STREQ(config->Es3LibraryPath(), "");
}

// The built-in names resolve through the build's host-library directory,
// found by the program's run path without any environment setting.
TEST(HostLibDir, BuiltInNamesLoadThroughRunPath) {
  const struct {
    const char* builtin;
    const char* entry;
  } libs[] = {{"libEGL.so", "eglGetDisplay"}, {"libGLESv2.so", "glClearColor"}, {"libGLES_CM.so", "glClearColor"}};
  for (const auto& l : libs) {
    SCOPED_TRACE(l.builtin);
    const fs::path link = fs::path(QV_HOSTLIB_DIR) / l.builtin;
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(fs::read_symlink(link)));
    const char* ld = getenv("LD_LIBRARY_PATH");
    if (ld != nullptr && ld[0] != '\0') continue;  // someone else's libraries come first
    void* handle = LoadHostLibrary(l.builtin);
    ASSERT_NE(handle, nullptr);
    EXPECT_NE(dlsym(handle, l.entry), nullptr);
    // The ES 1.1 name exists nowhere else on Debian.
    if (std::string(l.builtin) == "libGLES_CM.so") {
      // Resolves the found function back to the file it came from; canonical then follows the link
      // to the real library name.
      Dl_info info{};
      ASSERT_NE(dladdr(dlsym(handle, l.entry), &info), 0);
      EXPECT_NE(fs::canonical(info.dli_fname).string().find("libGLESv1_CM.so"), std::string::npos)
          << info.dli_fname;
    }
  }
}

// DT_RUNPATH, not DT_RPATH: only the former lets LD_LIBRARY_PATH win.
TEST(HostLibDir, ProgramCarriesRunPathNotRpath) {
  const char* runpath = nullptr;
  bool rpath = false;
  const char* strtab = nullptr;
  // A DT_RUNPATH entry holds only an offset into the string table, and entries may come in any
  // order, so the table is located in a pass of its own.
  for (const ElfW(Dyn)* d = _DYNAMIC; d->d_tag != DT_NULL; ++d) {
    if (d->d_tag == DT_STRTAB) strtab = reinterpret_cast<const char*>(d->d_un.d_ptr);
  }
  ASSERT_NE(strtab, nullptr);
  for (const ElfW(Dyn)* d = _DYNAMIC; d->d_tag != DT_NULL; ++d) {
    if (d->d_tag == DT_RUNPATH) runpath = strtab + d->d_un.d_val;
    if (d->d_tag == DT_RPATH) rpath = true;
  }
  ASSERT_NE(runpath, nullptr);
  EXPECT_NE(std::string(runpath).find(QV_HOSTLIB_DIR), std::string::npos);
  EXPECT_FALSE(rpath);
}

// LD_LIBRARY_PATH still comes before the run path, so tests can put their
// own host libraries first. The child is a fresh exec, so the loader sees
// the variable.
TEST(HostLibDir, LibraryPathComesFirst) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child runs this body again from the top: it takes the parent's
  // directory instead of making one it would never remove.
  const char* inherited = getenv("QV_TEST_LIBRARY_DIR");
  const bool parent = inherited == nullptr;
  fs::path dir;
  const char* old = getenv("LD_LIBRARY_PATH");
  // Copied because a later setenv may invalidate the pointer from getenv. Afterwards old is used
  // only to tell unset from empty.
  const std::string saved = old != nullptr ? old : "";
  if (parent) {
    dir = qv::test::MakeTempDirectory("qv_hostlib_");
    // The probe library takes the ES 1.1 name, so finding qv_probe in it proves that this
    // directory was searched first.
    fs::copy_file(QV_PROBE_LIB, dir / "libGLES_CM.so");
    setenv("QV_TEST_LIBRARY_DIR", dir.c_str(), 1);
    setenv("LD_LIBRARY_PATH", dir.c_str(), 1);
  }
  EXPECT_EXIT(
      {
        void* handle = LoadHostLibrary("libGLES_CM.so");
        exit(handle != nullptr && dlsym(handle, "qv_probe") != nullptr ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  if (!parent) return;
  unsetenv("QV_TEST_LIBRARY_DIR");
  if (old != nullptr) {
    setenv("LD_LIBRARY_PATH", saved.c_str(), 1);
  } else {
    unsetenv("LD_LIBRARY_PATH");
  }
  fs::remove_all(dir);
}

#ifdef QV_PLAYBACK_EXE
TEST(HostLibDir, PlayerCarriesRunPath) {
  const std::string command = std::string("readelf -d '") + QV_PLAYBACK_EXE + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  // popen succeeds even if the shell cannot find readelf; only the exit status shows that.
  ASSERT_EQ(pclose(pipe), 0);
  EXPECT_NE(out.find("(RUNPATH)"), std::string::npos) << out;
  EXPECT_NE(out.find(QV_HOSTLIB_DIR), std::string::npos) << out;
  EXPECT_EQ(out.find("(RPATH)"), std::string::npos) << out;
}
#endif

}  // namespace

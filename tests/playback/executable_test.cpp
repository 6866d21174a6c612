// The built quorvane-playback executable: what a shell user sees and the
// exit status, for the paths that need no graphics library.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "playback/playback_messages.h"

namespace text = qv::playback_text;

namespace {

// Runs the built player through a shell and compares its standard output and exit status with the
// expected text. RunPlayer gathers both into an SRun, whose status stays -1 unless the process
// starts and exits normally. The fixture skips a test when the executable cannot be opened, so an
// absent build does not count as a failure.
struct SRun {
  std::string out;
  int status = -1;
};

std::string Executable() {
  const char* dir = std::getenv("QV_BUILD_DIR");
  return std::string(dir != nullptr ? dir : ".") + "/quorvane-playback";
}

SRun RunPlayer(const std::string& args) {
  SRun run;
  // The shell splits args, so one string can carry a path and several options; stderr is
  // discarded, leaving only stdout in out.
  FILE* pipe = ::popen((Executable() + " " + args + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer{};
  size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), n);
  // pclose returns a wait status, not an exit code: on Linux, exit code 1 arrives as 256, so it
  // must be decoded.
  const int raw = ::pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

class PlayerExecutable : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::ifstream(Executable()).good()) GTEST_SKIP() << "no executable at " << Executable();
  }
};

TEST_F(PlayerExecutable, WithoutArgumentsPrintsUsageAndExitsZero) {
  const SRun run = RunPlayer("");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.starts_with("QUORVANE(M) Running QuorvanePlayback....\nUsage: ")) << run.out;
  EXPECT_NE(run.out.find(std::string(text::kUsageLines[9]) + "\n"), std::string::npos);
}

TEST_F(PlayerExecutable, UnloadableTracesExitZero) {
  const std::string garbage = testing::TempDir() + "executable_garbage.trace";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // player opens the file.
  std::ofstream(garbage) << "garbage";
  const struct {
    std::string args;
    std::string line;
  } cases[] = {
      {garbage, std::string("QUORVANE(M) ") + text::kErrorLoadingFile + "\n"},
      {"/nonexistent/x.trace --sync", std::string(text::kSyncEnable) + "\n"},
      {garbage + " --noMemory --frame=2", std::string(text::kAdvanceWithNoMemory) + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const SRun run = RunPlayer(c.args);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find(c.line), std::string::npos) << run.out;
  }
  std::remove(garbage.c_str());
}

}  // namespace

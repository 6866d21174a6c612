#pragma once
// Runs a program (the player, a probe) as a child process with a chosen
// environment and collects its output and exit status.
//
//   ProcessResult r = RunProcess({PlaybackExecutable(), "trace.qvt"}, {{"QV_CAPTURE_DIR", dir}});
//   EXPECT_EQ(r.exitCode, 0) << r.err;
//   EXPECT_NE(r.out.find("Frame(P)"), std::string::npos);
#include <map>
#include <string>
#include <vector>

namespace qv::test {

struct ProcessResult {
  bool started = false;   // false: fork/exec failed (see err)
  int exitCode = -1;      // the status of a normal exit, else -1
  int signal = 0;         // the signal that ended it, else 0
  bool timedOut = false;  // killed (SIGKILL) after the time limit
  std::string out;        // everything written to stdout
  std::string err;        // everything written to stderr
};

// argv[0] is the program's path. `env` entries are added to (or replace
// those of) this process's environment; names in `unset` are removed. The
// child is killed after `timeoutSeconds`.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {},
                         double timeoutSeconds = 60.0, const std::vector<std::string>& unset = {});

// The built player executable; empty when the build has none.
std::string PlaybackExecutable();

}  // namespace qv::test

/*
 * Runs a program with an adjusted environment and collects its stdout and stderr through two pipes
 * until both close or the time is up, then reaps it. RunProcess prepares the argument and
 * environment arrays, forks, lets the child redirect and exec, and polls both pipes in the parent.
 * Watching both at once matters: a child blocked on one full pipe would never finish while the
 * parent waited on the other.
 */
#include "support/subprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace qv::test {

namespace {

// Monotonic, so that setting the system clock does not move a deadline.
double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Passes on this process's environment without the names in env or unset, then appends env.
// Dropping the inherited entry first keeps a name from appearing twice, and a name in both env and
// unset ends up set.
std::vector<std::string> BuildEnvironment(const std::map<std::string, std::string>& env,
                                          const std::vector<std::string>& unset) {
  std::vector<std::string> out;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool drop = env.count(name) != 0;
    for (const std::string& u : unset) drop = drop || u == name;
    if (!drop) out.push_back(entry);
  }
  for (const auto& [name, value] : env) out.push_back(name + "=" + value);
  return out;
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                         double timeoutSeconds, const std::vector<std::string>& unset) {
  ProcessResult result;
  if (argv.empty()) {
    result.err = "no program";
    return result;
  }
  // Everything the child needs is built before fork: only async-signal-safe
  // calls happen in between.
  std::vector<std::string> envStrings = BuildEnvironment(env, unset);
  std::vector<char*> childArgv, childEnv;
  // These arrays only borrow the characters of argv and envStrings, which must stay unchanged
  // until execve.
  for (const std::string& a : argv) childArgv.push_back(const_cast<char*>(a.c_str()));
  childArgv.push_back(nullptr);
  for (std::string& e : envStrings) childEnv.push_back(e.data());
  childEnv.push_back(nullptr);

  int outPipe[2], errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0) {
    result.err = std::string("pipe: ") + std::strerror(errno);
    return result;
  }
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    result.err = std::string("pipe: ") + std::strerror(errno);
    close(outPipe[0]);
    close(outPipe[1]);
    return result;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    result.err = std::string("fork: ") + std::strerror(errno);
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
    return result;
  }
  if (pid == 0) {
    // The copies made by dup2 lack the close-on-exec flag, so they survive execve while the
    // original pipe ends close.
    dup2(outPipe[1], STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    // No PATH search is done, so argv[0] must be a usable path. execve returns only on failure.
    execve(childArgv[0], childArgv.data(), childEnv.data());
    const char* text = "exec failed\n";
    (void)!write(STDERR_FILENO, text, std::strlen(text));
    // _exit skips the exit handlers and stdio buffers copied from the parent, which could
    // otherwise be flushed twice. The caller sees exit code 127 with started true.
    _exit(127);
  }
  result.started = true;
  // While the parent held a write end, read could never report the end of the output.
  close(outPipe[1]);
  close(errPipe[1]);

  const double deadline = Now() + timeoutSeconds;
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  while (open > 0) {
    const double left = deadline - Now();
    if (left <= 0) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    // The added millisecond rounds up: with 0.4 ms left the wait is 1 and not 0, which would spin.
    const int ready = poll(fds, 2, int(left * 1000) + 1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    for (int i = 0; i < 2; ++i) {
      // poll skips negative descriptors, so a closed pipe keeps its slot. Any event counts, since
      // a hang-up may come without POLLIN and read must still see the end.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t n = read(fds[i].fd, buffer, sizeof(buffer));
      if (n > 0) {
        sinks[i]->append(buffer, size_t(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  // Descriptors are still open here only after a timeout or a failed poll.
  for (pollfd& p : fds) {
    if (p.fd >= 0) close(p.fd);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child that exited sets the exit code and one that was killed sets the signal; the other
  // field keeps its initial value.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

std::string PlaybackExecutable() {
#ifdef QV_PLAYBACK_EXE
  return QV_PLAYBACK_EXE;
#else
  return std::string();
#endif
}

}  // namespace qv::test

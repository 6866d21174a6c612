#include "base/log.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace qv {
namespace {

// Most lines fit here and are formatted in one pass.
constexpr size_t kStackLine = 1024;

// A console format split at its "%s" (each holds one and no other
// conversion).
struct SFrame {
  std::string_view before;
  std::string_view after;
  explicit constexpr SFrame(std::string_view format)
      : before(format.substr(0, format.find("%s"))), after(format.substr(format.find("%s") + 2)) {}
};
constexpr SFrame kMessageFrame(kMessageFormat);
constexpr SFrame kErrorFrame(kErrorFormat);
constexpr SFrame kWarningFrame(kWarningFormat);

// Writes the frame around text in one piece, like a single printf.
void WriteFramed(const SFrame& frame, const char* text, size_t length) {
  // A line that fits is put together here and handed over in one write.
  char line[kStackLine];
  if (frame.before.size() + length + frame.after.size() <= sizeof(line)) {
    char* at = line;
    std::memcpy(at, frame.before.data(), frame.before.size());
    at += frame.before.size();
    std::memcpy(at, text, length);
    at += length;
    std::memcpy(at, frame.after.data(), frame.after.size());
    at += frame.after.size();
    std::fwrite(line, 1, static_cast<size_t>(at - line), stdout);
    return;
  }
  flockfile(stdout);
  fwrite_unlocked(frame.before.data(), 1, frame.before.size(), stdout);
  fwrite_unlocked(text, 1, length, stdout);
  fwrite_unlocked(frame.after.data(), 1, frame.after.size(), stdout);
  funlockfile(stdout);
}

void Emit(const SFrame& frame, const char* format, va_list args) {
  char line[kStackLine];
  va_list first;
  va_copy(first, args);
  const int n = std::vsnprintf(line, sizeof(line), format, first);
  va_end(first);
  if (n < 0) {
    WriteFramed(frame, "", 0);
  } else if (static_cast<size_t>(n) < sizeof(line)) {
    WriteFramed(frame, line, static_cast<size_t>(n));
  } else {
    std::string text(static_cast<size_t>(n), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    WriteFramed(frame, text.data(), text.size());
  }
}

}  // namespace

void LogMessage(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Emit(kMessageFrame, format, args);
  va_end(args);
}

void LogError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Emit(kErrorFrame, format, args);
  va_end(args);
}

void LogWarning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Emit(kWarningFrame, format, args);
  va_end(args);
}

void LogMessageText(const char* text, size_t length) { WriteFramed(kMessageFrame, text, length); }

void UseLargeConsoleBuffer(bool evenOnTerminal) {
  // Static: stdout is flushed at exit, after every destructor has run.
  static char buffer[kConsoleBufferBytes];
  if (!evenOnTerminal && isatty(STDOUT_FILENO)) return;
  std::setvbuf(stdout, buffer, _IOFBF, sizeof(buffer));
}

void PrintToStderr(const char* text) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", text);
}

}  // namespace qv

#include "base/log.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace qv {
namespace {

// Most lines fit here and are formatted in one pass.
constexpr size_t kStackLine = 1024;

// Writes frame with text in place of its "%s" (the formats hold one and no
// other conversion), under one stream lock like a single printf.
void WriteFramed(const char* frame, const char* text, size_t length) {
  const char* at = std::strstr(frame, "%s");
  flockfile(stdout);
  fwrite_unlocked(frame, 1, static_cast<size_t>(at - frame), stdout);
  fwrite_unlocked(text, 1, length, stdout);
  fputs_unlocked(at + 2, stdout);
  funlockfile(stdout);
}

void Emit(const char* frame, const char* format, va_list args) {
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
  Emit(kMessageFormat, format, args);
  va_end(args);
}

void LogError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Emit(kErrorFormat, format, args);
  va_end(args);
}

void LogWarning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Emit(kWarningFormat, format, args);
  va_end(args);
}

void LogMessageText(const char* text, size_t length) { WriteFramed(kMessageFormat, text, length); }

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

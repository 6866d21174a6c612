#include "base/log.h"

#include <cstdio>
#include <string>

namespace qv {
namespace {

void Emit(const char* frame, const char* format, va_list args) {
  va_list measure;
  va_copy(measure, args);
  const int n = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  std::printf(frame, text.c_str());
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

}  // namespace qv

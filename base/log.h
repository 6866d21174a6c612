#pragma once
// The three console formats of the player. Every log line goes through one
// of them, so tests can quote the exact text.
#include <cstdarg>

namespace qv {

inline constexpr const char* kMessageFormat = "QUORVANE(M) %s\n";
inline constexpr const char* kErrorFormat = "QUORVANE(W) ERROR: %s\n";
inline constexpr const char* kWarningFormat = "QUORVANE(W) WARNING: %s\n";

// Format the text printf-style, then print it inside the given format.
void LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace qv

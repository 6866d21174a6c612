#pragma once
// The three console formats of the player. Every log line goes through one
// of them, so tests can quote the exact text.
#include <cstdarg>
#include <cstddef>

namespace qv {

inline constexpr const char* kMessageFormat = "QUORVANE(M) %s\n";
inline constexpr const char* kErrorFormat = "QUORVANE(W) ERROR: %s\n";
inline constexpr const char* kWarningFormat = "QUORVANE(W) WARNING: %s\n";

// Format the text printf-style, then print it inside the given format.
void LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
// LogMessage("%s", text) for a text already built (length characters).
void LogMessageText(const char* text, size_t length);

// The console is stdout's own buffer, so every stdout write keeps its place.
// Enlarged to kConsoleBufferBytes when stdout is not a terminal (a terminal
// keeps its line buffering) or when asked to; call before any output.
inline constexpr size_t kConsoleBufferBytes = 64 * 1024;
void UseLargeConsoleBuffer(bool evenOnTerminal = false);
// A line on stderr, after what stdout holds so far.
void PrintToStderr(const char* text);

}  // namespace qv

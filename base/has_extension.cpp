#include "base/has_extension.h"

#include <cstring>

// After a rejected occurrence the search goes on right after it, and an
// occurrence that starts there counts as starting a word.
bool HasExtension(const char* extensions, const char* name) {
  if (!extensions || !name || !*name || std::strchr(name, ' ')) return false;
  const size_t length = std::strlen(name);
  for (const char* start = extensions;;) {
    const char* at = std::strstr(start, name);
    if (!at) return false;
    const char* end = at + length;
    if ((at == start || at[-1] == ' ') && (*end == ' ' || *end == '\0')) return true;
    start = end;
  }
}

/*
 * Finds a whole name in a space-separated list, not a mere substring.
 */
#include "ext/has_extension.h"

#include <cstring>

bool HasExtension(const char* extensions, const char* name) {
  if (!extensions || !name || !*name) return false;
  const size_t length = std::strlen(name);
  // Searching goes on after a partial hit: "ab" in "abc ab" fails at 0, matches at 4.
  for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name)) {
    const bool starts = at == extensions || at[-1] == ' ';
    const bool ends = at[length] == ' ' || at[length] == '\0';
    if (starts && ends) return true;
  }
  return false;
}

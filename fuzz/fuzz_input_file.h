#pragma once
// The file a fuzz target writes each input to before opening it as a trace:
// one per fuzzing process, removed at exit.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/temp_files.h"

namespace qv::fuzz {

inline const std::string& InputPath() {
  struct SInputFile {
    SInputFile() {
      path = qv::test::MakeTempFile("quorvane-fuzz-");
    }
    ~SInputFile() { unlink(path.c_str()); }
    std::string path;
  };
  static const SInputFile file;
  return file.path;
}

// Writes the input to InputPath(); false when the file cannot be written.
inline bool WriteInput(const std::uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(InputPath().c_str(), "wb");
  if (file == nullptr) return false;
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
  return true;
}

}  // namespace qv::fuzz

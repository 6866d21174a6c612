#pragma once
// Unique files and directories for tests and fuzz targets, under $TMPDIR
// (std::filesystem::temp_directory_path), else /tmp. Header-only, so the
// fuzz targets use it without the test support library.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace qv::test {

// A template "<temp dir>/<prefix>XXXXXX" for mkstemp and mkdtemp.
inline std::string TempTemplate(const char* prefix) {
  return (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
}

// Creates an empty file of its own and returns its path; throws when none
// can be made. The caller removes it.
inline std::string MakeTempFile(const char* prefix) {
  std::string name = TempTemplate(prefix);
  const int fd = mkstemp(name.data());
  if (fd < 0) throw std::runtime_error("no temporary file under " + name);
  close(fd);
  return name;
}

// Creates a directory of its own and returns its path; throws when none can
// be made. The caller removes it.
inline std::string MakeTempDirectory(const char* prefix) {
  std::string name = TempTemplate(prefix);
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("no temporary directory under " + name);
  return name;
}

}  // namespace qv::test

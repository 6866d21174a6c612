#pragma once
#include <vector>

#include "support/record_file.h"
#include "support/record_writer.h"

namespace qv::test {

// Type sizes of a 64-bit recorder with one entry changed.
inline std::vector<i8> SizesWith(int esType, i8 width) {
  std::vector<i8> sizes = Host64TypeSizes();
  sizes[esType] = width;
  return sizes;
}

}  // namespace qv::test

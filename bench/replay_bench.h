#pragma once
// What the replay benchmarks share: float bytes of a recorded block and a
// run with the console log sent to /dev/null.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "base/types.h"

namespace qv::bench {

inline std::vector<u8> FloatBytes(std::initializer_list<float> values) {
  std::vector<u8> out(values.size() * sizeof(float));
  std::memcpy(out.data(), std::data(values), out.size());
  return out;
}

// Runs f with the process's standard output on /dev/null.
template <class F>
void Quietly(F f) {
  std::fflush(stdout);
  const int saved = dup(1);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  f();
  std::fflush(stdout);
  dup2(saved, 1);
  close(null);
  close(saved);
}

}  // namespace qv::bench

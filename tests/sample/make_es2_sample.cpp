// Writes the bundled ES 2.0 sample trace (tests/support/es2_sample_scene.h).
#include <cstdio>

#include "support/es2_sample_scene.h"

// Passes its single argument to WriteEs2SampleTrace as the output path; exits 2 on wrong usage, 1
// on failure.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <trace file>\n", argv[0]);
    return 2;
  }
  if (!qv::test::WriteEs2SampleTrace(argv[1])) {
    std::fprintf(stderr, "could not write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

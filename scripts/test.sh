#!/usr/bin/env bash
# Builds and runs the whole suite twice: a normal build, then one with
# AddressSanitizer and UndefinedBehaviorSanitizer; then a bounded fuzz run.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
source scripts/xvfb.sh
qv_ensure_display
export EGL_PLATFORM=x11
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs")

if [ -f fuzz/CMakeLists.txt ]; then
  ./scripts/fuzz.sh "${QV_FUZZ_SECONDS:-60}"
fi

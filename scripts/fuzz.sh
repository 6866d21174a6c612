#!/usr/bin/env bash
# Builds the trace-reader fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs it for about SECONDS
# (default 60), seeded with the test writer's traces. Fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build=build-fuzz
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQV_FUZZ=ON -DQV_BENCH=OFF -DBUILD_TESTING=OFF \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j"$(nproc)" --target trace_reader_fuzz quorvane_fuzz_seeds >/dev/null

seeds="$build/fuzz-seeds"
corpus="$build/fuzz-corpus"
artifacts="$build/fuzz-artifacts"
rm -rf "$seeds" "$artifacts"
mkdir -p "$seeds" "$corpus" "$artifacts"
"$build/fuzz/quorvane_fuzz_seeds" "$seeds"

echo "Fuzzing the trace reader for ${seconds}s..."
# The reader's own console lines are closed off (close_fd_mask); libFuzzer
# and the sanitizers keep reporting on their own descriptor.
status=0
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$build/fuzz/trace_reader_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "$seeds" \
  >"$build/fuzz.log" 2>&1 || status=$?
if [ "$status" -ne 0 ] || [ -n "$(ls -A "$artifacts")" ]; then
  cat "$build/fuzz.log"
  echo "Fuzzing found a problem; inputs in $artifacts" >&2
  exit 1
fi
grep -E '^stat::number_of_executed_units' "$build/fuzz.log" | sed 's/^stat::number_of_executed_units: */Fuzzing done: executed inputs: /' || true

#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs them, seeded with the
# test writer's traces: the trace reader for about SECONDS (default 60), the
# replay on the fake host libraries for about REPLAY_SECONDS (default 30).
# Fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
replay_seconds="${2:-30}"
build=build-fuzz
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQV_FUZZ=ON -DQV_BENCH=OFF -DBUILD_TESTING=OFF \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j"$(nproc)" --target trace_reader_fuzz replay_fuzz quorvane_fuzz_seeds >/dev/null

seeds="$build/fuzz-seeds"
rm -rf "$seeds"
mkdir -p "$seeds"
"$build/fuzz/quorvane_fuzz_seeds" "$seeds"

# run NAME SECONDS [extra libFuzzer options]: one target, its own corpus and
# findings directory.
run() {
  local name="$1" time="$2"
  shift 2
  local corpus="$build/fuzz-corpus-$name" artifacts="$build/fuzz-artifacts-$name" log="$build/fuzz-$name.log"
  rm -rf "$artifacts"
  mkdir -p "$corpus" "$artifacts"
  echo "Fuzzing $name for ${time}s..."
  local status=0
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/$name" -max_total_time="$time" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$@" "$corpus" "$seeds" \
    >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ] || [ -n "$(ls -A "$artifacts")" ]; then
    cat "$log"
    echo "Fuzzing $name found a problem; inputs in $artifacts" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units' "$log" | sed "s/^stat::number_of_executed_units: */Fuzzing $name done: executed inputs: /" || true
}

# The reader's own console lines are closed off (close_fd_mask); libFuzzer
# and the sanitizers keep reporting on their own descriptor. The replay
# target sends the player's console to /dev/null itself.
run trace_reader_fuzz "$seconds" -close_fd_mask=3
run replay_fuzz "$replay_seconds"

#!/usr/bin/env bash
# Sets up the machine, builds the player and the bundled sample trace (written
# at build time by the test trace writer), and replays it. An X display is
# used when one is reachable; otherwise Xvfb is started for the run.
# Extra arguments go to the player (for example --noMemory or --sync).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
source scripts/xvfb.sh
qv_ensure_display
export EGL_PLATFORM=x11

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target quorvane-playback es2_sample

sample=build/sample/es2_sample.qvt
if [ ! -x build/quorvane-playback ] || [ ! -f "$sample" ]; then
  echo "The player or the sample trace was not built." >&2
  exit 1
fi
# The last frame is kept as a picture by the test frame-capture wrapper
# (tests/capture): its libEGL.so is found first, the system's libraries after.
cmake --build build -j"$(nproc)" --target qv_capture_egl >/dev/null 2>&1 || true
picture=build/sample/last_frame.png
capture_lib=build/tests/capture/lib
if [ -f "$capture_lib/libEGL.so" ]; then
  rm -f "$picture"
  LD_LIBRARY_PATH="$capture_lib:build/hostlibs${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" QV_CAPTURE_FILE="$picture" \
    ./build/quorvane-playback "$sample" "$@"
  if [ -f "$picture" ]; then echo "Last frame: $picture"; fi
else
  ./build/quorvane-playback "$sample" "$@"
fi

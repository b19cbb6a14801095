#!/usr/bin/env bash
# Builds the program and saves a picture of every screen on a 1024x768 and a 1280x1024 screen, under Xvfb,
# into the folder given (default build/capturas).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
OUT=${1:-$BUILD_DIR/capturas}
[ -f "$BUILD_DIR/CMakeCache.txt" ] || tools/build.sh
cmake --build "$BUILD_DIR" -j "${JOBS:-2}" --target capturas
mkdir -p "$OUT"
for size in 1024x768 1280x1024; do
    xvfb-run -a -s "-screen 0 ${size}x24" "$BUILD_DIR/tests/capturas" "$OUT"
done

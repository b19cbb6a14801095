#!/usr/bin/env bash
# Configures and builds into ./build (or $BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
GEN=()
command -v ninja >/dev/null && GEN=(-G Ninja)
[ -f "$BUILD_DIR/CMakeCache.txt" ] || cmake -S . -B "$BUILD_DIR" "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Make moc/uic look at the sources again: files added to a target are otherwise missed by an old build.
rm -f "$BUILD_DIR"/*_autogen/timestamp "$BUILD_DIR"/*/*_autogen/timestamp
cmake --build "$BUILD_DIR" -j "${JOBS:-2}"

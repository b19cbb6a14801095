#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program for the demo taxpayer.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
BUILD_DIR=${BUILD_DIR:-build}
CUIT=${1:-30-71234567-1}
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$BUILD_DIR/programa/tolv2" "$CUIT"
else
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD_DIR/programa/tolv2" "$CUIT"
fi

#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need. Safe to run again.
set -euo pipefail
PKGS=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev
      libsqlite3-dev zlib1g-dev sqlite3 zip unzip xvfb xauth imagemagick zbar-tools poppler-utils fonts-dejavu-core python3-fonttools
      qt6-translations-l10n desktop-file-utils man-db dpkg-dev)
missing=()
for p in "${PKGS[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

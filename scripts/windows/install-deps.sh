#!/usr/bin/env bash
# Installs the Debian packages the Windows build, its tests under wine and the installer need.
# Kept apart from scripts/install-deps.sh so that the Linux build never pulls them.
# Idempotent: packages already installed are skipped; uses sudo when not root.
set -euo pipefail

packages=(
  g++-mingw-w64-x86-64-posix mingw-w64-tools
  wine64
  nsis
  zip unzip librsvg2-bin
  xvfb xauth imagemagick
  qt6-base-dev-tools
  googletest
  dpkg-dev
  cmake ninja-build
)

bash "$(dirname "$0")/../install-missing.sh" windows/install-deps "${packages[@]}"

#!/usr/bin/env bash
# Installs the Debian packages that building, testing and the demo need.
# Idempotent: packages already installed are skipped; uses sudo when not root.
set -euo pipefail

packages=(
  cmake g++ make pkg-config dpkg-dev
  googletest libgtest-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libqt6svg6
  libqt6sql6-sqlite libqt6sql6-odbc
  libdtl-dev
  libssl-dev
  unixodbc unixodbc-dev odbc-postgresql postgresql
  mariadb-server odbc-mariadb
  ansible-core python3-voluptuous pycodestyle
  sqlite3
  python3 help2man
  patch git
  xvfb xauth imagemagick
  desktop-file-utils shared-mime-info appstream
  clang-14 libclang-rt-14-dev
  strace
  acl attr
  libkf5syntaxhighlighting-tools
  php-cli nodejs libxml2-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
# Another install may hold the package lock (two build folders set up at once): wait for it.
"${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
  --no-install-recommends "${missing[@]}"

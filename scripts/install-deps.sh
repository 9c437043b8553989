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

bash "$(dirname "$0")/install-missing.sh" install-deps "${packages[@]}"

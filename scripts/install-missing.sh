#!/usr/bin/env bash
# Installs those of the named Debian packages that are missing, for the package lists of
# install-deps.sh and windows/install-deps.sh. Idempotent; uses sudo when not root.
#   install-missing.sh WHO PACKAGE...   (WHO names the caller in its messages)
set -euo pipefail

who=$1
shift
packages=("$@")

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
  echo "$who: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi

echo "$who: installing ${missing[*]}"
# Another install may hold the package lock (two build folders set up at once): wait for it.
"${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
  --no-install-recommends "${missing[@]}"

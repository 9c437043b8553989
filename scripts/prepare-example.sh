#!/usr/bin/env bash
# Makes a fresh copy of the example shop in DEST (replacing an earlier one), with its SQLite
# database built from project/data/shop.sql.
#   scripts/prepare-example.sh DEST
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 DEST" >&2
  exit 2
fi
top=$(cd "$(dirname "$0")/.." && pwd)
dest=$1
rm -rf "$dest"
mkdir -p "$dest"
cp -r "$top/examples/shop/." "$dest/"
sqlite3 "$dest/project/data/shop.sqlite" < "$dest/project/data/shop.sql"

#!/usr/bin/env bash
# Runs the bundled example with patchloom-run on a fresh copy of its project.
set -euo pipefail
build_dir=${1:-build}
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$top/examples/hello/." "$work/"
echo "Running examples/hello/cmd/hello.tbt on a copy of examples/hello/project"
"$top/$build_dir/src/app/patchloom-run" "$work/cmd/hello.tbt" "$work/project"

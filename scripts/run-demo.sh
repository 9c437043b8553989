#!/usr/bin/env bash
# Runs the example command file with patchloom-run on a fresh copy of the example shop, without
# questions, and shows what it changed: the diff of the pages, the new column and the report.
# Afterwards it leaves another fresh copy in demo-run/ (or DEMO_RUN_DIR) for trying the same in
# the window. It writes nothing of the user's: its settings and its backup stay in its own folder.
#   scripts/run-demo.sh [BUILD_DIR]
set -euo pipefail
build_dir=${1:-build}
top=$(cd "$(dirname "$0")/.." && pwd)
run=$top/$build_dir/src/app/patchloom-run
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bash "$top/scripts/prepare-example.sh" "$work/shop"
# Remembered variable values and the run's backup go to folders of the demo's own, not the user's.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data

echo "== patchloom-run --diff cmd/add-newsletter.tbt project   (on a copy of examples/shop)"
status=0
(cd "$work/shop" && "$run" --diff cmd/add-newsletter.tbt "$work/shop/project" </dev/null) ||
  status=$?

echo
echo "== Line ends of the changed files: each block took those of the file it went into"
for f in index.php admin/menu.php inc/footer.php inc/styles.css; do
  lines=$(wc -l < "$work/shop/project/$f")
  crlf=$(grep -c $'\r$' "$work/shop/project/$f" || true)
  if [ "$crlf" -eq 0 ]; then kind="LF"; elif [ "$crlf" -eq "$lines" ]; then kind="CR LF"; else kind="mixed"; fi
  printf '  %-16s %s\n' "$f" "$kind"
done

echo
echo "== The customers table afterwards"
sqlite3 "$work/shop/project/data/shop.sqlite" ".schema customers"

demo_run=${DEMO_RUN_DIR:-$top/demo-run}
bash "$top/scripts/prepare-example.sh" "$demo_run"
echo
echo "A fresh copy for the window is in $demo_run/:"
echo "  $build_dir/src/app/patchloom $demo_run/cmd/add-newsletter.tbt"
echo "then choose $demo_run/project as the root path and press Run Command File."
exit $status

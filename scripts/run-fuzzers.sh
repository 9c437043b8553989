#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for the given number of seconds each, starting from the
# seed corpus in fuzz/corpus/. What a run finds is kept in the build folder: new inputs under
# corpus/, a crashing input under artifacts/. Exits non-zero when any target found a fault.
# Usage: scripts/run-fuzzers.sh BUILD_DIR SECONDS [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:?build folder}
seconds=${2:?seconds per target}
shift 2
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(config_inc conn_str one_statement run scan_parse text_search)
fi

status=0
for target in "${targets[@]}"; do
  work="$build_dir/fuzz-work/$target"
  mkdir -p "$work/corpus" "$work/artifacts"
  echo "fuzz: $target for ${seconds}s"
  # rss_limit: a run may build texts up to the limits it enforces (256 MiB), under ASan.
  if ! "$build_dir/fuzz/${target}_fuzzer" \
      -max_total_time="$seconds" -timeout=20 -rss_limit_mb=6144 -print_final_stats=1 \
      -dict=fuzz/patchloom.dict -artifact_prefix="$work/artifacts/" \
      "$work/corpus" "fuzz/corpus/$target" >"$work/log" 2>&1; then
    echo "fuzz: $target found a fault; the input is in $work/artifacts/, the log in $work/log" >&2
    tail -n 40 "$work/log" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units|^stat::new_units_added' "$work/log" | sed "s/^/fuzz: $target /"
  fi
done
exit $status

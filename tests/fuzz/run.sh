#!/usr/bin/env bash
# Runs every fuzz driver of a fuzz build for a bounded time, each on a working corpus under the
# build folder that starts from the seeds in tests/fuzz/corpus, and fails when any driver finds
# something (the input is left in <build>/fuzz-runs/<driver>/). FUZZ_JOBS drivers run side by
# side (default 1).
#   tests/fuzz/run.sh [build-folder] [seconds-per-driver]
set -uo pipefail
build=${1:-build-fuzz}
seconds=${2:-60}
jobs=${FUZZ_JOBS:-1}
source_dir=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$build" && pwd)
runs="$build/fuzz-runs"
mkdir -p "$runs"

# The longest input each driver takes.
max_len() {
  case $1 in
    move_text) echo 24 ;;
    setup) echo 160 ;;
    book) echo 8192 ;;
    *) echo 1024 ;;
  esac
}

run_driver() {
  local name=$1 dir="$runs/$1"
  mkdir -p "$dir/corpus"
  "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
    -max_len="$(max_len "$name")" -dict="$source_dir/quorel.dict" -print_final_stats=1 \
    -artifact_prefix="$dir/" "$dir/corpus" "$source_dir/corpus/$name" >"$dir/log" 2>&1
  local status=$?
  local last
  last=$(grep -E '^#[0-9]+' "$dir/log" | tail -1)
  if [ $status -eq 0 ]; then
    echo "fuzz $name: nothing found in ${seconds}s: $last"
  else
    echo "fuzz $name: FOUND (status $status), see $dir/log:"
    grep -E -A3 'fuzz finding|ERROR|SUMMARY|runtime error' "$dir/log" | head -20
  fi
  return $status
}

drivers=()
for program in "$build"/tests/fuzz/fuzz_*; do
  drivers+=("${program##*/fuzz_}")
done
if [ ${#drivers[@]} -eq 0 ]; then
  echo "no fuzz drivers in $build/tests/fuzz; run make fuzz first" >&2
  exit 2
fi

failed=0
pids=()
for name in "${drivers[@]}"; do
  run_driver "$name" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do
  wait "$pid" || failed=1
done
exit $failed

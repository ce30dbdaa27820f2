#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build, one after the other.
#
#   fuzz/run_all.sh BUILD SECONDS [PROCESSES]
#
# Each target first runs its regression inputs (fuzz/regressions/<target>/)
# once, then fuzzes for SECONDS on a scratch copy of its seed corpus
# (fuzz/corpus/<target>/), with PROCESSES processes in libFuzzer's fork mode
# when more than 1. A crash, a leak, a time-out or a sanitizer report fails
# the run; what was found is kept in BUILD/fuzz/findings/. The number of
# executions of each target is printed at the end.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD SECONDS [PROCESSES]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
seconds=$2
processes=${3:-1}
findings=$build/fuzz/findings
mkdir -p "$findings"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The largest input worth making for each format.
declare -A max_len=([font]=7000 [palette]=1024 [object]=8192 [keys]=4096 [app]=4096
                    [tmux_answer]=512)
targets=(font palette object keys app tmux_answer)

failed=0
summary=""
for target in "${targets[@]}"; do
  bin=$build/fuzz/fuzz_$target
  if [ ! -x "$bin" ]; then
    echo "run_all: $bin is missing (make fuzz builds it)" >&2
    exit 1
  fi
  options=(-max_len="${max_len[$target]}" -timeout=30 -rss_limit_mb=2048
           -artifact_prefix="$findings/$target-" -print_final_stats=1)

  regressions=("$here/regressions/$target"/*)
  if [ -e "${regressions[0]}" ]; then
    echo "== $target: ${#regressions[@]} regression inputs"
    if ! "$bin" "${options[@]}" "${regressions[@]}" >"$scratch/$target.regressions.log" 2>&1; then
      tail -n 40 "$scratch/$target.regressions.log"
      echo "run_all: $target failed on a regression input" >&2
      failed=1
      continue
    fi
  fi

  mkdir -p "$scratch/$target"
  cp -r "$here/corpus/$target/." "$scratch/$target/"
  echo "== $target: fuzzing for $seconds s ($processes process(es))"
  fork=()
  if [ "$processes" -gt 1 ]; then fork=(-fork="$processes"); fi
  log=$scratch/$target.log
  status=0
  timeout --kill-after=30 $((seconds * 2 + 120)) \
    "$bin" "${options[@]}" "${fork[@]}" -max_total_time="$seconds" "$scratch/$target" \
    >"$log" 2>&1 || status=$?
  if [ "$processes" -gt 1 ]; then
    runs=$(grep -Eo '^#[0-9]+:' "$log" | tail -n 1 | tr -dc '0-9' || true)
  else
    runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | tr -dc '0-9' || true)
  fi
  summary+="$target: ${runs:-?} executions"$'\n'
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "run_all: $target failed (status $status); inputs kept in $findings" >&2
    failed=1
  fi
done

echo "== executions"
printf '%s' "$summary"
exit "$failed"

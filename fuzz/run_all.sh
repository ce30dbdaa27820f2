#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build, side by side.
#
#   fuzz/run_all.sh BUILD SECONDS [PROCESSES]
#
# Each target first runs its regression inputs (fuzz/regressions/<target>/)
# once, then fuzzes for SECONDS on a scratch copy of its seed corpus
# (the hand-made seeds of fuzz/corpus/<target>/ and the shipped data files
# the build copied to BUILD/fuzz/seeds/<target>/), with PROCESSES processes in libFuzzer's fork mode
# when more than 1. The targets run at once as far as the machine's cores
# go (nproc, or FUZZ_JOBS): at most that many processes at a time, so a
# 2-core machine runs two targets, then the next ones as those end. A crash,
# a leak, a time-out or a sanitizer report fails the run; what was found is
# kept in BUILD/fuzz/findings/. Each target's log follows in the order of the
# list, then the number of executions of each.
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
                   [settings]=4096 [terminal_input]=4096 [terminal_answers]=512 [console_font]=16384
                   [page_address]=2048 [plain_letters]=4096 [door_drop_file]=4096
                   [door_telnet]=2048)
targets=(font palette object keys app settings terminal_input terminal_answers console_font
         page_address plain_letters door_drop_file door_telnet)

for target in "${targets[@]}"; do
  if [ ! -x "$build/fuzz/fuzz_$target" ]; then
    echo "run_all: $build/fuzz/fuzz_$target is missing (make fuzz builds it)" >&2
    exit 1
  fi
done

# One target: its regression inputs, then SECONDS of fuzzing. Its lines go to
# $scratch/$target.out, its executions to $scratch/$target.runs; the status
# says whether it failed (and $scratch/$target.passed is made when it did not).
run_target() {
  local target=$1
  local bin=$build/fuzz/fuzz_$target
  local out=$scratch/$target.out
  local options=(-max_len="${max_len[$target]}" -timeout=30 -rss_limit_mb=2048
                 -artifact_prefix="$findings/$target-" -print_final_stats=1)

  local regressions=("$here/regressions/$target"/*)
  if [ -e "${regressions[0]}" ]; then
    echo "== $target: ${#regressions[@]} regression inputs" >>"$out"
    if ! "$bin" "${options[@]}" "${regressions[@]}" >"$scratch/$target.regressions.log" 2>&1; then
      tail -n 40 "$scratch/$target.regressions.log" >>"$out"
      echo "run_all: $target failed on a regression input" >>"$out"
      echo "?" >"$scratch/$target.runs"
      return 1
    fi
  fi

  mkdir -p "$scratch/$target"
  cp -r "$here/corpus/$target/." "$scratch/$target/"
  if [ -d "$build/fuzz/seeds/$target" ]; then cp -r "$build/fuzz/seeds/$target/." "$scratch/$target/"; fi
  echo "== $target: fuzzing for $seconds s ($processes process(es))" >>"$out"
  local fork=()
  if [ "$processes" -gt 1 ]; then fork=(-fork="$processes"); fi
  local log=$scratch/$target.log
  local status=0
  timeout --kill-after=30 $((seconds * 2 + 120)) \
    "$bin" "${options[@]}" "${fork[@]}" -max_total_time="$seconds" "$scratch/$target" \
    >"$log" 2>&1 || status=$?
  local runs
  if [ "$processes" -gt 1 ]; then
    runs=$(grep -Eo '^#[0-9]+:' "$log" | tail -n 1 | tr -dc '0-9' || true)
  else
    runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | tr -dc '0-9' || true)
  fi
  echo "${runs:-?}" >"$scratch/$target.runs"
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log" >>"$out"
    echo "run_all: $target failed (status $status); inputs kept in $findings" >>"$out"
    return 1
  fi
}

# As many targets at a time as the cores take, each using PROCESSES of them.
cores=${FUZZ_JOBS:-$(nproc)}
slots=$((cores / processes))
if [ "$slots" -lt 1 ]; then slots=1; fi
echo "== ${#targets[@]} targets, $slots at a time, $seconds s each"

for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do wait -n || true; done
  { run_target "$target" && touch "$scratch/$target.passed"; } &
done
wait

failed=0
summary=""
for target in "${targets[@]}"; do
  cat "$scratch/$target.out" 2>/dev/null || true
  if [ ! -e "$scratch/$target.passed" ]; then
    echo "run_all: $target failed" >&2
    failed=1
  fi
  summary+="$target: $(cat "$scratch/$target.runs" 2>/dev/null || echo '?') executions"$'\n'
done

echo "== executions"
printf '%s' "$summary"
exit "$failed"

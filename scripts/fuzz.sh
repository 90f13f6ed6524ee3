#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan + UBSan) into build-fuzz/ and runs
# each for a bounded time from its committed corpus; fails on any finding.
# Usage: scripts/fuzz.sh [seconds per target] [target...]
#   MORVA_FUZZ_SECONDS: seconds per target (default 60), MORVA_FUZZ_JOBS: targets run
#   at once (default: all), MORVA_FUZZ_WORK: where the grown corpora and findings go.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
seconds="${1:-${MORVA_FUZZ_SECONDS:-60}}"
[ $# -gt 0 ] && shift
dir="${BUILD_DIR:-$root/build-fuzz}"
work="${MORVA_FUZZ_WORK:-$dir/work}"
cmake -S "$root/fuzz" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$dir" --target fuzz_targets -j "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in "$dir"/targets/fuzz_*; do targets+=("$(basename "$t" | sed 's/^fuzz_//')"); done
fi
export MORVA_BACKEND=headless SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_one() {
  local t="$1" out="$work/$1"
  rm -rf "$out"
  mkdir -p "$out/corpus" "$out/findings"
  # Grow a copy: the committed corpus stays small; new cases are added by hand.
  cp "$root/fuzz/corpus/$t"/* "$out/corpus/" 2>/dev/null || true
  if "$dir/targets/fuzz_$t" "$out/corpus" -max_total_time="$seconds" -max_len=40000 -timeout=10 \
       -rss_limit_mb=4096 -artifact_prefix="$out/findings/" -print_final_stats=1 \
       >"$out/log" 2>&1; then
    echo "$t: $(grep -E '^stat::number_of_executed_units' "$out/log" | awk '{print $2}') runs," \
         "$(grep -E '^#[0-9]+.*DONE' "$out/log" | grep -oE 'cov: [0-9]+' | tail -1), no finding"
  else
    echo "$t: FINDING (see $out/log and $out/findings/)"
    tail -n 30 "$out/log"
    return 1
  fi
}

jobs="${MORVA_FUZZ_JOBS:-${#targets[@]}}"
failed=0
pids=()
names=()
for t in "${targets[@]}"; do
  run_one "$t" &
  pids+=($!)
  names+=("$t")
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || failed=1; done
if [ "$failed" -ne 0 ]; then
  echo "fuzzing found faults"
  exit 1
fi
echo "fuzzing: ${#targets[@]} targets, ${seconds} s each, no finding"

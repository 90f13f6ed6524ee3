#!/usr/bin/env bash
# The CPU share of kestovan and draughts waiting in a real window: each is started on an
# X display (DISPLAY, or a private Xvfb when none is set), brought to a waiting screen with
# xdotool, and its CPU time (every thread's, the renderer's too) and wake-ups are read from
# /proc over WAIT_SECONDS (default 5).
# Usage: bench/window_wait.sh [BUILD_DIR]     Needs xdotool (and Xvfb without a display).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
seconds="${WAIT_SECONDS:-5}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
unset MORVA_BACKEND MORVA_SCRIPT SDL_VIDEODRIVER
xvfb=""
if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=":$((90 + RANDOM % 100))"
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
fi
program=""
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT

# CPU nanoseconds of every thread of a process, and the main thread's voluntary context
# switches (its wake-ups).
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%d\n", sum }'; }
switches() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$1/status"; }

# measure NAME DIR EXE KEYS...: starts EXE in DIR, sends each key (a pause after each),
# then measures.
measure() {
  local name="$1" dir="$2" exe="$3"
  shift 3
  (cd "$dir" && exec "./$exe" >/dev/null 2>&1) &
  program=$!
  local window
  window="$(xdotool search --sync --pid "$program" 2>/dev/null | head -n 1)"
  sleep 1
  for key in "$@"; do
    xdotool key --window "$window" "$key"
    sleep 1
  done
  sleep 1
  local t0 s0 t1 s1
  t0="$(cpu_ns "$program")"
  s0="$(switches "$program")"
  sleep "$seconds"
  t1="$(cpu_ns "$program")"
  s1="$(switches "$program")"
  awk -v n="$name" -v t="$((t1 - t0))" -v s="$((s1 - s0))" -v secs="$seconds" \
    'BEGIN { printf "%-28s cpu %6.2f %%  wake-ups %7.1f/s\n", n, 100 * t / 1e9 / secs, s / secs }'
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  program=""
}

run="$build/run"
measure "kestovan language prompt" "$run/kestovan" KESTOVAN
measure "kestovan title screen" "$run/kestovan" KESTOVAN F1
measure "kestovan board" "$run/kestovan" KESTOVAN F1 Return
measure "draughts board" "$run/draughts" DRAUGHTS
measure "draughts menu" "$run/draughts" DRAUGHTS a

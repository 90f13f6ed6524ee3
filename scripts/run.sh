#!/usr/bin/env bash
# Sets up, builds and runs one program: kestovan by default, or draughts / install.
# Usage: scripts/run.sh [kestovan|draughts|install|demo] [program arguments...]
# The games and the demo open a window: they need a display (DISPLAY or WAYLAND_DISPLAY),
# and say so when there is none; the installer runs on the console.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
dir="$("$root/scripts/build.sh" | tail -n 1)"
program="${1:-kestovan}"
[ $# -gt 0 ] && shift
case "$program" in
  kestovan|draughts)
    # Each game runs in the directory that holds its data files and drivers.
    cd "$dir/run/$program"
    exec "./$(echo "$program" | tr a-z A-Z)" "$@" ;;
  install)
    exec "$dir/install/install" "$@" ;;
  demo)
    exec "$dir/platform/platform-demo" "$@" ;;
  *)
    echo "unknown program: $program (kestovan, draughts, install, demo)" >&2; exit 2 ;;
esac

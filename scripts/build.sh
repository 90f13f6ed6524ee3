#!/usr/bin/env bash
# Configures and builds into BUILD_DIR (default build/). MORVA_SANITIZE=1 builds with
# AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ "${MORVA_SANITIZE:-0}" = "1" ]; then
  dir="${BUILD_DIR:-$root/build-asan}"
  extra=(-DMORVA_SANITIZE=ON -DMORVA_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo)
else
  dir="${BUILD_DIR:-$root/build}"
  extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi
cmake -S "$root" -B "$dir" -G Ninja "${extra[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
echo "$dir"

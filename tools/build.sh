#!/usr/bin/env bash
# Configures and builds the game into build/ (or $BUILD_DIR). Pass --sanitize for an
# AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/.
set -euo pipefail
cd "$(dirname "$0")/.."

dir="${BUILD_DIR:-build}"
extra=()
if [ "${1:-}" = "--sanitize" ]; then
  dir="${BUILD_DIR:-build-asan}"
  extra+=(-DUNVEIL_SANITIZE=ON -DUNVEIL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
fi
werror=OFF
[ -n "${CI:-}" ] && werror=ON

cmake -S . -B "$dir" -G Ninja -DUNVEIL_WERROR="$werror" "${extra[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"

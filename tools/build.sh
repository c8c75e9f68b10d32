#!/usr/bin/env bash
# Configures and builds the game into build/ (or $BUILD_DIR). Pass --sanitize for an
# AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/, or --release for an optimised
# build with warnings as errors in build-release/ (the optimiser finds warnings the others miss).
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
if [ "${1:-}" = "--release" ]; then
  dir="${BUILD_DIR:-build-release}"
  extra+=(-DCMAKE_BUILD_TYPE=Release -DUNVEIL_BENCH=OFF)
  werror=ON
fi

# ccache, where installed, makes rebuilds of several checkouts cheap.
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=true
  extra+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
jobs="${JOBS:-$(nproc)}"

cmake -S . -B "$dir" -G Ninja -DUNVEIL_WERROR="$werror" "${extra[@]}" >/dev/null
# UNVEIL_TARGET names one target to build (tools/run.sh builds the game alone).
cmake --build "$dir" -j "$jobs" ${UNVEIL_TARGET:+--target "$UNVEIL_TARGET"}

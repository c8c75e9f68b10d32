#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless. Pass --sanitize to do the same
# under AddressSanitizer + UndefinedBehaviorSanitizer, or --release on an optimised -Werror build.
# The plain run then tests the browser build too (tools/web/test.sh; its libraries are built
# once into ~/.cache/unveil-web); UNVEIL_SKIP_WEB=1 leaves it out for a quick local run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
bash tools/build.sh "$@"
dir=build
[ "${1:-}" = "--sanitize" ] && dir=build-asan
[ "${1:-}" = "--release" ] && dir=build-release

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan.supp}"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 600

if [ -z "${1:-}" ] && [ -z "${UNVEIL_SKIP_WEB:-}" ]; then
  bash tools/web/test.sh
fi

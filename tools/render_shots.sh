#!/usr/bin/env bash
# Renders the offscreen shots of the render tests (the tower ring, the statue sheet) into a
# folder so a person can look at them: tools/render_shots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
build="${1:-build}"
out="${2:-shots}"
mkdir -p "$out"
UNVEIL_RENDER_SHOTS="$(cd "$out" && pwd)" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$build/unveil_tests" --gtest_filter='GlRender.*'
echo "shots in $out:"
ls -l "$out"/*.png

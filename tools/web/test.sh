#!/usr/bin/env bash
# The web build's tests: builds the page and the unit tests for the browser (the libraries once,
# into the cache), runs the unit tests that can run under node, then plays the page by touch in
# headless Chromium (tools/web/test.js), checks its CJK faces (test_faces.js) and its life as an
# installed app that plays offline (test_offline.js).
set -euo pipefail
source "$(dirname "$0")/env.sh"
cd "$web_root"

bash tools/web/build.sh --tests
dir="${WEB_BUILD_DIR:-build-web}"

# Left out under node: what needs threads (SDL's audio thread), a child process or fork, a GL
# context (WebGL exists only in a page), or the desktop program (UNVEIL_BIN_PATH).
excluded="$(grep -v '^#' tools/web/node_excluded.txt | grep . | paste -sd: -)"

# The desktop program's game, which the browser's must equal (state hashes; see
# tests/app/state_hash_test.cpp and tools/web/test_hash.js).
desktop="${UNVEIL_DESKTOP_BIN:-$web_root/build/unveil}"
if [ ! -x "$desktop" ]; then
  echo "web test: the desktop program $desktop is needed to compare the games; build it first (tools/build.sh)" >&2
  exit 1
fi
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$desktop" --headless --autoplay --autoplay-input touch --seed 5 \
  --frames 36000 --hash-at 600,3000,36000 --report >"$dir/desktop_report.json" 2>/dev/null
export UNVEIL_DESKTOP_REPORT="$web_root/$dir/desktop_report.json"

echo "web test: unit tests under node"
# Under node every run has the same process id and shares the real /tmp: each run keeps its
# temporary files in a folder of its own, so runs side by side never meet.
run_tmp="$(mktemp -d "${TMPDIR:-/tmp}/unveil-webtest-XXXXXXXX")"
trap 'rm -rf "$run_tmp"' EXIT
(cd "$dir" && TMPDIR="$run_tmp" TEST_TMPDIR="$run_tmp/" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  LIBTHAI_DICTDIR=/usr/share/libthai node --no-experimental-fetch unveil_tests.js \
  ${excluded:+--gtest_filter="-$excluded"})

node tools/web/serve_test.js

echo "web test: the page in headless Chromium"
node tools/web/test.js "$dir/site"

echo "web test: saves under kills"
node tools/web/test_saves.js "$dir/site" "${UNVEIL_SAVE_KILLS:-6}"

echo "web test: the page's game against the desktop's"
node tools/web/test_hash.js "$dir/site" "$desktop"

echo "web test: the CJK faces in headless Chromium"
node tools/web/test_faces.js "$dir/site"
echo "web test: installed, offline, and a new build"
node tools/web/test_offline.js "$dir/site"

#!/usr/bin/env bash
# Builds the game for the browser into build-web/site/ (or $WEB_BUILD_DIR/site): the page, the
# program (unveil.js + unveil.wasm) and its data package (unveil.data + unveil.data.js), plus the
# faces fetched on demand. Installs what is missing and builds the libraries first (once).
# --tests also builds the unit tests for node (build-web/unveil_tests.js).
set -euo pipefail
source "$(dirname "$0")/env.sh"
cd "$web_root"

tests=OFF
[ "${1:-}" = "--tests" ] && tests=ON

bash tools/web/setup.sh
prefix="$(bash tools/web/deps.sh | tail -1)"
dir="${WEB_BUILD_DIR:-build-web}"

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=true
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# A new set of libraries (another key) needs a fresh configure: CMake caches what it found.
if [ -f "$dir/CMakeCache.txt" ] && [ "$(cat "$dir/.deps-prefix" 2>/dev/null)" != "$prefix" ]; then
  rm -f "$dir/CMakeCache.txt"
fi
mkdir -p "$dir"; echo "$prefix" >"$dir/.deps-prefix"
export EM_PKG_CONFIG_PATH="$prefix/lib/pkgconfig:$prefix/share/pkgconfig"
emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -Wno-dev \
  -DUNVEIL_BENCH=OFF -DUNVEIL_TESTS="$tests" "${launcher[@]}" \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
  "$web_emulator" >"$dir.configure.log" 2>&1 || { tail -40 "$dir.configure.log" >&2; exit 1; }
targets=(unveil)
[ "$tests" = ON ] && targets+=(unveil_tests)
cmake --build "$dir" -j "$web_jobs" --target "${targets[@]}"

# The site: the page, the program, the data package, the installed app's manifest and icons.
site="$dir/site"
rm -rf "$site"; mkdir -p "$site/faces"
cp tools/web/page/index.html tools/web/page/manifest.webmanifest "$dir/unveil.js" "$dir/unveil.wasm" "$site/"
if [ ! -f "$dir/icons/icon-512.png" ] || [ tools/web/make_icons.py -nt "$dir/icons/icon-512.png" ]; then
  python3 tools/web/make_icons.py "$dir/icons"
fi
cp "$dir"/icons/icon-*.png "$site/"
# The CJK faces cut to the string table's characters, one a language and weight, fetched when
# needed; the language dialog's names ride in the data.
rm -rf "$dir/faces"
python3 tools/web/subset_faces.py "$dir/faces" >"$dir/faces.log" || { cat "$dir/faces.log" >&2; exit 1; }
cp "$dir"/faces/cjk-*.otf "$site/faces/"
pack=(--preload "assets@/assets" "$dir/faces/names.otf@/faces/names.otf")
ondemand=()
for f in "$dir"/faces/cjk-*.otf; do ondemand+=("\"/faces/${f##*/}\""); done
while read -r kind path; do
  case "$kind" in
    ''|'#'*) continue ;;
    ondemand)
      if [ -f "$path" ]; then cp "$path" "$site/faces/"; ondemand+=("\"$path\""); else echo "web build: no face $path" >&2; fi ;;
    *) [ -f "$kind" ] && pack+=("$kind@$kind") || echo "web build: no file $kind" >&2 ;;
  esac
done <tools/web/faces.txt
# The page knows which faces it may fetch.
list="$(IFS=,; echo "${ondemand[*]}")"
sed -i "s|/\*ONDEMAND\*/\[\]|[$list]|" "$site/index.html"
python3 /usr/share/emscripten/tools/file_packager.py "$site/unveil.data" "${pack[@]}" \
  --js-output="$site/unveil.data.js" --no-node >"$dir/packager.log" 2>&1 \
  || { cat "$dir/packager.log" >&2; exit 1; }

# The service worker keeps what the page needs to start with no network, in a cache named
# after this build (the files' own digest: an unchanged build keeps its cache).
precache=(index.html unveil.js unveil.wasm unveil.data unveil.data.js manifest.webmanifest icon-192.png icon-512.png)
build_id="$(cd "$site" && cat "${precache[@]}" | sha256sum | cut -c1-16)"
list="\"./\""; for f in "${precache[@]}"; do list+=", \"$f\""; done
sed -e "s|/\*BUILD\*/|$build_id|" -e "s|/\*PRECACHE\*/\[\]|[$list]|" tools/web/page/sw.js >"$site/sw.js"

# What a browser downloads, compressed as a server would send it.
sizes() {
  local f raw br
  for f in "$@"; do
    raw=$(stat -c %s "$f"); br=$(brotli -c -q 11 "$f" | wc -c)
    printf '  "%s": {"bytes": %d, "brotli": %d},\n' "${f#"$site"/}" "$raw" "$br"
  done
}
{
  echo "{"
  sizes "$site/unveil.wasm" "$site/unveil.js" "$site/unveil.data" "$site/unveil.data.js" "$site/index.html" "$site"/faces/*
  echo '  "emcc": "'"$(web_emcc_version)"'"'
  echo "}"
} >"$dir/sizes.json"
echo "web build: $site"
cat "$dir/sizes.json"

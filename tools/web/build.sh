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
# The loading bar knows the size of every file it waits for.
bar="$(for f in unveil.wasm unveil.js unveil.data unveil.data.js; do printf '"%s": %d, ' "$f" "$(stat -c %s "$site/$f")"; done)"
sed -i "s|/\*SIZES\*/{}|{${bar%, }}|" "$site/index.html"
# The page's own texts (the sideways note) in the game's languages, from the string table.
python3 tools/web/page_texts.py "$site/index.html"

# The service worker keeps what the page needs to start with no network, in a cache named
# after this build (the files' own digest: an unchanged build keeps its cache).
precache=(index.html unveil.js unveil.wasm unveil.data unveil.data.js manifest.webmanifest icon-192.png icon-512.png)
build_id="$(cd "$site" && cat "${precache[@]}" | sha256sum | cut -c1-16)"
list="\"./\""; for f in "${precache[@]}"; do list+=", \"$f\""; done
sed -e "s|/\*BUILD\*/|$build_id|" -e "s|/\*PRECACHE\*/\[\]|[$list]|" tools/web/page/sw.js >"$site/sw.js"

# Every file a browser downloads also in its brotli form (FILE.br), which tools/web/serve.js sends
# to a browser that accepts it, as a real host would. The best quality is slow (about 80 s of one
# core for a CJK collection), so the forms are made side by side and kept in the cache by their
# file's content hash: a file that did not change is never compressed again.
brcache="$web_cache/brotli"
mkdir -p "$brcache"
compress_one() {
  local f="$1" key
  key="$(sha256sum "$f" | cut -c1-40)"
  if [ ! -s "$brcache/$key.br" ]; then
    brotli -c -q 11 "$f" >"$brcache/$key.br.$$" && mv -f "$brcache/$key.br.$$" "$brcache/$key.br"
  fi
  touch "$brcache/$key.br"  # in use: kept
  cp "$brcache/$key.br" "$f.br"
  touch -r "$f" "$f.br"
}
export -f compress_one
export brcache
find "$site" -type f ! -name '*.br' -print0 | xargs -0 -n 1 -P "$web_jobs" bash -c 'compress_one "$1"' _
find "$brcache" -name '*.br' -mtime +7 -delete  # forms no build has used for a week

# What a browser downloads: each file's size and its size on the wire, compressed.
{
  echo "{"
  find "$site" -type f ! -name '*.br' | sort | while read -r f; do
    printf '  "%s": {"bytes": %d, "brotli": %d},\n' "${f#"$site"/}" "$(stat -c %s "$f")" "$(stat -c %s "$f.br")"
  done
  echo '  "emcc": "'"$(web_emcc_version)"'"'
  echo "}"
} >"$dir/sizes.json"
echo "web build: $site"
cat "$dir/sizes.json"

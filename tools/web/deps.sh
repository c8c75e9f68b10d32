#!/usr/bin/env bash
# Builds the game's libraries for the browser, once, from Debian's own source packages, as wasm
# static libraries in a cache folder outside the checkout:
#   ${XDG_CACHE_HOME:-~/.cache}/unveil-web/deps-<key>/   (key: emcc version + source versions)
# Prints that folder on its last line. A library whose stamp is present is not built again.
# The system's apt setup is left alone: the sources come through a private apt configuration
# with deb-src lines for the archive the machine's apt already uses.
set -euo pipefail
source "$(dirname "$0")/env.sh"

# Debian source package -> what we build from it. Bump recipe when a build step below changes.
recipe=2
sources=(libsdl2 freetype harfbuzz libsdl2-ttf libogg libvorbis libsdl2-mixer bullet sqlite3 libtheora
  libunibreak libdatrie libthai)

log() { echo "web deps: $*" >&2; }

# --- a private apt configuration -------------------------------------------------------------
apt_dir="$web_cache/apt"
setup_apt() {
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
  local codename
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
  # deb-src twins of the machine's Debian entries (suites named after this release).
  : >"$apt_dir/sources.list"
  rm -f "$apt_dir/sources.list.d/"*
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk -v c="$codename" '$1=="deb" { for (i=2;i<=NF;i++) if ($i ~ "^"c"(-[a-z]+)?$") { $1="deb-src"; print; next } }' \
      "$f" >>"$apt_dir/sources.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # deb822 stanzas: keep those whose Suites are this release's, typed deb-src.
    awk -v c="$codename" -v RS= -v ORS='\n\n' '
      { keep=0; n=split($0, L, "\n")
        for (i=1;i<=n;i++) if (L[i] ~ /^Suites:/) { m=split(L[i], S, /[ \t]+/)
          for (j=2;j<=m;j++) if (S[j] ~ "^"c"(-[a-z]+)?$") keep=1 }
        if (!keep) next
        out=""
        for (i=1;i<=n;i++) { line=L[i]; if (line ~ /^Types:/) line="Types: deb-src"; out=out line "\n" }
        printf "%s\n", out }' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
  done
  cat >"$apt_dir/apt.conf" <<CONF
Dir::Etc::SourceList "$apt_dir/sources.list";
Dir::Etc::SourceParts "$apt_dir/sources.list.d";
Dir::State::Lists "$apt_dir/lists";
Dir::Cache "$apt_dir/cache";
Dir::Cache::archives "$apt_dir/cache/archives";
APT::Sandbox::User "root";
CONF
  export APT_CONFIG="$apt_dir/apt.conf"
  if [ ! -f "$apt_dir/updated" ] || [ -n "$(find "$apt_dir/updated" -mmin +1440 2>/dev/null)" ]; then
    log "apt-get update (deb-src, private lists in $apt_dir)"
    apt-get update -qq
    touch "$apt_dir/updated"
  fi
}

src_version() { apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2; exit }'; }

srcdir="$web_cache/src"
# Unpacks a source package once; prints its folder.
fetch() {
  local s="$1" v="${ver[$1]}" d="$srcdir/$1-${ver[$1]}"
  if [ ! -f "$d/.unpacked" ]; then
    rm -rf "$d" "$d.tmp"; mkdir -p "$d.tmp"
    # Some archives' pools hold a package's upstream tarball but not its Debian part: then the
    # upstream source, unpatched.
    if ! (cd "$d.tmp" && apt-get source -qq "$s=$v" >/dev/null 2>"$d.tmp/log"); then
      rm -rf "${d:?}.tmp"/*/
      (cd "$d.tmp" && apt-get source --tar-only -qq "$s=$v" >/dev/null 2>>"$d.tmp/log" \
         && tar xf ./*.orig.tar.* && echo "web deps: $s $v: upstream source only (no Debian part)" >&2) \
        || { cat "$d.tmp/log" >&2; exit 1; }
    fi
    local top; top="$(find "$d.tmp" -mindepth 1 -maxdepth 1 -type d | head -1)"
    mv "$top" "$d"; rm -rf "$d.tmp"; touch "$d/.unpacked"
  fi
  echo "$d"
}

setup_apt
declare -A ver
key_text="emcc $(web_emcc_version) recipe $recipe"
for s in "${sources[@]}"; do
  ver[$s]="$(src_version "$s")"
  [ -n "${ver[$s]}" ] || { echo "web deps: no Debian source for $s" >&2; exit 1; }
  # Some archives' pools lack libunibreak's files although the index names them: then the
  # build uses our stand-in for its one call (tools/web/linebreak/), and says so.
  if [ "$s" = libunibreak ] && ! (fetch "$s") >/dev/null 2>&1; then
    log "libunibreak ${ver[$s]}: the archive gives no source; using tools/web/linebreak instead"
    ver[$s]=none
  fi
  key_text+=" $s=${ver[$s]}"
done
key="$(echo "$key_text" | sha256sum | cut -c1-12)"
prefix="$web_cache/deps-$key"
mkdir -p "$prefix" "$srcdir" "$prefix/stamps"
echo "$key_text" >"$prefix/versions.txt"


export EM_PKG_CONFIG_PATH="$prefix/lib/pkgconfig:$prefix/share/pkgconfig"
export PKG_CONFIG_PATH="$EM_PKG_CONFIG_PATH" PKG_CONFIG_LIBDIR="$EM_PKG_CONFIG_PATH"
cmake_common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
  "$web_emulator" -DCMAKE_POLICY_DEFAULT_CMP0077=NEW -Wno-dev)

# Runs "build_<name>" unless its stamp is there; its output goes to a log in the cache.
step() {
  local name="$1" stamp="$prefix/stamps/$1"
  [ -f "$stamp" ] && return 0
  # Two runs at once (two checkouts on one machine) build a library once: the second waits.
  local lock_fd
  exec {lock_fd}>"$stamp.lock"
  flock "$lock_fd"
  [ -f "$stamp" ] && return 0
  local t0=$SECONDS logf="$prefix/logs/$1.log"
  mkdir -p "$prefix/logs"
  log "building $name (log: $logf)"
  # Run in the background and waited for, so that `set -e` holds inside the build steps.
  (set -e; "build_$name") >"$logf" 2>&1 &
  if ! wait $!; then
    echo "web deps: $name failed; the end of $logf:" >&2; tail -30 "$logf" >&2; return 1
  fi
  echo "$((SECONDS - t0))" >"$stamp"
  log "$name done in $((SECONDS - t0)) s"
}

cm() { # cm SRC BUILD [cmake args...]: configure, build and install one CMake project
  local s="$1" b="$2"; shift 2
  rm -rf "$b"
  emcmake cmake -S "$s" -B "$b" "${cmake_common[@]}" "$@"
  cmake --build "$b" -j "$web_jobs"
  cmake --install "$b"
}

bdir="$web_cache/build"
mkdir -p "$bdir"

build_sdl2() {
  cm "$(fetch libsdl2)" "$bdir/sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}
build_freetype() {
  cm "$(fetch freetype)" "$bdir/freetype" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BROTLI=ON
}
build_harfbuzz() {
  cm "$(fetch harfbuzz)" "$bdir/harfbuzz" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
    -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_BUILD_TESTS=OFF
}
build_sdl2_ttf() {
  cm "$(fetch libsdl2-ttf)" "$bdir/sdl2_ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON \
    -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_INSTALL=ON
}
build_ogg() { cm "$(fetch libogg)" "$bdir/ogg" -DBUILD_TESTING=OFF -DINSTALL_DOCS=OFF; }
build_vorbis() { cm "$(fetch libvorbis)" "$bdir/vorbis" -DBUILD_TESTING=OFF; }
build_sdl2_mixer() {
  local off=()
  for c in FLAC MOD MP3 MIDI OPUS WAVPACK GME CMD; do off+=("-DSDL2MIXER_$c=OFF"); done
  cm "$(fetch libsdl2-mixer)" "$bdir/sdl2_mixer" "${off[@]}" -DSDL2MIXER_VORBIS=VORBISFILE \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_INSTALL=ON
}
build_bullet() {
  local s b="$bdir/bullet"; s="$(fetch bullet)"
  rm -rf "$b"
  emcmake cmake -S "$s" -B "$b" "${cmake_common[@]}" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DINSTALL_LIBS=ON -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF
  cmake --build "$b" -j "$web_jobs" --target LinearMath BulletCollision BulletDynamics BulletSoftBody
  # Laid out as Debian's libbullet-dev is: headers under include/bullet, four libraries.
  mkdir -p "$prefix/include/bullet" "$prefix/lib"
  (cd "$s/src" && find . -name '*.h' -not -path './Bullet3*' -not -path './clew*' \
     -exec install -D -m644 {} "$prefix/include/bullet/{}" \;)
  find "$b" -name 'lib*.a' \( -name 'libLinearMath.a' -o -name 'libBulletCollision.a' \
     -o -name 'libBulletDynamics.a' -o -name 'libBulletSoftBody.a' \) -exec cp {} "$prefix/lib/" \;
}
build_sqlite() {
  local s b="$bdir/sqlite"; s="$(fetch sqlite3)"
  rm -rf "$b"; mkdir -p "$b"
  # The amalgamation is generated by the source tree's own tools (built natively, with tclsh).
  (cd "$b" && "$s/configure" --disable-tcl >/dev/null && make -j "$web_jobs" sqlite3.c)
  emcc -O3 -DNDEBUG -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -DSQLITE_OMIT_DEPRECATED -DSQLITE_DQS=0 -c "$b/sqlite3.c" -o "$b/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
  install -m644 "$b/sqlite3.h" "$b/sqlite3ext.h" "$prefix/include/" 2>/dev/null \
    || install -m644 "$b/sqlite3.h" "$prefix/include/"
  mkdir -p "$prefix/lib/pkgconfig"
  cat >"$prefix/lib/pkgconfig/sqlite3.pc" <<PC
prefix=$prefix
Name: SQLite
Description: SQL database engine
Version: ${ver[sqlite3]%%-*}
Libs: -L\${prefix}/lib -lsqlite3
Cflags: -I\${prefix}/include
PC
}
build_theora() {
  local s b="$bdir/theora"; s="$(fetch libtheora)"
  rm -rf "$b"; cp -a "$s" "$b"
  # The encoder too: the tests make their clips with it. Its 2009 config.sub does not know emscripten; FreeType's is recent.
  local sub; sub="$(fetch freetype)/builds/unix/config.sub"
  find "$b" -name config.sub -exec cp "$sub" {} \;
  (cd "$b" && emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$prefix" \
     --disable-shared --enable-static --disable-examples --disable-oggtest \
     --disable-vorbistest --disable-sdltest --disable-asm \
     --with-ogg="$prefix" && emmake make -C lib -j "$web_jobs" && make -C lib install \
     && make -C include install && make install-pkgconfigDATA)
}

# Autotools projects: configured for wasm with a config.sub that knows emscripten.
ac() { # ac SRCPKG BUILD [configure args...]
  local s b="$2"; s="$(fetch "$1")"; shift 2
  rm -rf "$b"; cp -a "$s" "$b"
  local sub; sub="$(fetch freetype)/builds/unix/config.sub"
  find "$b" -name config.sub -exec cp "$sub" {} \;
  (cd "$b" && emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$prefix" \
     --disable-shared --enable-static "$@")
}
build_unibreak() {
  if [ "${ver[libunibreak]}" != none ]; then
    ac libunibreak "$bdir/unibreak"
    (cd "$bdir/unibreak" && emmake make -C src -j "$web_jobs" && make -C src install && make install-pkgconfigDATA)
    return
  fi
  # The archive has no source to give: our stand-in with the same call (tools/web/linebreak/).
  local b="$bdir/unibreak"
  rm -rf "$b"; mkdir -p "$b" "$prefix/include" "$prefix/lib/pkgconfig"
  emcc -O2 -c "$web_root/tools/web/linebreak/linebreak.c" -o "$b/linebreak.o"
  emar rcs "$prefix/lib/libunibreak.a" "$b/linebreak.o"
  install -m644 "$web_root/tools/web/linebreak/linebreak.h" "$prefix/include/linebreak.h"
  cat >"$prefix/lib/pkgconfig/libunibreak.pc" <<PC
prefix=$prefix
Name: libunibreak
Description: line breaking (the game's stand-in)
Version: 1.1
Libs: -L\${prefix}/lib -lunibreak
Cflags: -I\${prefix}/include
PC
}
build_datrie() {
  ac libdatrie "$bdir/datrie" --disable-doxygen-doc
  (cd "$bdir/datrie" && emmake make -C datrie -j "$web_jobs" && make -C datrie install && make install-pkgconfigDATA)
}
build_thai() {
  # The word-break dictionary is Debian's libthai-data file, packed into the page's data.
  ac libthai "$bdir/thai" --disable-dict --disable-doxygen-doc
  (cd "$bdir/thai" && emmake make -C src -j "$web_jobs" && make -C src install && make -C include install \
     && make install-pkgconfigDATA)
  # A static link needs libdatrie too, which libthai.pc keeps private.
  sed -i 's/^Requires.private:/Requires:/' "$prefix/lib/pkgconfig/libthai.pc"
}
build_gtest() {
  # libgtest-dev ships GoogleTest's sources: built for the unit tests that run under node.
  cm /usr/src/googletest "$bdir/gtest" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=ON
}
build_stb() {
  # Header-only (libstb-dev): the browser build cannot see /usr/include.
  mkdir -p "$prefix/include"
  cp -r /usr/include/stb "$prefix/include/"
}
# What the desktop finds through pkg-config and plain target names, made to hold here too.
build_glue() {
  # WebGL 2 and its EGL come with Emscripten itself: empty pkg-config entries.
  local n
  for n in glesv2 egl; do
    cat >"$prefix/lib/pkgconfig/$n.pc" <<PC
Name: $n
Description: provided by Emscripten (WebGL 2)
Version: 3.0
Libs:
Cflags:
PC
  done
  # Static-only SDL2_ttf and SDL2_mixer export only their -static targets; the mixer's
  # vorbisfile needs vorbis and ogg after it in a static link.
  local cfg
  cfg="$(find "$prefix/lib/cmake" -name 'SDL2_ttfConfig.cmake' | head -1)"
  cat >>"$cfg" <<'CM'
if(TARGET SDL2_ttf::SDL2_ttf-static AND NOT TARGET SDL2_ttf::SDL2_ttf)
  add_library(SDL2_ttf::SDL2_ttf INTERFACE IMPORTED)
  set_target_properties(SDL2_ttf::SDL2_ttf PROPERTIES INTERFACE_LINK_LIBRARIES SDL2_ttf::SDL2_ttf-static)
endif()
CM
  cfg="$(find "$prefix/lib/cmake" -name 'SDL2_mixerConfig.cmake' | head -1)"
  cat >>"$cfg" <<CM
if(TARGET SDL2_mixer::SDL2_mixer-static AND NOT TARGET SDL2_mixer::SDL2_mixer)
  add_library(SDL2_mixer::SDL2_mixer INTERFACE IMPORTED)
  set_target_properties(SDL2_mixer::SDL2_mixer PROPERTIES INTERFACE_LINK_LIBRARIES
    "SDL2_mixer::SDL2_mixer-static;$prefix/lib/libvorbisfile.a;$prefix/lib/libvorbis.a;$prefix/lib/libogg.a")
endif()
CM
}

# SDL2's configure checks run one by one: build it alongside the independent libraries.
step sdl2 & sdl_pid=$!
others_ok=1
for lib in freetype harfbuzz ogg vorbis theora bullet sqlite gtest unibreak datrie thai; do step "$lib" || { others_ok=0; break; }; done
sdl_ok=1
wait "$sdl_pid" || sdl_ok=0
[ "$others_ok" = 1 ] && [ "$sdl_ok" = 1 ] || { echo "web deps: a library failed to build" >&2; exit 1; }
step sdl2_ttf
step sdl2_mixer
step glue
step stb
touch "$prefix/stamps/all"
log "libraries ready in $prefix"
echo "$prefix"

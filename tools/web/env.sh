# Sourced by the web scripts: where the web build keeps its things and the environment that
# Debian's Emscripten needs.
# shellcheck shell=bash

web_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
web_cache="${UNVEIL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/unveil-web}"
web_jobs="${JOBS:-$(nproc)}"
[ "$web_jobs" -gt 6 ] && web_jobs=6

export NODE_PATH=/usr/share/nodejs        # Debian's acorn, which emcc's JS optimiser needs
export EMSDK_PYTHON=/usr/bin/python3      # emcc's wrapper runs on Debian's python
# emcmake sets node with a flag node 20 rejects as the emulator for try_run: use plain node.
web_emulator="-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch"

web_emcc_version() { emcc --version 2>/dev/null | sed -n '1s/.* \([0-9][0-9.]*\).*/\1/p'; }

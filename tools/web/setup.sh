#!/usr/bin/env bash
# Installs what the web build and its tests need: Emscripten, brotli, Chromium and the tools that
# fetch and build the libraries' Debian sources (apt), then puppeteer-core (npm) for the browser
# tests. Non-interactive and idempotent.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

packages=(emscripten brotli chromium dpkg-dev tcl libgtest-dev libstb-dev libthai-data libharfbuzz-bin fonts-noto-core fonts-noto-cjk fonts-font-awesome cmake ninja-build pkg-config make python3 nodejs npm xz-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm ships inside nodejs where node comes from elsewhere than Debian.
if command -v npm >/dev/null; then
  tmp=(); for p in "${missing[@]}"; do [ "$p" = npm ] || [ "$p" = nodejs ] || tmp+=("$p"); done
  missing=("${tmp[@]}")
fi
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  echo "web setup: installing ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ ! -d "$here/node_modules/puppeteer-core" ]; then
  echo "web setup: npm install (puppeteer-core)"
  # puppeteer-core never downloads a browser; the tests drive Debian's /usr/bin/chromium.
  (cd "$here" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --loglevel=error)
fi

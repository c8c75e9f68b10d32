#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the game need.
# Non-interactive and idempotent: packages already present are left as they are.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libfreetype-dev libharfbuzz-dev libunibreak-dev libthai-dev libthai-data
  libbullet-dev libtheora-dev libogg-dev libvorbis-dev libstb-dev
  libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-core fonts-noto-cjk fonts-font-awesome fontconfig
  sox xvfb xauth xdotool x11-apps python3
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
echo "setup: installing ${missing[*]}"
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

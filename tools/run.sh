#!/usr/bin/env bash
# Installs what is missing, builds the game (only the game), and starts it in a window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
# The game alone: the tests, benchmarks and tools wait for tools/test.sh.
UNVEIL_TARGET=unveil bash tools/build.sh
exec ./build/unveil "$@"

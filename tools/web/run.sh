#!/usr/bin/env bash
# Builds the game for the browser and serves it on 127.0.0.1: open the printed address.
# PORT picks the port (8080).
set -euo pipefail
source "$(dirname "$0")/env.sh"
cd "$web_root"
bash tools/web/build.sh
echo "web: serving build-web/site (Ctrl-C stops)"
exec node tools/web/serve.js "${WEB_BUILD_DIR:-build-web}/site" "${PORT:-8080}"

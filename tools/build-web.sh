#!/usr/bin/env bash
# Builds the browser page web/dist/index.html with emscripten (tools/setup.sh
# web installs it): the pure rooms of the modern analysis and wasm/ compiled
# to WebAssembly in build-web/, the page assembled from web/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${WEB_JOBS:-$(nproc)}
# emcc's optimizer runs under Node and needs Debian's acorn module.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S "$root" -B "$root/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DZELVANT_WERROR=ON
cmake --build "$root/build-web" -j "$jobs"
ls -l "$root/web/dist/index.html"

#!/usr/bin/env bash
# Installs what is missing from Debian's packages, for one purpose:
#   setup.sh build   what building the programs needs (tools/run-example.sh)
#   setup.sh test    that and everything the tests, the fuzzing, the analyzers
#                    and the benchmarks need (tools/test.sh); the default
#   setup.sh bench   that and the instruction counter of the whole-process
#                    comparison (tools/bench.sh)
#   setup.sh windows the Windows cross build and its tests under Wine (tools/test.sh
#                    goes on without them when they cannot be installed)
#   setup.sh web     emscripten, Node with npm and Chromium, then the browser
#                    test's puppeteer-core (npm ci in tests/web, no browser
#                    download), and builds web/dist/index.html (tools/build-web.sh)
#   setup.sh web-tools the same without building the page (tools/test.sh, which
#                    builds it in a step of its own)
# As root it installs with apt-get, otherwise through sudo; without either it
# lists the missing packages and stops with status 1. Safe to run again.
set -euo pipefail

# Compiling and linking the programs: add here every library their sources
# include (Boost.Math for the distributions of the engine, CLI11 for the
# command line of the zelvant command, nlohmann-json for its JSON export,
# Dragonbox for the export's shortest number texts, Eigen for the linear
# algebra of the modern models, fast_float for the numbers of a table's cells,
# libzip and pugixml for reading xlsx workbooks).
build_packages=(g++ cmake ninja-build libboost-dev libcli11-dev nlohmann-json3-dev libdragonbox-dev
                libeigen3-dev libfast-float-dev libzip-dev libpugixml-dev)
# Everything else: unit tests and benchmarks, the terminal and process tests,
# the fuzzing compiler, the analyzers (which list the sources with git), the
# page checks (headless Chromium, a strict HTML5 parser, a font).
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev python3 tmux clang libclang-rt-dev
               clang-tidy clang-format cppcheck time git chromium python3-html5lib
               fonts-dejavu-core)

# The whole-process comparison counts instructions under callgrind and runs
# the terminal case under script (bsdutils); bench/terminal_run.sh times it
# with hyperfine.
bench_packages=(valgrind bsdutils hyperfine)
# The Windows build: the MinGW-w64 cross compiler (POSIX threads), GoogleTest's
# sources to build with it, and Wine to run the programs and their tests.
windows_packages=(g++-mingw-w64-x86-64-posix googletest wine wine64)
# The browser page: emscripten (whose optimizer needs Debian's acorn for Node),
# the header libraries the pure rooms include, and for its test Node, npm
# (puppeteer-core from the npm registry) and the system's Chromium.
# Node and npm come from Debian only when the machine has none (a Node of its
# own brings its npm, which Debian's npm package would conflict with).
web_packages=(emscripten node-acorn chromium cmake ninja-build libboost-dev
              libdragonbox-dev libeigen3-dev libfast-float-dev nlohmann-json3-dev)
command -v node >/dev/null || web_packages+=(nodejs)
command -v npm >/dev/null || web_packages+=(npm)

purpose=${1:-test}
case $purpose in
  build) packages=("${build_packages[@]}") ;;
  test) packages=("${build_packages[@]}" "${test_packages[@]}") ;;
  bench) packages=("${build_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}") ;;
  windows) packages=("${build_packages[@]}" "${windows_packages[@]}") ;;
  web | web-tools) packages=("${web_packages[@]}") ;;
  *)
    echo "usage: setup.sh [build|test|bench|windows|web|web-tools]" >&2
    exit 2
    ;;
esac

# Prints those of the packages named that are not installed, one a line.
not_installed() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}
# After the packages, the browser page: the test's npm packages as the lock
# file pins them (the browser is the system's), then the page itself.
finish() {
  [[ $purpose == web || $purpose == web-tools ]] || exit 0
  local root
  root=$(cd "$(dirname "$0")/.." && pwd)
  # npm's cache and logs in the build tree, not in the user's home.
  (cd "$root/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm_config_cache="$root/build-web/npm-cache" \
    npm ci --no-audit --no-fund --no-update-notifier --loglevel=error)
  [[ $purpose == web-tools ]] || bash "$root/tools/build-web.sh"
  exit 0
}
mapfile -t missing < <(not_installed "${packages[@]}")
((${#missing[@]})) || finish

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    # tools/test.sh asks for the Windows packages in a step of their own, which
    # goes on without them: the list to install names them too, or a user who
    # installs exactly it has the Windows build skipped.
    also=()
    if [[ $purpose == test || $purpose == bench ]]; then
      mapfile -t also < <(not_installed "${windows_packages[@]}")
    fi
    echo "missing packages: ${missing[*]}" >&2
    if ((${#also[@]})); then
      echo "and for the Windows build and its tests under Wine: ${also[*]}" >&2
    fi
    echo "not root and no sudo: install them as root with" >&2
    echo "  apt-get install ${missing[*]}${also[*]:+ ${also[*]}}" >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi
if ! command -v apt-get >/dev/null; then
  echo "missing packages: ${missing[*]} (apt-get not found: install them by hand)" >&2
  exit 1
fi
echo "installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
finish

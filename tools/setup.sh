#!/usr/bin/env bash
# Installs what the build and the tests need, from Debian's packages, when it
# is missing. Safe to run again.
set -euo pipefail

packages=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev python3 tmux
          clang libclang-rt-dev clang-tidy clang-format cppcheck time libboost-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

# The Windows build: the MinGW-w64 cross compiler, GoogleTest's sources to
# build with it, and Wine to run the programs and their tests. Not fatal: on a
# machine where they cannot be installed, tools/test.sh says it skips them.
windows_packages=(g++-mingw-w64-x86-64-posix googletest wine wine64)
windows_missing=()
for p in "${windows_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    windows_missing+=("$p")
done
if ((${#windows_missing[@]})); then
  echo "installing for the Windows build: ${windows_missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  { "${sudo_cmd[@]}" apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
      "${windows_missing[@]}"; } ||
    echo "could not install ${windows_missing[*]}: the Windows build will be skipped"
fi

#!/usr/bin/env bash
# Static analysis of every source: clang-tidy with the repo's .clang-tidy on
# the compile commands of build/ (configured if missing), then cppcheck.
# Fails on any finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ANALYZE_BUILD:-$root/build}
jobs=${ANALYZE_JOBS:-$(nproc)}
cd "$root"
if [[ ! -f $build/compile_commands.json ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DZELVANT_WERROR=ON >/dev/null
fi
echo "clang-format"
git ls-files '*.cc' '*.h' | xargs clang-format --dry-run --Werror

# Generated sources of the build (none today) would be in build/; the sources
# are the project's own .cc files that the build compiles. The Windows sources
# (win32/ directories) are checked on the Windows build's compile commands,
# with MinGW-w64's headers, when that build exists.
# The browser entry (wasm/) includes emscripten's headers and has no compile
# command in build/: cppcheck below reads it, and emcc -Werror compiles it.
mapfile -t sources < <(git ls-files '*.cc' | grep -v '^bench/' | grep -v '/win32/' | grep -v '^wasm/')
echo "clang-tidy: ${#sources[@]} files"
printf '%s\n' "${sources[@]}" |
  xargs -P "$jobs" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null >"$build/clang-tidy.log" || {
  grep -E 'warning:|error:' -A3 "$build/clang-tidy.log" | head -200
  echo "clang-tidy found problems (all of them in $build/clang-tidy.log)" >&2
  exit 1
}
windows_build=${ANALYZE_WINDOWS_BUILD:-$root/build-windows}
if [[ -f $windows_build/compile_commands.json ]]; then
  mapfile -t windows_sources < <(git ls-files '*.cc' | grep '/win32/')
  echo "clang-tidy (Windows): ${#windows_sources[@]} files"
  mingw_args=(--extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-nostdinc++)
  while read -r directory; do
    mingw_args+=("--extra-arg=-isystem$directory")
  done < <(echo | x86_64-w64-mingw32-g++-posix -xc++ -E -v - 2>&1 |
    sed -n '/#include <...> search starts here/,/End of search/p' | grep '^ /' | sed 's/^ //' |
    grep -v 'gcc/x86_64-w64-mingw32/[^/]*/include\(-fixed\)\?$')
  # The compiler's own headers (intrinsics, limits) come from clang.
  printf '%s\n' "${windows_sources[@]}" |
    xargs -P "$jobs" -n 2 clang-tidy -p "$windows_build" --quiet "${mingw_args[@]}" 2>/dev/null \
      >"$windows_build/clang-tidy.log" || {
    grep -E 'warning:|error:' -A3 "$windows_build/clang-tidy.log" | head -200
    echo "clang-tidy found problems (all of them in $windows_build/clang-tidy.log)" >&2
    exit 1
  }
fi

echo "cppcheck"
folders=()
for folder in engine config platform launcher page render command text sheet meta analyze draw \
  wasm fuzz tests; do
  [[ -d $folder ]] && folders+=("$folder")
done
# The browser test's npm packages (tests/web/node_modules) are not our code.
cppcheck --quiet --std=c++20 --language=c++ --enable=warning,performance,portability \
  --error-exitcode=1 --inline-suppr --library=googletest \
  -i "tests/web/node_modules" -I "$root" -j "$jobs" "${folders[@]}"
echo "analysis clean"

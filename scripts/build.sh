#!/usr/bin/env bash
# Builds everything: the native tree (text services, companion, unit tests,
# benchmarks), the Windows tree (the program, its skin library, the end-to-end
# driver), the fuzzing tree (clang with sanitizers) and the web tree (the
# offline page, in build/web/page).
# Usage: scripts/build.sh [native|win32|win64|fuzz|web]...   (default: all)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

jobs=$(nproc)
trees=("$@")
[ ${#trees[@]} -gt 0 ] || trees=(native win32 win64 fuzz web)

for tree in "${trees[@]}"; do
  case "$tree" in
    native) cmake -S "$root" -B "$root/build/native" -DCMAKE_BUILD_TYPE=Release ;;
    win32)  cmake -S "$root" -B "$root/build/win32" -DCMAKE_BUILD_TYPE=Release \
              -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" ;;
    # The same program built 64-bit; the end-to-end rig drives both builds
    # (the win32 tree's cases skip only where 32-bit programs cannot run).
    win64)  cmake -S "$root" -B "$root/build/win64" -DCMAKE_BUILD_TYPE=Release \
              -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" ;;
    fuzz)   cmake -S "$root" -B "$root/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
              -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVANTRELLE_FUZZ=ON ;;
    # The offline page, with Debian's emscripten. Its browser tests compare
    # it with the native companion.
    web)    cmake -S "$root" -B "$root/build/web" -DCMAKE_BUILD_TYPE=Release \
              -DCMAKE_TOOLCHAIN_FILE="$root/cmake/emscripten.cmake" \
              -DVANTRELLE_TEXT_TOOL="$root/build/native/cli/vantrelle-text" ;;
    *) echo "unknown tree: $tree" >&2; exit 2 ;;
  esac
  cmake --build "$root/build/$tree" -j "$jobs"
done

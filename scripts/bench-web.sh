#!/usr/bin/env bash
# Builds the offline page and runs its benchmark in headless Chromium:
# the bytes it loads, load-to-ready (from disk, served on a first visit and
# on a second one answered by its service worker, and on a phone-like
# setting) and the 300,000-character conversion.
# Usage: scripts/bench-web.sh [runs] [revision]   (default 21 runs)
#   revision: a git revision whose page is built too (in a temporary folder)
#   and measured side by side with this one, in the same run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" web
baseline=()
if [ $# -ge 2 ]; then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  git -C "$root" archive "$2" | tar -x -C "$scratch"
  cmake -S "$scratch" -B "$scratch/build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$scratch/cmake/emscripten.cmake" >/dev/null
  cmake --build "$scratch/build" -j "$(nproc)" --target vantrelle_page >/dev/null
  baseline=(--baseline "$scratch/build/page")
fi
node "$root/bench/web/page_bench.mjs" --page "$root/build/web/page" --runs "${1:-21}" "${baseline[@]}"

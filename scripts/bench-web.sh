#!/usr/bin/env bash
# Builds the offline page and runs its benchmark in headless Chromium:
# the bytes it loads, load-to-ready and the 300,000-character conversion.
# Usage: scripts/bench-web.sh [runs]   (default 21)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" web
node "$root/bench/web/page_bench.mjs" --page "$root/build/web/page" --runs "${1:-21}"

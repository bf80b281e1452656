#!/usr/bin/env bash
# Builds everything and runs every test: unit tests and the companion's
# contract (native), short fuzzing runs (clang), the end-to-end rig that
# drives the real program under Wine and Xvfb, and the offline page in
# headless Chromium (web).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" || exit 1

status=0
for tree in native fuzz win32 win64 web; do
  echo "=== tests: $tree ==="
  only=()
  # The 64-bit tree is there for what Wine must run where 32-bit programs
  # cannot: the rig and the companion's smoke test.
  [ "$tree" = win64 ] && only=(-R '^(e2e|skin\.e2e|cli)\.')
  (cd "$root/build/$tree" && ctest --output-on-failure -j "$(nproc)" "${only[@]}") || status=1
done
exit $status

#!/usr/bin/env bash
# Builds and runs the tests of every tree, or of some trees and groups:
#   scripts/test.sh                      everything (what CI and .ci/run do)
#   scripts/test.sh web                  one tree
#   scripts/test.sh native win32 -L e2e  some trees, some groups
# Trees: native (unit tests, the companion's contract, the generators, the
# release checks), fuzz (short fuzzing runs, clang), win32 and win64 (the
# end-to-end rig and the skinning cases that drive the real program under Wine
# and Xvfb, and the companion's smoke test; both trees run them), web (the
# offline page in headless Chromium; it compares with the native companion,
# so that tree is built too).
# Groups (ctest labels): unit companion generator e2e skin release web fuzz.
# It ends with one table: per tree and group, how many tests ran, passed,
# failed and were skipped (each skip with its reason), then the line
# "N passed, N failed[, N skipped]". A group that belongs to a chosen tree but
# has no tests fails the run, naming the tool it needs. The exit status is 0
# only when nothing failed and nothing was missing.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

all_trees=(native fuzz win32 win64 web)
trees=() groups=()
while [ $# -gt 0 ]; do
  case "$1" in
    -L) [ $# -ge 2 ] || { echo "test.sh: -L needs a group" >&2; exit 2; }
        groups+=("$2"); shift 2 ;;
    -L*) groups+=("${1#-L}"); shift ;;
    native|fuzz|win32|win64|web) trees+=("$1"); shift ;;
    -h|--help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "test.sh: unknown tree or option '$1' (trees: ${all_trees[*]}; -L GROUP)" >&2; exit 2 ;;
  esac
done
[ ${#trees[@]} -gt 0 ] || trees=("${all_trees[@]}")

# The groups each tree must hold, and the tool each one needs.
expected_groups() {
  case "$1" in
    native) printf '%s\t%s\n' unit "GoogleTest (libgtest-dev)" companion "GoogleTest (libgtest-dev), man-db" \
              generator "python3, opencc" release "i686-w64-mingw32-windres, python3, dpkg-dev" ;;
    fuzz) printf '%s\t%s\n' fuzz "clang with libFuzzer (libclang-rt-14-dev)" ;;
    win32|win64) printf '%s\t%s\n' e2e "mingw-w64, wine, Xvfb" skin "mingw-w64, wine, Xvfb" \
                   companion "wine" ;;
    web) printf '%s\t%s\n' web "emscripten, node, chromium" ;;
  esac
}

for group in "${groups[@]}"; do
  case "$group" in
    unit|companion|generator|e2e|skin|release|web|fuzz) ;;
    *) echo "test.sh: unknown group '$group' (unit companion generator e2e skin release web fuzz)" >&2; exit 2 ;;
  esac
done

if [ ${#groups[@]} -gt 0 ]; then
  any=0
  for tree in "${trees[@]}"; do
    while IFS=$'\t' read -r group _; do
      [[ " ${groups[*]} " == *" $group "* ]] && any=1
    done < <(expected_groups "$tree")
  done
  if [ "$any" -eq 0 ]; then
    echo "test.sh: none of the groups ${groups[*]} belongs to the trees ${trees[*]}: nothing to run" >&2
    exit 2
  fi
fi

build=("${trees[@]}")
# The page's tests compare with the native companion.
[[ " ${trees[*]} " == *" web "* && " ${trees[*]} " != *" native "* ]] && build=(native "${build[@]}")

results=$(mktemp -d "${TMPDIR:-/tmp}/vantrelle-test.XXXXXX")
trap 'rm -rf "$results"' EXIT
# A tree that does not build runs none of its tests (not stale ones either).
failed_builds=()
for tree in "${build[@]}"; do
  started=$(date +%s)
  "$root/scripts/build.sh" "$tree" || failed_builds+=("$tree")
  echo "=== build: $tree: $(( $(date +%s) - started )) s"
done

for tree in "${trees[@]}"; do
  # Only the chosen groups that this tree holds.
  selected=()
  while IFS=$'\t' read -r group tool; do
    if [ ${#groups[@]} -eq 0 ] || [[ " ${groups[*]} " == *" $group "* ]]; then
      selected+=("$group")
      printf '%s\t%s\n' "$group" "$tool" >>"$results/$tree.groups"
    fi
  done < <(expected_groups "$tree")
  [ ${#selected[@]} -gt 0 ] || continue
  dir="$root/build/$tree"
  if [[ " ${failed_builds[*]} " == *" $tree "* ]] || [ ! -f "$dir/CTestTestfile.cmake" ]; then
    echo "=== tests: $tree: not built, none of its tests run"; continue
  fi
  label="^($(IFS='|'; echo "${selected[*]}"))\$"
  echo "=== tests: $tree (${selected[*]})"
  started=$(date +%s)
  (cd "$dir" && ctest -L "$label" --show-only=json-v1 >"$results/$tree.json")
  # The Wine cases spend most of their time waiting for Wine and the
  # program, not computing: twice as many at once as there are cores halves
  # their time (measured: 142 s at -j2, 70 s at -j4 and at -j8 on 2 cores).
  jobs=$(nproc)
  case "$tree" in win32|win64) jobs=$((2 * jobs)) ;; esac
  (cd "$dir" && ctest -L "$label" --output-on-failure -j "$jobs" --output-junit "$results/$tree.xml")
  echo $? >"$results/$tree.status"
  echo "=== tests: $tree: $(( $(date +%s) - started )) s"
done

python3 "$root/scripts/test-summary.py" "$results"
status=$?
if [ ${#failed_builds[@]} -gt 0 ]; then
  echo "the build of ${failed_builds[*]} failed"
  status=1
fi
exit $status

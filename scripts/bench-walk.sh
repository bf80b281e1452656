#!/usr/bin/env bash
# In-process throughput of the conversions (bench/walk), side by side: the
# native build, the 32-bit Windows build under Wine (its walk chosen from the
# CPU) and the same over the portable walk, and the 64-bit Windows build.
# Usage: scripts/bench-walk.sh [passes]      (default 9; corpora in bench/corpus)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
passes=${1:-9}
corpus="$root/bench/corpus"
[ -f "$corpus/mixed.gbk" ] || "$root/scripts/make-bench-corpus.sh" >/dev/null || exit 1
for tree in native win32 win64; do
  [ -d "$root/build/$tree" ] || "$root/scripts/build.sh" "$tree" || exit 1
done
cmake --build "$root/build/native" --target walk-throughput >/dev/null || exit 1
for tree in win32 win64; do
  cmake --build "$root/build/$tree" --target walk-throughput walk-throughput-portable >/dev/null || exit 1
done

work=$(mktemp -d /tmp/vantrelle-bench-walk.XXXXXX)
trap 'rm -rf "$work"' EXIT
export WINEDEBUG=-all
windows_corpus="Z:${corpus//\//\\}"

status=0
echo "== native ($(uname -m))"
"$root/build/native/bench/walk/walk-throughput" "$corpus" "$passes" || { echo "FAILED: native walk-throughput"; status=1; }

. "$root/scripts/wine-loader.sh"
for program in win32/bench/walk/walk-throughput.exe win32/bench/walk/walk-throughput-portable.exe \
               win64/bench/walk/walk-throughput.exe; do
  exe="$root/build/$program"
  # Each under the loader that fits it, in a prefix of its own. A 32-bit
  # build where 32-bit programs cannot run natively is said and left out;
  # any other failure of Wine fails the run.
  reason=$(pick_wine_loader "$exe" 2>&1); picked=$?
  if [ "$picked" -eq 77 ]; then
    echo "== $program: left out: $reason"
    continue
  elif [ "$picked" -ne 0 ]; then
    echo "== $program: FAILED: $reason"; status=1
    continue
  fi
  pick_wine_loader "$exe"
  export WINEPREFIX="$work/prefix-$arch" WINEARCH=$arch
  # The prefix is made first, so its set-up does not run beside the timing.
  if [ ! -d "$WINEPREFIX" ] && ! "$loader" wineboot -i >"$work/wineboot.log" 2>&1; then
    echo "== $program: FAILED: wineboot:"; tail -20 "$work/wineboot.log"; status=1
    continue
  fi
  wineserver -w
  echo "== $program under Wine"
  "$loader" "$exe" "$windows_corpus" "$passes" || { echo "FAILED: $program"; status=1; }
  wineserver -k 2>/dev/null
done
exit $status

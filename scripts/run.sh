#!/usr/bin/env bash
# Builds vantrelle.exe and runs it under Wine.
#
# With a display ($DISPLAY set) the program opens there and the script waits
# until it is closed. Without one it runs on a private virtual display (Xvfb),
# a screenshot is taken after a few seconds (build/screenshot-run.png, or the
# file named by VANTRELLE_SCREENSHOT) and the program is then closed.
#
# Wine runs in a private prefix under ~/.cache/vantrelle-wine, made on the
# first run, so the user's own Wine setup is never touched.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/wine-fonts.sh"
. "$root/scripts/wine-loader.sh"

"$root/scripts/install-deps.sh"
# The 32-bit program needs Wine's 32-bit loader, which needs a kernel that
# runs 32-bit code. Where it cannot, a 64-bit build of the same sources runs
# under wine64 instead. Only the program is built: a test target that does not
# build never stops the program from running.
tree=win32 toolchain=mingw-i686
if ! wine_runs_32bit; then
  echo "run.sh: this system cannot run 32-bit code; running a 64-bit build instead" >&2
  tree=win64 toolchain=mingw-x86_64
fi
cmake -S "$root" -B "$root/build/$tree" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain.cmake" >/dev/null
cmake --build "$root/build/$tree" --target vantrelle -j "$(nproc)"
exe="$root/build/$tree/app/vantrelle.exe"
pick_wine_loader "$exe"
wine=("$loader")

export WINEPREFIX="${VANTRELLE_WINEPREFIX:-$HOME/.cache/vantrelle-wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"  # no Mono or Gecko prompts

# The program writes SkinH_EL.dll beside itself, so it runs from a copy in a
# directory of its own rather than from the build tree.
rundir="$WINEPREFIX/drive_c/vantrelle"

prepare_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    "${wine[@]}" wineboot -i >"$WINEPREFIX.wineboot.log" 2>&1 ||
      { echo "run.sh: wineboot could not make the prefix $WINEPREFIX:" >&2; tail -20 "$WINEPREFIX.wineboot.log" >&2; exit 1; }
  fi
  # Wine draws the frames itself (no window manager is needed), and small
  # Chinese captions get a face that stays legible (scripts/wine-fonts.sh).
  "${wine[@]}" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
  prepare_wine_fonts "${wine[@]}" || echo "run.sh: could not set up the fonts; small captions may be hard to read" >&2
  mkdir -p "$rundir"
  cp "$exe" "$rundir/vantrelle.exe"
}

if [ -n "${DISPLAY:-}" ]; then
  prepare_prefix
  exec "${wine[@]}" "$rundir/vantrelle.exe"
fi

# No display: a virtual one, on the first free number from 90.
number=90
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=":$number"
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

prepare_prefix
"${wine[@]}" "$rundir/vantrelle.exe" &
program=$!
sleep "${VANTRELLE_SHOT_DELAY:-6}"
shot="${VANTRELLE_SCREENSHOT:-$root/build/screenshot-run.png}"
import -window root "$shot"
echo "run.sh: screenshot written to $shot"
kill "$program" 2>/dev/null || true

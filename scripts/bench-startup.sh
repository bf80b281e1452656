#!/usr/bin/env bash
# Start-up benchmark: the program against the fair floor (its own window, built
# by its own builder, with the system's look: no skin, no shell request) and
# the one-window floor, launched in turn with a warm wineserver on a display
# and in a prefix of its own; each timed from launch to shown, to painted and
# to exit, and from the close request to the window gone from the screen
# (bench/startup/README.md). All three are probe builds (bench/startup/probe.h).
# Usage: scripts/bench-startup.sh [--breakdown] [--against EXE]... [runs] [build-tree]
#        scripts/bench-startup.sh --paint [--against DLL]... [rounds] [build-tree]
#   runs        launches of each program (default 30)
#   build-tree  build/win32 by default, or build/win64 where this machine
#               cannot run 32-bit programs
#   --breakdown also prints where each program's time goes, step by step,
#               from the same launches
#   --against   also times another probe build of the program
#               (startup-probe.exe), such as the one from before a change, in
#               the same run, from a directory of its own
#   --paint     instead measures the skin's own steps inside one process
#               (startup-paint.exe): the main window repainted plain and
#               under the tree's SkinH_EL.dll (and each --against DLL), round
#               by round, and each library's load and attach
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Beside a qemu binfmt entry for 32-bit programs, run in a namespace whose
# binfmt_misc is empty (as the end-to-end rig does), so nothing crawls under qemu.
. "$root/scripts/wine-loader.sh"
leave_qemu_binfmt "$0" "$@"
breakdown=0 paint=0 others=()
while [ $# -gt 0 ]; do
  case "$1" in
    --breakdown) breakdown=1; shift ;;
    --paint) paint=1; shift ;;
    --against) others+=("$(realpath "${2:?--against needs a program}")") || exit 2; shift 2 ;;
    *) break ;;
  esac
done
runs=${1:-30}
tree=${2:-}
if [ -z "$tree" ]; then
  tree="$root/build/win32"
  wine_runs_32bit || tree="$root/build/win64"
fi
tree=$(realpath -m "$tree")
[ -d "$tree" ] || "$root/scripts/build.sh" "$(basename "$tree")" || exit 1
programs=(bench/startup/startup-probe bench/startup/startup-fair-floor bench/startup/startup-floor-probe)
if [ "$paint" -eq 1 ]; then
  cmake --build "$tree" --target startup-paint SkinH_EL >/dev/null || exit 1
else
  cmake --build "$tree" --target "${programs[@]##*/}" startup-timer >/dev/null || exit 1
fi
pick_wine_loader "$tree/skin/library/SkinH_EL.dll"   # sets loader and arch; exits 77 where 32-bit cannot run, 1 where Wine fails

# The trap is set before anything is made, so every way out removes it all.
work='' xvfb_pid=''
cleanup() {
  if [ -n "$work" ]; then
    wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
    rm -rf "$work"
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT
trap 'exit 130' INT TERM
work=$(mktemp -d /tmp/vantrelle-bench-startup.XXXXXX) || exit 1
export WINEPREFIX="$work/prefix" WINEARCH=$arch WINELOADER=$loader WINEDEBUG=-all LC_ALL=zh_CN.UTF-8

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"

"$loader" wineboot -i >"$work/wineboot.log" 2>&1 || { echo "wineboot failed:" >&2; tail -20 "$work/wineboot.log" >&2; exit 1; }
"$loader" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null &&
"$loader" reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /d /bin/true /f >/dev/null || { echo "wine reg failed" >&2; exit 1; }
wineserver -w; wineserver -p
mkdir -p "$work/run"
[ "$paint" -eq 1 ] || for program in "${programs[@]}"; do cp "$tree/$program.exe" "$work/run/"; done
work_win="Z:${work//\//\\}"
extra=()
for i in "${!others[@]}"; do
  mkdir -p "$work/other$i"
  cp "${others[$i]}" "$work/other$i/"
  extra+=("$work_win\\other$i\\$(basename "${others[$i]}")")
done
echo "$arch build: $tree"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ "$paint" -eq 1 ]; then
  mkdir -p "$work/library"
  cp "$tree/skin/library/SkinH_EL.dll" "$work/library/"
  "$loader" "$tree/bench/startup/startup-paint.exe" "$runs" "$work_win\\library\\SkinH_EL.dll" "${extra[@]}" || exit 1
  echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
  exit 0
fi
VANTRELLE_PROBE_LOG="$work_win\\probe.log" "$loader" "$tree/bench/startup/startup-timer.exe" "$runs" \
  "$work_win\\run\\${programs[0]##*/}.exe" "$work_win\\run\\${programs[1]##*/}.exe" \
  "$work_win\\run\\${programs[2]##*/}.exe" "${extra[@]}" || exit 1
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ "$breakdown" -eq 1 ]; then
  python3 "$root/bench/startup/breakdown.py" "$work/probe.log" || exit 1
fi
exit 0

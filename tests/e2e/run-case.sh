#!/usr/bin/env bash
# Runs one end-to-end case of vantrelle-e2e.exe against vantrelle.exe, on a
# display and in a Wine prefix of its own, and stops only what it started.
#   run-case.sh --prepare          builds the template prefix (a ctest fixture)
#   run-case.sh <case> <zh|en>     one case under one display language
# A case named <name>-dpi<N> runs with the display at N DPI (LogPixels).
# Environment (set by tests/e2e/CMakeLists.txt): E2E_DRIVER, E2E_PROGRAM,
# E2E_WORK, E2E_SCREENSHOTS, E2E_COMPANION, E2E_UNICODE_CASES and
# E2E_CASE_SECONDS. Exit 77 tells ctest the case was skipped, which happens only
# where the machine cannot run 32-bit programs natively (scripts/wine-loader.sh);
# any other failure of Wine, Xvfb, the prefix or a tool fails the case.
set -uo pipefail
: "${E2E_DRIVER:?}" "${E2E_PROGRAM:?}" "${E2E_WORK:?}"

. "$(dirname "$0")/../../scripts/wine-loader.sh"
. "$(dirname "$0")/../../scripts/wine-fonts.sh"
leave_qemu_binfmt "$0" "$@"
pick_wine_loader "$E2E_DRIVER"
export WINEDEBUG=-all WINEARCH=$arch WINELOADER=$loader
template="$E2E_WORK/prefix-template-$arch"
mkdir -p "$E2E_WORK"

if [ "${1:-}" = --prepare ]; then
  rm -rf "$template"
  logger="$E2E_WORK/url-logger.sh"
  printf '#!/bin/sh\n# Records the address the shell was asked to open.\nprintf "%%s\\n" "$1" >> "$E2E_URL_LOG"\n' > "$logger"
  chmod +x "$logger"
  export WINEPREFIX="$template"
  "$loader" wineboot -i >"$E2E_WORK/prefix-template.log" 2>&1 || { cat "$E2E_WORK/prefix-template.log"; exit 1; }
  # Wine draws its own frames (no window manager in Xvfb; also removes a
  # 2-second stall on every hide), and web addresses go to the logger.
  "$loader" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null &&
  "$loader" reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /d "$logger" /f >/dev/null &&
  prepare_wine_fonts "$loader" || exit 1
  wineserver -k; wineserver -w   # the prefix is copied only once its server is gone
  echo "template prefix ready: $template"
  exit 0
fi

case_name=${1:?case} lang=${2:?language}
case "$lang" in
  zh) export LC_ALL=zh_CN.UTF-8 ;;
  en) export LC_ALL=en_US.UTF-8 ;;
  *) echo "unknown language $lang" >&2; exit 2 ;;
esac
[ -d "$template" ] || { echo "no template prefix at $template"; exit 1; }

dir="$E2E_WORK/$case_name.$lang"
rm -rf "$dir"; mkdir -p "$dir"
export WINEPREFIX="$dir/prefix" E2E_URL_LOG="$dir/urls.log"
export E2E_SHOT_READY="$dir/shot.ready" E2E_SHOT_DONE="$dir/shot.done"
copy_prefix "$template" "$WINEPREFIX" || { echo "FAIL: cannot copy the template prefix"; exit 1; }

xvfb_pid='' driver_pid=''
cleanup() {
  [ -n "$driver_pid" ] && kill "$driver_pid" 2>/dev/null
  wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

# A free display of its own: Xvfb picks the number and tells it.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.05; done
[ -s "$dir/display" ] || { echo "Xvfb did not start"; cat "$dir/xvfb.log"; exit 1; }
export DISPLAY=":$(head -1 "$dir/display")"
if [[ "$case_name" =~ -dpi([0-9]+)$ ]]; then
  # Read by the programs started afterwards. Only once the display is known:
  # the first Wine process of a prefix starts its desktop.
  "$loader" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "${BASH_REMATCH[1]}" /f >/dev/null ||
    { echo "cannot set the DPI"; exit 1; }
fi

wineserver -p   # warm and persistent for the case; stopped by cleanup
program_win="Z:${E2E_PROGRAM//\//\\}"
timeout "${E2E_CASE_SECONDS:-100}" "$loader" "$E2E_DRIVER" "$case_name" "$program_win" &
driver_pid=$!

if [[ "$case_name" == screenshot-* ]]; then
  for _ in $(seq 600); do [ -e "$E2E_SHOT_READY" ] || ! kill -0 "$driver_pid" 2>/dev/null && break; sleep 0.1; done
  if [ -e "$E2E_SHOT_READY" ]; then
    mkdir -p "${E2E_SCREENSHOTS:?}"
    shot="${E2E_SCREENSHOTS}/${case_name#screenshot-}-$lang.png"
    # The driver names the window's rectangle on the screen: the picture is cropped to it.
    read -r x y w h < "$E2E_SHOT_READY"
    # The driver goes on once the done file exists: it is written only when
    # the picture is there, and a case without its picture fails.
    rm -f "$shot"
    if import -display "$DISPLAY" -window root "$dir/root.png" &&
       convert "$dir/root.png" -crop "${w:?}x${h:?}+${x:?}+${y:?}" +repage "$shot" && [ -s "$shot" ]; then
      echo "screenshot: $shot"
      touch "$E2E_SHOT_DONE"
    else
      echo "FAIL: the screenshot $shot could not be taken"
      exit 1
    fi
  elif kill -0 "$driver_pid" 2>/dev/null; then
    echo "FAIL: the driver never said the window was ready for its screenshot"
    exit 1
  fi
fi
wait "$driver_pid"; status=$?; driver_pid=''
[ "$status" -eq 124 ] && echo "the driver timed out"
exit "$status"

# Sourced by every script that runs a program under Wine: the one place that
# says which Wine loader runs what.
#   pick_wine_loader <pe-file>   sets `loader` and `arch` to the loader that
#                                fits the file (32-bit PE: wine32, 64-bit:
#                                wine64), or skips (exit 77) where that loader
#                                cannot start
#   wine_runs_32bit              succeeds where 32-bit programs can run
wine32_loader=/usr/lib/wine/wine
wine64_loader=/usr/lib/wine/wine64

wine_runs_32bit() {
  # Seen on virtual machines that disable the kernel's 32-bit emulation: no
  # 32-bit Linux program (wine32 included) can start there.
  "$wine32_loader" --version >/dev/null 2>&1
}

pick_wine_loader() {
  local pe_offset machine
  pe_offset=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  machine=$(od -An -tx2 -j $((pe_offset + 4)) -N2 "$1" | tr -d ' ')
  case "$machine" in
    014c) loader=$wine32_loader; arch=win32 ;;
    8664) loader=$wine64_loader; arch=win64 ;;
    *) echo "unknown PE machine $machine in $1" >&2; exit 1 ;;
  esac
  if ! "$loader" --version >/dev/null 2>&1; then
    echo "SKIP: $loader cannot run on this machine ($(uname -r)); the $arch build cannot be driven here"
    exit 77
  fi
}

#!/usr/bin/env bash
# The one decision of scripts/wine-loader.sh that every Wine rig relies on:
# a 32-bit build is skipped (77) only where 32-bit programs cannot run
# natively, with the reason, and any other trouble fails (1). The kernel and
# binfmt_misc are stood in for: the probe program by small stand-ins, the
# binfmt_misc folder by a scratch one.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/wine-loader.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/wine-loader-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # check WHAT WANT GOT
  if [[ "$3" == $2 ]]; then echo "ok   $1"; else echo "FAIL $1: got '$3', want '$2'"; failures=$((failures + 1)); fi
}

# Probe stand-ins, written where the real probe would be.
probe_kind=runs
write_i386_probe() {
  case "$probe_kind" in
    runs) printf '#!/bin/sh\nexit 0\n' >"$1" ;;
    # An ELF file for a machine number no kernel knows: exec format error.
    foreign) printf '\177ELF\001\001\001\000\000\000\000\000\000\000\000\000\002\000\377\377' >"$1"
             head -c 80 /dev/zero >>"$1" ;;
    broken) printf '#!/bin/sh\necho "probe broke" >&2\nexit 3\n' >"$1" ;;
  esac
  chmod +x "$1"
}
binfmt_misc=$work/binfmt
mkdir -p "$binfmt_misc"
qemu_entry() {  # qemu_entry enabled|disabled
  printf '%s\ninterpreter /usr/libexec/qemu-binfmt/i386-binfmt-P\nflags: POCF\noffset 0\nmagic 7f454c4601010100000000000000000002000300\nmask fffffffffffefefcfffffffffffffffffeffffff\n' \
    "$1" >"$binfmt_misc/qemu-i386"
}

# native_32bit_missing: its reason (empty: 32-bit runs), and its status.
decide() { local reason status; reason=$(native_32bit_missing 2>&1); status=$?; echo "$status:$reason"; }
# probe, binfmt entry, expected "status:reason" (a glob)
cases=(
  "runs    none     0:"
  "runs    disabled 0:"
  "runs    enabled  0:*only through /usr/libexec/qemu-binfmt/i386-binfmt-P*not natively*"
  "foreign none     0:*cannot execute 32-bit x86 programs (exec format error)*"
  "broken  none     1:*cannot tell whether 32-bit programs run here*probe broke*"
)
for line in "${cases[@]}"; do
  read -r probe_kind entry want <<<"$line"
  rm -f "$binfmt_misc/qemu-i386"
  [ "$entry" = none ] || qemu_entry "$entry"
  check "probe $probe_kind, qemu entry $entry" "$want" "$(decide)"
done
rm -f "$binfmt_misc/qemu-i386"

# pick_wine_loader on a 32-bit and a 64-bit PE header.
pe() {  # pe FILE MACHINE-BYTES: a DOS header pointing at a PE header
  { head -c 60 /dev/zero; printf '\100\000\000\000PE\000\000'; printf "$2"; head -c 32 /dev/zero; } >"$1"
}
pe "$work/x86.exe" '\114\001'
pe "$work/x64.exe" '\144\206'
printf '#!/bin/sh\necho wine-8.0\n' >"$work/good-wine"
printf '#!/bin/sh\necho "wine: could not load ntdll.so" >&2\nexit 1\n' >"$work/bad-wine"
chmod +x "$work/good-wine" "$work/bad-wine"
pick() {  # pick PE PROBE WINE32 WINE64: "status:arch:output"
  local out status
  out=$(probe_kind=$2 wine32_loader=$3 wine64_loader=$4; pick_wine_loader "$1" 2>&1; echo "arch=$arch")
  status=$?
  echo "$status:$out" | tr '\n' ' '
}
check "32-bit build, 32-bit runs" "0:arch=win32 " "$(pick "$work/x86.exe" runs "$work/good-wine" "$work/bad-wine")"
check "32-bit build, no 32-bit here: skipped with the reason" "77:SKIP: the kernel*exec format error*" \
  "$(pick "$work/x86.exe" foreign "$work/good-wine" "$work/good-wine")"
check "32-bit build, wine32 broken: fails" "1:FAIL: $work/bad-wine does not start: wine: could not load ntdll.so*" \
  "$(pick "$work/x86.exe" runs "$work/bad-wine" "$work/good-wine")"
check "64-bit build, no 32-bit here: runs" "0:arch=win64 " "$(pick "$work/x64.exe" foreign "$work/bad-wine" "$work/good-wine")"
check "64-bit build, wine64 broken: fails" "1:FAIL: $work/bad-wine does not start*" \
  "$(pick "$work/x64.exe" runs "$work/good-wine" "$work/bad-wine")"

[ "$failures" -eq 0 ]

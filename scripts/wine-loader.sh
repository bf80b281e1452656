# Sourced by every script that runs a program under Wine: the one place that
# says which Wine loader runs what, and whether this machine can run 32-bit
# programs at all.
#   native_32bit_missing        prints why this machine cannot run 32-bit x86
#                               programs natively, and prints nothing (status
#                               0 either way) when it can; status 1 when the
#                               check itself could not be made
#   pick_wine_loader <pe-file>  sets `loader` and `arch` to the loader that
#                               fits the file (32-bit PE: wine32, 64-bit:
#                               wine64). A 32-bit file on a machine that
#                               cannot run 32-bit programs natively is skipped
#                               (exit 77, with the reason); a loader that does
#                               not start for any other reason is a failure
#                               (exit 1, with what it printed)
#   wine_runs_32bit             succeeds where 32-bit programs run natively
#   leave_qemu_binfmt "$0" "$@" re-runs the calling script where no qemu
#                               binfmt_misc entry is seen (see below)
wine32_loader=/usr/lib/wine/wine
wine64_loader=/usr/lib/wine/wine64
binfmt_misc=/proc/sys/fs/binfmt_misc

# The smallest i386 Linux program there is: exit(0) through int 0x80. Run
# directly, it tells whether the kernel executes 32-bit x86 code.
write_i386_probe() {
  printf '%b' \
    '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00' \
    '\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00' \
    '\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00' \
    '\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08' \
    '\x60\x00\x00\x00\x60\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00' \
    '\x31\xdb\xb8\x01\x00\x00\x00\xcd\x80\x90\x90\x90' >"$1"
  chmod +x "$1"
}

# The enabled binfmt_misc entry that hands i386 programs to an emulator, if any.
i386_binfmt_entry() {
  local entry
  for entry in "$binfmt_misc"/*; do
    [ -f "$entry" ] || continue
    if grep -qs '^enabled' "$entry" && grep -qs '^magic 7f454c4601010100000000000000000002000300' "$entry"; then
      echo "$entry"
      return 0
    fi
  done
}

native_32bit_missing() {
  # A kernel that sends i386 programs to qemu runs them, but emulated: Wine
  # crawls there, and the rig treats such a machine as one without 32-bit.
  if [ -n "${VANTRELLE_PRIVATE_BINFMT:-}" ]; then
    echo "$VANTRELLE_PRIVATE_BINFMT"   # decided before leaving the machine's binfmt_misc
    return 0
  fi
  local entry
  entry=$(i386_binfmt_entry)
  if [ -n "$entry" ]; then
    echo "this machine runs 32-bit x86 programs only through $(sed -n 's/^interpreter //p' "$entry") (binfmt_misc entry $(basename "$entry")), not natively"
    return 0
  fi
  local dir probe out status
  dir=$(mktemp -d "${TMPDIR:-/tmp}/i386-probe.XXXXXX") || return 1
  probe="$dir/exit0"
  write_i386_probe "$probe"
  status=0
  out=$("$probe" 2>&1) || status=$?
  rm -rf "$dir"
  [ "$status" -eq 0 ] && return 0
  case "$out" in
    *"Exec format error"*|*"cannot execute binary file"*)
      echo "the kernel ($(uname -r)) cannot execute 32-bit x86 programs (exec format error)"
      return 0 ;;
  esac
  echo "cannot tell whether 32-bit programs run here: a 32-bit probe gave status $status: $out" >&2
  return 1
}

wine_runs_32bit() {
  local missing
  missing=$(native_32bit_missing) && [ -z "$missing" ]
}

pick_wine_loader() {
  local pe_offset machine missing version
  pe_offset=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  machine=$(od -An -tx2 -j $((pe_offset + 4)) -N2 "$1" | tr -d ' ')
  case "$machine" in
    014c) loader=$wine32_loader; arch=win32 ;;
    8664) loader=$wine64_loader; arch=win64 ;;
    *) echo "FAIL: unknown PE machine '$machine' in $1" >&2; exit 1 ;;
  esac
  if [ "$arch" = win32 ]; then
    missing=$(native_32bit_missing) || exit 1
    if [ -n "$missing" ]; then
      echo "SKIP: $missing; the 32-bit build cannot be run here"
      exit 77
    fi
  fi
  if ! version=$("$loader" --version 2>&1); then
    echo "FAIL: $loader does not start: $version"
    exit 1
  fi
}

# Where i386 programs go to qemu (a binfmt_misc entry), Wine's 32-bit set-up
# steps, which the 64-bit loader runs too, make every prefix crawl. The
# caller is re-run in a user and mount namespace of its own with an empty
# binfmt_misc, where 32-bit programs simply cannot start (and
# native_32bit_missing says so, naming the reason, before anything runs).
leave_qemu_binfmt() {
  [ -z "${VANTRELLE_PRIVATE_BINFMT:-}" ] || return 0
  [ -n "$(i386_binfmt_entry)" ] || return 0
  export VANTRELLE_PRIVATE_BINFMT="$(native_32bit_missing)"
  exec unshare -Urm bash -c 'mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc && exec bash "$0" "$@"' "$@"
}

# copy_prefix TEMPLATE DEST: a prefix of its own for one run, from a prepared
# template. Wine's own binaries (drive_c/windows/system32, syswow64 and winsxs,
# nearly all of a prefix's 600 MB) are never written while a program runs, so
# they are hard links to the template's; everything else (the registry, fonts,
# users' folders) is a real copy.
copy_prefix() {
  local template=$1 dest=$2
  [ -d "$template" ] || { echo "FAIL: no template prefix at $template"; return 1; }
  cp -a --link "$template" "$dest" || return 1
  find "$dest" -type f \
       -not -path "$dest/drive_c/windows/system32/*" -not -path "$dest/drive_c/windows/syswow64/*" \
       -not -path "$dest/drive_c/windows/winsxs/*" \
       -exec sh -c 'for f; do cp -p "$f" "$f.copy" && mv -f "$f.copy" "$f" || exit 1; done' copy {} +
}

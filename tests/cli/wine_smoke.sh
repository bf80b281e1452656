#!/usr/bin/env bash
# Runs vantrelle-text.exe under Wine and checks what only the Windows build can
# get wrong: standard streams in binary mode (CR LF, Ctrl+Z and NUL bytes come
# through untouched), exit statuses, and byte-exact GBK and UTF-8.
# Usage: wine_smoke.sh path/to/vantrelle-text.exe [TEMPLATE-PREFIX]
# Exit 77 (skipped) only where the machine cannot run a 32-bit build
# natively; a Wine that does not start or boot a prefix fails the test.
set -eu
exe=$1 template=${2:-}
. "$(dirname "$0")/../../scripts/wine-loader.sh"
leave_qemu_binfmt "$0" "$@"
pick_wine_loader "$exe"
work=$(mktemp -d /tmp/cli-wine-smoke-XXXXXX)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=$arch WINELOADER=$loader
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
# A prepared prefix (the rig's template) is copied; without one, one is made.
if [ -n "$template" ]; then
  copy_prefix "$template" "$WINEPREFIX" || { echo "FAIL: cannot copy the prefix $template"; exit 1; }
elif ! "$loader" wineboot -i >"$work/wineboot.log" 2>&1; then
  echo "FAIL: wineboot could not make a prefix:"; tail -20 "$work/wineboot.log"
  exit 1
fi

failures=0
# check NAME EXPECTED-STATUS EXPECTED-OUTPUT-FILE INPUT-FILE ARGS...
check() {
  name=$1 want_status=$2 want=$3 input=$4
  shift 4
  status=0
  "$loader" "$exe" "$@" <"$input" >"$work/out" 2>"$work/err" || status=$?
  if [ "$status" -ne "$want_status" ] || ! cmp -s "$want" "$work/out"; then
    echo "FAIL $name: status $status (want $want_status)"; od -An -tx1 "$work/out" | head -5; cat "$work/err"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

# One-byte characters never change and a last lone lead byte stands alone,
# so this text must come back exactly as it went in.
printf 'ab\r\n\032\000cd\r\r\n\201' >"$work/plain.gbk"
check "martian keeps bytes" 0 "$work/plain.gbk" "$work/plain.gbk" --gbk martian
check "traditional keeps bytes" 0 "$work/plain.gbk" "$work/plain.gbk" --gbk traditional

printf 'abc\r\nd\n' >"$work/lines"
printf '_Smileabc\251\144\r\n_Smiled\251\144\n' >"$work/lines.18"
check "decorate GBK keeps CR LF" 0 "$work/lines.18" "$work/lines" --gbk decorate 18

printf 'QQ\345\257\266\350\264\235\360\237\230\200' >"$work/nick.utf8"            # QQ寶贝 and an emoji
printf '\357\274\202QQ\345\257\266\350\264\235\360\237\230\200\343\202\233' >"$work/nick.1"  # ＂…゛
check "decorate UTF-8" 0 "$work/nick.1" "$work/nick.utf8" decorate 1

printf 'a\377' >"$work/bad.utf8"
: >"$work/empty"
check "invalid UTF-8 refused" 1 "$work/empty" "$work/bad.utf8" martian
check "style 21 refused" 2 "$work/empty" "$work/empty" decorate 21

# File names come from the UTF-16 command line: a Chinese name in any code page.
printf 'QQ\345\257\266\350\264\235\n' >"$work/输入.txt"
printf '\357\274\202QQ\345\257\266\350\264\235\343\202\233\n' >"$work/want.1"
check "file argument with a Chinese name" 0 "$work/want.1" "$work/empty" decorate 1 "$work/输入.txt"
status=0
"$loader" "$exe" decorate 1 "$work/输入.txt" -o "$work/输出.txt" <"$work/empty" >"$work/out" 2>"$work/err" || status=$?
if [ "$status" -eq 0 ] && cmp -s "$work/want.1" "$work/输出.txt" && [ ! -s "$work/out" ]; then
  echo "ok   -o to a file with a Chinese name"
else
  echo "FAIL -o to a file with a Chinese name: status $status"; cat "$work/err"; failures=$((failures + 1))
fi
# -o replaces an existing file (MoveFileEx) and leaves no temporary file.
printf 'old' >"$work/old.txt"
"$loader" "$exe" decorate 1 "$work/输入.txt" -o "$work/old.txt" <"$work/empty" >/dev/null 2>&1 || true
leftover=$(find "$work" -maxdepth 1 -name 'old.txt.tmp*' | wc -l)
if cmp -s "$work/want.1" "$work/old.txt" && [ "$leftover" -eq 0 ]; then
  echo "ok   -o replaces an existing file"
else
  echo "FAIL -o replaces an existing file"; failures=$((failures + 1))
fi
check "a missing input file" 1 "$work/empty" "$work/empty" martian "$work/none.txt"
# A read-only file (Wine shows a file without write permission as read-only)
# is refused and left as it was. Wine opens files with the Unix user's rights,
# and root may write any file, so this case needs another user.
if [ "$(id -u)" -ne 0 ]; then
  printf 'keep' >"$work/locked.txt"
  chmod 444 "$work/locked.txt"
  status=0
  "$loader" "$exe" decorate 1 "$work/输入.txt" -o "$work/locked.txt" <"$work/empty" >/dev/null 2>"$work/err" || status=$?
  if [ "$status" -eq 1 ] && [ "$(cat "$work/locked.txt")" = keep ] && [ "$(wc -l <"$work/err")" -eq 1 ]; then
    echo "ok   -o refuses a read-only file"
  else
    echo "FAIL -o refuses a read-only file: status $status"; cat "$work/err"; failures=$((failures + 1))
  fi
else
  echo "skip -o refuses a read-only file: run as root, whom Wine lets write any file"
fi
# -o - is standard output.
check "-o - is standard output" 0 "$work/want.1" "$work/empty" decorate 1 "$work/输入.txt" -o -

# A character split between two writes to the pipe, as a slow producer
# writes: converted exactly as if it had come whole.
printf '\345\255\227\n' >"$work/zi.utf8"
"$loader" "$exe" martian <"$work/zi.utf8" >"$work/zi.martian" 2>/dev/null || true
status=0
{ printf '\345\255'; sleep 2; printf '\227\n'; } | "$loader" "$exe" martian >"$work/out" 2>"$work/err" || status=$?
if [ "$status" -eq 0 ] && [ -s "$work/out" ] && cmp -s "$work/zi.martian" "$work/out"; then
  echo "ok   a character split between reads"
else
  echo "FAIL a character split between reads: status $status"; cat "$work/err"; failures=$((failures + 1))
fi

version=$("$loader" "$exe" --version </dev/null 2>/dev/null | tr -d '\r')
case "$version" in
  "vantrelle-text (Vantrelle) "[0-9]*) echo "ok   --version: $version" ;;
  *) echo "FAIL --version: '$version'"; failures=$((failures + 1)) ;;
esac

# There is no man on Windows: --help names the manual shipped beside the program.
if "$loader" "$exe" --help </dev/null 2>/dev/null | tr -d '\r' | grep -qx "See vantrelle-text-manual.txt, beside vantrelle-text.exe, for the details."; then
  echo "ok   --help names the manual in the zip"
else
  echo "FAIL --help names the manual in the zip"; failures=$((failures + 1))
fi

[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# The Windows zip, built as a user would build it from the sources:
#   windows_zip.sh build WORK [FROM] [--jobs N] [--build-root DIR]
#                                  copy the sources (or those of the build
#                                  in FROM) into WORK/src and run
#                                  scripts/package.sh there (win32 tree),
#                                  building in DIR (default WORK/src/build)
#   windows_zip.sh build WORK --in-place DIR
#                                  run scripts/package.sh on these sources,
#                                  in the trees that scripts/build.sh keeps
#                                  in DIR (built already, so nothing is
#                                  compiled twice); WORK keeps a copy of
#                                  the sources for a second build
#   windows_zip.sh compare A B     the two builds gave the same bytes
# Each build gets its own copy of the sources, so source paths differ. The
# build runs in the caller's time zone, locale and umask, which reach the
# compilers (scripts/package.sh fixes them for cpack alone); each build notes
# them in WORK/environment, and compare shows both.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

case "$1" in
  build)
    # build WORK [FROM]: FROM is an earlier build's WORK, whose sources (and
    # commit time) this build takes, so both build exactly the same sources.
    work=$2 from=''
    shift 2
    [ $# -gt 0 ] && [ "${1#--}" = "$1" ] && { from=$1; shift; }
    jobs=$(nproc) build_root=$work/src/build sources=$work/src
    while [ $# -gt 0 ]; do
      case "$1" in
        --jobs) jobs=$2; shift 2 ;;
        --build-root) build_root=$2; shift 2 ;;
        --in-place) build_root=$2 sources=$root; shift 2 ;;
        *) echo "windows_zip.sh build: unknown option $1" >&2; exit 2 ;;
      esac
    done
    rm -rf "$work"
    mkdir -p "$work/src"
    if [ -n "$from" ]; then
      tar -xf "$from/sources.tar" -C "$work/src"
      SOURCE_DATE_EPOCH=$(cat "$from/epoch")
    elif git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
      # The working tree as it is (edits included), without build output.
      (cd "$root" && git ls-files -z --cached --others --exclude-standard |
        xargs -0 -I{} sh -c 'test -e "$1" && printf "%s\0" "$1"' _ {} |
        tar --null -T - -cf -) >"$work/sources.tar"
      SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
    else
      (cd "$root" && tar --exclude=./build --exclude=./dist -cf - .) >"$work/sources.tar"
      SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-1700000000}
    fi
    [ -n "$from" ] || [ "$sources" = "$root" ] || tar -xf "$work/sources.tar" -C "$work/src"
    echo "$SOURCE_DATE_EPOCH" >"$work/epoch"
    export SOURCE_DATE_EPOCH
    {
      echo "sources:     $sources"
      echo "build root:  $build_root"
      echo "started:     $(date '+%Y-%m-%d %H:%M:%S %Z')"
      echo "TZ:          ${TZ:-(unset)}"
      echo "locale:      LC_ALL=${LC_ALL:-(unset)} LANG=${LANG:-(unset)}"
      echo "umask:       $(umask)"
      echo "jobs:        $jobs"
      [ "$sources" != "$root" ] ||
        echo "compiled:    in the developer's trees, as scripts/build.sh left them (what was out of date is compiled now)"
    } >"$work/environment"
    "$sources/scripts/package.sh" --output "$work/dist" --build-root "$build_root" --jobs "$jobs" win32 \
      >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; exit 1; }
    cp "$build_root/win32/skin/library/SkinH_EL.dll" "$work/dist/"
    ;;
  compare)
    a=$2 b=$3
    status=0
    echo "first build:"; sed 's/^/  /' "$a/environment"
    echo "second build:"; sed 's/^/  /' "$b/environment"
    echo "fixed by scripts/package.sh for cpack only: umask 022, TZ=UTC, LC_ALL=C.UTF-8; SOURCE_DATE_EPOCH is the same commit time"
    for name in vantrelle.exe vantrelle-text.exe; do
      for dir in "$a" "$b"; do
        mkdir -p "$dir/unpacked"
        unzip -oq "$dir"/dist/vantrelle-*-win32.zip "*/$name" -d "$dir/unpacked"
      done
    done
    for file in dist/SkinH_EL.dll unpacked/*/vantrelle.exe unpacked/*/vantrelle-text.exe \
                dist/vantrelle-*-win32.zip dist/SHA256SUMS; do
      fa=$(echo "$a"/$file) fb=$(echo "$b"/$file)
      if cmp -s "$fa" "$fb"; then
        echo "same:   $file ($(sha256sum <"$fa" | cut -c1-16)...)"
      else
        echo "DIFFER: $file"; cmp -l "$fa" "$fb" | head -5 || true
        status=1
      fi
    done
    exit $status
    ;;
  *) echo "usage: windows_zip.sh build WORK [FROM] | compare A B" >&2; exit 2 ;;
esac

#!/usr/bin/env bash
# Builds the release packages with CPack and writes them, with SHA256SUMS,
# into dist/ (or --output DIR):
#   vantrelle-<version>-win32.zip       the program, vantrelle-text.exe, the guide, the
#                                       license, the offline page in web/
#   vantrelle-text_<version>-1_<arch>.deb   the companion for Debian
#   SHA256SUMS                          the packages and the two exe files inside the zip
# Every file in a package is stamped with the time of the last commit
# (SOURCE_DATE_EPOCH, if set, wins), so two runs on one commit give the same bytes.
# Usage: scripts/package.sh [--output DIR] [--build-root DIR] [--jobs N] [TREE...]
#   TREE: win32, win64 or native (default: win32 native); trees are built in
#   <build-root>/<tree> (default build/), with N parallel jobs (default: nproc).
# The compilers see the caller's environment as it is (time zone, locale,
# umask): the build itself must not depend on them. Only cpack runs with a
# fixed umask (022: it makes its staging folders with it and the zip records
# their modes), TZ=UTC and LC_ALL=C.UTF-8.
# VANTRELLE_WEB_DIR=<folder of a built offline page> ships it in the zip as web/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
output=$root/dist
build_root=$root/build
jobs=$(nproc)
trees=()
while [ $# -gt 0 ]; do
  case "$1" in
    --output) output=$2; shift 2 ;;
    --build-root) build_root=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    win32|win64|native) trees+=("$1"); shift ;;
    *) echo "usage: scripts/package.sh [--output DIR] [--build-root DIR] [--jobs N] [win32|win64|native]..." >&2; exit 2 ;;
  esac
done
[ ${#trees[@]} -gt 0 ] || trees=(win32 native)

"$root/scripts/install-deps.sh"
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null) || {
    echo "package.sh: not a git checkout: set SOURCE_DATE_EPOCH for reproducible packages" >&2
    SOURCE_DATE_EPOCH=$(date +%s)
  }
fi
export SOURCE_DATE_EPOCH

# Archive entries carry the owner of the staged files: through fakeroot they
# are root's, as for a build run as root.
packer=()
[ "$(id -u)" -eq 0 ] || packer=(fakeroot)

mkdir -p "$output"
output=$(cd "$output" && pwd)

# The offline page goes into the Windows zips as web/: built in the web tree
# unless VANTRELLE_WEB_DIR names a page built elsewhere.
if [[ " ${trees[*]} " == *" win"* ]] && [ -z "${VANTRELLE_WEB_DIR:-}" ]; then
  cmake -S "$root" -B "$build_root/web" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/emscripten.cmake" >/dev/null
  cmake --build "$build_root/web" -j "$jobs" --target vantrelle_page
  VANTRELLE_WEB_DIR=$build_root/web/page
fi

for tree in "${trees[@]}"; do
  dir=$build_root/$tree
  case "$tree" in
    native) toolchain=(); targets=(vantrelle-text vantrelle-text-manual) ;;
    win32) toolchain=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake"); targets=(vantrelle vantrelle-text release-texts) ;;
    win64) toolchain=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake"); targets=(vantrelle vantrelle-text release-texts) ;;
  esac
  web=()
  [ "$tree" = native ] || web=(-DVANTRELLE_WEB_DIR="${VANTRELLE_WEB_DIR:-}")
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release "${toolchain[@]}" "${web[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs" --target "${targets[@]}"
  rm -rf "$dir/packages"
  # cpack makes its staging folders with the umask, and the zip records their mode.
  (umask 022 && cd "$dir" && TZ=UTC LC_ALL=C.UTF-8 "${packer[@]}" cpack >/dev/null)
  find "$dir/packages" -maxdepth 1 -type f \( -name '*.zip' -o -name '*.deb' \) -exec cp {} "$output"/ \;
done

# The checksums: of each package, and of the exe files as a user unpacks them
# from the zip beside it (sha256sum -c --ignore-missing SHA256SUMS checks both).
cd "$output"
rm -f SHA256SUMS
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
for zip in *.zip; do
  [ -e "$zip" ] || continue
  unzip -q "$zip" '*.exe' -d "$unpacked"
done
{
  find . -maxdepth 1 -type f \( -name '*.zip' -o -name '*.deb' \) | sed 's|^\./||' | LC_ALL=C sort | xargs -r sha256sum --
  (cd "$unpacked" && find . -name '*.exe' | sed 's|^\./||' | LC_ALL=C sort | xargs -r sha256sum --)
} >SHA256SUMS
echo "package.sh: in $output:"
cat SHA256SUMS

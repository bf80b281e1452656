#!/usr/bin/env bash
# The Debian package of vantrelle-text on this very system: it installs with
# dpkg, the installed program converts text, `man vantrelle-text` shows its
# page, and purging it leaves none of its files behind. Installs into the real
# system, so it needs root, and it skips (77) rather than touch a
# vantrelle-text that was installed before.
# Usage: deb_install.sh BUILD-DIR VERSION
set -uo pipefail
build=$1 version=$2
package=vantrelle-text

[ "$(id -u)" -eq 0 ] || { echo "skipped: installing a package needs root"; exit 77; }
command -v dpkg >/dev/null || { echo "skipped: no dpkg here"; exit 77; }
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'installed'; then
  echo "skipped: $package is already installed on this system; not touching it"; exit 77
fi

work=$(mktemp -d /tmp/vantrelle-deb-XXXXXX)
installed=0
cleanup() {
  [ "$installed" -eq 1 ] && dpkg --purge "$package" >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }

# The package, made by CPack from this build tree.
(cd "$build" && cpack -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(echo "$work"/out/${package}_"$version"-1_*.deb)
[ -f "$deb" ] || fail "no ${package}_${version}-1_*.deb in $(ls "$work/out")"

# What the package would add, and what of it is there already (directories
# such as /usr/bin are shared and stay).
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^/\?$' >"$work/paths"
while read -r path; do [ -e "$path" ] && echo "$path"; done <"$work/paths" >"$work/existed"

installed=1
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i"; }

status=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "ok   $1"; else echo "FAIL $1: expected '$2', got '$3'"; status=1; fi
}
check "installed at /usr/bin/vantrelle-text" /usr/bin/vantrelle-text "$(command -v vantrelle-text)"
check "installed program converts" "$("$build/cli/vantrelle-text" martian <<<'我们的国家 QQ')" \
  "$(/usr/bin/vantrelle-text martian <<<'我们的国家 QQ')"
check "--version" "vantrelle-text (Vantrelle) $version" "$(/usr/bin/vantrelle-text --version)"
page=$(LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat man vantrelle-text 2>&1)
check "man vantrelle-text shows the page" 1 "$(grep -c '^VANTRELLE-TEXT(1)' <<<"$page")"
check "the page has the synopsis" 1 "$(grep -c 'vantrelle-text \[--gbk\] \[-o FILE\] martian \[FILE\]\.\.\.' <<<"$page")"
check "the page carries the version" 1 "$(grep -c "Vantrelle $version" <<<"$page")"
check "README and copyright installed" "yes yes" \
  "$([ -f /usr/share/doc/$package/README.md ] && echo yes) $([ -f /usr/share/doc/$package/copyright ] && echo yes)"

dpkg --purge "$package" >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; fail "dpkg --purge"; }
installed=0
check "dpkg no longer knows the package" "" "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -w installed)"
left=$(while read -r path; do
  [ -e "$path" ] || [ -L "$path" ] || continue
  grep -qxF "$path" "$work/existed" || echo "$path"
done <"$work/paths")
check "nothing of the package is left" "" "$left"
exit $status

#!/usr/bin/env bash
# Installs the build into a throw-away folder with `cmake --install` and checks that the
# program, its desktop entry and its icon land in their XDG places and fit together.
# Usage: install-check.sh build-folder
set -uo pipefail
build=${1:?the build folder}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix=/usr/local
DESTDIR="$root" cmake --install "$build" --prefix "$prefix" >"$root/install.log" 2>&1 \
  || { cat "$root/install.log"; fail "cmake --install failed"; }
top="$root$prefix"
entry="$top/share/applications/app.tovli.Tovli.desktop"
icon="$top/share/icons/hicolor/scalable/apps/app.tovli.Tovli.svg"
[ -x "$top/bin/tovli" ] || fail "no program in bin"
[ -f "$entry" ] || fail "no desktop entry in share/applications"
[ -f "$icon" ] || fail "no icon in the hicolor theme"

grep -qx "Exec=$prefix/bin/tovli" "$entry" || fail "the entry does not start the installed program"
grep -qx "Icon=app.tovli.Tovli" "$entry" || fail "the entry does not name the installed icon"
grep -qx "Type=Application" "$entry" || fail "the entry is not an application"
grep -q '<svg' "$icon" || fail "the icon is not an SVG picture"
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
else
  echo "desktop-file-validate is not installed: the entry's syntax is not checked"
fi
# Nothing else: no library, header or test program goes with it.
extra=$(cd "$top" && find . -type f | grep -v -e '^./bin/tovli$' -e "^./share/applications/" \
  -e "^./share/icons/")
[ -z "$extra" ] || fail "unexpected installed files: $extra"
echo "installed: bin/tovli, its desktop entry and icon"

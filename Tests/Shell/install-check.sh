#!/usr/bin/env bash
# Installs the build into throw-away prefixes with `cmake --install` and checks that the
# program, its desktop entry and its icon land in their XDG places and fit together: the
# entry's Exec names the program this install put in place, whatever the prefix (a packager's
# DESTDIR staging, a user's ~/.local, a folder whose name needs quoting).
# Usage: install-check.sh build-folder
set -uo pipefail
build=${1:?the build folder}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL ($case): $*"; exit 1; }

# The Exec key's value as a launcher reads it: the value's escapes, then the quoting of the
# command line, then the doubled %. Only the one-word form the install writes is read.
exec_program() {
  local value=$1 out="" c i
  value=${value//\\s/ }; value=${value//\\t/$'\t'}; value=${value//\\n/$'\n'}
  value=${value//\\\\/\\}
  if [[ $value == \"*\" ]]; then
    value=${value:1:${#value}-2}
    for ((i = 0; i < ${#value}; i++)); do
      c=${value:i:1}
      if [[ $c == \\ ]]; then i=$((i + 1)); c=${value:i:1}; fi
      out+=$c
    done
    value=$out
  fi
  printf '%s' "${value//%%/%}"
}

# case name | GLib launches it | DESTDIR (empty: none) | prefix
# GLib looks the program up before it undoes the doubled %, so it cannot start a program
# whose path holds a % from any entry; that prefix is read by the rules alone.
cases=(
  "packager staging|no|$root/stage|/usr/local"
  "a user's own prefix|yes||$root/home/.local"
  "a prefix that needs quoting|yes||$root/My Apps/\"quoted\" \$HOME \`x\` ~ (1)"
  "a prefix with a per cent sign|no||$root/100% done"
)
for row in "${cases[@]}"; do
  IFS='|' read -r case launch destdir prefix <<<"$row"
  log="$root/install.log"
  if [ -n "$destdir" ]; then
    DESTDIR="$destdir" cmake --install "$build" --prefix "$prefix" >"$log" 2>&1
  else
    cmake --install "$build" --prefix "$prefix" >"$log" 2>&1
  fi || { cat "$log"; fail "cmake --install failed"; }
  top="$destdir$prefix"
  entry="$top/share/applications/app.tovli.Tovli.desktop"
  icon="$top/share/icons/hicolor/scalable/apps/app.tovli.Tovli.svg"
  [ -x "$top/bin/tovli" ] || fail "no program in bin"
  [ -f "$entry" ] || fail "no desktop entry in share/applications"
  [ -f "$icon" ] || fail "no icon in the hicolor theme"

  exec_line=$(grep -m1 '^Exec=' "$entry") || fail "the entry has no Exec"
  program=$(exec_program "${exec_line#Exec=}")
  [ "$program" = "$prefix/bin/tovli" ] \
    || fail "the entry starts '$program', not the installed $prefix/bin/tovli"
  [ -x "$destdir$program" ] || fail "the entry's program '$program' is no executable file"
  grep -qx "Icon=app.tovli.Tovli" "$entry" || fail "the entry does not name the installed icon"
  grep -qx "Type=Application" "$entry" || fail "the entry is not an application"
  grep -q '<svg' "$icon" || fail "the icon is not an SVG picture"
  if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
  else
    echo "desktop-file-validate is not installed: the entry's syntax is not checked"
  fi
  # GLib's own launcher reads the entry as a desktop does: it must start the installed file
  # (here a stand-in that leaves a mark, so no window system is needed).
  if [ "$launch" = yes ] && command -v gio >/dev/null 2>&1; then
    mark="$root/started"
    rm -f "$mark"
    printf '#!/bin/sh\n: > "%s"\n' "$mark" >"$top/bin/tovli"
    gio launch "$entry" >"$log" 2>&1 || { cat "$log"; fail "gio launch could not start the entry"; }
    for _ in $(seq 100); do [ -e "$mark" ] && break; sleep 0.1; done
    [ -e "$mark" ] || fail "gio launch did not start the installed program"
  fi
  # Nothing else: no library, header or test program goes with it.
  extra=$(cd "$top" && find . -type f | grep -v -e '^./bin/tovli$' -e "^./share/applications/" \
    -e "^./share/icons/")
  [ -z "$extra" ] || fail "unexpected installed files: $extra"
  echo "$case: bin/tovli, its desktop entry and icon; Exec=${exec_line#Exec=}"
done

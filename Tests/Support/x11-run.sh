#!/usr/bin/env bash
# Runs one test class on an X server and a session bus of its own, for what only a real X11
# platform shows (a tray protocol, window shapes) without meeting the user's desktop. Exits 77
# (skipped) when a tool is missing.
# Usage: x11-run.sh path/to/tst_Area TestClass path/to/dbus-session.conf
set -uo pipefail
tests=${1:?path to the test executable}
class=${2:?the test class}
config=${3:?path to the session bus configuration}
for tool in Xvfb dbus-run-session; do
  command -v "$tool" >/dev/null 2>&1 \
    || { echo "SKIP: $tool is not installed (see scripts/packages.txt)"; exit 77; }
done
work=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for ((i = 0; i < 100; i++)); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb TOVLI_PRIVATE_X=1
unset WAYLAND_DISPLAY
dbus-run-session --config-file="$config" -- "$tests" "$class"

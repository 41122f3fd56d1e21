#!/usr/bin/env bash
# Runs the StatusNotifierItem test class on an X server and a session bus of its own, so
# that the test's watcher never meets the user's panel. Exits 77 (skipped) when a tool is
# missing. Usage: status-notifier-run.sh path/to/tst_Shell path/to/dbus-session.conf
set -uo pipefail
tests=${1:?path to tst_Shell}
config=${2:?path to the session bus configuration}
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
export DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
dbus-run-session --config-file="$config" -- "$tests" TestStatusNotifierItem

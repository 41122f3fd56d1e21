#!/usr/bin/env bash
# Runs one test class on an X server and a session bus of its own, for what only a real X11
# platform shows (a tray protocol, window shapes) without meeting the user's desktop. Exits 77
# (skipped) when a tool is missing.
# Usage: x11-run.sh path/to/tst_Area TestClass path/to/dbus-session.conf [test functions…]
set -uo pipefail
tests=${1:?path to the test executable}
class=${2:?the test class}
config=${3:?path to the session bus configuration}
source "$(dirname "$0")/private-x.sh"
need_tools Xvfb dbus-run-session
private_work
start_xvfb "$work" 1280x800 || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=$xvfb_display QT_QPA_PLATFORM=xcb TOVLI_PRIVATE_X=1
unset WAYLAND_DISPLAY
dbus-run-session --config-file="$config" -- "$tests" "$class" "${@:4}"

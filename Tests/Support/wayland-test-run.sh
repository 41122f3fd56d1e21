#!/usr/bin/env bash
# Runs test functions on a Wayland compositor of their own (weston's headless backend) with
# Qt's Wayland platform, for what only Wayland shows (a client that never learns where its
# windows are). Exits 77 (skipped) when a tool is missing.
# Usage: wayland-test-run.sh path/to/tst_Area TestClass [test functions…]
set -uo pipefail
tests=${1:?path to the test executable}
shift
source "$(dirname "$0")/private-x.sh"
need_tools weston
compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null \
  || skip "Qt's Wayland platform is not installed (qt6-wayland, see scripts/packages.txt)"
private_work
mkdir -p "$work/run"
chmod 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run"
socket=tovli-test-wayland
weston --backend=headless-backend.so --socket="$socket" --width=1440 --height=900 \
  --idle-time=0 >"$work/weston.log" 2>&1 &
pids+=($!)
until_true 100 test -S "$XDG_RUNTIME_DIR/$socket" || { cat "$work/weston.log"; echo "FAIL: weston did not start"; exit 1; }
unset DISPLAY
# The tests give themselves a runtime folder of their own: the socket is named by its path.
export WAYLAND_DISPLAY=$XDG_RUNTIME_DIR/$socket QT_QPA_PLATFORM=wayland
"$tests" "$@"

#!/usr/bin/env bash
# Runs test functions on X servers of several screen sizes, each with a window manager
# (openbox) and a session bus of its own, for what depends on the screen a window opens on and
# the decoration a window manager adds. Exits 77 (skipped) when a tool is missing.
# Usage: x11-screens-run.sh path/to/tst_Area path/to/dbus-session.conf "WxH WxH …" TestClass \
#   [test functions…]
set -uo pipefail
tests=${1:?path to the test executable}
config=${2:?path to the session bus configuration}
sizes=${3:?screen sizes}
class=${4:?the test class}
source "$(dirname "$0")/private-x.sh"
need_tools Xvfb dbus-run-session openbox xprop
failed=0
for size in $sizes; do
  step "$size"
  (
    private_work
    export QT_QPA_PLATFORM=xcb TOVLI_PRIVATE_X=1
    unset WAYLAND_DISPLAY
    # On a machine busy with other X servers a new one now and then takes no client; such a
    # server and its window manager are stopped and the pair is started afresh.
    for attempt in 1 2 3; do
      start_xvfb "$work" "$size" || { echo "FAIL: Xvfb did not start"; exit 1; }
      export DISPLAY=$xvfb_display
      openbox --sm-disable >"$work/openbox.log" 2>&1 &
      pids+=($!)
      until_true 100 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' && break
      echo "openbox did not start on $DISPLAY (attempt $attempt):"
      cat "$work/openbox.log" "$work/xvfb.log"
      [ "$attempt" -lt 3 ] || { echo "FAIL: openbox did not start"; exit 1; }
      for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
      wait 2>/dev/null
      pids=()
    done
    dbus-run-session --config-file="$config" -- "$tests" "$class" "${@:5}"
  ) || failed=1
done
exit $failed

# Sourced by the desktop runs: a private X server, session bus, tray host (trayer) and
# notification daemon (dunst) in a throw-away home. Defines skip, fail, step, until_true and
# the folder $work; everything started is stopped on exit. Exits 77 when a tool is missing.
# shellcheck shell=bash
skip() { echo "SKIP: $*"; exit 77; }
for tool in Xvfb trayer dunst dunstctl xdotool xwininfo xprop openbox import dbus-daemon python3; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (see scripts/packages.txt)"
done
command -v xvfb-run >/dev/null 2>&1 || skip "xvfb-run is not installed (see scripts/packages.txt)"

work=$(mktemp -d)
mkdir -p "$work/home" "$work/run" "$work/data" "$work/config" "$work/cache"
chmod 700 "$work/run"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- app log"; cat "$work"/app*.log 2>/dev/null
  echo "--- dunst log"; cat "$work/dunst.log" 2>/dev/null
  exit 1
}
step() { echo "== $*"; }
# Waits up to $1 tenths of a second for the command after it to succeed.
until_true() {
  local tenths=$1; shift
  for ((i = 0; i < tenths; i++)); do "$@" && return 0; sleep 0.1; done
  return 1
}

export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data"
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export QT_QPA_PLATFORM=xcb LANG=C.UTF-8
unset WAYLAND_DISPLAY

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1440x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
until_true 50 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

dbus-daemon --session --fork --print-address=1 --print-pid=4 >"$work/bus" 4>"$work/bus.pid" \
  || fail "no session bus"
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
pids+=($(cat "$work/bus.pid"))

trayer --edge top --align right --widthtype request --height 32 --SetDockType true \
  --transparent false --tint 0xeeeeee >"$work/trayer.log" 2>&1 &
pids+=($!)

# dunst shows a notification's buttons in a menu it asks dmenu for; this one picks "完成".
cat >"$work/pick" <<'PICK'
#!/bin/sh
grep -m1 '完成'
PICK
chmod +x "$work/pick"
cat >"$work/dunstrc" <<RC
[global]
    dmenu = $work/pick
    geometry = "420x5-20+60"
    font = Noto Sans CJK SC 11
# A reminder stays until it is answered, as the run answers it.
[urgency_normal]
    timeout = 0
[urgency_critical]
    timeout = 0
RC
dunst -config "$work/dunstrc" >"$work/dunst.log" 2>&1 &
pids+=($!)
until_true 50 dunstctl is-paused >/dev/null 2>&1 || fail "dunst did not start"
sleep 1


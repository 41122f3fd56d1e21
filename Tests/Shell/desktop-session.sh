# Sourced by the desktop runs: a private X server, session bus, tray host (trayer) and
# notification daemon (dunst) in a throw-away home. Defines what private-x.sh does, fail, and
# the folder $work; everything started is stopped on exit. Exits 77 when a tool is missing.
# shellcheck shell=bash
source "$(dirname "${BASH_SOURCE[0]}")/../Support/private-x.sh"
need_tools Xvfb trayer dunst dunstctl xdotool xwininfo xprop openbox import dbus-daemon dbus-send \
  python3

private_work
private_home
fail() {
  echo "FAIL: $*"
  [ -n "${dunst_pid:-}" ] && echo "--- notification server: pid $(notification_server_pid), ours $dunst_pid"
  echo "--- app log"; cat "$work"/app*.log 2>/dev/null
  echo "--- dunst log"; cat "$work/dunst.log" 2>/dev/null
  exit 1
}

start_xvfb "$work" 1440x900 || fail "Xvfb did not start"
export DISPLAY=$xvfb_display QT_QPA_PLATFORM=xcb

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
# The pid of the process that owns the notification name, asked of the bus itself. Any call
# to the name while nobody owns it has the bus start the system's dunst, with its own settings
# and no picker, and ours then gives up ("Cannot acquire ..."); the bus's own calls start none.
notification_server_pid() {
  dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.Notifications \
    2>/dev/null | awk '{ print $2 }'
}
# True while the dunst started here, and only it, serves notifications.
notifications_ours() { [ "$(notification_server_pid)" = "$dunst_pid" ]; }
notifications_owned() { [ -n "$(notification_server_pid)" ]; }
dunst -config "$work/dunstrc" >"$work/dunst.log" 2>&1 &
dunst_pid=$!
pids+=($dunst_pid)
until_true 600 notifications_owned || fail "dunst did not take the notification name"
notifications_ours || fail "another notification server took the name"
sleep 1


#!/usr/bin/env bash
# The desktop runs' session when its notification daemon is slow to take its name, as on a
# loaded machine: the session must wait for its own dunst, and no other notification server
# may start beside it (the bus starts the system's dunst, without the run's settings, for any
# call to the name while nobody owns it). Exits 77 (skipped) when a tool is missing.
set -uo pipefail
real_dunst=$(command -v dunst) || { echo "SKIP: dunst is not installed"; exit 77; }
slow=$(mktemp -d)
cat >"$slow/dunst" <<SLOW
#!/bin/sh
sleep 2
exec "$real_dunst" "\$@"
SLOW
chmod +x "$slow/dunst"
trap 'rm -rf "$slow"' EXIT
PATH="$slow:$PATH"
source "$(dirname "$0")/desktop-session.sh"
trap 'end_private_work; rm -rf "$slow"' EXIT

# Every dunst on this run's bus, whoever started it; those the run did not start end here.
on_this_bus() {
  local pid
  for pid in $(pgrep -x dunst); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null \
      | grep -qxF "DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS" && echo "$pid"
  done
}
check() {
  local owner servers
  owner=$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus org.freedesktop.DBus.GetConnectionUnixProcessID \
    string:org.freedesktop.Notifications 2>/dev/null | awk '{ print $2 }')
  servers=$(on_this_bus | wc -l)
  [ -n "$owner" ] || { echo "FAIL: nobody owns the notification name"; return 1; }
  tr '\0' ' ' <"/proc/$owner/cmdline" | grep -qF -- "-config $work/dunstrc" \
    || { echo "FAIL: the name is owned by pid $owner, not by the run's dunst"; return 1; }
  [ "$servers" = 1 ] || { echo "FAIL: $servers dunst processes on the run's bus"; return 1; }
  echo "the run's own dunst (pid $owner) serves notifications, alone"
}
check
status=$?
for pid in $(on_this_bus); do kill "$pid" 2>/dev/null; done
[ "$status" = 0 ] && echo "1 passed, 0 failed" || { echo "--- dunst log"; cat "$work/dunst.log"; }
exit "$status"

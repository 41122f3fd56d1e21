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
# Every dunst on this run's bus, whoever started it; none before the run has its bus.
on_this_bus() {
  local pid bus
  bus=$(head -n1 "${work:-}/bus" 2>/dev/null) && [ -n "$bus" ] || return 0
  for pid in $(pgrep -x dunst); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null \
      | grep -qxF "DBUS_SESSION_BUS_ADDRESS=$bus" && echo "$pid"
  done
}
# Those the run did not start end here too, and the slow dunst's folder goes, however the
# run ends; the session's own exit trap calls this.
end_run() {
  local pid
  for pid in $(on_this_bus); do kill "$pid" 2>/dev/null; done
  rm -rf "$slow"
}
trap end_run EXIT
PATH="$slow:$PATH"
source "$(dirname "$0")/desktop-session.sh"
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
[ "$status" = 0 ] && echo "1 passed, 0 failed" || { echo "--- dunst log"; cat "$work/dunst.log"; }
exit "$status"

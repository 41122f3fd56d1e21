#!/usr/bin/env bash
# Runs the real program on an X server with a tray host and a notification daemon, as a
# user would: the demo board and its tray badge, Alt+J from outside the program in several
# rhythms and second launches (without a window manager, then under openbox), and a
# reminder's "完成" button. Waits for states, never for a fixed time. Exits 77 (skipped) when
# a tool is missing.
# Usage: desktop-run.sh path/to/tovli [folder for screenshots]
set -uo pipefail
app=${1:?path to the tovli program}
shots=${2:-${TOVLI_SHOTS:-}}
source "$(dirname "$0")/desktop-session.sh"
[ -n "$shots" ] || shots="$work/shots"
mkdir -p "$shots"

board_visible() { xdotool search --onlyvisible --name '^Tovli$' >/dev/null 2>&1; }
board_hidden() { ! board_visible; }
# Shown and holding the keyboard focus: what the toggle takes for "in front".
board_in_front() {
  local focus
  focus=$(xdotool getwindowfocus 2>/dev/null) || return 1
  xdotool search --onlyvisible --name '^Tovli$' 2>/dev/null | grep -qx "$focus"
}
# The Tovli processes of this run: the ones in its own runtime folder, whatever else runs.
own_tovli_count() {
  local pid count=0
  for pid in $(pgrep -f -- "$app"); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" \
      && count=$((count + 1))
  done
  echo "$count"
}
store="$XDG_DATA_HOME/tovli-demo.store"

# Alt+J in every rhythm, then second launches; $1 names the run in the messages.
toggle_checks() {
  local run=$1
  step "Alt+J hides and shows the board ($run)"
  until_true 100 board_in_front || fail "the board did not come to the front ($run)"
  xdotool key alt+j
  until_true 100 board_hidden || fail "Alt+J did not hide the board ($run)"
  xdotool key alt+j
  until_true 100 board_in_front || fail "Alt+J did not bring the board back ($run)"
  echo "Alt+J: hidden, then shown"

  step "a quick double press, then a third press ($run)"
  # Hide and show again within a quarter of a second: the third press must hide the board.
  xdotool key --delay 120 alt+j alt+j
  until_true 100 board_in_front || fail "the double press did not end with the board in front ($run)"
  xdotool key alt+j
  until_true 100 board_hidden || fail "the press after a double press did not hide the board ($run)"
  xdotool key alt+j
  until_true 100 board_in_front || fail "Alt+J did not show the board after the double press ($run)"
  echo "double press: hidden and shown; the third press hid the board"

  step "a second launch reaches the first ($run)"
  "$app" --toggle >>"$work/app-second.log" 2>&1 || fail "the second launch failed ($run)"
  until_true 100 board_hidden || fail "tovli --toggle did not hide the board ($run)"
  "$app" >>"$work/app-third.log" 2>&1 || fail "the third launch failed ($run)"
  until_true 100 board_in_front || fail "a plain second launch did not show the board ($run)"
  kill -0 "$app_pid" || fail "the first instance is gone ($run)"
  [ "$(own_tovli_count)" = 1 ] || fail "more than one tovli runs ($run)"
  echo "second launches: toggled, then shown; one process"
}

step "first start with --seed-demo, no window manager"
start=$(date +%s.%N)
"$app" --seed-demo >"$work/app1.log" 2>&1 &
app_pid=$!
pids+=($app_pid)
until_true 300 board_visible || fail "the board window did not appear"
echo "board on screen after $(python3 -c "print(round($(date +%s.%N) - $start, 2))") s"
sleep 1.5
import -window root "$shots/1-board-and-tray.png"
grep -q "hotkey will not fire\|combo may be taken" "$work/app1.log" && fail "the hot key was not registered"
toggle_checks "no window manager"
import -window root "$shots/2-after-toggles.png"

step "quit on SIGTERM saves and ends cleanly"
kill -TERM "$app_pid"
wait "$app_pid"
status=$?
[ "$status" = 0 ] || fail "tovli exited with $status on SIGTERM"
[ -S "$XDG_RUNTIME_DIR/app.tovli.Tovli.instance" ] && fail "the instance socket was left behind"

step "a reminder due at the next minute"
task=$(python3 - "$store" <<'PY'
import sqlite3, sys, time, datetime
db = sqlite3.connect(sys.argv[1])
now = time.time()
minute = (int(now) // 60 + 1) * 60
if minute - now < 25:
    minute += 60
start = datetime.datetime.combine(datetime.date.today(), datetime.time()).timestamp() * 1000
row = db.execute("SELECT row_id, title FROM task WHERE completed = 0 AND due_date >= ? AND due_date < ?"
                 " ORDER BY row_id LIMIT 1", (start, start + 86400000)).fetchone()
if row is None:
    row = db.execute("SELECT row_id, title FROM task WHERE completed = 0 ORDER BY row_id LIMIT 1").fetchone()
db.execute("UPDATE task SET reminder_at = ? WHERE row_id = ?", (minute * 1000, row[0]))
db.commit()
print(row[0], minute - int(now), row[1])
PY
) || fail "could not set a reminder in the store"
read -r row wait_s title <<<"$task"
echo "task $row \"$title\" reminds in ${wait_s}s"

step "second start, under openbox"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
until_true 100 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' \
  || fail "openbox did not start"
"$app" --seed-demo >"$work/app2.log" 2>&1 &
app_pid=$!
pids+=($app_pid)
until_true 300 board_visible || fail "the board did not come back"
toggle_checks "openbox"
import -window root "$shots/3-before-reminder.png"
# The reminder and its 完成 must reach the one server whose picker answers it.
notifications_ours || fail "the notification server is no longer the one started for this run"
until_true $(((wait_s + 30) * 10)) sh -c '[ "$(dunstctl count displayed)" -ge 1 ]' \
  || fail "the reminder did not show"
sleep 1
import -window root "$shots/4-reminder.png"

step "the reminder's 完成 button"
done_flag() {
  python3 - "$store" "$row" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
sys.exit(0 if db.execute("SELECT completed FROM task WHERE row_id = ?", (int(sys.argv[2]),)).fetchone()[0] == 1 else 1)
PY
}
# Opens the notification's menu (the picker chooses 完成) and waits a while for the task to be
# done; a menu asked for while dunst was still busy with the notification is asked for again.
press_done() {
  dunstctl context
  until_true 30 done_flag
}
until_true 10 press_done || fail "the task was not completed by its reminder"
sleep 1
import -window root "$shots/5-after-complete.png"
echo "task $row completed from its reminder"
kill -TERM "$app_pid"
wait "$app_pid"
echo "screenshots in $shots"
echo "1 passed, 0 failed"

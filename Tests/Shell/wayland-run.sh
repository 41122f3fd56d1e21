#!/usr/bin/env bash
# Runs the real program on Wayland: weston (pixman renderer, so that screenshots hold pixels)
# and Qt's Wayland platform. Weston draws into a private Xvfb through its X11 backend rather
# than its headless one: the headless backend has no seat, so no window ever becomes active
# there, and a board that is never in front cannot be hidden by `tovli --toggle`. The program
# itself sees no X server. The board shows, `tovli --toggle` hides and shows it, SIGTERM ends
# it cleanly with the board saved, and the log says once how to bind `tovli --toggle`, since
# no desktop portal offers a global shortcut here.
# Exits 77 (skipped) when a tool is missing.
# Usage: wayland-run.sh path/to/tovli [folder for screenshots]
set -uo pipefail
app=${1:?path to the tovli program}
shots=${2:-${TOVLI_SHOTS:-}}
source "$(dirname "$0")/../Support/private-x.sh"
need_tools weston weston-screenshooter Xvfb dbus-run-session compare python3
compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null \
  || skip "Qt's Wayland platform is not installed (qt6-wayland, see scripts/packages.txt)"

# A bare bus of our own, so that no portal or notification server of the machine answers or
# is started.
if [ -z "${TOVLI_WAYLAND_BUS:-}" ]; then
  TOVLI_WAYLAND_BUS=1 exec dbus-run-session \
    --config-file="$(dirname "$0")/../Reminders/dbus-session.conf" -- "$0" "$@"
fi

private_work
private_home
[ -n "$shots" ] || shots="$work/shots"
mkdir -p "$shots"
fail() { echo "FAIL: $*"; echo "--- app log"; cat "$work"/app*.log 2>/dev/null; echo "--- weston log"; tail -20 "$work/weston.log"; exit 1; }

start_xvfb "$work" 1600x1000 || fail "Xvfb did not start"
socket=tovli-wayland
DISPLAY=$xvfb_display weston --backend=x11-backend.so --use-pixman --width=1440 \
  --height=900 --socket="$socket" --debug --idle-time=0 >"$work/weston.log" 2>&1 &
pids+=($!)
unset DISPLAY
until_true 100 test -S "$XDG_RUNTIME_DIR/$socket" || fail "weston did not start"
export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland

# One screenshot into $work/now.png; weston names its own file in the current folder.
shoot() {
  rm -f "$work"/shot/*.png
  mkdir -p "$work/shot"
  (cd "$work/shot" && weston-screenshooter >/dev/null 2>&1) || return 1
  mv "$work"/shot/*.png "$work/now.png" 2>/dev/null
}
# Pixels that differ from the desktop as it was before the program started.
changed() {
  compare -metric AE -fuzz 4% "$work/empty.png" "$work/now.png" null: 2>&1 | cut -d' ' -f1
}
# The board covers a good part of the 1440 × 900 screen; the panel's clock alone does not.
board_shown() { shoot && [ "$(changed)" -gt 200000 ]; }
board_gone() { shoot && [ "$(changed)" -lt 20000 ]; }

# The desktop shell has painted its background and panel once two screenshots in a row are
# the same and hold more than a plain fill.
settled() {
  [ -f "$work/now.png" ] && cp "$work/now.png" "$work/before.png"
  shoot && [ -f "$work/before.png" ] \
    && [ "$(compare -metric AE "$work/before.png" "$work/now.png" null: 2>&1 | cut -d' ' -f1)" = 0 ] \
    && [ "$(identify -format %k "$work/now.png")" -gt 16 ]
}
until_true 150 settled || fail "the desktop did not settle for a screenshot"
cp "$work/now.png" "$work/empty.png" && cp "$work/now.png" "$shots/wayland-0-empty.png"

step "start with --seed-demo on Wayland"
"$app" --seed-demo >"$work/app1.log" 2>&1 &
app_pid=$!
pids+=($app_pid)
until_true 300 board_shown || fail "the board did not show"
cp "$work/now.png" "$shots/wayland-1-board.png"
echo "board shown ($(changed) pixels changed)"

step "tovli --toggle hides and shows it"
"$app" --toggle >"$work/app-second.log" 2>&1 || fail "the second launch failed"
until_true 100 board_gone || { cp "$work/now.png" "$shots/wayland-2-hidden.png"; fail "tovli --toggle did not hide the board"; }
cp "$work/now.png" "$shots/wayland-2-hidden.png"
"$app" --toggle >"$work/app-third.log" 2>&1 || fail "the third launch failed"
until_true 100 board_shown || fail "tovli --toggle did not show the board again"
kill -0 "$app_pid" || fail "the first instance is gone"
echo "toggled: hidden, then shown"

step "the log tells once how to bind tovli --toggle"
hints=$(grep -c 'bind a key to `tovli --toggle`' "$work/app1.log")
[ "$hints" = 1 ] || fail "the hint to bind tovli --toggle was logged $hints times"

step "SIGTERM saves and ends cleanly"
kill -TERM "$app_pid"
wait "$app_pid"
status=$?
[ "$status" = 0 ] || fail "tovli exited with $status on SIGTERM"
[ -S "$XDG_RUNTIME_DIR/app.tovli.Tovli.instance" ] && fail "the instance socket was left behind"
python3 - "$XDG_DATA_HOME/tovli-demo.store" <<'PY' || fail "the demo board was not saved"
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
sys.exit(0 if db.execute("SELECT count(*) FROM task").fetchone()[0] > 0 else 1)
PY
echo "ended with status 0; the store holds the board"
echo "1 passed, 0 failed"

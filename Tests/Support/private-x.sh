# Sourced by the test runs that need an X server of their own: skip, need_tools, step and
# until_true; private_work and private_home, a throw-away folder and a home in it; and
# start_xvfb, which starts Xvfb at the geometry given and sets $xvfb_display to its name.
# shellcheck shell=bash
skip() { echo "SKIP: $*"; exit 77; }
step() { echo "== $*"; }
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (see scripts/packages.txt)"
  done
}
# Waits up to $1 tenths of a second for the command after it to succeed.
until_true() {
  local tenths=$1; shift
  for ((i = 0; i < tenths; i++)); do "$@" && return 0; sleep 0.1; done
  return 1
}
# start_xvfb folder WIDTHxHEIGHT: the server's pid joins $pids; its log stays in the folder.
start_xvfb() {
  local folder=$1
  exec 3>"$folder/display"
  Xvfb -displayfd 3 -screen 0 "$2x24" -nolisten tcp >"$folder/xvfb.log" 2>&1 &
  pids+=($!)
  exec 3>&-
  until_true 100 test -s "$folder/display" || { cat "$folder/xvfb.log"; return 1; }
  xvfb_display=":$(cat "$folder/display")"
}
# private_work: a new folder $work and an empty $pids; on exit every pid in $pids is stopped
# and the folder removed. The exit trap replaces any set before, so a run with more to clean
# up defines end_run, which runs first, also when a sourced script exits on a failure.
private_work() {
  work=$(mktemp -d)
  pids=()
  trap end_private_work EXIT
}
end_private_work() {
  if declare -F end_run >/dev/null; then end_run; fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
# private_home: home, runtime, data, config and cache folders in $work, and no Wayland display.
private_home() {
  mkdir -p "$work/home" "$work/run" "$work/data" "$work/config" "$work/cache"
  chmod 700 "$work/run"
  export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data"
  export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" LANG=C.UTF-8
  unset WAYLAND_DISPLAY
}

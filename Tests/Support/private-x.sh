# Sourced by the test runs that need an X server of their own: skip and until_true, and
# start_xvfb, which starts Xvfb at the geometry given and sets $xvfb_display to its name.
# shellcheck shell=bash
skip() { echo "SKIP: $*"; exit 77; }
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

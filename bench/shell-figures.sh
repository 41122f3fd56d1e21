#!/usr/bin/env bash
# Figures of the running program on an X server with a tray host: process start to the
# board's first paint (its window mapped, which the paint follows in the same turn), resident
# memory after start and after a minute of idling, and the CPU time used while idle.
# Usage: bench/shell-figures.sh path/to/tovli [idle seconds, default 60]
set -uo pipefail
app=${1:?path to the tovli program}
idle=${2:-60}
source "$(dirname "$0")/../Tests/Shell/desktop-session.sh"

mapped() { xwininfo -name Tovli 2>/dev/null | grep -q 'IsViewable'; }
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
cpu_ms() {
  # utime + stime, fields 14 and 15, in clock ticks.
  awk -v hz="$(getconf CLK_TCK)" '{ print ($14 + $15) * 1000 / hz }' "/proc/$1/stat"
}

starts=()
for run in 1 2 3 4 5; do
  rm -rf "$XDG_DATA_HOME"/* "$XDG_CONFIG_HOME"/*
  t0=$(date +%s%N)
  "$app" --seed-demo >"$work/app$run.log" 2>&1 &
  pid=$!
  for ((i = 0; i < 2000; i++)); do mapped && break; sleep 0.005; done
  t1=$(date +%s%N)
  starts+=($(((t1 - t0) / 1000000)))
  if [ "$run" -lt 5 ]; then kill -TERM "$pid"; wait "$pid"; fi
done
echo "start to board on screen, ms (5 runs, first with a new store): ${starts[*]}"

sleep 2
rss_start=$(rss_kib "$pid")
cpu_start=$(cpu_ms "$pid")
echo "resident memory 2 s after start: $((rss_start / 1024)) MiB ($rss_start KiB)"
sleep "$idle"
rss_idle=$(rss_kib "$pid")
cpu_idle=$(cpu_ms "$pid")
echo "resident memory after ${idle} s idle: $((rss_idle / 1024)) MiB ($rss_idle KiB)"
echo "CPU time used while idle for ${idle} s: $(awk -v a="$cpu_start" -v b="$cpu_idle" 'BEGIN { print b - a }') ms"
kill -TERM "$pid"
wait "$pid"

#!/usr/bin/env bash
# The application's launch on a private desktop (X server, session bus, tray host and
# notification daemon), for stores of 13 (the demo), 2,000, 10,000 and 50,000 tasks with a
# done list and reminders ahead. Per store: process start until the board window has painted
# its columns with their first rows (and until the work the launch queued behind that paint,
# the reminder re-sync among it, has run), the CPU used until 3 s after the start, the CPU used in
# the 60 s after that (first round only) and the proportional memory (PSS) at 3 s. Rounds
# run interleaved over the stores; the table shows medians.
#   bench/first-paint.sh [build-dir] [rounds, default 3] [sizes, default "13 2000 10000 50000"]
#                        [idle seconds, default 60]
set -uo pipefail
build=${1:-build}
rounds=${2:-3}
sizes=${3:-13 2000 10000 50000}
idle_s=${4:-60}
program=$(realpath "$build/bench/first_paint/bench_first_paint")
[ -x "$program" ] || { echo "build $program first" >&2; exit 1; }
source "$(dirname "$0")/../Tests/Shell/desktop-session.sh"

hz=$(getconf CLK_TCK)
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null; }
pss_kib() { awk '/^Pss:/ { print $2 }' "/proc/$1/smaps_rollup" 2>/dev/null; }
now_ns() { date +%s%N; }
# Sleeps until $1 (ns since the epoch).
sleep_until() {
  local left=$(($1 - $(now_ns)))
  [ "$left" -gt 0 ] && sleep "$(awk -v n="$left" 'BEGIN { printf "%.3f", n / 1e9 }')"
}
median() { sort -n | awk '{ a[NR] = $1 } END { if (NR) print a[int((NR + 1) / 2)]; else print "-" }'; }

# One data folder per store, filled once.
for size in $sizes; do
  mkdir -p "$work/store$size/data" "$work/store$size/config"
  if [ "$size" != 13 ]; then
    XDG_DATA_HOME=$work/store$size/data XDG_CONFIG_HOME=$work/store$size/config \
      "$program" --seed-only --tasks "$size" >/dev/null 2>&1 || fail "cannot seed $size tasks"
  fi
done

for round in $(seq "$rounds"); do
  for size in $sizes; do
    export XDG_DATA_HOME=$work/store$size/data XDG_CONFIG_HOME=$work/store$size/config
    out=$work/out$size.$round
    t0=$(now_ns)
    "$program" --stay >"$out" 2>"$work/app$size.$round.log" &
    pid=$!
    # The CPU and memory are taken at +3 s whether or not the board has painted by then; the
    # paint is waited for however long it takes (a minute for a slow start).
    painted= turn= cpu3= pss3=
    while kill -0 "$pid" 2>/dev/null && { [ -z "$turn" ] || [ -z "$cpu3" ]; }; do
      if [ -z "$cpu3" ] && [ "$(now_ns)" -ge $((t0 + 3000000000)) ]; then
        cpu3=$(ticks "$pid")
        pss3=$(pss_kib "$pid")
      fi
      if [ -z "$painted" ] && grep -q content-painted "$out" 2>/dev/null; then
        painted=$(awk -v s="$t0" '/content-painted/ { printf "%.0f", ($2 * 1e9 - s) / 1e6 }' "$out")
      fi
      if [ -z "$turn" ] && grep -q turn-after-paint "$out" 2>/dev/null; then
        turn=$(awk -v s="$t0" '/turn-after-paint/ { printf "%.0f", ($2 * 1e9 - s) / 1e6 }' "$out")
      fi
      sleep 0.01
    done
    [ -n "$painted" ] && [ -n "$turn" ] && [ -n "$cpu3" ] || fail "the program ended early ($size tasks)"
    idle=-
    if [ "$round" = 1 ]; then
      sleep_until $((t0 + (3 + idle_s) * 1000000000))
      idle=$(($(ticks "$pid") - cpu3))
    fi
    kill -TERM "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    echo "$painted $((cpu3 * 1000 / hz)) $idle $((pss3 / 1024)) $turn" >>"$work/figures$size"
    echo "round $round, $size tasks: painted ${painted} ms (queued work done ${turn} ms)," \
      "CPU to +3 s $((cpu3 * 1000 / hz)) ms, idle ticks ${idle}, PSS $((pss3 / 1024)) MiB"
  done
done

echo
echo "| store | board painted | CPU to +3 s | CPU ticks in ${idle_s} s from +3 s | PSS at +3 s |" \
  "queued work done |"
echo "|---|---|---|---|---|---|"
for size in $sizes; do
  f=$work/figures$size
  printf '| %s tasks | %s ms | %s ms | %s | %s MiB | %s ms |\n' "$size" \
    "$(awk '{ print $1 }' "$f" | median)" "$(awk '{ print $2 }' "$f" | median)" \
    "$(awk '$3 != "-" { print $3 }' "$f" | median)" "$(awk '{ print $4 }' "$f" | median)" \
    "$(awk '{ print $5 }' "$f" | median)"
done

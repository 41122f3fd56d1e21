#!/bin/bash
# Process start to the board's first paint under Xvfb, for the demo store and for a store of
# 2,000 tasks, and the resident memory right after that paint. Median of several runs.
#   bench/first-paint.sh [build-dir] [runs]
set -euo pipefail
build=${1:-build}
runs=${2:-7}
program=$build/bench/first_paint/bench_first_paint
[ -x "$program" ] || { echo "build $program first" >&2; exit 1; }

run_case() {
    local label=$1; shift
    local data
    data=$(mktemp -d)
    export XDG_DATA_HOME=$data/data XDG_CONFIG_HOME=$data/config
    "$program" --seed-only "$@" >/dev/null
    local times=() rss=()
    for _ in $(seq "$runs"); do
        local start line
        start=$(date +%s.%N)
        line=$("$program" "$@")
        times+=("$(echo "$line" | awk -v s="$start" '{ printf "%.1f", ($2 - s) * 1000 }')")
        rss+=("$(echo "$line" | awk '{ print $4 }')")
    done
    local median_ms median_rss
    median_ms=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
    median_rss=$(printf '%s\n' "${rss[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
    printf '%-12s first paint %7s ms (runs: %s)   RSS %s kB\n' "$label" "$median_ms" "${times[*]}" "$median_rss"
    rm -rf "$data"
}

if [ -z "${DISPLAY:-}" ] || [ "${FIRST_PAINT_UNDER_XVFB:-}" != 1 ]; then
    FIRST_PAINT_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$build" "$runs"
fi
run_case "demo"
run_case "2000 tasks" --tasks 2000

#!/usr/bin/env bash
# The window's start-up, memory and idle figures. Run from the repository root after a build
# configured with -DTORVAN_BUILD_BENCH=ON:
#   bench/window.sh [build-folder] [seconds]
# seconds (default 30) is the length of the idle and of the polling period each; with 600 or
# more the run is the long one, whose slopes show whether memory or CPU creep while the window
# stays open.
set -euo pipefail
build=${1:-build}
idle=${2:-30}

# First paint: the moment the window says it painted first, from the moment the program was
# started; a window that does not say it (an older build) is timed to its exit instead.
# Complete: the program's whole run until every page is built.
paint=() complete=()
for _ in $(seq 10); do
  start=$(date +%s%N)
  out=$(TORVAN_QUIT_AFTER_FIRST_PAINT=1 QT_QPA_PLATFORM=offscreen "$build/src/ui/torvan-suite" 2>/dev/null)
  end=$(date +%s%N)
  at=$(sed -n 's/^first paint at \([0-9]*\) ns$/\1/p' <<<"$out")
  paint+=($(( (${at:-$end} - start) / 1000000 )))
  start=$(date +%s%N)
  TORVAN_QUIT_WHEN_COMPLETE=1 QT_QPA_PLATFORM=offscreen "$build/src/ui/torvan-suite" >/dev/null 2>&1
  complete+=($(( ($(date +%s%N) - start) / 1000000 )))
done
spread() {
  printf '%s\n' "$@" | sort -n |
    awk '{a[NR]=$1} END {printf "min %d ms, median %d ms, max %d ms\n", a[1], a[int((NR+1)/2)], a[NR]}'
}
echo "start-up (offscreen), 10 runs:"
echo "  first paint        $(spread "${paint[@]}")"
echo "  every page built   $(spread "${complete[@]}")"

"$build/bench/bench_window" "$idle"

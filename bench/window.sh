#!/usr/bin/env bash
# The window's start-up, memory and idle figures. Run from the repository root after a build
# configured with -DTORVAN_BUILD_BENCH=ON:
#   bench/window.sh [build-folder] [idle-seconds]
set -euo pipefail
build=${1:-build}
idle=${2:-30}

echo "start-up to first paint (offscreen), 10 runs:"
times=()
for _ in $(seq 10); do
  start=$(date +%s%N)
  TORVAN_QUIT_AFTER_FIRST_PAINT=1 QT_QPA_PLATFORM=offscreen "$build/src/ui/torvan-suite" >/dev/null 2>&1
  times+=($(( ($(date +%s%N) - start) / 1000000 )))
done
printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "  min %d ms, median %d ms, max %d ms\n", a[1], a[int((NR+1)/2)], a[NR]}'

"$build/bench/bench_window" "$idle"

#!/usr/bin/env bash
# Soak: the window polling live status against a noisy line for a long while, its resident
# memory (VmRSS) and open file descriptors sampled every minute. Prints a table and the
# least-squares slope of each after the warm-up minute; a window that leaks shows a slope
# that stays above zero however long it runs. A benchmark, not a test. After a build configured
# with -DTORVAN_BUILD_BENCH=ON:
#   bench/soak.sh [build-folder] [minutes]        (default: build 30)
# Needs Xvfb and xdotool (the window is driven by clicks, as a technician drives it).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
minutes=${2:-30}
interval=${SOAK_INTERVAL:-60}
[[ $minutes =~ ^[0-9]+$ && $minutes -ge 2 ]] || { echo "minutes: a whole number from 2" >&2; exit 1; }
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "soak.sh needs $tool" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/torvan-soak.XXXXXX")
xvfb= sim= ui=
cleanup() {
  set +e
  for p in $ui $sim $xvfb; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# A display of its own: Xvfb picks a free number and writes it on descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
xvfb=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"

# A TorvanB: its whole download takes fewer than 50 replies, so a download fits between two
# garbled replies; from then on every 50th reply of the live poll has a bad check.
link="$work/ttySIM0"
"$build/src/sim/torvan-sim" --model TorvanB --garble 50 --link "$link" >"$work/sim.out" 2>"$work/sim.err" &
sim=$!
for _ in $(seq 100); do grep -q '^PORT ' "$work/sim.out" 2>/dev/null && break; sleep 0.05; done
grep -q '^PORT ' "$work/sim.out" || { echo "torvan-sim did not start" >&2; cat "$work/sim.err" >&2; exit 1; }

TORVAN_SERIAL_PORTS="$link" TORVAN_SIMULATED_PORT="$link" TORVAN_ONLINE_CHECK=off \
  "$build/src/ui/torvan-suite" >"$work/ui.out" 2>&1 &
ui=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Torvan-Series Suite$' | head -1)
[[ -n $window ]] || { echo "the window did not appear" >&2; exit 1; }

# The window opens at 1060x705: Conectar at the right of the top bar, then the download and
# live-status buttons at its left.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
click 1007 43   # Conectar
sleep 3
click 43 44     # Baixar parâmetros
sleep 5
click 182 44    # live status
sleep 2
shot="$build/soak-status.png"
if command -v xwd >/dev/null && command -v convert >/dev/null; then
  xwd -root -silent | convert xwd:- "$shot" && echo "the window at the start: $shot"
fi

sample() {
  local rss fds
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$ui/status")
  fds=$(find "/proc/$ui/fd" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l)
  printf '%6d %10d %6d\n' "$1" "$rss" "$fds" | tee -a "$work/samples"
}

echo "torvan-sim --model TorvanB --garble 50; window pid $ui; $minutes minutes, a sample every ${interval} s"
printf '%6s %10s %6s\n' minute rss_kB fds
for m in $(seq 0 "$minutes"); do
  kill -0 "$ui" 2>/dev/null || { echo "the window ended at minute $m" >&2; exit 1; }
  kill -0 "$sim" 2>/dev/null || { echo "torvan-sim ended at minute $m" >&2; exit 1; }
  sample "$m"
  [[ $m -lt $minutes ]] && sleep "$interval"
done

if command -v xwd >/dev/null && command -v convert >/dev/null; then
  xwd -root -silent | convert xwd:- "$build/soak-end.png" && echo "the window at the end: $build/soak-end.png"
fi
# Least squares over the samples after the warm-up minute, and again once the live panel's
# trend holds its whole ten minutes (until then it grows by design).
slope() {
  awk -v from="$1" -v what="$2" '$1 >= from { n++; x += $1; y += $2; z += $3; xx += $1 * $1; xy += $1 * $2; xz += $1 * $3 }
     END {
       d = n * xx - x * x
       if (n < 3 || d == 0) exit
       printf "slope %s (%d samples): VmRSS %+.1f kB/min, descriptors %+.3f /min\n",
              what, n, (n * xy - x * y) / d, (n * xz - x * z) / d
     }' "$work/samples"
}
slope 1 "after the warm-up minute"
slope 11 "after the trend's ten minutes"

#!/usr/bin/env bash
# Sets up and starts the suite against the built-in simulated controller: installs what is
# missing, builds, starts torvan-sim on a pseudo-terminal, lists that port for the suite's
# port scan and opens the window. Extra arguments go to torvan-sim (e.g. --model TorvanB).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2 --target torvan-suite torvan-sim torvan

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "No display here. Run the window under a virtual one:" >&2
  echo "  xvfb-run -a ./scripts/run.sh" >&2
  echo "(or QT_QPA_PLATFORM=offscreen ./scripts/run.sh to run it without showing anything)" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/torvan-run.XXXXXX")
sim=
# Whatever ends first, the window, the simulator or this script (Ctrl+C, a failed start), the
# simulator is stopped and the temporary folder goes. Nothing in here may stop the clean-up
# half-way: the simulator may be gone already, and its exit status is no concern of ours.
cleanup() {
  set +e
  if [[ -n $sim ]]; then
    kill "$sim" 2>/dev/null
    wait "$sim" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

link="$work/ttySIM0"
./build/src/sim/torvan-sim --link "$link" --state "$work/controller.json" "$@" >"$work/sim.out" 2>"$work/sim.err" &
sim=$!

# The simulator says which port it serves on its first line; wait for it, boundedly.
for _ in $(seq 100); do
  grep -q '^PORT ' "$work/sim.out" 2>/dev/null && break
  kill -0 "$sim" 2>/dev/null || { cat "$work/sim.err" >&2; exit 1; }
  sleep 0.05
done
grep -q '^PORT ' "$work/sim.out" || { echo "torvan-sim did not start" >&2; exit 1; }

echo "Simulated controller on $link (state in $work/controller.json)"
TORVAN_SERIAL_PORTS="$link${TORVAN_SERIAL_PORTS:+:$TORVAN_SERIAL_PORTS}" \
  TORVAN_SIMULATED_PORT="$link" \
  ./build/src/ui/torvan-suite

#!/usr/bin/env bash
# The whole test run, as CI does it on a fresh machine: install what is missing, check the
# formatting, build and run every test, then again under AddressSanitizer+UBSan and the
# threaded tests under ThreadSanitizer, and fuzz every decoder of outside bytes for a short while.
#
#   scripts/test.sh           the whole run (CI, and before every commit)
#   scripts/test.sh --quick   formatting, the plain build, its tests and the package: the loop
#                             while working
#
# Every build compiles through ccache (the user's default cache), so a second run, in this
# clone or another, recompiles only what changed. The end of the run gives each stage's time
# and the cache's hit rate.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=false
case ${1:-} in
  --quick) quick=true ;;
  "") ;;
  *) echo "usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac

jobs=2
fuzz_seconds=${TORVAN_FUZZ_SECONDS:-90}
# All four builds (plain, ASan, TSan, fuzz) take about 0.4 GB of cache, well inside ccache's
# default limit of 5 GB, which is left as the user set it.

./scripts/setup.sh

stages=()
stage_name=
stage() {  # name: ends the stage before, if any, and starts this one
  stage_end
  echo "== $1"
  stage_name=$1
  stage_start=$SECONDS
}
stage_end() {
  [[ -n $stage_name ]] && stages+=("$(printf '%-58s %4d s' "$stage_name" $((SECONDS - stage_start)))")
  stage_name=
}
ccache_counts() {  # hits misses
  command -v ccache >/dev/null || { echo "0 0"; return; }
  ccache --print-stats | awk '$1 ~ /^(direct|preprocessed)_cache_hit$/ {h += $2}
                              $1 == "cache_miss" {m = $2} END {print h + 0, m + 0}'
}
read -r hits_before misses_before < <(ccache_counts)
summary() {
  stage_end
  echo "== times"
  printf '%s\n' "${stages[@]}"
  printf '%-58s %4d s\n' "in all" "$SECONDS"
  read -r hits misses < <(ccache_counts)
  local h=$((hits - hits_before)) m=$((misses - misses_before))
  if ((h + m > 0)); then
    echo "ccache: $h hits, $m misses: $((100 * h / (h + m)))% of the compilations came from the cache"
  fi
}
# The tests spend nearly all their time waiting on pseudo-terminals and simulated controllers
# (a plain run keeps about a sixth of one core busy), so they run many at once, and each
# sanitizer build compiles alongside the tests of the build before it, at the lowest
# priority: the compiler takes what the tests leave and never delays a reply they wait for.
test_jobs=8
background_pid=
background() {  # name, command...: starts the command in the background, its output kept
  background_name=$1; shift
  background_log=$(mktemp)
  setsid -w bash -c 'start=$SECONDS; nice -n 19 "$@"; rc=$?; echo $((SECONDS - start)) >"$0.seconds"; exit $rc' \
    "$background_log" "$@" >"$background_log" 2>&1 &
  background_pid=$!
}
finish_background() {  # waits for it and shows what it said; fails when it failed
  local rc=0
  wait "$background_pid" || rc=$?
  background_pid=
  echo "== $background_name (alongside the tests above)"
  cat "$background_log"
  [[ -f $background_log.seconds ]] &&
    stages+=("$(printf '%-58s %4d s' "$background_name (alongside)" "$(cat "$background_log.seconds")")")
  rm -f "$background_log" "$background_log.seconds"
  return "$rc"
}
stop_background() {
  [[ -n $background_pid ]] && kill -- "-$background_pid" 2>/dev/null || true
}

trap 'stop_background; summary' EXIT

stage "formatting"
mapfile -t sources < <(git ls-files '*.h' '*.cpp' 2>/dev/null || find src tests bench fuzz -name '*.h' -o -name '*.cpp')
clang-format --dry-run --Werror "${sources[@]}"

configure() {  # dir, cmake arguments...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}
# Every build here keeps line tables only (-g1): enough for a failure's or a sanitizer's stack
# to name files and lines, at about two thirds of the compile time of full debug information.
# (For a debugger's view of every variable, configure a build of your own without these.)
lines_only=(-DCMAKE_CXX_FLAGS_DEBUG=-g1 "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")

stage "build (RelWithDebInfo)"
configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${lines_only[@]}"
cmake --build build -j"$jobs"

# The Debian package, packed from the plain build (no build of its own) and checked: its file
# list, lintian, its menu entry and metadata, and its programs run from the unpacked tree.
package_test() {
  stage "package (pack, file list, lintian, unpacked run)"
  packaging/check-package.sh build
}

if $quick; then
  stage "test (RelWithDebInfo)"
  (cd build && ctest --output-on-failure -j"$test_jobs")
  package_test
  stage_end
  echo "== quick run passed (no sanitizers, no fuzzing: run scripts/test.sh before committing)"
  exit 0
fi

# The plain tests run alone: beside a compile, a simulator starved of the two cores misses the
# one-second identification the fault cells and gateway tests wait for.
stage "test (RelWithDebInfo)"
(cd build && ctest --output-on-failure -j"$test_jobs")
configure build-asan -DCMAKE_BUILD_TYPE=Debug -DTORVAN_SANITIZE='address;undefined' "${lines_only[@]}"
background "build (AddressSanitizer + UndefinedBehaviorSanitizer)" cmake --build build-asan -j"$jobs"
package_test
stage_end
finish_background

# The trace of a garbled line waits out a receive time-out for every bad reply (about 30 s):
# it checks how the retries are told, not memory or threads, so the plain build runs it alone.
plain_only='TraceOption\.ADownloadOnANoisyLine'

# Only the threaded, interop and fault-matrix tests run under ThreadSanitizer, so only they
# (and the programs they start) are built. The window's cells of the fault matrix carry the
# gui label and stay out: Qt's own locks are not instrumented, and TSan reports the event
# queue they guard as a race.
configure build-tsan -DCMAKE_BUILD_TYPE=Debug -DTORVAN_SANITIZE=thread "${lines_only[@]}"
background "build (ThreadSanitizer: threaded, interop and fault-matrix tests)" \
  cmake --build build-tsan -j"$jobs" --target tests-threaded tests-interop tests-faults
stage "test (AddressSanitizer + UndefinedBehaviorSanitizer)"
(cd build-asan && ctest --output-on-failure -j"$test_jobs" -E "$plain_only")
stage_end
finish_background

background "build (fuzz targets, clang)" ./scripts/fuzz.sh --build-only
stage "test (ThreadSanitizer)"
# TSan needs the classic address-space layout; newer kernels randomise too much for it. Its
# programs run several times slower, so fewer at once.
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  setarch "$(uname -m)" -R ctest --output-on-failure -j4 -L 'threaded|interop|faults' -E "$plain_only")
stage_end
finish_background

stage "fuzzing every decoder for ${fuzz_seconds}s"
./scripts/fuzz.sh "$fuzz_seconds"

echo "== all tests passed"

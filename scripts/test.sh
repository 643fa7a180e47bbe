#!/usr/bin/env bash
# The whole test run, as CI does it on a fresh machine: install what is missing, check the
# formatting, build and run every test, then again under AddressSanitizer+UBSan and the
# threaded tests under ThreadSanitizer, and fuzz every decoder of outside bytes for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=2
fuzz_seconds=${TORVAN_FUZZ_SECONDS:-90}

./scripts/setup.sh

echo "== formatting"
mapfile -t sources < <(git ls-files '*.h' '*.cpp' 2>/dev/null || find src tests bench fuzz -name '*.h' -o -name '*.cpp')
clang-format --dry-run --Werror "${sources[@]}"

build_and_test() {  # dir, ctest arguments..., -- cmake arguments...
  local dir=$1; shift
  local ctest_args=()
  while [[ $# -gt 0 && $1 != -- ]]; do ctest_args+=("$1"); shift; done
  [[ ${1:-} == -- ]] && shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  (cd "$dir" && "${runner[@]}" ctest --output-on-failure -j"$jobs" "${ctest_args[@]}")
}

runner=()
echo "== build and test"
build_and_test build -- -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
build_and_test build-asan -- -DCMAKE_BUILD_TYPE=Debug -DTORVAN_SANITIZE='address;undefined' -DTORVAN_BUILD_BENCH=OFF

echo "== ThreadSanitizer (threaded, interop and fault-matrix tests)"
# TSan needs the classic address-space layout; newer kernels randomise too much for it.
# The window's cells of the fault matrix carry the gui label and stay out: Qt's own locks are
# not instrumented, and TSan reports the event queue they guard as a race.
runner=(setarch "$(uname -m)" -R)
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  build_and_test build-tsan -L 'threaded|interop|faults' -- -DCMAKE_BUILD_TYPE=Debug -DTORVAN_SANITIZE=thread -DTORVAN_BUILD_BENCH=OFF
runner=()

echo "== fuzzing every decoder for ${fuzz_seconds}s"
./scripts/fuzz.sh "$fuzz_seconds"

echo "== all tests passed"

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, ASan and UBSan and runs each of them in turn,
# splitting the given number of seconds (default 60) evenly between them. New interesting
# inputs go to <build>/corpus/<target> (the saved seeds in fuzz/corpus stay untouched); a
# crash leaves its input in <build>/findings and makes this script fail, after the other
# targets have had their turn.
#
#   scripts/fuzz.sh [seconds]
#
# The build goes to build-fuzz unless FUZZ_BUILD_DIR names another directory.
set -euo pipefail

seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-"$root/build-fuzz"}
jobs=${JOBS:-2}
# Target name, then its corpus folder under fuzz/corpus.
targets=(fuzz_decode_frame:decode_frame fuzz_client_replies:client_replies fuzz_parameter_file:parameter_file)

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DTORVAN_BUILD_FUZZ=ON \
  -DTORVAN_BUILD_BENCH=OFF \
  "-DTORVAN_SANITIZE=address;undefined"
ninja -C "$build" -j"$jobs" "${targets[@]%%:*}"

each=$((seconds / ${#targets[@]}))
((each > 0)) || each=1
findings="$build/findings"
mkdir -p "$findings"
failed=()
for entry in "${targets[@]}"; do
  target=${entry%%:*}
  corpus=${entry#*:}
  work="$build/corpus/$corpus"
  mkdir -p "$work"
  echo "== $target for ${each}s"
  # libFuzzer exits non-zero on a crash, a leak or a sanitizer report.
  if ! "$build/fuzz/$target" \
    -max_total_time="$each" \
    -print_final_stats=1 \
    -artifact_prefix="$findings/$target-" \
    "$work" "$root/fuzz/corpus/$corpus"; then
    failed+=("$target")
  fi
done

if ((${#failed[@]})); then
  echo "fuzzing found problems in: ${failed[*]} (inputs in $findings)" >&2
  exit 1
fi

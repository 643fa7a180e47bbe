#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, ASan and UBSan in build-fuzz and runs the frame
# decoder's fuzzer for the given number of seconds (default 60). New interesting inputs go
# to build-fuzz/corpus (the saved seeds in fuzz/corpus stay untouched); a crash leaves its
# input in build-fuzz/findings and makes this script fail.
#
#   scripts/fuzz.sh [seconds]
set -euo pipefail

seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
jobs=${JOBS:-2}

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DTORVAN_BUILD_FUZZ=ON \
  -DTORVAN_BUILD_BENCH=OFF \
  "-DTORVAN_SANITIZE=address;undefined"
ninja -C "$build" -j"$jobs" fuzz_decode_frame

work="$build/corpus/decode_frame"
findings="$build/findings"
mkdir -p "$work" "$findings"

# libFuzzer exits non-zero on a crash, a leak or a sanitizer report.
"$build/fuzz/fuzz_decode_frame" \
  -max_total_time="$seconds" \
  -print_final_stats=1 \
  -artifact_prefix="$findings/" \
  "$work" "$root/fuzz/corpus/decode_frame"

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, ASan and UBSan and runs each of them in turn,
# splitting the given number of seconds (default 90) evenly between them, each with its
# dictionary (fuzz/dict/<corpus>.dict, where there is one) and the longest input it needs.
# New interesting inputs go to <build>/corpus/<target> (the saved seeds in fuzz/corpus stay
# untouched); a crash leaves its input in <build>/findings and makes this script fail, after
# the other targets have had their turn.
#
#   scripts/fuzz.sh [seconds]
#   scripts/fuzz.sh --build-only      builds the targets and stops
#
# The build goes to build-fuzz unless FUZZ_BUILD_DIR names another directory.
set -euo pipefail

build_only=false
if [[ ${1:-} == --build-only ]]; then
  build_only=true
  shift
fi
seconds=${1:-90}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-"$root/build-fuzz"}
jobs=${JOBS:-2}
# Target name, its corpus folder under fuzz/corpus, the longest input it is given (a
# parameter file or a state file is about 6 KB, a frame at most 513 characters), and the
# dictionary when it is not the corpus' own.
targets=(
  fuzz_decode_frame:decode_frame:4096
  fuzz_client_replies:client_replies:4096:decode_frame
  fuzz_server_requests:server_requests:600
  fuzz_parameter_file:parameter_file:16384
  fuzz_state_file:state_file:16384
  fuzz_loader:loader:4096
  fuzz_monitor_replies:monitor_replies:4096
  fuzz_meter_reading:meter_reading:512
  fuzz_traffic_monitor:traffic_monitor:4096
  fuzz_mbap_replies:mbap_replies:4096
)

# Line tables only (-g1): a crash's stack still names files and lines, and the build is
# much cheaper than with full debug information.
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DTORVAN_BUILD_FUZZ=ON \
  -DTORVAN_BUILD_BENCH=OFF \
  "-DTORVAN_SANITIZE=address;undefined"
ninja -C "$build" -j"$jobs" "${targets[@]%%:*}"
$build_only && exit 0

each=$((seconds / ${#targets[@]}))
((each > 0)) || each=1
findings="$build/findings"
mkdir -p "$findings"
failed=()
for entry in "${targets[@]}"; do
  IFS=: read -r target corpus max_len dict_name <<<"$entry"
  work="$build/corpus/$corpus"
  mkdir -p "$work"
  options=(-max_total_time="$each" -max_len="$max_len" -print_final_stats=1
    -artifact_prefix="$findings/$target-")
  dict="$root/fuzz/dict/${dict_name:-$corpus}.dict"
  [[ -f $dict ]] && options+=(-dict="$dict")
  echo "== $target for ${each}s"
  # libFuzzer exits non-zero on a crash, a leak or a sanitizer report.
  if ! "$build/fuzz/$target" "${options[@]}" "$work" "$root/fuzz/corpus/$corpus"; then
    failed+=("$target")
  fi
done

if ((${#failed[@]})); then
  echo "fuzzing found problems in: ${failed[*]} (inputs in $findings)" >&2
  exit 1
fi

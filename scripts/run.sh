#!/usr/bin/env bash
# Sets up and starts the suite against the built-in simulated controller.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2
echo "The window and the simulated controller are not built yet; the Modbus library and its"
echo "tests are. Run ./scripts/test.sh to see them pass."

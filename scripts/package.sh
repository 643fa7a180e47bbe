#!/usr/bin/env bash
# Builds the Debian package: build/package/torvan-suite_<version>_amd64.deb.
#
#   scripts/package.sh
#
# It packages the everyday build tree (build/, the one scripts/test.sh builds: optimised,
# with line tables that the package strips), so that after a test run it costs only the
# packing. Install it with `sudo apt-get install ./build/package/torvan-suite_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" >/dev/null
# Only what the package holds; the tests need not be built for it.
nice -n 10 cmake --build build -j2 --target package-data
(cd build && cpack -G DEB)
ls build/package/torvan-suite_*.deb

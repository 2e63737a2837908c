#!/usr/bin/env bash
# Builds Tolvane with its tests and benchmarks (in build/test, apart from the run command's
# build) and runs every test, and every benchmark once briefly.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup-deps.sh" bench
cmake -S "$here" -B "$here/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVANE_TESTS=ON -DTOLVANE_BENCH=ON >/dev/null
cmake --build "$here/build/test" -j"$(nproc)"
cd "$here/build/test"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 600
# A short run of every fuzz target; longer runs: scripts/fuzz.sh SECONDS.
bash "$here/scripts/fuzz.sh" 20

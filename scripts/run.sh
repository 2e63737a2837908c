#!/usr/bin/env bash
# Builds Tolvane (in build/run, apart from the tests' build) and starts it in the current
# folder (the database lives there).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup-deps.sh" build
cmake -S "$here" -B "$here/build/run" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build/run" --target tolvane -j"$(nproc)"
exec "$here/build/run/src/tolvane" "$@"

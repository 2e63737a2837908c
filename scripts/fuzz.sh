#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz (clang, libFuzzer, AddressSanitizer, UBSan) in their
# own build folder and runs each one for a while on a copy of its seed corpus.
#   scripts/fuzz.sh [seconds per target, default 30] [target names...]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"; shift || true
"$here/scripts/setup-deps.sh" test
CC=clang CXX=clang++ cmake -S "$here" -B "$here/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVANE_FUZZ=ON >/dev/null
cmake --build "$here/build-fuzz" --target tolvane_fuzz -j"$(nproc)"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$here"/tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for t in "${targets[@]}"; do
  name="${t%_fuzz}"
  mkdir -p "$work/$name"
  [ -d "$here/tests/fuzz/corpus/$name" ] && cp -r "$here/tests/fuzz/corpus/$name/." "$work/$name/"
  echo "fuzzing $t for ${seconds}s"
  (cd "$work" && QT_QPA_PLATFORM=offscreen "$here/build-fuzz/tests/fuzz/$t" -max_total_time="$seconds" \
      -rss_limit_mb=2048 -print_final_stats=1 "$work/$name" 2>"$work/$t.log") \
    || { tail -n 60 "$work/$t.log"; echo "fuzz target $t failed"; exit 1; }
  grep -E '^stat::number_of_executed_units' "$work/$t.log" || true
done

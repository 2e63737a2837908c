#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz (clang, libFuzzer, AddressSanitizer, UBSan) in their
# own build folder and runs each one for a while on a copy of its seed corpus.
#   scripts/fuzz.sh [seconds per target, default 30] [targets, as xml or xml_fuzz...]
# An input that fails a target is kept in build-fuzz/crashes/<target>/ and shown as a hex
# dump, so that a failure in CI can be reproduced:
#   build-fuzz/tests/fuzz/<target> build-fuzz/crashes/<target>/<file>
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

# Path and bytes of every input libFuzzer kept for a target (crash-, leak-, timeout-, oom-).
show_kept_inputs() {
  local dir="$1" file size
  for file in "$dir"/*; do
    [ -f "$file" ] || continue
    size=$(stat -c %s "$file")
    echo "input that failed: $file ($size bytes)"
    head -c 65536 "$file" | od -A x -t x1z -v
    [ "$size" -gt 65536 ] && echo "(first 65536 bytes shown)"
  done
  return 0
}

for t in "${targets[@]}"; do
  name="${t%_fuzz}"
  t="${name}_fuzz"
  mkdir -p "$work/$name"
  [ -d "$here/tests/fuzz/corpus/$name" ] && cp -r "$here/tests/fuzz/corpus/$name/." "$work/$name/"
  kept="$here/build-fuzz/crashes/$t"
  rm -rf "$kept"
  mkdir -p "$kept"
  echo "fuzzing $t for ${seconds}s"
  (cd "$work" && QT_QPA_PLATFORM=offscreen "$here/build-fuzz/tests/fuzz/$t" -max_total_time="$seconds" \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$kept/" "$work/$name" 2>"$work/$t.log") \
    || { tail -n 60 "$work/$t.log"; show_kept_inputs "$kept"; echo "fuzz target $t failed"; exit 1; }
  rmdir "$kept" 2>/dev/null || true
  grep -E '^stat::number_of_executed_units' "$work/$t.log" || true
done

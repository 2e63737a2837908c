#!/usr/bin/env bash
# Renders the application icon's PNG sizes from resources/icons/tolvane.svg; run it after
# changing the drawing and commit the pictures (the build and the package use them as they are).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup-deps.sh" test
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$here/resources/icons/tolvane.svg" -o "$here/resources/icons/tolvane-$size.png"
done

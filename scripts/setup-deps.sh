#!/usr/bin/env bash
# Installs the Debian packages Tolvane needs, only when some are missing.
#   scripts/setup-deps.sh build   - to build and run the program
#   scripts/setup-deps.sh test    - also the tools the tests check against
#   scripts/setup-deps.sh bench   - also the peers the benchmarks race
set -euo pipefail
build_pkgs="cmake g++ make pkg-config qt6-base-dev qt6-translations-l10n libsqlite3-dev libgtest-dev libbenchmark-dev libzbar-dev libzxing-dev libzint-dev libxlsxwriter-dev libzip-dev libcups2-dev libpq-dev fonts-arphic-uming fonts-liberation fonts-dejavu-core"
test_pkgs="locales nodejs npm zint zbar-tools poppler-utils python3-xlrd python3-xlwt python3-olefile cups printer-driver-cups-pdf xvfb xauth xdotool openbox sqlite3 imagemagick zxing-cpp-tools dmtx-utils python3-openpyxl python3-odf clang libclang-rt-14-dev lintian appstream desktop-file-utils librsvg2-bin postgresql"
bench_pkgs="glabels time"
want="$build_pkgs"
case "${1:-build}" in
  test) want="$build_pkgs $test_pkgs" ;;
  bench) want="$build_pkgs $test_pkgs $bench_pkgs" ;;
esac
missing=""
for p in $want; do
  # NodeSource's nodejs carries npm itself and conflicts with Debian's npm package.
  if [ "$p" = npm ] && command -v npm >/dev/null; then continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing >/dev/null
fi

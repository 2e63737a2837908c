#!/usr/bin/env bash
# Builds the Debian package from a build folder with CPack and checks it with Debian's own
# tools: dpkg-deb for its contents and control fields, the dpkg database for the packages
# that own the libraries the executable links, lintian for policy, and apt for whether a
# fresh Debian 12 can install it with everything it depends on.
#   tests/install/package.sh BUILD_FOLDER
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb="$(ls "$work"/tolvane_*.deb)"
echo "built $(basename "$deb")"

# What `cmake --install` puts, under /usr.
contents="$(dpkg-deb -c "$deb" | awk '{print $6}')"
id=org.tolvane.Tolvane
for path in usr/bin/tolvane usr/share/tolvane/TolvaneStd.htm usr/share/tolvane/Tolvane.htm \
    usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/$id.png \
    usr/share/man/man1/tolvane.1.gz usr/share/doc/tolvane/copyright usr/share/doc/tolvane/changelog.gz; do
  grep -qx -- "./$path" <<<"$contents" || fail "the package lacks /$path"
done

# Every library the executable links is declared through the package that owns it.
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
# The package names Depends holds, one a line (versions and alternatives set aside).
names="$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}')"
declared() { grep -qxF -- "$1" <<<"$names"; }
dpkg-deb -x "$deb" "$work/root"
exe="$work/root/usr/bin/tolvane"
for lib in $(objdump -p "$exe" | awk '$1 == "NEEDED" {print $2}'); do
  path="$(ldd "$exe" | awk -v l="$lib" '$1 == l {print $3}')"
  real="$(realpath "$path")"
  owner="$( (dpkg-query -S "$real" || dpkg-query -S "${real#/usr}") 2>/dev/null | head -n1 | cut -d: -f1)"
  if [ -z "$owner" ]; then fail "no package owns $lib ($real)"; continue; fi
  declared "$owner" || fail "$lib comes from $owner, which Depends does not name"
  owners="${owners:-}$owner "
done
echo "the executable links libraries of: $owners"
declared fonts-arphic-uming || fail "Depends does not name the Chinese font fonts-arphic-uming"

if ! lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1 | tee "$work/lintian.log"; then
  fail "lintian reports errors"
fi

# A fresh Debian 12: no package installed at all; apt must find every dependency.
if compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null; then
  : >"$work/status"
  if ! flock -w 600 /tmp/apt.lock apt-get install -s -o Dir::State::status="$work/status" "$deb" \
      >"$work/apt.log" 2>&1 || ! grep -q '^Inst tolvane ' "$work/apt.log"; then
    tail -n 30 "$work/apt.log"
    fail "apt cannot install the package on an empty system"
  else
    echo "apt installs it on an empty system with $(grep -c '^Inst ' "$work/apt.log") packages"
  fi
else
  echo "apt has no package lists here; the install on an empty system is not tried"
fi

exit "$failed"

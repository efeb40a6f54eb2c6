#!/usr/bin/env bash
# Builds the Debian package from a finished build folder and checks it as a distribution
# would: lintian finds no error, and the menu entry and the AppStream metainfo it installs
# pass desktop-file-validate and appstreamcli. Usage: scripts/test-package.sh BUILD_FOLDER
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/test-package.sh BUILD_FOLDER}

printf '\n==== Debian package from %s ====\n' "$build"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
package=$(echo "$scratch"/arvelle_*.deb)
dpkg-deb --info "$package" | sed -n 's/^ \(Package\|Version\|Depends\|Recommends\):/  \1:/p'

# Every tag is listed (warnings, information and pedantic notes too); only errors fail.
lintian_status=0
lintian --fail-on error --display-info --pedantic "$package" >"$scratch/lintian.log" 2>&1 ||
  lintian_status=$?
grep -v '^running with root privileges' "$scratch/lintian.log" || true
if [ "$lintian_status" -ne 0 ]; then
  echo "lintian reports an error"
  exit 1
fi

tree=$scratch/tree
dpkg-deb --extract "$package" "$tree"
desktop-file-validate "$tree"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$tree"/usr/share/metainfo/*.metainfo.xml
test "$("$tree/usr/bin/arvelle-calc" --version)" = "Arvelle 2.0"
echo "Package checks passed: $(basename "$package")"

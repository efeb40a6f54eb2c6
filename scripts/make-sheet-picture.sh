#!/usr/bin/env bash
# Makes docs/calculation-sheet.png, the first page of the calculation sheet shown in the
# README and the AppStream metainfo: arvelle-calc writes the sheet of the default inputs
# as PDF, and poppler's pdftoppm draws its first page. Re-run it when the sheet changes and
# commit the PNG.
# Usage: scripts/make-sheet-picture.sh [BUILD_FOLDER]  (default build/release, as run.sh makes)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
bash scripts/setup-debian.sh
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DARVELLE_BUILD_TESTS=OFF
fi
ninja -C "$build" arvelle-calc

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A4 and decimal points, whatever the locale of the one who runs it.
LC_ALL=C "$build"/tools/arvelle-calc --pdf "$scratch/sheet.pdf" > /dev/null
mkdir -p docs
pdftoppm -png -r 96 -f 1 -l 1 -singlefile "$scratch/sheet.pdf" docs/calculation-sheet
echo "Wrote docs/calculation-sheet.png"

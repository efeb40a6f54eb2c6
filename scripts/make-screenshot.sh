#!/usr/bin/env bash
# Makes docs/screenshot-main-window.png, the picture in the README and the AppStream
# metainfo: starts the program under Xvfb, clicks "Calculations" with the default inputs
# and grabs the main window. Re-run it when the window changes and commit the PNG.
# Usage: scripts/make-screenshot.sh [BUILD_FOLDER]  (default build/release, as run.sh makes)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
bash scripts/setup-debian.sh
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DARVELLE_BUILD_TESTS=OFF
fi
ninja -C "$build" Arvelle

# Inside the X server: find the main window, then click with real pointer input.
grab='
set -euo pipefail
"$1"/app/Arvelle &
program=$!
trap "kill $program 2>/dev/null || true" EXIT
sleep 4  # the splash screen closes itself a second after its fade-in
# The main window by its caption ("Arvelle v.2.0"); the splash has none.
window=$(xdotool search --sync --onlyvisible --name "^Arvelle v" | head -n 1)
# The centre of "Calculations", in the window'"'"'s own coordinates.
xdotool mousemove --window "$window" 323 397 click 1
sleep 1
xdotool mousemove --window "$window" 5 5  # no hover highlight in the picture
sleep 0.5
import -window "$window" docs/screenshot-main-window.png
'
mkdir -p docs
xvfb-run -a --server-args="-screen 0 1280x1024x24" bash -c "$grab" grab "$build"
echo "Wrote docs/screenshot-main-window.png"

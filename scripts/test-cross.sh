#!/usr/bin/env bash
# The cross builds: core, the export and arvelle-calc for Windows x86-64 (MinGW-w64, run
# under wine) and for aarch64 Linux (run under qemu-user). Each builds warning-free, runs
# its tests behind its emulator, and its arvelle-calc must print and save byte for byte
# what the native program given as the first argument does.
#   usage: scripts/test-cross.sh NATIVE_ARVELLE_CALC
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${ARVELLE_JOBS:-$(nproc)}
native=${1:?usage: scripts/test-cross.sh NATIVE_ARVELLE_CALC}

step() { printf '\n==== %s ====\n' "$*"; }

# wine keeps its Windows folder tree in a prefix of our own, made on first use; its
# diagnostics about the missing display and services are noise for console programs.
export WINEPREFIX=$root/build/wine-prefix WINEDEBUG=-all
# The prefix is made before anything is timed (the test listing of a build has a limit),
# then one wine server serves every program of the run and is stopped at the end.
wineboot --init
wineserver -w
wineserver -p
trap 'wineserver -k || true' EXIT

for target in mingw-w64-x86_64 aarch64-linux-gnu; do
  build=build/cross-$target
  step "Cross build for $target"
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$target.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DARVELLE_WERROR=ON -DARVELLE_BUILD_GUI=OFF
  ninja -C "$build" -j "$jobs"
  step "Tests of the $target build"
  ctest --test-dir "$build" --output-on-failure -j "$jobs"
done

step "arvelle-calc of each cross build against the native one"
/usr/bin/python3 scripts/compare-calc.py --jobs "$jobs" "$native" \
  "wine build/cross-mingw-w64-x86_64/tools/arvelle-calc.exe"
/usr/bin/python3 scripts/compare-calc.py --jobs "$jobs" "$native" \
  "qemu-aarch64 -L /usr/aarch64-linux-gnu build/cross-aarch64-linux-gnu/tools/arvelle-calc"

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

targets=(mingw-w64-x86_64 aarch64-linux-gnu)
for target in "${targets[@]}"; do
  step "Cross build for $target"
  cmake -S . -B "build/cross-$target" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$target.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DARVELLE_WERROR=ON -DARVELLE_BUILD_GUI=OFF
  ninja -C "build/cross-$target" -j "$jobs"
done

# wine keeps its Windows folder tree in a prefix of our own, made here once. Its
# diagnostics about the missing display and services are noise for console programs. One
# wine server serves every program that follows: a server that stops between two programs
# can make the next one fail to start.
export WINEPREFIX=$root/build/wine-prefix WINEDEBUG=-all
wineboot --init
wineserver -w
wineserver -p
trap 'wineserver -k || true' EXIT
# The server's helper programs start with the first program and stay: they must not hold
# on to the output of a test (ctest would wait for it to close), so a program with no
# output of interest starts them.
wine cmd.exe /c exit </dev/null >/dev/null 2>&1

for target in "${targets[@]}"; do
  step "Tests of the $target build"
  ctest --test-dir "build/cross-$target" --output-on-failure -j "$jobs"
done

step "arvelle-calc of each cross build against the native one"
/usr/bin/python3 scripts/compare-calc.py --jobs "$jobs" "$native" \
  "wine build/cross-mingw-w64-x86_64/tools/arvelle-calc.exe"
/usr/bin/python3 scripts/compare-calc.py --jobs "$jobs" "$native" \
  "qemu-aarch64 -L /usr/aarch64-linux-gnu build/cross-aarch64-linux-gnu/tools/arvelle-calc"

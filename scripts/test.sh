#!/usr/bin/env bash
# Sets up a Debian machine, builds Arvelle and runs every test:
#   1. GCC at Release (-O3), warnings as errors: every test, the benchmarks built.
#   1b. The software extended format forced (core, tools, core tests only): its core tests,
#      and arvelle-calc printing byte for byte what the GCC build prints.
#   1c. The Windows (MinGW-w64, under wine) and aarch64 (under qemu) cross builds: their
#      tests, and their arvelle-calc against the GCC build's, tables and workbooks.
#   2. Clang with AddressSanitizer and UndefinedBehaviorSanitizer (no recovery): every test.
#   3. The libFuzzer targets (Clang, sanitizers): each fuzzes for a while (two at a time),
#      then the saved corpus of past failures is replayed.
# ARVELLE_SHARED_DIR (environment): a folder with the workshop's shared validators/ and
# fixtures/; when set, their extra checks run too. Unset, nothing outside the repository is used.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${ARVELLE_JOBS:-$(nproc)}
shared=${ARVELLE_SHARED_DIR:-}
if [ -n "$shared" ] && [ ! -d "$shared" ]; then
  echo "ARVELLE_SHARED_DIR=$shared is no folder: the shared validators and fixtures are skipped."
  shared=
elif [ -z "$shared" ]; then
  echo "ARVELLE_SHARED_DIR is not set: the shared validators and fixtures are skipped."
fi

bash scripts/setup-debian.sh

export QT_QPA_PLATFORM=offscreen
# Qt and fontconfig keep caches for the life of the process; LeakSanitizer is told so.
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

step() { printf '\n==== %s ====\n' "$*"; }

step "GCC Release build, warnings as errors"
cmake -S . -B build/gcc -G Ninja -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release \
  -DARVELLE_WERROR=ON -DARVELLE_BUILD_BENCH=ON -DARVELLE_SHARED_DIR="$shared"
ninja -C build/gcc -j "$jobs"
step "GCC tests"
ctest --test-dir build/gcc --output-on-failure -j "$jobs"
bash scripts/test-package.sh build/gcc

step "Software extended format: core tests, and arvelle-calc against the x87 build"
cmake -S . -B build/soft-extended -G Ninja -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARVELLE_WERROR=ON -DARVELLE_BUILD_GUI=OFF \
  -DARVELLE_BUILD_TESTS=ON -DARVELLE_SOFT_EXTENDED=ON
ninja -C build/soft-extended -j "$jobs" core_tests trig_tests arvelle-calc
build/soft-extended/tests/core/core_tests
build/soft-extended/tests/core/trig_tests
/usr/bin/python3 scripts/compare-calc.py --jobs "$jobs" \
  build/gcc/tools/arvelle-calc build/soft-extended/tools/arvelle-calc

bash scripts/test-cross.sh build/gcc/tools/arvelle-calc

step "Clang build with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/clang-asan -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DARVELLE_WERROR=ON -DARVELLE_SANITIZE=ON
ninja -C build/clang-asan -j "$jobs"
step "Clang sanitizer tests"
ctest --test-dir build/clang-asan --output-on-failure -j "$jobs"

step "Fuzz targets"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DARVELLE_WERROR=ON -DARVELLE_SANITIZE=ON -DARVELLE_BUILD_FUZZ=ON -DARVELLE_BUILD_GUI=OFF \
  -DARVELLE_SHARED_DIR="$shared"
# The fuzz targets alone: the tests were built and run by the sanitizer build above.
fuzz_targets=(fuzz_cell_text_to_number fuzz_number_to_cell_text fuzz_workbook_append)
ninja -C build/fuzz -j "$jobs" "${fuzz_targets[@]}"
# Fuzzes NAME for SECONDS from a scratch copy of its corpus, so the repository stays as it
# is, writing what it prints to build/fuzz/NAME.log.
fuzz() {
  local name=$1 seconds=$2 scratch status=0
  scratch=$(mktemp -d)
  cp -r "fuzz/corpus/$name/." "$scratch/"
  # Real workbooks from other programs seed the workbook reader.
  if [ "$name" = workbook_append ]; then
    cp tests/data/xls/*.xls "$scratch/"
    if [ -n "$shared" ] && [ -d "$shared/fixtures/xls" ]; then
      cp "$shared"/fixtures/xls/*.xls "$scratch/"
    fi
  fi
  build/fuzz/fuzz/fuzz_"$name" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="build/fuzz/crash-$name-" "$scratch" >"build/fuzz/$name.log" 2>&1 || status=$?
  rm -rf "$scratch"
  return "$status"
}
# Each fuzzer keeps one core busy: the workbook reader's long run goes on beside the two
# short ones, one after the other.
fuzz workbook_append 60 & workbook_fuzzer=$!
fuzz_status=0
fuzz cell_text_to_number 20 || fuzz_status=1
fuzz number_to_cell_text 20 || fuzz_status=1
wait "$workbook_fuzzer" || fuzz_status=1
for name in cell_text_to_number number_to_cell_text workbook_append; do
  step "fuzz_$name"
  cat "build/fuzz/$name.log"
done
if [ -z "$shared" ] || [ ! -d "$shared/fixtures/xls" ]; then
  echo "No shared fixtures: fuzz_workbook_append was seeded from the repository alone."
fi
if [ "$fuzz_status" -ne 0 ]; then
  echo "A fuzz target failed: its input is in build/fuzz/crash-*."
  exit 1
fi
step "Fuzz corpus replays"
ctest --test-dir build/fuzz --output-on-failure -j "$jobs" -R "^fuzz_"

echo
echo "All builds and tests passed."

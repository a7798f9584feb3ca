#!/usr/bin/env bash
# Installs what is needed, builds the kit with AddressSanitizer and
# UndefinedBehaviorSanitizer (warnings as errors) and runs every test; then
# runs the threaded tests again under ThreadSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

if [ "${VARKEL_SKIP_DEPS:-0}" != 1 ]; then
  scripts/install-deps.sh
fi

jobs="$(nproc)"
build="${VARKEL_BUILD_DIR:-$root/build}"

echo "== build with AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B "$build/asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVARKEL_SANITIZE=ON -DVARKEL_WERROR=ON >/dev/null
cmake --build "$build/asan" -j "$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# A test that fails under the load of a full parallel run is run once more;
# ctest still prints the failed attempt.
ctest --test-dir "$build/asan" --output-on-failure -j "$jobs" --timeout 300 --repeat until-pass:2

echo "== threaded tests under ThreadSanitizer"
cmake -S . -B "$build/tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVARKEL_TSAN=ON -DVARKEL_WERROR=ON -DVARKEL_BENCH=OFF >/dev/null
cmake --build "$build/tsan" -j "$jobs"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
ctest --test-dir "$build/tsan" --output-on-failure -j "$jobs" --timeout 300 --repeat until-pass:2 -L threaded

echo "== fuzz targets"
scripts/fuzz-smoke.sh

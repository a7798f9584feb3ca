#!/usr/bin/env bash
# Installs what is needed, builds the kit with AddressSanitizer and
# UndefinedBehaviorSanitizer (warnings as errors) and runs every test; then
# runs the threaded tests again under ThreadSanitizer, and the fuzz smokes.
#
# In CI (CI set) every test must run: VARKEL_REQUIRE_ALL=1 turns a missing
# prerequisite (port 80, namespaces, Xvfb, a tool, a locale) into a failure
# that names it, at configure time and in the tests. Elsewhere it is 0 unless
# set, and such tests skip.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

if [ "${VARKEL_SKIP_DEPS:-0}" != 1 ]; then
  scripts/install-deps.sh
fi

if [ -z "${VARKEL_REQUIRE_ALL:-}" ]; then
  VARKEL_REQUIRE_ALL=0
  case "${CI:-}" in true | 1) VARKEL_REQUIRE_ALL=1 ;; esac
fi
export VARKEL_REQUIRE_ALL

jobs="$(nproc)"
# Most tests wait on sockets, timers and child programs rather than compute:
# twice as many at once as there are cores keeps the cores busy.
test_jobs=$((jobs * 2))
build="${VARKEL_BUILD_DIR:-$root/build}"
# Both sanitizer trees: no benchmarks (they never run there), and -Og with line
# tables only, which compiles in about half the time of -O1 and still gives the
# sanitizers' reports their file and line.
common=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARKEL_WERROR=ON -DVARKEL_BENCH=OFF
        "-DVARKEL_REQUIRE_ALL=$([ "$VARKEL_REQUIRE_ALL" = 1 ] && echo ON || echo OFF)"
        "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-Og -g1 -DNDEBUG"
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-Og -g1 -DNDEBUG")

echo "== build with AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B "$build/asan" "${common[@]}" -DVARKEL_SANITIZE=ON >/dev/null
cmake --build "$build/asan" -j "$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build/asan" --output-on-failure -j "$test_jobs" --timeout 300

echo "== threaded tests under ThreadSanitizer"
cmake -S . -B "$build/tsan" "${common[@]}" -DVARKEL_TSAN=ON >/dev/null
cmake --build "$build/tsan" -j "$jobs" --target threaded_tests
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
ctest --test-dir "$build/tsan" --output-on-failure -j "$test_jobs" --timeout 300 -L threaded

echo "== fuzz targets"
scripts/fuzz-smoke.sh

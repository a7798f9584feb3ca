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
# Both sanitizer trees: no benchmarks (they never run there), -Og with line
# tables only, which compiles in about half the time of -O1 and still gives the
# sanitizers' reports their file and line, and unity batches, which halve the
# compile again.
common=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARKEL_WERROR=ON -DVARKEL_BENCH=OFF -DVARKEL_UNITY=ON
        "-DVARKEL_REQUIRE_ALL=$([ "$VARKEL_REQUIRE_ALL" = 1 ] && echo ON || echo OFF)"
        "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-Og -g1 -DNDEBUG"
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-Og -g1 -DNDEBUG")

echo "== build with AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B "$build/asan" "${common[@]}" -DVARKEL_SANITIZE=ON >/dev/null
cmake --build "$build/asan" -j "$jobs"

# The ThreadSanitizer tree and the fuzz targets build while the tests above
# run, at the lowest priority: the tests wait on sockets, timers and child
# programs most of the time, and take the CPU back whenever they need it.
cmake -S . -B "$build/tsan" "${common[@]}" -DVARKEL_TSAN=ON >/dev/null
mkdir -p "$build/logs"
# Each in a process group of its own (setsid), so that a failing run ends
# the whole build it leaves behind.
setsid -w nice -n 19 cmake --build "$build/tsan" -j "$jobs" --target threaded_tests \
  >"$build/logs/tsan-build.log" 2>&1 &
tsan_build=$!
VARKEL_FUZZ_BUILD_ONLY=1 setsid -w nice -n 19 scripts/fuzz-smoke.sh >"$build/logs/fuzz-build.log" 2>&1 &
fuzz_build=$!
# slowest: the ten slowest tests of each ctest run so far, so that a test that
# grows slow is seen; printed last, whether the run passed or not.
slowest() {
  local log
  for log in "$build/logs"/ctest-*.log; do
    [ -f "$log" ] || continue
    echo "== ten slowest tests of $(basename "$log" .log)"
    grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* sec$' "$log" |
      sed -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/' |
      sort -rn | head -n 10 | awk '{ printf "%9.2f s  %s\n", $1, $2 }' || true
  done
}
rm -f "$build/logs"/ctest-*.log
trap 'for pid in ${tsan_build:-} ${fuzz_build:-}; do kill -- "-$pid" 2>/dev/null || true; done; slowest' EXIT
# finish VARIABLE LOG: waits for the background build whose pid VARIABLE
# holds; shows its log when it failed.
finish() {
  local pid="${!1}"
  printf -v "$1" '%s' ""
  if ! wait "$pid"; then
    tail -n 100 "$2"
    echo "FAIL: the build logged in $2 failed" >&2
    exit 1
  fi
}

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build/asan" --output-on-failure -j "$test_jobs" --timeout 300 2>&1 | tee "$build/logs/ctest-asan.log"

echo "== threaded tests under ThreadSanitizer"
finish tsan_build "$build/logs/tsan-build.log"
cmake --build "$build/tsan" -j "$jobs" --target threaded_tests
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
ctest --test-dir "$build/tsan" --output-on-failure -j "$test_jobs" --timeout 300 -L threaded 2>&1 |
  tee "$build/logs/ctest-tsan.log"

echo "== fuzz targets"
finish fuzz_build "$build/logs/fuzz-build.log"
scripts/fuzz-smoke.sh

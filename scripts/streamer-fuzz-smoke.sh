#!/usr/bin/env bash
# Builds the streaming library's libFuzzer targets with clang-14 in a build
# directory of their own and runs each for a short while (the multipart
# reader and the frame classifier with its picture-size parsers).
#
#   scripts/streamer-fuzz-smoke.sh            # about 15 s per target
#   FUZZ_SECONDS=120 scripts/streamer-fuzz-smoke.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VARKEL_BUILD_DIR:-$root/build}/streamer-fuzz"
seconds="${FUZZ_SECONDS:-15}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DVARKEL_FUZZ=ON -DVARKEL_SANITIZE=OFF -DVARKEL_BENCH=OFF >/dev/null
targets=(streamer_fuzz_multipart streamer_fuzz_classifier)
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for t in "${targets[@]}"; do
  corpus="$build/corpus-$t"
  mkdir -p "$corpus"
  echo "== $t (${seconds}s)"
  "$build/tests/streamer/$t" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
    -print_final_stats=1 "$corpus" 2>&1 | tail -n 12
done
echo "streamer fuzz smoke passed"

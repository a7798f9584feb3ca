#!/usr/bin/env bash
# Builds Kambri's fuzz targets with clang-14 and libFuzzer in a build directory
# of their own and runs each for about 10 seconds.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VARKEL_BUILD_DIR:-$root/build}/kambri-fuzz"
seconds="${KAMBRI_FUZZ_SECONDS:-10}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DVARKEL_FUZZ=ON -DVARKEL_SANITIZE=ON -DVARKEL_TESTS=OFF -DVARKEL_BENCH=OFF >/dev/null
targets=(rtsp_message sdp h264_depacketizer jpeg_depacketizer mpeg4_depacketizer sps_vol)
cmake --build "$build" --target "${targets[@]/#/kambri_fuzz_}"

for t in "${targets[@]}"; do
  corpus="$build/corpus-$t"
  mkdir -p "$corpus"
  echo "== kambri_fuzz_$t (${seconds}s)"
  "$build/Kambri/kambri_fuzz_$t" -max_total_time="$seconds" -max_len=4096 -artifact_prefix="$build/" "$corpus" 2>&1 | tail -n 2
done
echo "kambri fuzz smoke passed"

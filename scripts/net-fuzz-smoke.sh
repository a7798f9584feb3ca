#!/usr/bin/env bash
# Builds the SIP agent's fuzz target with clang-14 in a build folder of its
# own and runs it for about 20 seconds from the seed exchanges in
# tests/net/fuzz/sip-corpus (copied, so the checked-in seeds stay as written).
# The agent sends only to a loopback socket the target owns.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VARKEL_BUILD_DIR:-$root/build}/net-fuzz"
seconds="${VARKEL_FUZZ_SECONDS:-20}"

CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVARKEL_FUZZ=ON -DVARKEL_BENCH=OFF >/dev/null
cmake --build "$build" --target sip_agent_fuzz

corpus="$build/sip-fuzz-corpus"
rm -rf "$corpus"
mkdir -p "$corpus"
cp "$root"/tests/net/fuzz/sip-corpus/* "$corpus/"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
"$build/tests/net/sip_agent_fuzz" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 "$corpus"

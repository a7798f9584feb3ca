#!/usr/bin/env bash
# Builds the event-stream fuzz target with clang-14 in a build folder of its
# own and runs it for about 20 seconds from a few well-formed seed messages.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VARKEL_BUILD_DIR:-$root/build}/event-fuzz"
seconds="${VARKEL_FUZZ_SECONDS:-20}"

CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVARKEL_FUZZ=ON -DVARKEL_BENCH=OFF >/dev/null
cmake --build "$build" --target event_stream_fuzz

corpus="$build/event-fuzz-corpus"
mkdir -p "$corpus"
# Seeds: a keep-alive, a plain trigger, and a motion event with two attachments.
hdr() { # magic code param flagCount count param2 totalLength
  printf '\xff\x00\xff\x00'; printf "$1"; printf "$2"; printf "$3"; printf "$4"; printf "$5"
  printf '\x07\xe8\x05\x11\x0d\x2d\x1e\x00'; printf "$6"
}
hdr '\x10\x00' '\x00\x00' '\x00' '\x00' '\x00\x00' '\x00\x00\x00\x18' >"$corpus/keepalive"
hdr '\x11\x00' '\x00\x01' '\x00' '\x00' '\x00\x00' '\x00\x00\x00\x18' >"$corpus/trigger"
{
  hdr '\x12\x00' '\x00\x03' '\x82' '\x02' '\x00\x05' '\x00\x00\x00\x4a'
  printf '\x00\x00\x00\x00\x00\x00\x00\x17\x00\x00\x00\x00\x00\x00\x00\x05a.jpgxy'
  printf '\x00\x00\x00\x00\x00\x00\x00\x1b\x00\x00\x00\x00\x01\x00\x00\x05b.jpgabcdef'
} >"$corpus/motion"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
"$build/tests/event/event_stream_fuzz" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 "$corpus"

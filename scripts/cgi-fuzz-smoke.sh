#!/usr/bin/env bash
# Builds the CGI reply fuzz target (key=value reader and item-line parsers)
# with clang-14 in a build folder of its own and runs it for about 20 seconds
# from a few replies shaped as cameras send them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VARKEL_BUILD_DIR:-$root/build}/cgi-fuzz"
seconds="${VARKEL_FUZZ_SECONDS:-20}"

CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVARKEL_FUZZ=ON -DVARKEL_BENCH=OFF >/dev/null
cmake --build "$build" --target cgi_reply_fuzz

corpus="$build/cgi-fuzz-corpus"
mkdir -p "$corpus"
printf 'n=12abc\r\nr=36.6\r\nt=Pelco-D\r\nw=on\r\nb=MIDDLE\r\nna=NA\r\nany=1\r\n' >"$corpus/keys"
printf 'total=2\n0;true;NO\n1;false;nc\n7;true;NO\n2;TRUE;No;30\n' >"$corpus/digital-io"
printf 'total=3\n1;true;1;2;3;4;false;Hot;25.5;6;7\n3;TRUE;5;6;7;8;TRUE;avg;-4;1;2;1\n' >"$corpus/regions"
printf 'streamingCount=3\r0;true;0;0;1920;1080\r1;false;10;20;640\r2;true;;1;2\r' >"$corpus/roi"
printf 'ResCount=3\n0;1920x1080\n\n1;1280xx720\n2;axb\nsensUpMaxListCount=4\n30;10;30;20\n' >"$corpus/sizes"
printf 'region0_temp_value=0;1;5;6;7;8;21.5;38.5;30\nregion1_temp_value=NA\n0;1e9;-1e-9;;;\n' >"$corpus/temps"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
"$build/tests/cgi/cgi_reply_fuzz" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
  -artifact_prefix="$build/" "$corpus"

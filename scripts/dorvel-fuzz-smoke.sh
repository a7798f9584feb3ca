#!/usr/bin/env bash
# Builds the Dorvel fuzzer with clang-14 and runs it briefly over the test
# corpus and the golden documents. Exits non-zero when the fuzzer finds a
# crash, a leak, an overrun or a broken make-up.
#
#   DORVEL_FUZZ_SECONDS  run time (default 30)
#   DORVEL_FUZZ_BUILD    build directory (default <repo>/build-dorvel-fuzz)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
seconds=${DORVEL_FUZZ_SECONDS:-30}
build=${DORVEL_FUZZ_BUILD:-$repo/build-dorvel-fuzz}

missing=()
for package in clang-14 libclang-rt-14-dev; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if ((${#missing[@]})); then
    apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S "$repo" -B "$build" -G Ninja \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DVARKEL_FUZZ=ON -DVARKEL_BENCH=OFF -DVARKEL_SANITIZE=OFF >/dev/null
cmake --build "$build" --target dorvel_fuzz

# libFuzzer adds what it finds to its first corpus folder: give it a scratch
# copy so the checked-in corpus stays as written.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
find "$repo/tests/dorvel/corpus" "$repo/tests/dorvel/golden" -type f -name '*.xml' -print0 |
    while IFS= read -r -d '' file; do
        cp "$file" "$work/corpus/$(echo "$file" | md5sum | cut -c1-16).xml"
    done

cd "$work"
"$build/tests/dorvel/dorvel_fuzz" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 "$work/corpus"

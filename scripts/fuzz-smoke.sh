#!/usr/bin/env bash
# Builds every libFuzzer target of the kit in one clang-14 tree (AddressSanitizer
# and UndefinedBehaviorSanitizer, no benchmarks, no programs) and runs each one
# briefly from its seeds, one run a core: Dorvel family by family, the CGI
# reply reader, the event stream, the SIP agent, Kambri's RTSP parsers and
# depacketisers, and the streaming library's multipart reader and frame
# classifier. Exits non-zero on the first finding (a crash, a leak, an overrun, a broken check); the input
# that caused it is kept in the build folder as crash-*, leak-* or timeout-*.
#
#   VARKEL_FUZZ_SECONDS   seconds per target (default 8)
#   DORVEL_FUZZ_SECONDS   seconds per Dorvel family (default 2: thousands of inputs
#                         a second, over 30 families)
#   VARKEL_FUZZ_JOBS      runs at once (default: the number of cores)
#   VARKEL_FUZZ_ONLY      run only the targets whose name contains this text
#   VARKEL_BUILD_DIR      parent of the build folder (default <repo>/build)
#   VARKEL_FUZZ_BUILD_ONLY=1  build the targets and stop (scripts/test.sh builds
#                         them while other tests run)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VARKEL_BUILD_DIR:-$root/build}/fuzz"
seconds="${VARKEL_FUZZ_SECONDS:-8}"
family_seconds="${DORVEL_FUZZ_SECONDS:-2}"
only="${VARKEL_FUZZ_ONLY:-}"

kambri=(rtsp_message sdp h264_depacketizer jpeg_depacketizer mpeg4_depacketizer sps_vol)
targets=(dorvel_fuzz cgi_reply_fuzz event_stream_fuzz sip_agent_fuzz streamer_fuzz_multipart
         streamer_fuzz_classifier "${kambri[@]/#/kambri_fuzz_}")

echo "== build the fuzz targets with clang-14"
# A light optimisation level: the targets run for seconds, the build is most
# of the stage.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
  -DVARKEL_FUZZ=ON -DVARKEL_SANITIZE=ON -DVARKEL_WERROR=ON -DVARKEL_BENCH=OFF -DVARKEL_PROGRAMS=OFF -DVARKEL_UNITY=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
if [ "${VARKEL_FUZZ_BUILD_ONLY:-0}" = 1 ]; then
  exit 0
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# libFuzzer adds what it finds to its first corpus folder: a scratch folder
# per run, then the checked-in seeds as read-only second folders.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Each libFuzzer run uses one core: as many run at once as there are cores.
parallel="${VARKEL_FUZZ_JOBS:-$(nproc)}"
started=()

# fuzz NAME BINARY SECONDS MAX_LEN [SEED_FOLDER...]: one run; leaves
# $work/NAME.result holding "ok" and its statistics, or why it failed.
fuzz() {
  local name="$1" binary="$2" time="$3" max_len="$4"
  shift 4
  local scratch="$work/$name" log="$work/$name.log" result="$work/$name.result"
  mkdir -p "$scratch"
  if ! "$binary" -max_total_time="$time" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/$name-" "$scratch" "$@" >"$log" 2>&1; then
    echo "found a fault (input kept as $build/$name-*)" >"$result"
    return
  fi
  local units
  units="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  if [ -z "$units" ] || [ "$units" -eq 0 ]; then
    echo "ran no input" >"$result"
    return
  fi
  echo "ok $(grep -E '^stat::(number_of_executed_units|new_units_added)' "$log" | tr '\n' ' ')" >"$result"
}

# run NAME BINARY SECONDS MAX_LEN [SEED_FOLDER...]: starts the run once a
# core is free.
run() {
  case "$1" in *"$only"*) ;; *) return 0 ;; esac
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
    wait -n || true
  done
  echo "== $1 (${3}s)"
  started+=("$1")
  fuzz "$@" &
}

# finish: waits for every run and fails on the first that did not pass. A
# Dorvel family that ran no input is left to the family count below, which
# names every such family.
finish() {
  wait
  local name result
  for name in "${started[@]}"; do
    result="$(cat "$work/$name.result" 2>/dev/null || echo "left no result")"
    case "$name:$result" in
      *:ok*) echo "$name: ${result#ok }" ;;
      dorvel-*:"ran no input") echo "$name: ran no input" ;;
      *)
        tail -n 60 "$work/$name.log" 2>/dev/null || true
        echo "FAIL: $name $result" >&2
        exit 1
        ;;
    esac
  done
}

# Dorvel: the checked-in documents, the golden make-ups and the hostile
# shapes (truncated documents, broken UTF-8), one family at a time.
dorvel_seeds=("$root/tests/dorvel/corpus" "$root/tests/dorvel/golden" "$root/tests/dorvel/fuzz/seeds")
# The list is read on its own line so that a list step that fails stops the
# script; a list that names nothing, or a listed family whose run did not
# finish with inputs executed, fails too.
listed="$(DORVEL_FUZZ_FAMILY=list "$build/tests/dorvel/dorvel_fuzz")" || {
  echo "FAIL: dorvel_fuzz could not list its families (exit $?)" >&2
  exit 1
}
# One family a word: a list of blanks names none.
read -r -d '' -a families <<<"$listed" || true
if [ "${#families[@]}" -eq 0 ]; then
  echo "FAIL: dorvel_fuzz lists no family" >&2
  exit 1
fi
for family in "${families[@]}"; do
  DORVEL_FUZZ_FAMILY="$family" run "dorvel-$family" "$build/tests/dorvel/dorvel_fuzz" "$family_seconds" 8192 \
    "${dorvel_seeds[@]}"
done

# CGI replies as cameras send them.
cgi_seeds="$work/cgi-seeds"
mkdir -p "$cgi_seeds"
printf 'n=12abc\r\nr=36.6\r\nt=Pelco-D\r\nw=on\r\nb=MIDDLE\r\nna=NA\r\nany=1\r\n' >"$cgi_seeds/keys"
printf 'total=2\n0;true;NO\n1;false;nc\n7;true;NO\n2;TRUE;No;30\n' >"$cgi_seeds/digital-io"
printf 'total=3\n1;true;1;2;3;4;false;Hot;25.5;6;7\n3;TRUE;5;6;7;8;TRUE;avg;-4;1;2;1\n' >"$cgi_seeds/regions"
printf 'streamingCount=3\r0;true;0;0;1920;1080\r1;false;10;20;640\r2;true;;1;2\r' >"$cgi_seeds/roi"
printf 'ResCount=3\n0;1920x1080\n\n1;1280xx720\n2;axb\nsensUpMaxListCount=4\n30;10;30;20\n' >"$cgi_seeds/sizes"
printf 'region0_temp_value=0;1;5;6;7;8;21.5;38.5;30\nregion1_temp_value=NA\n0;1e9;-1e-9;;;\n' >"$cgi_seeds/temps"
run cgi-reply "$build/tests/cgi/cgi_reply_fuzz" "$seconds" 4096 "$cgi_seeds"

# The event stream: a keep-alive, a plain trigger, a motion event with two
# attachments.
event_seeds="$work/event-seeds"
mkdir -p "$event_seeds"
hdr() { # code param flagCount count param2 totalLength
  printf '\xff\x00\xff\x00'; printf '%b' "$1" "$2" "$3" "$4" "$5"
  printf '\x07\xe8\x05\x11\x0d\x2d\x1e\x00'; printf '%b' "$6"
}
hdr '\x10\x00' '\x00\x00' '\x00' '\x00' '\x00\x00' '\x00\x00\x00\x18' >"$event_seeds/keepalive"
hdr '\x11\x00' '\x00\x01' '\x00' '\x00' '\x00\x00' '\x00\x00\x00\x18' >"$event_seeds/trigger"
{
  hdr '\x12\x00' '\x00\x03' '\x82' '\x02' '\x00\x05' '\x00\x00\x00\x4a'
  printf '\x00\x00\x00\x00\x00\x00\x00\x17\x00\x00\x00\x00\x00\x00\x00\x05a.jpgxy'
  printf '\x00\x00\x00\x00\x00\x00\x00\x1b\x00\x00\x00\x00\x01\x00\x00\x05b.jpgabcdef'
} >"$event_seeds/motion"
run event-stream "$build/tests/event/event_stream_fuzz" "$seconds" 8192 "$event_seeds"

# The SIP agent sends only to a loopback socket the target owns.
run sip-agent "$build/tests/net/sip_agent_fuzz" "$seconds" 8192 "$root/tests/net/fuzz/sip-corpus"

for t in multipart classifier; do
  run "streamer-$t" "$build/tests/streamer/streamer_fuzz_$t" "$seconds" 65536
done
for t in "${kambri[@]}"; do
  run "kambri-$t" "$build/Kambri/kambri_fuzz_$t" "$seconds" 4096
done
if [ "${#started[@]}" -eq 0 ]; then
  echo "FAIL: VARKEL_FUZZ_ONLY=\"$only\" names no target nor listed Dorvel family" >&2
  exit 1
fi
finish
# Every family the target lists (and VARKEL_FUZZ_ONLY selects) counts by
# what its run left: "ok", which fuzz writes only once inputs were executed.
wanted=0
fuzzed=0
missing=()
for family in "${families[@]}"; do
  case "dorvel-$family" in *"$only"*) ;; *) continue ;; esac
  wanted=$((wanted + 1))
  case "$(cat "$work/dorvel-$family.result" 2>/dev/null || true)" in
    ok*) fuzzed=$((fuzzed + 1)) ;;
    *) missing+=("$family") ;;
  esac
done
if [ "$fuzzed" -ne "$wanted" ]; then
  echo "FAIL: $fuzzed of the $wanted listed Dorvel families ran inputs; not: ${missing[*]}" >&2
  exit 1
fi
echo "== Dorvel: $wanted families fuzzed"
echo "fuzz smoke passed"

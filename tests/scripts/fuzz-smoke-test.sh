#!/usr/bin/env bash
# scripts/fuzz-smoke.sh judged on stand-in targets (cmake a no-op, each
# target a script that reports executed inputs): a family list of blanks,
# and a VARKEL_FUZZ_ONLY that selects nothing, fail naming what is wrong; a
# healthy list and a selection that names something pass.
#   fuzz-smoke-test.sh FUZZ_SMOKE
set -uo pipefail
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/cmake"
build="$work/build/fuzz"
stub='#!/bin/sh
if [ "${DORVEL_FUZZ_FAMILY:-}" = list ]; then printf "%b" "$STUB_FAMILIES"; exit 0; fi
echo "stat::number_of_executed_units: 3"
echo "stat::new_units_added: 0"
'
for target in tests/dorvel/dorvel_fuzz tests/cgi/cgi_reply_fuzz tests/event/event_stream_fuzz \
    tests/net/sip_agent_fuzz tests/streamer/streamer_fuzz_multipart tests/streamer/streamer_fuzz_classifier \
    Kambri/kambri_fuzz_rtsp_message Kambri/kambri_fuzz_sdp Kambri/kambri_fuzz_h264_depacketizer \
    Kambri/kambri_fuzz_jpeg_depacketizer Kambri/kambri_fuzz_mpeg4_depacketizer Kambri/kambri_fuzz_sps_vol; do
  mkdir -p "$(dirname "$build/$target")"
  printf '%s' "$stub" >"$build/$target"
  chmod +x "$build/$target"
done
chmod +x "$work/bin/cmake"

failures=0
# expect LABEL RC TEXT FAMILIES ONLY: runs the script; its exit code must be
# RC and its output must hold TEXT.
expect() {
  local label="$1" rc="$2" text="$3" families="$4" only="$5" out got
  out="$(PATH="$work/bin:$PATH" VARKEL_BUILD_DIR="$work/build" VARKEL_FUZZ_JOBS=2 STUB_FAMILIES="$families" \
    VARKEL_FUZZ_ONLY="$only" bash "$script" 2>&1)"
  got=$?
  if [ "$got" -ne "$rc" ] || [[ "$out" != *"$text"* ]]; then
    echo "FAIL: $label: exit $got (want $rc), want \"$text\" in:"
    echo "$out"
    failures=$((failures + 1))
  else
    echo "ok: $label"
  fi
}
expect "two families" 0 "== Dorvel: 2 families fuzzed" 'alpha\nbeta\n' ""
expect "a list of blanks" 1 "FAIL: dorvel_fuzz lists no family" '\n \n\t\n' ""
expect "an empty list" 1 "FAIL: dorvel_fuzz lists no family" '' ""
expect "a selection of one family" 0 "== Dorvel: 1 families fuzzed" 'alpha\nbeta\n' "dorvel-alpha"
expect "a selection of one target" 0 "== Dorvel: 0 families fuzzed" 'alpha\nbeta\n' "sip-agent"
expect "a selection of nothing" 1 "FAIL: VARKEL_FUZZ_ONLY=\"no-such\" names no target" 'alpha\nbeta\n' "no-such"
[ "$failures" -eq 0 ] || exit 1
echo "fuzz-smoke.sh fails naming a blank family list and an empty selection"

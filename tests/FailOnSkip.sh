#!/usr/bin/env bash
# Runs a whole test program (Qt Test or GoogleTest) as one ctest entry. Its
# exit code says nothing of skipped cases; with VARKEL_REQUIRE_ALL=1 (CI) a
# skipped case fails the entry, unless it runs elsewhere (in a child process of
# the test, or in the X server's run): its reason starts with "runs elsewhere: ".
set -uo pipefail
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
"$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ] || [ "${VARKEL_REQUIRE_ALL:-0}" != 1 ]; then
  exit "$status"
fi
# Qt Test: "SKIP   : Class::function() reason"; GoogleTest: "file:line: Skipped"
# with the reason on the next line.
skipped="$(awk '
  reason { if ($0 !~ /^runs elsewhere: /) print last " " $0; reason = 0; next }
  /^SKIP   : / { if ($0 !~ /\) runs elsewhere: /) print; next }
  /: Skipped$/ { reason = 1; last = $0 }
' "$log")"
if [ -n "$skipped" ]; then
  echo "FAILED: cases skipped in a run that must run them all (VARKEL_REQUIRE_ALL=1):"
  echo "$skipped"
  exit 1
fi

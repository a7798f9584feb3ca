#!/usr/bin/env bash
# Runs a program that races on purpose and passes only when ThreadSanitizer
# reports that race (exit 66 under halt_on_error) with a frame of the
# program's own source: a suppressions file that hides it fails the test.
#   MustReport.sh SOURCE_NAME PROGRAM [ARG...]
set -uo pipefail
source_name="$1"
shift
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
"$@" >"$log" 2>&1
status=$?
cat "$log"
if [ "$status" -ne 66 ]; then
  echo "FAILED: exit $status; ThreadSanitizer must report the race and exit 66 (TSAN_OPTIONS=${TSAN_OPTIONS:-})"
  exit 1
fi
if ! grep -q "WARNING: ThreadSanitizer: data race" "$log" || ! grep -q "$source_name" "$log"; then
  echo "FAILED: exit 66, but no data race report with a frame in $source_name"
  exit 1
fi
echo "PASSED: the race was reported"

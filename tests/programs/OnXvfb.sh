#!/usr/bin/env bash
# Runs a command on an X server of its own (xvfb-run, a free display). A
# missing prerequisite fails naming it: xvfb-run alone would go on without a
# server, and the command would fail only to connect.
#   OnXvfb.sh SCREEN COMMAND [ARG...]   (SCREEN as 1280x800x24)
set -uo pipefail
screen="$1"
shift
for tool in xvfb-run Xvfb xauth; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAILED: $tool is missing: the tests on an X server need it (scripts/install-deps.sh installs it)"
    exit 1
  fi
done
exec xvfb-run -a -s "-screen 0 $screen" "$@"

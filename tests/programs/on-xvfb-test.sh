#!/usr/bin/env bash
# OnXvfb.sh names a prerequisite that is missing (here Xvfb, with xvfb-run
# and xauth at hand), and runs the command on a display of its own when all
# are there.
#   on-xvfb-test.sh ON_XVFB_SCRIPT
set -uo pipefail
on_xvfb="$1"
bash="$(command -v bash)"
bin="$(mktemp -d)"
trap 'rm -rf "$bin"' EXIT
for tool in xvfb-run xauth; do
  ln -s "$(command -v "$tool")" "$bin/$tool"
done
out="$(PATH="$bin" "$bash" "$on_xvfb" 640x480x24 /bin/true 2>&1)"
rc=$?
[ "$rc" -eq 1 ] || { echo "FAIL: exit $rc without Xvfb; printed: $out"; exit 1; }
case "$out" in
  *"FAILED: Xvfb is missing"*) ;;
  *) echo "FAIL: the missing Xvfb is not named; printed: $out"; exit 1 ;;
esac
out="$("$bash" "$on_xvfb" 640x480x24 "$bash" -c 'echo "display ${DISPLAY:-none}"' 2>&1)"
rc=$?
[ "$rc" -eq 0 ] || { echo "FAIL: exit $rc with every tool; printed: $out"; exit 1; }
case "$out" in
  "display :"[0-9]*) ;;
  *) echo "FAIL: the command did not run on a display; printed: $out"; exit 1 ;;
esac
echo "a missing Xvfb is named; with it the command runs on $out"

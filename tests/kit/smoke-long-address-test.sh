#!/usr/bin/env bash
# varkel-smoke gives back an address of any length: a 400-byte address (the
# loopback address written with leading zeros, so it never leaves the host)
# is printed whole and the program ends normally.
#   smoke-long-address-test.sh VARKEL_SMOKE
set -euo pipefail
smoke="$1"
zeros="$(printf '0%.0s' $(seq 391))"
address="${zeros}177.0.0.1"
[ "${#address}" -eq 400 ] || { echo "FAIL: test address is ${#address} bytes"; exit 1; }
set +e
out="$(VARKEL_PASSWORD=x "$smoke" "$address" 1 admin)"
rc=$?
set -e
first="${out%%$'\n'*}"
[ "$first" = "camera $address port 1" ] || { echo "FAIL: printed: $first"; exit 1; }
# 1: nothing listens on port 1; anything else is a crash or a sanitizer report.
[ "$rc" -eq 1 ] || { echo "FAIL: exit code $rc"; exit 1; }
echo "a long address is printed whole"

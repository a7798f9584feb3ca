#!/usr/bin/env bash
# Installs what is needed, builds and installs the kit, and runs a smoke check
# of the installed kit: against a camera when one is given, else against the
# kit's simulated camera on 127.0.0.1.
#
#   scripts/run.sh                       # simulated camera
#   scripts/run.sh ADDRESS PORT [USER]   # a real camera; password from VARKEL_PASSWORD
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

if [ "${VARKEL_SKIP_DEPS:-0}" != 1 ]; then
  scripts/install-deps.sh
fi

prefix="${VARKEL_PREFIX:-$root/out}"
build="${VARKEL_BUILD_DIR:-$root/build}/release"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DVARKEL_TESTS=ON -DVARKEL_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
cmake --install "$build" >/dev/null
echo "installed into $prefix"

if [ $# -ge 2 ]; then
  exec "$prefix/bin/varkel-smoke" "$@"
fi

log="$(mktemp)"
"$prefix/bin/varkel-simcam" --port 0 --user admin --password "${VARKEL_SIM_PASSWORD:-admin}" >"$log" &
sim=$!
trap 'kill "$sim" 2>/dev/null; rm -f "$log"' EXIT
for _ in $(seq 100); do
  grep -q 'listening on' "$log" && break
  sleep 0.05
done
port="$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$log")"
[ -n "$port" ] || { echo "simulated camera did not start"; exit 1; }
VARKEL_PASSWORD="${VARKEL_SIM_PASSWORD:-admin}" "$prefix/bin/varkel-smoke" 127.0.0.1 "$port" admin

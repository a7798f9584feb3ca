#!/usr/bin/env bash
# Installs what is needed, builds the kit's libraries and its simulated camera
# (not the tests), installs them, then builds the smoke program from the
# installed kit alone (headers and flags through pkg-config, in a folder
# outside the tree) and runs it: against a camera when one is given, else
# against the kit's simulated camera on 127.0.0.1.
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
mkdir -p "$prefix"
prefix="$(cd "$prefix" && pwd)"
build="${VARKEL_BUILD_DIR:-$root/build}/release"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DVARKEL_TESTS=OFF -DVARKEL_SIMCAM=ON -DVARKEL_BENCH=OFF >/dev/null
cmake --build "$build" -j "${VARKEL_JOBS:-$(nproc)}"
cmake --install "$build" >/dev/null
echo "installed into $prefix"

pcfile="$(find "$prefix" -path '*/pkgconfig/VarkelCtrl.pc' | head -n 1)"
[ -n "$pcfile" ] || { echo "no VarkelCtrl.pc under $prefix"; exit 1; }
export PKG_CONFIG_PATH="$(dirname "$pcfile")${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH}"

work="$(mktemp -d)"
sim=""
trap '[ -z "$sim" ] || kill "$sim" 2>/dev/null; rm -rf "$work"' EXIT
cp samples/smoke/varkel-smoke.c "$work/"
# shellcheck disable=SC2046  # pkg-config's output is a word list
(cd "$work" && "${CC:-cc}" -std=c11 -O2 -Wall -Wextra -o varkel-smoke varkel-smoke.c \
  $(pkg-config --cflags --libs VarkelCtrl) -Wl,-rpath,"$(pkg-config --variable=libdir VarkelCtrl)")
echo "built the smoke program against the installed kit"

if [ $# -ge 2 ]; then
  "$work/varkel-smoke" "$@"
  exit
fi

log="$work/simcam.log"
"$prefix/bin/varkel-simcam" --port 0 --user admin --password "${VARKEL_SIM_PASSWORD:-admin}" >"$log" &
sim=$!
for _ in $(seq 100); do
  grep -q 'listening on' "$log" && break
  sleep 0.05
done
port="$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$log")"
[ -n "$port" ] || { echo "simulated camera did not start"; exit 1; }
VARKEL_PASSWORD="${VARKEL_SIM_PASSWORD:-admin}" "$work/varkel-smoke" 127.0.0.1 "$port" admin

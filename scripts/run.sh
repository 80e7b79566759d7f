#!/usr/bin/env bash
# Installs what building and running the window needs when it is missing (Debian 12), builds the
# window and the simulated controller into build/, starts the simulator and the tool on its port.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh window
echo "run: building the window and the simulated controller into build/" >&2
scripts/build.sh build -DBUILD_TESTING=OFF -DVELDRA_BUILD_BENCH=OFF

# The simulator starts with a sine quarter wave rather than the window's own table, so that the
# first "Lecture VD" visibly changes the curve.
table="0 50 98 142 180 212 236 250 255"
log=build/veldra-sim.log
coproc SIM { exec build/tools/veldra-sim --table "$table" --log "$log"; }
trap 'kill "$SIM_PID" 2>/dev/null || true' EXIT
read -r port <&"${SIM[0]}"
echo "Simulated controller ready on $port, already in the Port box, holding the table $table" \
    "(commands it receives: $log)."
build/src/app/VeldraPwm --port "$port"

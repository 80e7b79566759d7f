#!/usr/bin/env bash
# Installs what is missing, builds, starts a simulated controller and the tool.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build >/dev/null

log=build/veldra-sim.log
coproc SIM { exec build/tools/veldra-sim --log "$log"; }
trap 'kill "$SIM_PID" 2>/dev/null || true' EXIT
read -r port <&"${SIM[0]}"
echo "Simulated controller ready on $port, already in the Port box (commands it receives: $log)."
build/src/app/VeldraPwm --port "$port"

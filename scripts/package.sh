#!/usr/bin/env bash
# Builds the Debian packages into build-deb/ (or $1), the program's and the simulated
# controller's, and prints their paths, the program's first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >&2
dir=${1:-build-deb}
# Debian's own compiler and linker flags (hardening among them), as its packages are built.
eval "$(dpkg-buildflags --export=sh)"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVELDRA_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)" >&2
rm -f "$dir"/veldrapwm_*.deb "$dir"/veldra-sim_*.deb
(cd "$dir" && cpack >&2)
ls "$dir"/veldrapwm_*.deb
ls "$dir"/veldra-sim_*.deb

#!/usr/bin/env bash
# Configures and builds the project into build/ (or $1) with its tests and measurements; CMake
# options given after the folder come last, so that -DBUILD_TESTING=OFF leaves the tests out.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DVELDRA_BUILD_BENCH=ON \
    "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"

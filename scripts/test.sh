#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --timeout 300 -j "$(nproc)"
# The Debian package: lintian, the launcher, the metadata, the packaged program.
scripts/test-package.sh
# The core again, built for Windows and run under Wine against the simulated controller.
scripts/test-windows.sh

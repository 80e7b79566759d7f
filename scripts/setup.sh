#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need; does nothing when all are there.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/commun.sh

packages=(
    cmake g++ make
    libgtest-dev googletest
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
    xvfb xauth fonts-dejavu-core fonts-liberation2 libx11-dev
    clang-14 libclang-rt-14-dev llvm-14
    libbenchmark-dev xdotool
    dpkg-dev file lintian desktop-file-utils appstream
)

installer_paquets "${packages[@]}"

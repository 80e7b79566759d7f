#!/usr/bin/env bash
# Installs the Debian 12 packages that the build and every test need, or with "window" only
# those that building and running the window need (scripts/run.sh); does nothing when all are
# there.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/commun.sh

fenetre=(
    cmake g++ make
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev libfontconfig-dev
    fonts-dejavu-core
)
tests=(
    libgtest-dev googletest
    xvfb xauth fonts-liberation2 libx11-dev
    clang-14 libclang-rt-14-dev llvm-14
    libbenchmark-dev xdotool
    dpkg-dev file lintian desktop-file-utils appstream
)

case ${1:-} in
window) installer_paquets "${fenetre[@]}" ;;
"") installer_paquets "${fenetre[@]}" "${tests[@]}" ;;
*)
    echo "usage: scripts/setup.sh [window]" >&2
    exit 2
    ;;
esac

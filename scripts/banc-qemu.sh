#!/usr/bin/env bash
# The rig with real serial drivers (tests/qemu/banc.sh): installs what it needs when missing
# (QEMU, cpio, socat), then runs its checks through CTest, each reported on its own, in the
# build folder given (build/ by default), which must be built.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/commun.sh
construction=${1:-build}
installer_paquets qemu-system-x86 cpio socat
borne 600 ctest --test-dir "$construction" -L '^qemu$' --output-on-failure

#!/usr/bin/env bash
# Builds the core and its tests for Windows with MinGW-w64 into build-windows/ and runs them
# under Wine, headless, in a throwaway Wine prefix: the serial link talks to the simulated
# controller (the Linux veldra-sim that scripts/test.sh built into build/) through COM ports
# that Wine maps to the simulator's pseudo-terminal. Installs what is missing first.
#
# Every step is bounded in time: under Wine a read on a device that went away never returns.
# Every process started here is ended, by its id, on every exit path.
set -euo pipefail
cd "$(dirname "$0")/.."
racine=$PWD

simulateur=$racine/build/tools/veldra-sim
if [ ! -x "$simulateur" ]; then
    echo "test-windows: $simulateur is missing; scripts/test.sh builds it" >&2
    exit 1
fi

travail=$(mktemp -d "${TMPDIR:-/tmp}/veldra-wine.XXXXXX")
pid_etape=
pid_simulateur=
serveur_lance=
terminer() {
    local etat=$?
    trap - EXIT INT TERM
    if [ -n "$pid_etape" ]; then
        kill "$pid_etape" 2>/dev/null || true
        wait "$pid_etape" 2>/dev/null || true
    fi
    # Wine next: a Wine read on the pseudo-terminal must not outlive the simulator.
    if [ -n "$serveur_lance" ]; then
        timeout 30 wineserver -k >/dev/null 2>&1 || true
        timeout 30 wineserver -w >/dev/null 2>&1 || true
    fi
    if [ -n "$pid_simulateur" ]; then
        kill "$pid_simulateur" 2>/dev/null || true
        wait "$pid_simulateur" 2>/dev/null || true
    fi
    rm -rf "$travail"
    exit "$etat"
}
trap terminer EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Runs one step within `limite` seconds. In the background, so that a stop signal is handled
# at once rather than when the step ends, and the step is then stopped with the rest.
borne() {
    local limite=$1 etat=0
    shift
    timeout "$limite" "$@" &
    pid_etape=$!
    wait "$pid_etape" || etat=$?
    pid_etape=
    [ "$etat" -ne 124 ] || echo "test-windows: stopped after ${limite} s: $*" >&2
    return "$etat"
}

# --- What the build and the run need ------------------------------------------------------
paquets=(g++-mingw-w64-x86-64 wine64 wine)
manquants=()
for p in "${paquets[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' ||
        manquants+=("$p")
done
if [ ${#manquants[@]} -gt 0 ]; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${manquants[*]}"
    borne 900 "${sudo[@]}" apt-get update -q
    borne 1800 "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
        --no-install-recommends -o DPkg::Lock::Timeout=600 "${manquants[@]}"
fi

# --- The Windows build --------------------------------------------------------------------
borne 600 cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
    -DVELDRA_BUILD_UI=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
borne 1800 cmake --build build-windows -j "$(nproc)"

# --- A throwaway Wine prefix, headless ----------------------------------------------------
export WINEPREFIX=$travail/prefixe
export WINEARCH=win64
# Silent, and no prompt to install Mono or Gecko: the tests are console programs.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

# Runs a Wine command, bounded, its chatter kept aside and shown only when it fails.
vin() {
    if ! borne "$@" >"$travail/vin.log" 2>&1; then
        echo "test-windows: failed: ${*:2}" >&2
        cat "$travail/vin.log" >&2
        return 1
    fi
}

# The server kept for the whole run needs the prefix's folder, and nothing more: the first
# boot creates the rest, dosdevices/ included.
mkdir "$WINEPREFIX"
serveur_lance=1
vin 30 wineserver -p
vin 300 wine wineboot -i

# --- The simulated controller on a pseudo-terminal, mapped to two COM ports ---------------
journal=$travail/simulateur.log
"$simulateur" --log "$journal" >"$travail/simulateur.out" 2>"$travail/simulateur.err" &
pid_simulateur=$!
nom_pty=
for _ in $(seq 100); do
    nom_pty=$(head -n 1 "$travail/simulateur.out")
    [ -z "$nom_pty" ] || break
    sleep 0.1
done
if [ -z "$nom_pty" ]; then
    echo "test-windows: the simulator gave no port name" >&2
    cat "$travail/simulateur.err" >&2
    exit 1
fi

# COM1, and COM100 for a name longer than the five characters of COM1 to COM99.
port_court=COM1
port_long=COM100
for port in "$port_court" "$port_long"; do
    vin 60 wine reg add 'HKLM\Software\Wine\Ports' /v "$port" /t REG_SZ /d "/dev/$nom_pty" /f
done
# Wine reads its port map when its server starts.
vin 30 wineserver -k
vin 30 wineserver -w
vin 30 wineserver -p

# --- The serial device map: what Wine lists, plus values of our own -----------------------
cle='HKLM\HARDWARE\DEVICEMAP\SERIALCOMM'
vin 60 wine reg query "$cle"
# The ports Wine lists by itself: the two mapped above, and the machine's own serial devices.
mapfile -t attendus < <(awk '$2 == "REG_SZ" { print $3 }' "$travail/vin.log" | tr -d '\r')
# Name, type, data, and the port name the listing must give ("-": none). Wine enumerates by
# name: the value whose data is too long for the 30-byte buffer sorts after all the others but
# one, which the listing, ended there, must leave out. Names and data of 29 characters fit.
donnees29=COM-29-caracteres-ABCDEFGHIJK
while read -r nom type valeur liste; do
    vin 60 wine reg add "$cle" /v "$nom" /t "$type" /d "$valeur" /f
    [ "$liste" = - ] || attendus+=("$liste")
done <<EOF
\\Device\\Veldra0 REG_SZ COM42 COM42
\\Device\\Veldra1-nom-de-29-car REG_SZ $donnees29 $donnees29
\\Device\\Veldra2 REG_BINARY 434F4D370041424300 COM7
\\Device\\Veldra3 REG_BINARY 434F4D38 COM8
\\Device\\~Veldra4 REG_SZ ${donnees29}X -
\\Device\\~Veldra5 REG_SZ COM9 -
EOF

# --- The tests ----------------------------------------------------------------------------
echo "Windows tests under Wine: the simulated controller on /dev/$nom_pty is $port_court and" \
    "$port_long"
export VELDRA_PORT=$port_court VELDRA_PORT_LONG=$port_long VELDRA_JOURNAL="Z:$journal"
VELDRA_SERIALCOMM=$(
    IFS=';'
    echo "${attendus[*]}"
)
export VELDRA_SERIALCOMM
borne 180 wine "$racine/build-windows/tests/core/core_tests.exe"

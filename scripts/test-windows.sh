#!/usr/bin/env bash
# Builds the program, the command-line program and the tests for 64-bit Windows with MinGW-w64,
# with the installer (scripts/package-windows.sh, which builds Qt for MinGW on its first run),
# and runs them under Wine, headless, in a throwaway Wine prefix, against the simulated
# controller (the Linux veldra-sim that scripts/test.sh built into build/):
#   - through CTest, each test reported, retried and timed as on Linux: the core's tests (the
#     serial link through COM ports that Wine maps to the simulator's pseudo-terminal, and the
#     registry listing), the command-line program's and the window's, which start the
#     simulators they need themselves;
#   - as a black box, what only the installed program shows: installed silently from its
#     installer on a display of its own, started, read from and written to through its buttons
#     (found by their accessible names), its boxes closed with the keyboard, closed, uninstalled.
# A second simulator, whose line takes no byte, stands for an adapter that stopped. Installs
# what is missing first. Keeps a screenshot of the window in build-windows/veldrapwm-wine.png.
#
# Every step is bounded in time: under Wine a read on a device that went away never returns.
# Every process started here is ended, by its id, on every exit path.
set -euo pipefail
cd "$(dirname "$0")/.."
racine=$PWD
. scripts/commun.sh

simulateur=$racine/build/tools/veldra-sim
ping_fenetre=$racine/build/tests/x11/ping-fenetre
position_controle=$racine/build/tests/ui/position-controle
for outil in "$simulateur" "$ping_fenetre" "$position_controle"; do
    if [ ! -x "$outil" ]; then
        echo "test-windows: $outil is missing; scripts/test.sh builds it" >&2
        exit 1
    fi
done

travail=$(mktemp -d "${TMPDIR:-/tmp}/veldra-wine.XXXXXX")
pid_simulateur=
pid_muet=
pid_programme=
pid_xvfb=
serveur_lance=
# Wine before the simulators: a Wine read on the pseudo-terminal must not outlive the simulator.
a_la_sortie 'rm -rf "$travail"'
a_la_sortie 'arreter "$pid_xvfb"'
a_la_sortie 'arreter "$pid_muet"'
a_la_sortie 'arreter "$pid_simulateur"'
a_la_sortie '[ -z "$serveur_lance" ] || { timeout 30 wineserver -k; timeout 30 wineserver -w; } >/dev/null 2>&1'
a_la_sortie 'arreter "$pid_programme"'

# --- What the build and the run need ------------------------------------------------------
installer_paquets wine64 wine xvfb xauth xdotool imagemagick

# --- The Windows build, with Qt for MinGW the first time ----------------------------------
borne 9000 scripts/package-windows.sh
construction=$racine/build-windows
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$construction/CMakeCache.txt")
installateur=$construction/VeldraPwm-$version-setup.exe

# --- A throwaway Wine prefix, headless ----------------------------------------------------
export WINEPREFIX=$travail/prefixe
export WINEARCH=win64
# Silent, and no prompt to install Mono or Gecko, which nothing here uses.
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

# --- The simulated controller on a pseudo-terminal, mapped to COM ports -------------------
# The first line that a program started in the background writes to file $1, once it is there
# (within $2 tenths of a second); otherwise says that it gave no $3, and shows its errors, file $4.
premiere_ligne() {
    local ligne=
    for _ in $(seq "$2"); do
        ligne=$(head -n 1 "$1")
        [ -z "$ligne" ] || break
        sleep 0.1
    done
    if [ -z "$ligne" ]; then
        echo "test-windows: no $3" >&2
        cat "$4" >&2
        exit 1
    fi
    echo "$ligne"
}

# Starts the simulator with the options given, its log in $journal, its port in $nom_pty.
journal=
nom_pty=
simulateurs=0
demarrer_simulateur() {
    simulateurs=$((simulateurs + 1))
    journal=$travail/simulateur-$simulateurs.log
    : >"$travail/simulateur.out"
    "$simulateur" --log "$journal" "$@" >"$travail/simulateur.out" \
        2>"$travail/simulateur.err" &
    pid_simulateur=$!
    nom_pty=$(premiere_ligne "$travail/simulateur.out" 100 "port name from the simulator" \
        "$travail/simulateur.err")
}

# Stops the simulator. Its pseudo-terminal's name may go to another program: never open it again.
arreter_simulateur() {
    kill "$pid_simulateur"
    wait "$pid_simulateur" || true
    pid_simulateur=
}

# Maps each COM port to a pseudo-terminal, given as PORT=pts/N.
mapper_ports() {
    for paire in "$@"; do
        vin 60 wine reg add 'HKLM\Software\Wine\Ports' /v "${paire%%=*}" /t REG_SZ \
            /d "/dev/${paire#*=}" /f
    done
    # Wine reads its port map when its server starts.
    vin 30 wineserver -k
    vin 30 wineserver -w
    vin 30 wineserver -p
}

demarrer_simulateur
# A controller whose line takes no byte at all, for the whole run: a write to it must give up.
"$simulateur" --stall-after 0 >"$travail/muet.out" 2>"$travail/muet.err" &
pid_muet=$!
pty_muet=$(premiere_ligne "$travail/muet.out" 100 "port name from the simulator" \
    "$travail/muet.err")
# COM1, and COM100 for a name longer than the five characters of COM1 to COM99.
port_court=COM1
port_long=COM100
port_muet=COM5
mapper_ports "$port_court=$nom_pty" "$port_long=$nom_pty" "$port_muet=$pty_muet"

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

# --- The tests, through CTest and Wine, its cross-compiling emulator --------------------------
echo "Windows tests under Wine: the simulated controller on /dev/$nom_pty is $port_court and" \
    "$port_long, the one that takes no byte on /dev/$pty_muet is $port_muet"
VELDRA_SERIALCOMM=$(
    IFS=';'
    echo "${attendus[*]}"
)
# One after the other: they share the two simulators mapped above (the exchanges' tests start
# their own, VELDRA_SIM).
VELDRA_PORT=$port_court VELDRA_PORT_LONG=$port_long VELDRA_JOURNAL="Z:$journal" \
    VELDRA_PORT_MUET=$port_muet VELDRA_SERIALCOMM=$VELDRA_SERIALCOMM VELDRA_SIM=$simulateur \
    borne 900 ctest --test-dir "$construction" -L '^core$' --output-on-failure --timeout 120

# Each of these starts the Linux simulators it needs from under Wine (VELDRA_SIM) and names
# their pseudo-terminals as Wine's paths to them; the ones with the program's real waits run
# side by side.
echo "The command-line program and the window under Wine, against simulators of their own"
# The first program that makes a window, even off screen, starts Wine's desktop process, which
# takes that program's output streams and keeps them open: CTest would wait for their end for
# good. One such program run here starts it with its output aside.
qt=$(cat "$construction/qt-mingw.txt")
vin 120 env WINEPATH="Z:${qt//\//\\}\\bin" wine "$construction/tests/ui/chart_test.exe" \
    -platform offscreen -functions
VELDRA_SIM=$simulateur borne 1800 ctest --test-dir "$construction" -L '^(cli|window)$' \
    --output-on-failure --timeout 300 -j 2

# --- The installed program, as a black box, on a display of its own -----------------------
# A simulator that starts with a table of its own: what "Ecriture VD" sends back after
# "Lecture VD" can only come from the read.
arreter_simulateur
table=(3 14 27 41 66 99 150 201 250)
demarrer_simulateur --table "${table[*]}"
mapper_ports "$port_court=$nom_pty"

Xvfb -noreset -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$travail/affichage" \
    >"$travail/xvfb.log" 2>&1 &
pid_xvfb=$!
affichage=$(premiere_ligne "$travail/affichage" 300 "display from Xvfb" "$travail/xvfb.log")
export DISPLAY=:$affichage

echo "The window under Wine: installed from $(basename "$installateur"), the simulated" \
    "controller on /dev/$nom_pty is $port_court"
vin 300 wine "$installateur" /S
dossier="$WINEPREFIX/drive_c/Program Files/VeldraPwm"
raccourci="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Veldrapwm.lnk"
for f in "$dossier/VeldraPwm.exe" "$dossier/veldrapwm-cli.exe" "$raccourci"; do
    [ -f "$f" ] || { echo "test-windows: the installer left no $f" >&2; exit 1; }
done
# The installed console program answers without a display.
borne 60 env -u DISPLAY wine 'C:\Program Files\VeldraPwm\veldrapwm-cli.exe' --version \
    >"$travail/version-cli"
reponse=$(tr -d '\r' <"$travail/version-cli")
if [ "$reponse" != "veldrapwm-cli $version" ]; then
    echo "test-windows: the installed veldrapwm-cli.exe answers: $reponse" >&2
    exit 1
fi

wine 'C:\Program Files\VeldraPwm\VeldraPwm.exe' >"$travail/programme.log" 2>&1 &
pid_programme=$!

# The id of a window whose title matches `motif`, once it is shown (at most `limite` seconds).
fenetre_nommee() {
    local limite=$1 motif=$2
    borne "$limite" xdotool search --sync --onlyvisible --name "$motif" | head -n 1
}

# Clicks the control of the window whose accessible name is given, where the form puts it.
cliquer() {
    local position
    position=$(QT_QPA_PLATFORM=offscreen borne 30 "$position_controle" "$1")
    # shellcheck disable=SC2086 # "x y"
    borne 10 xdotool mousemove --window "$fenetre" $position click 1
}

# Waits for the program's message box and closes it with the keyboard.
fermer_boite() {
    local boite
    boite=$(fenetre_nommee 60 '^Veldrapwm$')
    [ -n "$boite" ] || { echo "test-windows: no message box" >&2; exit 1; }
    borne 10 xdotool windowfocus --sync "$boite" key Return
    for _ in $(seq 100); do
        borne 10 xdotool search --onlyvisible --name '^Veldrapwm$' >/dev/null || return 0
        sleep 0.1
    done
    echo "test-windows: the message box stayed open" >&2
    exit 1
}

fenetre=$(fenetre_nommee 120 '^Programme de patch des PWM de VELDRA$')
[ -n "$fenetre" ] || { echo "test-windows: the window did not show" >&2; exit 1; }

debut=$(wc -l <"$journal")
cliquer "Lecture VD"
# Through the read's waits the window takes its messages: it answers the window system's ping
# within 100 ms, as a window manager asks it every few seconds.
if ! borne 30 "$ping_fenetre" "$fenetre" 6 100 >"$construction/ping-wine.txt"; then
    echo "test-windows: the window answered the ping late during a read:" >&2
    tail -n 1 "$construction/ping-wine.txt" >&2
    exit 1
fi
tail -n 1 "$construction/ping-wine.txt"
fermer_boite
borne 30 import -window root "$construction/veldrapwm-wine.png"
cliquer "Ecriture VD"
fermer_boite

attendu=("<06>")
for i in "${!table[@]}"; do
    attendu+=("#:ZP $i ${table[$i]}#")
done
mapfile -t recu < <(tail -n +$((debut + 1)) "$journal")
if [ "${recu[*]:0:2}" != "<23 06> #:ZPG#" ] ||
    [ "$(printf '%s\n' "${recu[@]:2}")" != "$(printf '%s\n' "${attendu[@]}")" ]; then
    echo "test-windows: the simulator did not get the read, then the table back:" >&2
    printf '  %s\n' "${recu[@]}" >&2
    exit 1
fi

# Closing the window ends the program.
borne 10 xdotool windowfocus --sync "$fenetre" key alt+F4
borne 30 tail --pid="$pid_programme" -f /dev/null
wait "$pid_programme" || true
pid_programme=

# The silent uninstall runs from a copy of itself and returns at once: wait for its work.
vin 120 wine 'C:\Program Files\VeldraPwm\desinstaller.exe' /S
for _ in $(seq 600); do
    [ -e "$dossier" ] || [ -e "$raccourci" ] || break
    sleep 0.1
done
for f in "$dossier" "$raccourci"; do
    [ ! -e "$f" ] || { echo "test-windows: the uninstaller left $f" >&2; exit 1; }
done
echo "The installed window under Wine: read, written back, closed and uninstalled; screenshot" \
    "in $construction/veldrapwm-wine.png"

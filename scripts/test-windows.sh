#!/usr/bin/env bash
# Builds the program and the core's tests for Windows with MinGW-w64, with the installer
# (scripts/package-windows.sh, which builds Qt for MinGW on its first run), and runs them under
# Wine, headless, in a throwaway Wine prefix, against the simulated controller (the Linux
# veldra-sim that scripts/test.sh built into build/) through COM ports that Wine maps to the
# simulator's pseudo-terminal:
#   - the core's tests: the serial link and the registry listing;
#   - the command-line program's tests, which start the simulators they need themselves;
#   - the window, installed silently from its installer on a display of its own, read from and
#     written to through its buttons, its boxes closed with the keyboard, then uninstalled.
# A second simulator, whose line takes no byte, stands for an adapter that stopped. Installs
# what is missing first. Keeps screenshots of the window in build-windows/veldrapwm-wine.png
# and, with the box that tells a write did not go, veldrapwm-wine-echec.png.
#
# Every step is bounded in time: under Wine a read on a device that went away never returns.
# Every process started here is ended, by its id, on every exit path.
set -euo pipefail
cd "$(dirname "$0")/.."
racine=$PWD

simulateur=$racine/build/tools/veldra-sim
ping_fenetre=$racine/build/tests/x11/ping-fenetre
if [ ! -x "$simulateur" ]; then
    echo "test-windows: $simulateur is missing; scripts/test.sh builds it" >&2
    exit 1
fi

travail=$(mktemp -d "${TMPDIR:-/tmp}/veldra-wine.XXXXXX")
pid_etape=
pid_simulateur=
pid_muet=
pid_programme=
pid_xvfb=
serveur_lance=
terminer() {
    local etat=$?
    trap - EXIT INT TERM
    for pid in "$pid_etape" "$pid_programme"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    # Wine next: a Wine read on the pseudo-terminal must not outlive the simulator.
    if [ -n "$serveur_lance" ]; then
        timeout 30 wineserver -k >/dev/null 2>&1 || true
        timeout 30 wineserver -w >/dev/null 2>&1 || true
    fi
    for pid in "$pid_simulateur" "$pid_muet" "$pid_xvfb"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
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
paquets=(wine64 wine xvfb xauth xdotool imagemagick)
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

# --- The Windows build, with Qt for MinGW the first time ----------------------------------
borne 9000 scripts/package-windows.sh
construction=$racine/build-windows
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$construction/CMakeCache.txt")
installateur=$construction/VeldraPwm-$version-setup.exe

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

# --- The tests ----------------------------------------------------------------------------
echo "Windows tests under Wine: the simulated controller on /dev/$nom_pty is $port_court and" \
    "$port_long, the one that takes no byte on /dev/$pty_muet is $port_muet"
export VELDRA_PORT=$port_court VELDRA_PORT_LONG=$port_long VELDRA_JOURNAL="Z:$journal" \
    VELDRA_PORT_MUET=$port_muet
VELDRA_SERIALCOMM=$(
    IFS=';'
    echo "${attendus[*]}"
)
export VELDRA_SERIALCOMM
borne 180 wine "$construction/tests/core/core_tests.exe"
unset VELDRA_PORT VELDRA_PORT_LONG VELDRA_JOURNAL VELDRA_PORT_MUET VELDRA_SERIALCOMM

# The command-line program's tests, through CTest and Wine, its cross-compiling emulator. Each
# test starts the Linux simulator it needs from under Wine (VELDRA_SIM) and names its
# pseudo-terminal as Wine's path to it; the ones with the program's real waits run side by side.
echo "The command-line program under Wine, against simulators that its tests start"
VELDRA_SIM=$simulateur borne 900 ctest --test-dir "$construction" -R '^cli' \
    --output-on-failure --timeout 300 -j 2

# --- The window, installed, on a display of its own ---------------------------------------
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

# Clicks at a point of the window's client area, given as in its form.
cliquer() {
    borne 10 xdotool mousemove --window "$fenetre" "$1" "$2" click 1
}

# Waits for the program's message box and closes it with the keyboard; first takes a
# screenshot into the file named, if one is.
fermer_boite() {
    local boite
    boite=$(fenetre_nommee 60 '^Veldrapwm$')
    [ -n "$boite" ] || { echo "test-windows: no message box" >&2; exit 1; }
    [ $# -eq 0 ] || borne 30 import -window root "$1"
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
cliquer 80 84 # "Lecture VD"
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
cliquer 252 420 # "Ecriture VD"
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

# "Réglage Pwm0" and "Réglage Pwm8": exchanges back to back, the operation then the
# linearisation (twice when the box gets ticked), none lost to another.
regler() {
    local x=$1 y=$2 bouton=$3
    shift 3
    local debut
    debut=$(wc -l <"$journal")
    cliquer "$x" "$y"
    for _ in $(seq 100); do
        [ "$(wc -l <"$journal")" -lt $((debut + $#)) ] || break
        sleep 0.1
    done
    mapfile -t recu < <(tail -n +$((debut + 1)) "$journal")
    if [ "${recu[*]}" != "$*" ]; then
        echo "test-windows: \"$bouton\" sent:" >&2
        printf '  %s\n' "${recu[@]}" >&2
        exit 1
    fi
}
regler 30 168 "Réglage Pwm0" "#:ZPA0#" "#:Zi#" "#:Zi#"
regler 30 184 "Réglage Pwm8" "#:ZPA8#" "#:Zi#"

# "Sauvegarder", and a name typed with another extension: the file gets ".txt" instead.
mkdir "$WINEPREFIX/drive_c/veldra"
cliquer 88 396 # "Sauvegarder"
dialogue=$(fenetre_nommee 60 '^Enregistrer')
[ -n "$dialogue" ] || { echo "test-windows: no save dialog" >&2; exit 1; }
borne 30 xdotool windowfocus --sync "$dialogue" type --delay 50 'C:\veldra\table.dat'
borne 10 xdotool key Return
for _ in $(seq 100); do
    [ ! -f "$WINEPREFIX/drive_c/veldra/table.txt" ] || break
    sleep 0.1
done
enregistres=$(cd "$WINEPREFIX/drive_c/veldra" && echo *)
if [ "$enregistres" != table.txt ]; then
    echo "test-windows: saving as table.dat gave: $enregistres" >&2
    exit 1
fi
# The table read, PWM8 first, each line ended by CR LF CR.
lignes=()
for i in 8 7 6 5 4 3 2 1 0; do
    lignes+=("PWM$i: ${table[$i]}")
done
if [ "$(tr -d '\r' <"$WINEPREFIX/drive_c/veldra/table.txt" | sed 1d)" != \
    "$(printf '%s\n' "${lignes[@]}")" ] ||
    [ "$(head -c 6 "$WINEPREFIX/drive_c/veldra/table.txt")" != "Date: " ] ||
    [ "$(tail -c 3 "$WINEPREFIX/drive_c/veldra/table.txt" | od -An -tx1 | tr -d ' ')" != 0d0a0d ]; then
    echo "test-windows: table.txt does not hold the table read:" >&2
    od -c "$WINEPREFIX/drive_c/veldra/table.txt" >&2
    exit 1
fi

# A controller that takes no byte: the command's write gives up, and one box says so, instead
# of a window that waits for good.
cliquer 100 42 # the port box
borne 10 xdotool windowfocus --sync "$fenetre" key ctrl+a type --delay 50 "$port_muet"
cliquer 30 216 # "Test sur 2 demi-pas"
fermer_boite "$construction/veldrapwm-wine-echec.png"
sleep 1
if borne 10 xdotool search --onlyvisible --name '^Veldrapwm$' >/dev/null; then
    echo "test-windows: a second box after a command that was not sent" >&2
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
echo "The window under Wine: read, written back, told a write that did not go, closed and" \
    "uninstalled; screenshots in $construction/veldrapwm-wine.png and veldrapwm-wine-echec.png"

#!/usr/bin/env bash
# The program itself on an X server of its own (Xvfb), killed with SIGTERM while "Lecture VD"
# waits for the simulated controller: the read goes to its end, the port is released and the
# process ends with status 0, without anyone closing its boxes.
#
#   signal-fenetre.sh VELDRAPWM VELDRA_SIM POSITION_CONTROLE SOURCES
set -euo pipefail
programme=$1 simulateur=$2 position_controle=$3
. "$4/scripts/commun.sh"

travail=$(mktemp -d)
a_la_sortie 'rm -rf "$travail"'
pid_xvfb='' pid_sim='' pid_programme=
a_la_sortie 'arreter "$pid_xvfb"'
a_la_sortie 'arreter "$pid_sim"'
a_la_sortie 'arreter "$pid_programme"'

echec() {
    echo "$script_nom: $*" >&2
    exit 1
}

# The first line of a file another process writes, once it is there.
premiere_ligne() {
    for _ in $(seq 300); do
        [ -s "$1" ] && { head -n 1 "$1"; return 0; }
        sleep 0.1
    done
    echec "no $2"
}

Xvfb -noreset -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$travail/affichage" \
    >"$travail/xvfb.log" 2>&1 &
pid_xvfb=$!
export DISPLAY=:$(premiere_ligne "$travail/affichage" "display from Xvfb")

"$simulateur" --log "$travail/sim.log" >"$travail/sim.port" &
pid_sim=$!
port=$(premiere_ligne "$travail/sim.port" "port from the simulator")

QT_QPA_PLATFORM=xcb "$programme" --port "$port" >"$travail/programme.log" 2>&1 &
pid_programme=$!
fenetre=$(borne 60 xdotool search --sync --onlyvisible --name \
    '^Programme de patch des PWM de VELDRA$' | head -n 1)
[ -n "$fenetre" ] || echec "the window did not show"
position=$(QT_QPA_PLATFORM=offscreen borne 30 "$position_controle" "Lecture VD")
# shellcheck disable=SC2086 # "x y"
borne 10 xdotool mousemove --window "$fenetre" $position click 1

# Once the probe has come, the read waits for its answer.
premiere_ligne "$travail/sim.log" "probe in the simulator's log" >/dev/null
kill -TERM "$pid_programme"
etat=0
borne 60 tail --pid="$pid_programme" -f /dev/null || echec "the program did not end"
wait "$pid_programme" || etat=$?
pid_programme=
[ "$etat" -eq 0 ] || { cat "$travail/programme.log" >&2; echec "the program ended with $etat"; }

mapfile -t recu <"$travail/sim.log"
[ "${recu[*]}" = "<23 06> #:ZPG#" ] || echec "the read did not go to its end: ${recu[*]}"
# Released: no lock left on it.
flock -n "/dev/$port" true || echec "the port is still held"
echo "$script_nom: the window ended on SIGTERM after the read, the port released"

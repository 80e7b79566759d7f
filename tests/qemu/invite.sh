#!/bin/busybox sh
# shellcheck shell=dash
# The rig's guest, its init: loads the USB serial drivers, then runs the link's tests and the
# command-line program on the 16550 (ttyS1) and on the FTDI adapter (ttyUSB0), each wired to a
# simulated controller on the host, and tells the host on the console (ttyS0), one line a fact:
#   VELDRA-SORTIE NOM LIGNE, VELDRA-ERREUR NOM LIGNE   what step NOM wrote, out and error;
#   VELDRA-FAIT NOM CODE DUREE                          its exit code and time (hundredths);
#   VELDRA-DEBRANCHER LIGNE                             pull the adapter out once the adapter's
#                                                       controller logged one more LIGNE
#                                                       ("maintenant": at once);
#   VELDRA-REBRANCHER                                   plug it in again;
#   VELDRA-FIN                                          all said.
# The host judges; this script only reports. Every wait here is bounded.
/bin/busybox --install -s /bin
export PATH=/bin:/veldra
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev

dire() {
    echo "VELDRA-$*"
}

# Hundredths of a second since boot.
maintenant() {
    tr -d . </proc/uptime | cut -d' ' -f1
}

# executer NOM CMD...: runs one step, its streams and exit code kept for rapporter.
executer() {
    nom=$1
    shift
    debut=$(maintenant)
    "$@" >"/tmp/$nom.out" 2>"/tmp/$nom.err"
    echo "$? $(($(maintenant) - debut))" >"/tmp/$nom.fin"
}

rapporter() {
    while IFS= read -r ligne; do dire "SORTIE $1 $ligne"; done <"/tmp/$1.out"
    while IFS= read -r ligne; do dire "ERREUR $1 $ligne"; done <"/tmp/$1.err"
    dire "FAIT $1 $(cat "/tmp/$1.fin")"
}

faire() {
    executer "$@"
    rapporter "$1"
}

# sur_les_deux NOM CMD...: the same step on both ports at once, PORT in its arguments.
sur_les_deux() {
    nom=$1
    shift
    for p in ttyS1 ttyUSB0; do
        executer "$nom.$p" sh -c "PORT=$p; $*" &
    done
    wait
    rapporter "$nom.ttyS1"
    rapporter "$nom.ttyUSB0"
}

# attendre CONDITION: up to 20 s.
attendre() {
    for _ in $(seq 200); do
        eval "$1" && return 0
        sleep 0.1
    done
    return 1
}

# --- The drivers -----------------------------------------------------------------------------
for m in $(cat /veldra/modules/ordre); do
    insmod "/veldra/modules/$m.ko" || echo "insmod $m failed" >&2
done
attendre '[ -e /dev/ttyUSB0 ]'
# Another user's open is tried against the exclusive hold.
chmod 666 /dev/ttyS1 /dev/ttyUSB0
{
    grep '^1:' /proc/tty/driver/serial
    echo "ttyUSB0 $(basename "$(readlink /sys/class/tty/ttyUSB0/device/driver)")"
    # What sysfs tells of the adapter (no udev here, so no /dev/serial/by-id/).
    for f in manufacturer product serial; do
        echo "$f $(cat "/sys/class/tty/ttyUSB0/device/../../$f")"
    done
} >/tmp/demarrage.out 2>/tmp/demarrage.err
echo "0 $(maintenant)" >/tmp/demarrage.fin
rapporter demarrage

# --- The link's tests, on each port ----------------------------------------------------------
# On the adapter, the last of them has it pulled out and plugged in again, asked on the console.
sur_les_deux liaison '[ $PORT != ttyUSB0 ] || export VELDRA_DEBRANCHER=/dev/console
    VELDRA_PORT_REEL=$PORT serial_device_tests --gtest_color=no'

# --- The command-line program ----------------------------------------------------------------
faire ports veldrapwm-cli ports
sur_les_deux lire 'veldrapwm-cli lire --port $PORT'
sur_les_deux ecrire 'veldrapwm-cli ecrire --port $PORT /veldra/table.txt'
sur_les_deux verifier 'veldrapwm-cli verifier --port $PORT /veldra/table.txt'

# --- The adapter pulled out -----------------------------------------------------------------
# debrancher NOM LIGNE CMD...: the adapter goes once its controller logged LIGNE during CMD;
# then it is plugged in again, and must come back under its name and open.
debrancher() {
    nom=$1
    dire "DEBRANCHER $2"
    shift 2
    faire "$nom" "$@"
    attendre '[ ! -e /sys/class/tty/ttyUSB0 ]' || echo "ttyUSB0 still there" >>"/tmp/$nom.err"
    dire REBRANCHER
    attendre 'ls /sys/class/tty | grep -q ttyUSB'
    attendre '[ -e "/dev/$(ls /sys/class/tty | grep -m 1 ttyUSB)" ]'
    {
        ls /sys/class/tty | grep ttyUSB
        veldrapwm-cli linearisation --port ttyUSB0 oui
    } >"/tmp/$nom.libre.out" 2>"/tmp/$nom.libre.err"
    echo "$? 0" >"/tmp/$nom.libre.fin"
    rapporter "$nom.libre"
}
debrancher debranche_lecture '#:ZPG#' veldrapwm-cli lire --port ttyUSB0
debrancher debranche_ecriture '<06>' veldrapwm-cli ecrire --port ttyUSB0 /veldra/table.txt
debrancher debranche_entre '#:ZP 8 254#' \
    veldrapwm-cli ecrire --verifier --port ttyUSB0 /veldra/table.txt

dire FIN
poweroff -f

#!/usr/bin/env bash
# The rig with real serial drivers: Debian 12's kernel under QEMU, its 8250 driver on an emulated
# 16550 (the guest's ttyS1) and its ftdi_sio driver on an emulated FTDI USB adapter (ttyUSB0),
# each wired to a simulated controller on a host pseudo-terminal. The guest (invite.sh) runs the
# link's tests (serial_device_tests) and the command-line program on both ports and reports on
# the console; the adapter is pulled out through QEMU's monitor when the guest asks. Each check
# is judged here and written to a file of its own in RESULTATS (first line "ok" or "echec",
# then what was seen), which the CTest checks read.
#
#   tests/qemu/banc.sh CONSTRUCTION RESULTATS
#
# Needs qemu-system-x86, cpio and socat (scripts/banc-qemu.sh installs them).
# The kernel and busybox-static packages are fetched with apt-get download and kept in
# ~/.cache/veldra/ by version.
# Every step is bounded in time; every process started here is ended on every exit path.
set -euo pipefail
racine=$(cd "$(dirname "$0")/../.." && pwd)
. "$racine/scripts/commun.sh"
construction=$(cd "$1" && pwd)
resultats=$2

debut_banc=$SECONDS
for outil in qemu-system-x86_64 cpio socat apt-get; do
    if ! command -v "$outil" >/dev/null; then
        echo "$script_nom: $outil is missing; scripts/banc-qemu.sh installs it" >&2
        exit 1
    fi
done
simulateur=$construction/tools/veldra-sim
programmes=("$construction/src/cli/veldrapwm-cli" "$construction/tests/core/serial_device_tests")
for outil in "$simulateur" "${programmes[@]}"; do
    if [ ! -x "$outil" ]; then
        echo "$script_nom: $outil is missing; build the project first" >&2
        exit 1
    fi
done

travail=$(mktemp -d "${TMPDIR:-/tmp}/veldra-qemu.XXXXXX")
pid_qemu=
pid_uart=
pid_adaptateur=
a_la_sortie 'rm -rf "$travail"'
a_la_sortie 'arreter "$pid_uart"'
a_la_sortie 'arreter "$pid_adaptateur"'
a_la_sortie 'arreter "$pid_qemu"'
rm -rf "$resultats"
mkdir -p "$resultats"

# --- The kernel: Debian's package, unpacked, not installed ----------------------------------
# The modules the adapter needs, each after those it depends on (read from the module itself,
# as depmod does: the package ships no modules.dep).
modules_voulus=(usbcore xhci-hcd xhci-pci usbserial ftdi_sio)
paquet=$(apt-cache depends linux-image-amd64 2>/dev/null | sed -n 's/^ *Depends: \(linux-image-[0-9].*\)$/\1/p' | head -n 1)
version=$(apt-cache show --no-all-versions "$paquet" 2>/dev/null | sed -n 's/^Version: //p' | head -n 1)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/veldra
noyau=$cache/noyau-$paquet-$version
if [ -z "$paquet" ] || [ -z "$version" ]; then
    echo "$script_nom: apt knows no linux-image-amd64 (apt-get update?)" >&2
    exit 1
fi
if [ ! -f "$noyau/vmlinuz" ]; then
    echo "$script_nom: fetching $paquet $version into $noyau" >&2
    mkdir -p "$cache" "$travail/paquet"
    (cd "$travail/paquet" && borne 600 apt-get download -q "$paquet=$version" >&2)
    borne 300 dpkg-deb -x "$travail/paquet"/*.deb "$travail/paquet/x"
    prepare=$(mktemp -d "$cache/.noyau.XXXXXX")
    cp "$travail/paquet/x/boot/vmlinuz-"* "$prepare/vmlinuz"
    mkdir "$prepare/modules"
    arbre=$(echo "$travail/paquet/x/lib/modules/"*/kernel)
    ordre=()
    ajouter_module() {
        local m=$1 f d
        for d in "${ordre[@]}"; do [ "$d" != "$m" ] || return 0; done
        f=$(find "$arbre" -name "${m//[-_]/[-_]}.ko*" | head -n 1)
        [ -n "$f" ] || { echo "$script_nom: no module $m in $paquet" >&2; return 1; }
        case $f in
        *.xz) xz -dc "$f" >"$prepare/modules/$m.ko" ;;
        *.zst) zstd -qdc "$f" >"$prepare/modules/$m.ko" ;;
        *) cp "$f" "$prepare/modules/$m.ko" ;;
        esac
        for d in $(tr '\0' '\n' <"$prepare/modules/$m.ko" | sed -n 's/^depends=//p' | tr ',' ' '); do
            ajouter_module "$d"
        done
        ordre+=("$m")
    }
    for m in "${modules_voulus[@]}"; do ajouter_module "$m"; done
    printf '%s\n' "${ordre[@]}" >"$prepare/modules/ordre"
    rm -rf "$travail/paquet"
    mv -T "$prepare" "$noyau" 2>/dev/null || rm -rf "$prepare"
fi

# --- Busybox: Debian's static one, unpacked, not installed ----------------------------------
# The guest has no library for a dynamic one; installed, busybox-static would replace the
# machine's own busybox package.
version_busybox=$(apt-cache show --no-all-versions busybox-static 2>/dev/null |
    sed -n 's/^Version: //p' | head -n 1)
if [ -z "$version_busybox" ]; then
    echo "$script_nom: apt knows no busybox-static (apt-get update?)" >&2
    exit 1
fi
dossier_busybox=$cache/busybox-static-$version_busybox
busybox=$dossier_busybox/busybox
if [ ! -x "$busybox" ]; then
    echo "$script_nom: fetching busybox-static $version_busybox into $dossier_busybox" >&2
    mkdir -p "$travail/busybox"
    (cd "$travail/busybox" && borne 300 apt-get download -q "busybox-static=$version_busybox" >&2)
    borne 120 dpkg-deb -x "$travail/busybox"/*.deb "$travail/busybox/x"
    prepare=$(mktemp -d "$cache/.busybox.XXXXXX")
    cp "$travail/busybox/x/bin/busybox" "$prepare/busybox"
    rm -rf "$travail/busybox"
    mv -T "$prepare" "$dossier_busybox" 2>/dev/null || rm -rf "$prepare"
fi

# --- The initramfs: busybox, the modules, the programs and what they link --------------------
image=$travail/racine
mkdir -p "$image"/{bin,dev,proc,sys,tmp,veldra/modules}
cp "$busybox" "$image/bin/busybox"
install -m 755 "$racine/tests/qemu/invite.sh" "$image/init"
cp "$noyau/modules/"* "$image/veldra/modules/"
cp "${programmes[@]}" "$image/veldra/"
# ldd names each library and the loader by its full path; each goes to the same path there.
for bibliotheque in $(ldd "${programmes[@]}" | grep -v ':$' | grep -o '/[^ ]*' | sort -u); do
    mkdir -p "$image$(dirname "$bibliotheque")"
    cp -L "$bibliotheque" "$image$bibliotheque"
done
table_ecrite=(7 17 27 47 67 117 167 207 254)
echo "${table_ecrite[*]}" >"$image/veldra/table.txt"
(cd "$image" && find . | cpio -o -H newc --quiet | gzip -1) >"$travail/initrd.gz"

# --- The simulated controllers, one a port, each with a table of its own ---------------------
# The first line that a program started in the background writes to file $1, within 10 s.
premiere_ligne() {
    local ligne=
    for _ in $(seq 100); do
        ligne=$(head -n 1 "$1")
        [ -z "$ligne" ] || break
        sleep 0.1
    done
    [ -n "$ligne" ] || { echo "$script_nom: no port name in $1" >&2; exit 1; }
    echo "$ligne"
}
table_uart=(1 11 21 41 61 111 161 201 251)
table_adaptateur=(2 12 22 42 62 112 162 202 252)
"$simulateur" --log "$travail/uart.log" --table "${table_uart[*]}" >"$travail/uart.out" &
pid_uart=$!
"$simulateur" --log "$travail/adaptateur.log" --table "${table_adaptateur[*]}" \
    >"$travail/adaptateur.out" &
pid_adaptateur=$!
pty_uart=$(premiere_ligne "$travail/uart.out")
pty_adaptateur=$(premiere_ligne "$travail/adaptateur.out")

# --- The machine -----------------------------------------------------------------------------
# KVM hangs at early boot on some hosts: it is used only where a bounded trial boot, remembered
# for this host kernel and this QEMU, reached the guest's init.
qemu_version=$(qemu-system-x86_64 --version | sed -n 's/^QEMU emulator version \([^ ]*\).*/\1/p')
essai_kvm=$cache/kvm-$(uname -r)-$qemu_version
acceleration=tcg
if [ -r /dev/kvm ] && [ -w /dev/kvm ]; then
    if [ ! -f "$essai_kvm" ]; then
        mkdir -p "$travail/essai/bin"
        cp "$busybox" "$travail/essai/bin/busybox"
        printf '#!/bin/busybox sh\n/bin/busybox echo VELDRA-ESSAI\n/bin/busybox poweroff -f\n' \
            >"$travail/essai/init"
        chmod 755 "$travail/essai/init"
        (cd "$travail/essai" && find . | cpio -o -H newc --quiet | gzip -1) >"$travail/essai.gz"
        resultat=tcg
        if timeout 30 qemu-system-x86_64 -machine pc,accel=kvm -m 256 -nodefaults -display none \
            -no-reboot -kernel "$noyau/vmlinuz" -initrd "$travail/essai.gz" \
            -append "console=ttyS0 quiet panic=-1" -serial "file:$travail/essai.log" \
            >/dev/null 2>&1 && grep -q VELDRA-ESSAI "$travail/essai.log"; then
            resultat=kvm
        fi
        echo "$resultat" >"$essai_kvm"
    fi
    acceleration=$(cat "$essai_kvm")
fi
echo "$script_nom: $paquet $version under QEMU $qemu_version ($acceleration); the 16550 on" \
    "/dev/$pty_uart, the adapter on /dev/$pty_adaptateur" >&2

moniteur=$travail/moniteur.sock
console=$travail/console.log
: >"$console"
adaptateur="usb-serial,chardev=adaptateur,id=ftdi,bus=xhci.0"
debut_qemu=$SECONDS
qemu-system-x86_64 -machine "pc,accel=$acceleration" -m 256 -nodefaults -display none \
    -no-reboot -kernel "$noyau/vmlinuz" -initrd "$travail/initrd.gz" \
    -append "console=ttyS0 quiet loglevel=1 panic=-1" \
    -chardev "file,id=console,path=$console" -serial chardev:console \
    -chardev "serial,id=uart,path=/dev/$pty_uart" -device isa-serial,chardev=uart,index=1 \
    -chardev "serial,id=adaptateur,path=/dev/$pty_adaptateur" \
    -device qemu-xhci,id=xhci -device "$adaptateur" \
    -monitor "unix:$moniteur,server=on,wait=off" >"$travail/qemu.log" 2>&1 &
pid_qemu=$!

# A command to QEMU's monitor; fails when the monitor answers an error. What it answers is
# kept in moniteur.log.
commander() {
    local reponse
    reponse=$(printf '%s\n' "$1" | timeout 10 socat -t 2 - "UNIX-CONNECT:$moniteur" 2>&1)
    printf '%s\n' "$reponse" >>"$travail/moniteur.log"
    ! grep -q 'Error' <<<"$reponse"
}

# How many lines equal to $1 the adapter's controller has logged.
lignes_adaptateur() {
    grep -cxF -- "$1" "$travail/adaptateur.log" || true
}

# --- The guest's reports, and the adapter pulled out when it asks ---------------------------
demarre=
fini=
while IFS= read -r ligne; do
    ligne=${ligne%$'\r'}
    case $ligne in
    "VELDRA-FAIT demarrage "*) demarre=$((SECONDS - debut_qemu)) ;;
    "VELDRA-DEBRANCHER "*)
        motif=${ligne#VELDRA-DEBRANCHER }
        if [ "$motif" != maintenant ]; then
            avant=$(lignes_adaptateur "$motif")
            for _ in $(seq 1000); do
                [ "$(lignes_adaptateur "$motif")" -le "$avant" ] || break
                sleep 0.02
            done
        fi
        commander "device_del ftdi" || true
        ;;
    VELDRA-REBRANCHER)
        # The id and the chardev are free only once QEMU has let the device go, a moment after
        # the guest saw it leave.
        for _ in $(seq 100); do
            ! commander "device_add $adaptateur" || break
            sleep 0.1
        done
        ;;
    VELDRA-FIN) fini=1 ;;
    esac
done < <(timeout 240 tail -n +1 -F -s 0.05 --pid="$pid_qemu" "$console" 2>/dev/null)
# The guest powers off once it said all; a machine that does not is stopped.
for _ in $(seq 100); do
    kill -0 "$pid_qemu" 2>/dev/null || break
    sleep 0.1
done
arreter "$pid_qemu"
pid_qemu=
duree_banc=$((SECONDS - debut_banc))
arreter "$pid_uart"
arreter "$pid_adaptateur"
pid_uart=
pid_adaptateur=

# --- The checks --------------------------------------------------------------------------------
# Each step's out and error lines and its end, as the guest told them.
pas=$travail/pas
mkdir "$pas"
tr -d '\r' <"$console" | awk -v pas="$pas" '
    $1 == "VELDRA-SORTIE" || $1 == "VELDRA-ERREUR" {
        fichier = pas "/" $2 ($1 == "VELDRA-SORTIE" ? ".out" : ".err")
        texte = $0
        sub(/^[^ ]+ [^ ]+ ?/, "", texte)
        print texte >>fichier
        close(fichier)
    }
    $1 == "VELDRA-FAIT" { fichier = pas "/" $2 ".fin"; print $3, $4 >fichier; close(fichier) }'

# juger NOM VRAI|FAUX DETAIL...: the check's outcome, and what was seen.
juger() {
    local nom=$1 etat=echec
    [ "$2" != vrai ] || etat=ok
    shift 2
    {
        echo "$etat"
        printf '%s\n' "$@"
    } >"$resultats/$nom"
}

# What a step told, for the checks' reports.
recit() {
    local n=$1
    if [ ! -f "$pas/$n.fin" ]; then
        echo "step $n: not run (the guest's console: $resultats/console.log)"
        return
    fi
    read -r c d <"$pas/$n.fin"
    echo "step $n: exit code $c after $d hundredths of a second"
    [ ! -s "$pas/$n.out" ] || sed 's/^/  out: /' "$pas/$n.out"
    [ ! -s "$pas/$n.err" ] || sed 's/^/  err: /' "$pas/$n.err"
}
code() { [ -f "$pas/$1.fin" ] && cut -d' ' -f1 "$pas/$1.fin" || echo absent; }
duree() { [ -f "$pas/$1.fin" ] && cut -d' ' -f2 "$pas/$1.fin" || echo 999999; }
sortie() { cat "$pas/$1.out" 2>/dev/null || true; }
erreur() { cat "$pas/$1.err" 2>/dev/null || true; }
vrai_si() { if "$@"; then echo vrai; else echo faux; fi; }
# vrai only when every one is.
tout() {
    local v
    for v in "$@"; do [ "$v" = vrai ] || { echo faux; return; }; done
    echo vrai
}

cp "$console" "$resultats/console.log"
cp "$travail/uart.log" "$resultats/simulateur-ttyS1.log"
cp "$travail/adaptateur.log" "$resultats/simulateur-ttyUSB0.log"
cp "$travail/moniteur.log" "$resultats/moniteur.log" 2>/dev/null || true

juger demarrage "$(tout "$(vrai_si grep -q 'uart:16550A' "$pas/demarrage.out")" \
    "$(vrai_si grep -qx 'ttyUSB0 ftdi_sio' "$pas/demarrage.out")")" \
    "$(recit demarrage)" "QEMU ($acceleration) to the guest's drivers loaded: ${demarre:-?} s"

# The link's tests, one check each, on each port: each test the guest started.
for port in ttyS1 ttyUSB0; do
    for essai in $(sed -n 's/^\[ RUN      \] LiaisonReelle\.//p' "$pas/liaison.$port.out" 2>/dev/null); do
        juger "liaison.$port.$essai" \
            "$(vrai_si grep -qF "[       OK ] LiaisonReelle.$essai " "$pas/liaison.$port.out")" \
            "$(sed -n "/\[ RUN      \] LiaisonReelle.$essai\$/,/\] LiaisonReelle.$essai /p" \
                "$pas/liaison.$port.out")"
    done
done

# The port list: the two ports with a device behind them, not the 8250's placeholders.
juger ports "$(tout "$(vrai_si [ "$(code ports)" = 0 ])" \
    "$(vrai_si [ "$(sortie ports | cut -f1 | grep -cxE 'ttyS1|ttyUSB0')" = 2 ])" \
    "$(vrai_si [ "$(sortie ports | cut -f1 | grep -cxE 'ttyS[23]')" = 0 ])")" \
    "expected: ttyS1 and ttyUSB0 listed, the placeholders ttyS2 and ttyS3 left out" \
    "$(recit ports)"

declare -A tables=([ttyS1]="${table_uart[*]}" [ttyUSB0]="${table_adaptateur[*]}")
for port in ttyS1 ttyUSB0; do
    juger "lire.$port" "$(tout "$(vrai_si [ "$(code "lire.$port")" = 0 ])" \
        "$(vrai_si [ "$(sortie "lire.$port")" = "${tables[$port]}" ])")" \
        "expected on standard output: ${tables[$port]}" "$(recit "lire.$port")"
    juger "ecrire.$port" "$(vrai_si [ "$(code "ecrire.$port")" = 0 ])" "$(recit "ecrire.$port")"
    juger "verifier.$port" "$(vrai_si [ "$(code "verifier.$port")" = 0 ])" \
        "$(recit "verifier.$port")"
done

# What each controller received, byte for byte, in the order the guest's steps sent it.
entrees=()
for i in "${!table_ecrite[@]}"; do entrees+=("#:ZP $i ${table_ecrite[i]}#"); done
lecture=('<23 06>' '#:ZPG#')
ecriture=('<06>' "${entrees[@]}")
liaison=('<06>' '<06>')
for _ in $(seq 20); do liaison+=('#:Zi#'); done
commandes=("${lecture[@]}" "${ecriture[@]}" "${lecture[@]}")
attendu_uart=("${liaison[@]}" "${commandes[@]}")
# The adapter's link tests end with one command before it is pulled out and one after.
attendu_adaptateur=("${liaison[@]}" '#:Zi#' '#:Zi#' "${commandes[@]}"
    "${lecture[@]}" '#:Zi#'
    '<06>' '#:Zi#'
    "${ecriture[@]}" '#:Zi#')
for port in ttyS1 ttyUSB0; do
    if [ "$port" = ttyS1 ]; then
        printf '%s\n' "${attendu_uart[@]}" >"$travail/attendu.log"
    else
        printf '%s\n' "${attendu_adaptateur[@]}" >"$travail/attendu.log"
    fi
    juger "journal.$port" \
        "$(vrai_si cmp -s "$travail/attendu.log" "$resultats/simulateur-$port.log")" \
        "$(diff -u --label expected --label "veldra-sim on $port" "$travail/attendu.log" \
            "$resultats/simulateur-$port.log" || true)"
done

# The adapter pulled out: the command ends within its own waits and a margin (hundredths), the
# adapter plugged in again comes back under its name and opens (nothing kept it), and the user
# is told that the connection was lost.
declare -A bornes=([debranche_lecture]=800 [debranche_ecriture]=400 [debranche_entre]=1000)
for cas in debranche_lecture debranche_ecriture debranche_entre; do
    juger "$cas.fin_bornee" "$(vrai_si [ "$(duree "$cas")" -le "${bornes[$cas]}" ])" \
        "bound: ${bornes[$cas]} hundredths of a second" "$(recit "$cas")"
    juger "$cas.port_libre" "$(tout "$(vrai_si [ "$(code "$cas.libre")" = 0 ])" \
        "$(vrai_si [ "$(sortie "$cas.libre")" = ttyUSB0 ])")" \
        "expected: the adapter back as ttyUSB0 alone, and linearisation there exits 0" \
        "$(recit "$cas.libre")"
    juger "$cas.issue" "$(tout "$(vrai_si [ "$(code "$cas")" = 8 ])" \
        "$(vrai_si [ "$(erreur "$cas" | head -n 1 | sed 's/^veldrapwm-cli : //' | cut -c1-24)" = "Connexion au port perdue" ])")" \
        'expected: exit code 8, the error stream starting with "Connexion au port perdue"' \
        "$(recit "$cas")"
done

echo "$script_nom: booted in ${demarre:-?} s, the whole rig took $duree_banc s" \
    "($acceleration); results in $resultats" >&2
echo "$duree_banc ${demarre:-?}" >"$resultats/durees"
# The checks say what failed; a guest that did not get through its steps fails the rig itself.
if [ -z "$fini" ]; then
    echo "$script_nom: the guest stopped before the end of its steps; QEMU said:" >&2
    cat "$travail/qemu.log" >&2
    exit 1
fi

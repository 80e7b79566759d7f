# shellcheck shell=bash
# What the scripts share, sourced by them (never run alone):
#   installer_paquets P...     installs the Debian packages that are missing, bounded in time;
#   borne LIMITE CMD...        runs one step within LIMITE seconds;
#   a_la_sortie 'CMD'          a clean-up to run when the script ends, however it ends; in single
#                              quotes, so that the variables it names are read then;
#   arreter PID                ends a process started in the background, if it still runs.
# Sourcing it sets the exit trap: a stop signal ends the step running, then the clean-ups run,
# the last registered first, and the script exits with the status it had.

# The messages say which script speaks.
script_nom=$(basename "$0" .sh)

installer_paquets() {
    local manquants=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' ||
            manquants+=("$p")
    done
    [ ${#manquants[@]} -gt 0 ] || return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
        # The password is asked here, in the foreground: under borne's time limit the step runs
        # in a process group of its own, which cannot read the terminal.
        sudo -v
    fi
    echo "$script_nom: installing ${manquants[*]}" >&2
    borne 900 "${sudo[@]}" apt-get update -q >&2
    borne 1800 "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
        --no-install-recommends -o DPkg::Lock::Timeout=600 "${manquants[@]}" >&2
}

# In the background, so that a stop signal is handled at once rather than when the step ends,
# and the step is then stopped with the rest.
pid_etape=
borne() {
    local limite=$1 etat=0
    shift
    timeout "$limite" "$@" &
    pid_etape=$!
    wait "$pid_etape" || etat=$?
    pid_etape=
    [ "$etat" -ne 124 ] || echo "$script_nom: stopped after ${limite} s: $*" >&2
    return "$etat"
}

nettoyages=()
a_la_sortie() {
    nettoyages+=("$*")
}

# Ends a process started in the background, if it still runs, and waits for it.
arreter() {
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

terminer() {
    local etat=$? i
    trap - EXIT INT TERM
    arreter "$pid_etape"
    for ((i = ${#nettoyages[@]} - 1; i >= 0; i--)); do
        eval "${nettoyages[i]}" || true
    done
    exit "$etat"
}
trap terminer EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

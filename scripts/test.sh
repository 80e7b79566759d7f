#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test stage headless. A stage that fails does
# not stop the ones after it (only a failed set-up or build does); the script ends with one line
# for each stage, and fails when one did.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/commun.sh

# etape NOM CMD...: runs one stage and notes how it ended for the summary. A new stage is one
# more line below. Each stage bounds its own steps; it runs in the foreground, so that sudo can
# ask for its password and Ctrl+C reaches it.
bilan=()
en_cours=
fini=
rates=()
etape() {
    local nom=$1 debut=$SECONDS etat=0
    shift
    en_cours=$nom
    echo "$script_nom: --- $nom" >&2
    "$@" || etat=$?
    en_cours=
    local duree
    duree=$(printf '%d:%02d' $(((SECONDS - debut) / 60)) $(((SECONDS - debut) % 60)))
    local fin=passed
    if [ "$etat" -ne 0 ]; then
        fin="FAILED (exit $etat)"
        rates+=("$nom")
    fi
    bilan+=("$(printf '  %-18s %-18s %s' "$nom" "$fin" "$duree")")
    return "$etat"
}
resumer() {
    echo "$script_nom: summary" >&2
    [ ${#bilan[@]} -eq 0 ] || printf '%s\n' "${bilan[@]}" >&2
    if [ -n "$en_cours" ]; then
        printf '  %-18s stopped\n' "$en_cours" >&2
    elif [ ${#rates[@]} -gt 0 ]; then
        echo "$script_nom: failed: $(printf '%s, ' "${rates[@]}" | sed 's/, $//')" >&2
        [ "$fini" ] || echo "$script_nom: the stages after it did not run" >&2
    elif [ "$fini" ]; then
        echo "$script_nom: every stage passed" >&2
    fi
}
a_la_sortie resumer

etape "set-up" scripts/setup.sh || exit
etape "build" scripts/build.sh build || exit
export QT_QPA_PLATFORM=offscreen
etape "host tests" ctest --test-dir build --output-on-failure --timeout 300 -j "$(nproc)" \
    -LE '^qemu$' || true
# Debian's kernel under QEMU: its serial drivers on a 16550 and an FTDI adapter, one pulled out.
etape "real drivers" scripts/banc-qemu.sh || true
# The Debian packages: lintian, the launcher, the metadata, the packaged programs.
etape "package" scripts/test-package.sh || true
# The program, the core and the tests built for Windows, run under Wine against the simulator.
etape "Windows" scripts/test-windows.sh || true
# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
etape "sanitizers" scripts/test-sanitizers.sh || true
# Each fuzz target for a bounded number of runs (scripts/fuzz.sh runs them as long as asked).
etape "fuzzing" scripts/fuzz.sh 50000 || true

fini=1
[ ${#rates[@]} -eq 0 ]

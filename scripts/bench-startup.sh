#!/usr/bin/env bash
# Measures the tool's start-up from outside, against a bare Qt window of the same size and
# caption: spawn -> window viewable, peak RSS (VmHWM) and CPU, in an empty working folder and
# in one of 20 000 files. The two programs run alternately under an Xvfb of their own, and the
# script prints medians and ratios, since the machine is shared and noisy. Asserts nothing.
#
#   scripts/bench-startup.sh [runs] [tool] [other-tool]
#
# runs: runs of each program in each folder (default 9); tool: the executable to measure
# (default: the Release build of this tree, which the script builds into build-bench/);
# other-tool: another build of it, started in turn with the two others, to compare builds.
set -euo pipefail
cd "$(dirname "$0")/.."
racine=$PWD
. scripts/commun.sh

essais=${1:-9}
scripts/setup.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench -j "$(nproc)" --target VeldraPwm veldra-fenetre-nue >/dev/null
outil=$(realpath "${2:-build-bench/src/app/VeldraPwm}")
autre=${3:+$(realpath "$3")}
nue=$racine/build-bench/bench/veldra-fenetre-nue
legende='^Programme de patch des PWM de VELDRA$'

travail=$(mktemp -d "${TMPDIR:-/tmp}/veldra-demarrage.XXXXXX")
pid_xvfb=
pid_programme=
a_la_sortie 'rm -rf "$travail"'
a_la_sortie 'arreter "$pid_xvfb"'
a_la_sortie 'arreter "$pid_programme"'

mkdir "$travail/vide" "$travail/plein"
(cd "$travail/plein" && seq -f 'mesure%05g.txt' 1 20000 | xargs touch)

mkfifo "$travail/ecran"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>"$travail/ecran" \
    >/dev/null 2>&1 &
pid_xvfb=$!
read -r numero <"$travail/ecran"
export DISPLAY=:$numero
unset QT_QPA_PLATFORM

# CPU time of every live thread of a process, in microseconds.
cpu_us() {
    local total=0 fil
    for fil in /proc/"$1"/task/*/schedstat; do
        read -r ns _ <"$fil" && total=$((total + ns))
    done
    echo $((total / 1000))
}

# Microseconds since the epoch, without starting a process.
maintenant_us() {
    local t=${EPOCHREALTIME/[.,]/}
    echo $((10#$t))
}

# One start of program $1 in folder $2: "viewable_us rss_kb cpu_us busy_us". The program runs
# until it has been idle for a while (or 10 s), so that work it leaves for after the window shows
# counts too; busy is the CPU it takes after its window shows.
mesurer() {
    local debut fin vu_cpu cpu precedent calmes=0 limite
    debut=$(maintenant_us)
    (cd "$2" && exec "$1") >/dev/null 2>&1 &
    pid_programme=$!
    until xdotool search --onlyvisible --name "$legende" >/dev/null 2>&1; do
        if ! kill -0 "$pid_programme" 2>/dev/null ||
            (($(maintenant_us) - debut > 20000000)); then
            echo "bench-startup: $1 showed no window" >&2
            return 1
        fi
    done
    fin=$(maintenant_us)
    vu_cpu=$(cpu_us "$pid_programme")
    cpu=$vu_cpu
    limite=$((fin + 10000000))
    while ((calmes < 3 && $(maintenant_us) < limite)); do
        sleep 0.1
        precedent=$cpu
        cpu=$(cpu_us "$pid_programme")
        if ((cpu - precedent < 2000)); then calmes=$((calmes + 1)); else calmes=0; fi
    done
    local rss
    rss=$(awk '/^VmHWM:/ { print $2 }' /proc/"$pid_programme"/status)
    kill "$pid_programme"
    wait "$pid_programme" 2>/dev/null || true
    pid_programme=
    # Wait until the window has gone, so that the next start is not taken for this one.
    while xdotool search --onlyvisible --name "$legende" >/dev/null 2>&1; do sleep 0.01; done
    echo "$((fin - debut)) $rss $cpu $((cpu - vu_cpu))"
}

# One warm-up start of each, so that the first measured run does not pay for cold caches.
mesurer "$nue" "$travail/vide" >/dev/null
mesurer "$outil" "$travail/vide" >/dev/null
[[ -z $autre ]] || mesurer "$autre" "$travail/vide" >/dev/null
for ((essai = 1; essai <= essais; essai++)); do
    for dossier in vide plein; do
        echo "nue $dossier $(mesurer "$nue" "$travail/$dossier")" >>"$travail/mesures"
        echo "outil $dossier $(mesurer "$outil" "$travail/$dossier")" >>"$travail/mesures"
        [[ -z $autre ]] ||
            echo "autre $dossier $(mesurer "$autre" "$travail/$dossier")" >>"$travail/mesures"
    done
done

echo "Start-up of $outil, $essais runs of each, medians (Xvfb :$numero, $(nproc) CPUs)"
[[ -z $autre ]] || echo "other tool: $autre"
awk -v autre="$autre" '
    function mediane(cle, colonne,    n, i, j, t, v) {
        n = 0
        for (i = 1; i <= nb; i++)
            if (prog[i] " " dos[i] == cle) v[++n] = val[i, colonne]
        for (i = 2; i <= n; i++)
            for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
        return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    { nb++; prog[nb] = $1; dos[nb] = $2; for (c = 3; c <= 6; c++) val[nb, c] = $c }
    END {
        printf "%-28s %12s %10s %10s %14s\n", "", "viewable ms", "VmHWM MB", "CPU ms", "busy ms"
        n = split("nue vide|outil vide|nue plein|outil plein" \
                  (autre != "" ? "|autre vide|autre plein" : ""), cles, "|")
        noms["nue vide"] = "bare window, empty folder"
        noms["outil vide"] = "tool, empty folder"
        noms["nue plein"] = "bare window, 20 000 files"
        noms["outil plein"] = "tool, 20 000 files"
        noms["autre vide"] = "other tool, empty folder"
        noms["autre plein"] = "other tool, 20 000 files"
        for (k = 1; k <= n; k++) {
            c = cles[k]
            vu[c] = mediane(c, 3) / 1000; rss[c] = mediane(c, 4) / 1024
            cpu[c] = mediane(c, 5) / 1000; occ[c] = mediane(c, 6) / 1000
            printf "%-28s %12.1f %10.1f %10.1f %14.1f\n", noms[c], vu[c], rss[c], cpu[c], occ[c]
        }
        print ""
        printf "spawn -> viewable, tool / bare window:     %.2fx\n", vu["outil vide"] / vu["nue vide"]
        printf "peak RSS, tool / bare window:              %.2fx\n", rss["outil vide"] / rss["nue vide"]
        printf "20 000 files / empty folder, tool CPU:     %.2fx\n", cpu["outil plein"] / cpu["outil vide"]
        printf "20 000 files / empty folder, tool RSS:     %.2fx\n", rss["outil plein"] / rss["outil vide"]
        printf "tool busy after its window shows, 20 000 files: %.1f ms\n", occ["outil plein"]
        if (autre == "") exit
        printf "spawn -> viewable, other tool / bare window: %.2fx\n", vu["autre vide"] / vu["nue vide"]
        printf "peak RSS, other tool / bare window:          %.2fx\n", rss["autre vide"] / rss["nue vide"]
        printf "spawn -> viewable, tool / other tool:      %.2fx\n", vu["outil vide"] / vu["autre vide"]
        printf "CPU, tool / other tool:                    %.2fx\n", cpu["outil vide"] / cpu["autre vide"]
        printf "peak RSS, tool / other tool:               %.2fx\n", rss["outil vide"] / rss["autre vide"]
    }' "$travail/mesures"

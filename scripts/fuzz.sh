#!/usr/bin/env bash
# Builds every fuzz target (fuzz/<name>_fuzz.cpp) with clang's libFuzzer into build-fuzz/ and
# runs each in turn from its seed corpus fuzz/corpus/<name>/:
#   scripts/fuzz.sh            60 seconds each
#   scripts/fuzz.sh 600s       600 seconds each
#   scripts/fuzz.sh 20000      20000 runs each
# What a run learns stays in build-fuzz/corpus/<name>/ for the next run; the seeds in the
# repository are never written. A target stops at its first finding, keeps the input as
# build-fuzz/artifacts/<name>-crash-... and the script fails with the target's report.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

limite=${1:-60s}
case $limite in
*s) option=-max_total_time=${limite%s} ;;
*) option=-runs=$limite ;;
esac

cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build build-fuzz -j "$(nproc)"

mkdir -p build-fuzz/artifacts
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for source in fuzz/*_fuzz.cpp; do
    nom=$(basename "$source" _fuzz.cpp)
    travail=build-fuzz/corpus/$nom
    mkdir -p "$travail"
    graines=()
    [ -d "fuzz/corpus/$nom" ] && graines=("fuzz/corpus/$nom")
    journal=build-fuzz/$nom.log
    if ! "build-fuzz/${nom}_fuzz" "$option" -print_final_stats=1 \
        -artifact_prefix="build-fuzz/artifacts/$nom-" "$travail" "${graines[@]}" >"$journal" 2>&1; then
        cat "$journal"
        echo "fuzz: $nom failed" >&2
        exit 1
    fi
    echo "fuzz: $nom: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$journal" | grep -o '[0-9]*$') runs," \
        "$(grep -o 'stat::peak_rss_mb: *[0-9]*' "$journal" | grep -o '[0-9]*$') MB"
done

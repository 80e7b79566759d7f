#!/bin/sh
# One check of the rig: passes when banc.sh judged it "ok", and shows what was seen.
#   tests/qemu/resultat.sh RESULTATS NOM
fichier=$1/$2
if [ ! -f "$fichier" ]; then
    echo "$2: not judged: the rig did not run to its end (see the qemu.banc test)"
    exit 1
fi
tail -n +2 "$fichier"
[ "$(head -n 1 "$fichier")" = ok ]

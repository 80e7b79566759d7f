#!/usr/bin/env bash
# Builds the Debian packages and checks them: lintian, the launcher and the metadata as the
# program's package installs them, the packaged window (under both its names), command-line
# program and simulated controller at work, and their manual pages.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t debs < <(scripts/package.sh)
deb=${debs[0]}
sim=${debs[1]}
for paquet in "${debs[@]}"; do
    echo "Package: $paquet"
    dpkg-deb --info "$paquet" | sed -n '/Package:/,$p'
    # Warnings lintian may give and why they are kept are listed in the README.
    lintian --fail-on error --info "$paquet"
done

dir=$(mktemp -d)
trap 'kill "${pid_sim:-}" 2>/dev/null || true; rm -rf "$dir"' EXIT
for paquet in "${debs[@]}"; do
    dpkg-deb -x "$paquet" "$dir"
    echo "Files of $(dpkg-deb --field "$paquet" Package):"
    dpkg-deb --fsys-tarfile "$paquet" | tar -t | sed 's|^\.||' | grep -v '/$' | sort
done
desktop-file-validate "$dir"/usr/share/applications/fr.veldrapwm.VeldraPwm.desktop
appstreamcli validate --no-net "$dir"/usr/share/metainfo/fr.veldrapwm.VeldraPwm.metainfo.xml

version=$(dpkg-deb --field "$deb" Version)
for commande in VeldraPwm veldrapwm; do
    answer=$(QT_QPA_PLATFORM=offscreen "$dir/usr/bin/$commande" --version 2>/dev/null)
    echo "The packaged program answers as $commande (its name as called): $answer"
    [ "$answer" = "$commande ${version%-*}" ]
done

# The command-line program, with no display at all, and its manual page.
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$dir"/usr/bin/veldrapwm-cli --version)
echo "The packaged command-line program answers: $answer"
[ "$answer" = "veldrapwm-cli ${version%-*}" ]
for page in VeldraPwm veldrapwm veldrapwm-cli veldra-sim; do
    man -l "$dir/usr/share/man/man1/$page.1.gz" >/dev/null
done

# The packaged simulator holds a table that the packaged command-line program reads back.
[ "$(dpkg-deb --field "$sim" Package)" = veldra-sim ]
table="0 50 98 142 180 212 236 250 255"
coproc SIM { exec "$dir"/usr/bin/veldra-sim --table "$table"; }
pid_sim=$SIM_PID
read -r port <&"${SIM[0]}"
# Without -o, lire prints the nine values on one line.
lu=$(env -u DISPLAY "$dir"/usr/bin/veldrapwm-cli lire --port "$port")
echo "The packaged simulator on $port gives the packaged command-line program: $lu"
[ "$lu" = "$table" ]

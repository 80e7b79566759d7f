#!/usr/bin/env bash
# Builds the Debian package and checks it: lintian, the launcher and the metadata as the
# package installs them, the packaged window and command-line program answering --version, and
# their manual pages.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(scripts/package.sh)
echo "Package: $deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'

# Warnings lintian may give and why they are kept are listed in the README.
lintian --fail-on error --info "$deb"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
dpkg-deb -x "$deb" "$dir"
find "$dir" -type f -o -type l | sed "s|^$dir||" | sort
desktop-file-validate "$dir"/usr/share/applications/fr.veldrapwm.VeldraPwm.desktop
appstreamcli validate --no-net "$dir"/usr/share/metainfo/fr.veldrapwm.VeldraPwm.metainfo.xml

version=$(dpkg-deb --field "$deb" Version)
answer=$(QT_QPA_PLATFORM=offscreen "$dir"/usr/bin/VeldraPwm --version 2>/dev/null)
echo "The packaged program answers: $answer"
[ "$answer" = "VeldraPwm ${version%-*}" ]

# The command-line program, with no display at all, and its manual page.
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$dir"/usr/bin/veldrapwm-cli --version)
echo "The packaged command-line program answers: $answer"
[ "$answer" = "veldrapwm-cli ${version%-*}" ]
for page in VeldraPwm veldrapwm-cli; do
    man -l "$dir/usr/share/man/man1/$page.1.gz" >/dev/null
done

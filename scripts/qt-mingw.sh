#!/usr/bin/env bash
# Builds Qt for 64-bit Windows with MinGW-w64 from Debian's own qt6-base source, at exactly the
# version of the installed host Qt (whose moc, rcc and uic the cross-build uses), and caches it
# in ~/.cache/veldra/qt-<version>-mingw-<hash of the configuration>. Prints the cache folder.
# Reuses the cache when it is there; otherwise the build, on every core, takes about nine
# minutes on 15 cores, seventeen on 4, and 1.9 GB of disk beside the cache while it runs.
#
# The build happens beside the cache and is renamed into place only once installed, so a build
# that is stopped never leaves half a Qt behind.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/commun.sh

# --- What the build needs -----------------------------------------------------------------
installer_paquets qt6-base-dev qt6-base-dev-tools g++-mingw-w64-x86-64 cmake ninja-build \
    dpkg-dev perl xz-utils

version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)

# --- The configuration, whose hash names the cache ----------------------------------------
# The target and the compilers of the rest of the Windows build (cmake/mingw-w64.cmake: the POSIX
# thread model). Each DLL carries its C and C++ run time, so that only Qt's own DLLs ship beside
# the program.
chaine="$(grep -E '^set\(CMAKE_(SYSTEM_|C_COMPILER|CXX_COMPILER|RC_COMPILER|FIND_ROOT_PATH)' \
    cmake/mingw-w64.cmake)
set(CMAKE_SHARED_LINKER_FLAGS_INIT \"-static\")
set(CMAKE_MODULE_LINKER_FLAGS_INIT \"-static\")
set(CMAKE_EXE_LINKER_FLAGS_INIT \"-static\")"

# Only what the window and its tests use. Debian's source has no tablet header, so no tablet
# events; Qt 6.4's Gui does not link without Direct2D, whose 1.1 part needs a newer SDK, and its
# Windows platform plugin does not compile without OpenGL (loaded at run time, if ever). The
# third-party libraries are Qt's bundled ones, also where MinGW builds of them are installed.
options=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=ON
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DFEATURE_pkg_config=OFF
    -DFEATURE_network=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_jpeg=OFF
    -DFEATURE_zstd=OFF
    -DFEATURE_icu=OFF
    -DFEATURE_vulkan=OFF
    -DFEATURE_tabletevent=OFF
    -DFEATURE_direct2d=ON
    -DFEATURE_direct2d1_1=OFF
    -DFEATURE_system_zlib=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_png=OFF
    -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_freetype=ON
    -DFEATURE_system_freetype=OFF
)
empreinte=$(printf '%s\n' "$chaine" "${options[@]}" | sha256sum | cut -c1-12)
cache_racine=${XDG_CACHE_HOME:-$HOME/.cache}/veldra
cache=$cache_racine/qt-$version-mingw-$empreinte
pret() { [ -f "$cache/lib/cmake/Qt6/Qt6Config.cmake" ]; }
if pret; then
    echo "$cache"
    exit 0
fi

# --- The build, aside ---------------------------------------------------------------------
# One build at a time: a second run waits for the first, then takes its result.
mkdir -p "$cache_racine"
exec {verrou}>"$cache_racine/.qt-mingw.verrou"
if ! flock -n "$verrou"; then
    echo "qt-mingw: another run is building Qt for MinGW (it holds" \
        "$cache_racine/.qt-mingw.verrou); waiting for it, at most two hours, since $(date +%T)" >&2
    if ! flock -w 7200 "$verrou"; then
        echo "qt-mingw: another Qt build held the lock for two hours" >&2
        exit 1
    fi
    echo "qt-mingw: the other run's Qt build has ended, at $(date +%T)" >&2
fi
if pret; then
    echo "$cache"
    exit 0
fi
travail=$(mktemp -d "$cache_racine/.qt-$version-$empreinte.XXXXXX")
a_la_sortie 'rm -rf "$travail"'

# Each step's output goes to the error stream: the standard output carries only the cache folder.
echo "qt-mingw: building Qt $version for MinGW-w64 into $cache" \
    "(about nine minutes on 15 cores, more on fewer or busy ones)" >&2

# The source through an apt state of our own: the machine's sources and lists stay as they are,
# and no lock of the machine's apt is taken. Its deb-src entries are the machine's own Debian
# entries (the suites of this release, through whatever mirror or proxy they name) turned into
# deb-src; Debian 12's archive when the machine names none.
apt_etat=$travail/apt
mkdir -p "$apt_etat/lists/partial" "$apt_etat/cache/archives/partial" "$apt_etat/parts"
publication=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
for fichier in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$fichier" ] || continue
    # One-line entries: "deb [options] URI suite component...".
    awk -v pub="$publication" '
        $1 == "deb" {
            i = 2
            if ($2 ~ /^\[/) { while (i < NF && $i !~ /\]$/) i++; i++ }
            if ($(i + 1) ~ ("^" pub "(-[a-z]+)?$")) { $1 = "deb-src"; print }
        }' "$fichier" >>"$apt_etat/parts/machine.list"
done
for fichier in /etc/apt/sources.list.d/*.sources; do
    [ -f "$fichier" ] || continue
    # deb822 stanzas of type deb that name suites of this release: those suites alone, the other
    # fields as they stand, their continuation lines (an inline key) with them.
    awk -v pub="$publication" '
        function fin() {
            if (deb && actif && suites != "")
                printf "Types: deb-src\nSuites:%s\n%s\n", suites, reste
            deb = 0; actif = 1; suites = ""; reste = ""; champ = ""
        }
        BEGIN { actif = 1 }
        /^#/ { next }
        /^[[:space:]]*$/ { fin(); next }
        /^[[:space:]]/ { if (champ != "types" && champ != "suites") reste = reste $0 "\n"; next }
        {
            champ = tolower(substr($1, 1, index($1, ":") - 1))
            if (champ == "types") {
                for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1
            } else if (champ == "suites") {
                for (i = 2; i <= NF; i++) if ($i ~ ("^" pub "(-[a-z]+)?$")) suites = suites " " $i
            } else if (champ == "enabled") {
                if (tolower($2) == "no") actif = 0
            } else {
                reste = reste $0 "\n"
            }
        }
        END { fin() }' "$fichier" >>"$apt_etat/parts/machine.sources"
done
if ! cat "$apt_etat"/parts/machine.* 2>/dev/null | grep -q .; then
    echo "qt-mingw: the machine's apt sources name no Debian $publication entry;" \
        "the source comes from deb.debian.org" >&2
    rm -f "$apt_etat"/parts/machine.*
    cat >"$apt_etat/parts/debian-src.sources" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
fi
apt_options=(
    -o "Dir::Etc::SourceList=/dev/null"
    -o "Dir::Etc::SourceParts=$apt_etat/parts"
    -o "Dir::State::Lists=$apt_etat/lists"
    -o "Dir::Cache=$apt_etat/cache"
    -o "APT::Sandbox::User=root"
)
borne 600 apt-get "${apt_options[@]}" update -q >&2
mkdir "$travail/source"
borne 1200 env -C "$travail/source" apt-get "${apt_options[@]}" source --download-only -q \
    "qt6-base=$version" >&2
borne 600 dpkg-source -x "$travail/source"/qt6-base_*.dsc "$travail/qtbase" >&2
rm -rf "$travail/source" "$apt_etat"

printf '%s\n' "$chaine" >"$travail/mingw-w64.cmake"
borne 1200 cmake -G Ninja -S "$travail/qtbase" -B "$travail/construction" \
    -DCMAKE_TOOLCHAIN_FILE="$travail/mingw-w64.cmake" -DCMAKE_INSTALL_PREFIX="$cache" \
    "${options[@]}" >&2
borne 7200 nice -n 10 ninja -C "$travail/construction" -j "$(nproc)" >&2
borne 1200 cmake --install "$travail/construction" --prefix "$travail/installation" >&2
mv -T "$travail/installation" "$cache"
echo "$cache"

#!/usr/bin/env bash
# Builds Qt for 64-bit Windows with MinGW-w64 from Debian's own qt6-base source, at exactly the
# version of the installed host Qt (whose moc, rcc and uic the cross-build uses), and caches it
# in ~/.cache/veldra/qt-<version>-mingw-<hash of the configuration>. Prints the cache folder.
# Reuses the cache when it is there; otherwise the build takes about twenty minutes on two cores, a few on many.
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
if ! flock -w 7200 "$verrou"; then
    echo "qt-mingw: another Qt build held the lock for two hours" >&2
    exit 1
fi
if pret; then
    echo "$cache"
    exit 0
fi
travail=$(mktemp -d "$cache_racine/.qt-$version-$empreinte.XXXXXX")
a_la_sortie 'rm -rf "$travail"'

# Each step's output goes to the error stream: the standard output carries only the cache folder.
echo "qt-mingw: building Qt $version for MinGW-w64 into $cache (about twenty minutes)" >&2

# The source, from Debian 12's main archive, through an apt state of our own: the machine's
# sources and lists stay as they are, and no lock of the machine's apt is taken.
apt_etat=$travail/apt
mkdir -p "$apt_etat/lists/partial" "$apt_etat/cache/archives/partial" "$apt_etat/parts"
cat >"$apt_etat/debian-src.sources" <<'EOF'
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
apt_options=(
    -o "Dir::Etc::SourceList=/dev/null"
    -o "Dir::Etc::SourceParts=$apt_etat/parts"
    -o "Dir::State::Lists=$apt_etat/lists"
    -o "Dir::Cache=$apt_etat/cache"
    -o "APT::Sandbox::User=root"
)
cp "$apt_etat/debian-src.sources" "$apt_etat/parts/"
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

#!/usr/bin/env bash
# Builds VeldraPwm.exe for 64-bit Windows with its window, veldrapwm-cli.exe, and the tests, into
# build-windows/, against the Qt for MinGW of scripts/qt-mingw.sh (built on the first run, then
# taken from its cache). Then makes the program's distribution there:
#   build-windows/VeldraPwm-<version>/        the program and exactly what it needs
#   build-windows/VeldraPwm-<version>-windows.zip
#   build-windows/VeldraPwm-<version>-setup.exe   its installer, made with NSIS
# Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
racine=$PWD
. scripts/commun.sh

installer_paquets g++-mingw-w64-x86-64 cmake nsis zip qt6-translations-l10n

construction=$racine/build-windows
mkdir -p "$construction"
# The Qt build's own output goes to the error stream; the standard one names its folder.
borne 7200 scripts/qt-mingw.sh >"$construction/qt-mingw.txt"
qt=$(cat "$construction/qt-mingw.txt")
borne 600 cmake -S . -B "$construction" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
    -DVELDRA_BUILD_UI=ON -DVELDRA_QT_MINGW="$qt" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
borne 1800 nice -n 10 cmake --build "$construction" -j "$(nproc)"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$construction/CMakeCache.txt")
nom=VeldraPwm-$version
dist=$construction/$nom
rm -rf "$dist" "$dist-windows.zip" "$dist-setup.exe"
mkdir -p "$dist/plugins/platforms" "$dist/plugins/styles" "$dist/translations"

# The program, its console program beside it, the two plugins Qt loads for a window on Windows,
# and Qt's own French texts. The prefix "." makes Qt look for its plugins and translations beside
# the program.
cp "$construction/src/app/VeldraPwm.exe" "$construction/src/cli/veldrapwm-cli.exe" "$dist/"
cp "$qt/plugins/platforms/qwindows.dll" "$dist/plugins/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$dist/plugins/styles/"
cp /usr/share/qt6/translations/qtbase_fr.qm "$dist/translations/"
printf '[Paths]\r\nPrefix = .\r\n' >"$dist/qt.conf"

# The DLLs they import, and the DLLs those import, taken from Qt; any other DLL is the system's.
# The MinGW run time is linked into each program and DLL, so none of its DLLs may show up.
objdump=x86_64-w64-mingw32-objdump
a_voir=("$dist/VeldraPwm.exe" "$dist/veldrapwm-cli.exe" "$dist"/plugins/*/*.dll)
while [ ${#a_voir[@]} -gt 0 ]; do
    fichier=${a_voir[0]}
    a_voir=("${a_voir[@]:1}")
    while read -r dll; do
        case $dll in
        lib*.dll)
            echo "package-windows: $fichier needs $dll, a MinGW run-time DLL" >&2
            exit 1
            ;;
        esac
        if [ -f "$qt/bin/$dll" ] && [ ! -f "$dist/$dll" ]; then
            cp "$qt/bin/$dll" "$dist/"
            a_voir+=("$dist/$dll")
        fi
    done < <("$objdump" -p "$fichier" | sed -n 's/^[[:space:]]*DLL Name: //p')
done
find "$dist" \( -name '*.exe' -o -name '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +

(cd "$construction" && zip -q -r -X "$nom-windows.zip" "$nom")

# The installer takes the same files; the lists of what it installs and removes are made here.
liste_installer=$construction/installer-fichiers.nsh
liste_retirer=$construction/retirer-fichiers.nsh
: >"$liste_installer"
: >"$liste_retirer"
while read -r dossier; do
    relatif=${dossier#"$dist"}
    relatif=${relatif//\//\\}
    echo "SetOutPath \"\$INSTDIR$relatif\"" >>"$liste_installer"
    find "$dossier" -maxdepth 1 -type f -printf '%f\n' | sort | while read -r f; do
        echo "File \"$dossier/$f\"" >>"$liste_installer"
        echo "Delete \"\$INSTDIR$relatif\\$f\"" >>"$liste_retirer"
    done
done < <(find "$dist" -type d | sort)
find "$dist" -mindepth 1 -type d | sort -r | while read -r dossier; do
    relatif=${dossier#"$dist"}
    echo "RMDir \"\$INSTDIR${relatif//\//\\}\"" >>"$liste_retirer"
done
borne 600 makensis -V2 -DVERSION="$version" -DINSTALLER="$liste_installer" \
    -DRETIRER="$liste_retirer" -DSORTIE="$dist-setup.exe" packaging/windows/veldrapwm.nsi

du -sh "$dist" "$dist-windows.zip" "$dist-setup.exe"

; The installer of VeldraPwm for 64-bit Windows, made on Linux by scripts/package-windows.sh,
; which defines VERSION, the lists of files to install and to remove (INSTALLER, RETIRER) and
; the installer's file name (SORTIE). /S installs, and uninstalls, silently.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"

!define CLE_DESINSTALLATION "Software\Microsoft\Windows\CurrentVersion\Uninstall\VeldraPwm"

Name "VeldraPwm ${VERSION}"
OutFile "${SORTIE}"
InstallDir "$PROGRAMFILES64\VeldraPwm"
RequestExecutionLevel admin

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "French"

Section
    SetShellVarContext all
    SetRegView 64
    !include "${INSTALLER}"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\desinstaller.exe"
    CreateShortcut "$SMPROGRAMS\Veldrapwm.lnk" "$INSTDIR\VeldraPwm.exe"
    WriteRegStr HKLM "${CLE_DESINSTALLATION}" "DisplayName" "VeldraPwm"
    WriteRegStr HKLM "${CLE_DESINSTALLATION}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${CLE_DESINSTALLATION}" "DisplayIcon" "$INSTDIR\VeldraPwm.exe"
    WriteRegStr HKLM "${CLE_DESINSTALLATION}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${CLE_DESINSTALLATION}" "UninstallString" '"$INSTDIR\desinstaller.exe"'
    WriteRegStr HKLM "${CLE_DESINSTALLATION}" "QuietUninstallString" '"$INSTDIR\desinstaller.exe" /S'
    WriteRegDWORD HKLM "${CLE_DESINSTALLATION}" "NoModify" 1
    WriteRegDWORD HKLM "${CLE_DESINSTALLATION}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    SetRegView 64
    Delete "$SMPROGRAMS\Veldrapwm.lnk"
    !include "${RETIRER}"
    Delete "$INSTDIR\desinstaller.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${CLE_DESINSTALLATION}"
SectionEnd

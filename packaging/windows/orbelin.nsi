; Orbelin's installer for Windows (scripts/build-package.sh windows): per user, without asking
; for administrator rights, into %LOCALAPPDATA%\Programs\Orbelin, with a Start-menu folder of
; two entries, and an uninstaller that takes away what it installed and nothing else: the
; user's data files, their earlier versions (%LOCALAPPDATA%\orbelin) and settings stay.
; Defined by the caller: VERSION, ICON, OUTFILE, and FILES and UNFILES (include files that
; install, and remove, each file of the Windows build's dist folder).
; A 64-bit installer for a 64-bit program (and one that wine64 alone runs, as the checks do).
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"

Name "Orbelin"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Orbelin"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orbelin"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Dutch"

Section "Orbelin"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  !include "${FILES}"
  WriteUninstaller "$INSTDIR\Verwijderen.exe"
  ; The menu starts the file edited last (or asks for one); the second entry asks for another.
  CreateDirectory "$SMPROGRAMS\Orbelin"
  CreateShortcut "$SMPROGRAMS\Orbelin\Orbelin.lnk" "$INSTDIR\orbelin.exe" "--laatste" \
    "$INSTDIR\orbelin.exe" 0
  CreateShortcut "$SMPROGRAMS\Orbelin\Ander bestand openen….lnk" "$INSTDIR\orbelin.exe" "--kies" \
    "$INSTDIR\orbelin.exe" 0
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Orbelin"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "De ontwikkelaars van Orbelin"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\orbelin.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Verwijderen.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Verwijderen.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Orbelin\Orbelin.lnk"
  Delete "$SMPROGRAMS\Orbelin\Ander bestand openen….lnk"
  RMDir "$SMPROGRAMS\Orbelin"
  !include "${UNFILES}"
  Delete "$INSTDIR\Verwijderen.exe"
  ; Only folders left empty go: whatever the user put there stays.
  RMDir "$INSTDIR\plugins\platforms"
  RMDir "$INSTDIR\plugins\styles"
  RMDir "$INSTDIR\plugins"
  RMDir "$INSTDIR\translations"
  RMDir "$INSTDIR\licenses"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

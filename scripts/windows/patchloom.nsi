; The setup program of Patchloom for Windows, made by scripts/windows/package.sh with makensis:
; both programs for the user who installs them (no administrator needed), a Start menu entry,
; command files (.tbt) opened with Patchloom, and an uninstaller that removes what was put there.
; Defined by the caller: VERSION, STAGE (the folder of the zip), ICON, OUTFILE, and the lists
; of files STAGE/../files.nsh and STAGE/../remove.nsh.
; A 64-bit setup, as the programs are (and as wine64 runs it without a 32-bit wine).
Target amd64-unicode
!include "MUI2.nsh"

Name "Patchloom ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Patchloom"
InstallDirRegKey HKCU "Software\Patchloom\Install" "Folder"
RequestExecutionLevel user
SetCompressor /SOLID lzma
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Patchloom"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Patchloom"
  SetOutPath "$INSTDIR"
  !include "${STAGE}\..\files.nsh"
  SetOutPath "$INSTDIR"
  File "/oname=patchloom.ico" "${ICON}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\Patchloom"
  CreateShortcut "$SMPROGRAMS\Patchloom\Patchloom.lnk" "$INSTDIR\patchloom.exe" "" "$INSTDIR\patchloom.ico"

  ; Command files open with Patchloom (for this user).
  WriteRegStr HKCU "Software\Classes\.tbt" "" "Patchloom.CommandFile"
  WriteRegStr HKCU "Software\Classes\Patchloom.CommandFile" "" "Patchloom command file"
  WriteRegStr HKCU "Software\Classes\Patchloom.CommandFile\DefaultIcon" "" "$INSTDIR\patchloom.ico"
  WriteRegStr HKCU "Software\Classes\Patchloom.CommandFile\shell\open\command" "" '"$INSTDIR\patchloom.exe" "%1"'

  WriteRegStr HKCU "Software\Patchloom\Install" "Folder" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Patchloom"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\patchloom.ico"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  ; Only what the setup put there: settings and backups in AppData stay the user's.
  !include "${STAGE}\..\remove.nsh"
  Delete "$INSTDIR\patchloom.ico"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Patchloom\Patchloom.lnk"
  RMDir "$SMPROGRAMS\Patchloom"
  ReadRegStr $0 HKCU "Software\Classes\.tbt" ""
  StrCmp $0 "Patchloom.CommandFile" 0 +2
    DeleteRegKey HKCU "Software\Classes\.tbt"
  DeleteRegKey HKCU "Software\Classes\Patchloom.CommandFile"
  DeleteRegKey HKCU "Software\Patchloom\Install"
  DeleteRegKey /ifempty HKCU "Software\Patchloom"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

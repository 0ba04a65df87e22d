# SPDX-FileCopyrightText: 2026 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Quillo's setup program for Windows: a per-user install that needs no administrator. Built
# by build.sh with Debian's makensis:
#   makensis -DVERSION=1.0.0.14 -DVERSION4=1.0.0.14 -DBUNDLE=build-windows/quillo
#            -DFILES=files.nsh -DOUTFILE=setup.exe [-DICON=quillo.ico] installer.nsi
#   VERSION   the version as shown; VERSION4 the same in four numbers, for the version data
#   BUNDLE    the bundle folder (quillo.exe, DLLs, plugins, help)
#   FILES     build.sh's list of the bundle's files: the macros QUILLO_INSTALL_FILES and
#             QUILLO_REMOVE_FILES, so that the uninstaller takes away exactly what was put there
#   ICON      the program's icon, for the setup program and the uninstaller

Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillo"
!define PUBLISHER "The Quillo developers"

Name "Quillo"
OutFile "${OUTFILE}"
BrandingText "Quillo ${VERSION}"
# The user's own programs folder, which Windows has for per-user installs; an install already
# there (or wherever the user put it) is found again through its uninstall entry.
InstallDir "$LOCALAPPDATA\Programs\Quillo"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey "ProductName" "Quillo"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "Quillo desktop reminder setup"
VIAddVersionKey "LegalCopyright" "GPL-3.0-or-later"

!include "LogicLib.nsh"
!include "MUI2.nsh"
!include "${FILES}"

!ifdef ICON
  !define MUI_ICON "${ICON}"
  !define MUI_UNICON "${ICON}"
!endif

!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start Quillo"
!define MUI_FINISHPAGE_RUN_FUNCTION StartQuillo
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

# Quillo keeps its message (default.msg and its backup) in the folder it is started in, and
# opens its help page as help\index.html from there. The Start-menu entry starts it in this
# folder of the user's own, as the Linux menu's launcher starts it in ~/.local/share/quillo.
# It is the same folder as %LOCALAPPDATA%\quillo, where the program keeps its journal
# (recovery): Windows does not tell the two names apart.
!define MESSAGE_DIR "$LOCALAPPDATA\Quillo"

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

# The finish page's "Start Quillo": in the message folder, as the Start-menu entry does.
Function StartQuillo
  SetOutPath "${MESSAGE_DIR}"
  Exec '"$INSTDIR\quillo.exe"'
FunctionEnd

Section "Quillo"
  # An install already there is taken away first by its own uninstaller, run in place and
  # waited for, so that no file of the older version that this one no longer has (a DLL, a
  # plugin) stays behind. It leaves the message alone, as always.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\uninstall.exe"
    ExecWait '"$0\uninstall.exe" /S _?=$0'
    # Run in place, the uninstaller cannot remove itself.
    Delete "$0\uninstall.exe"
    RMDir "$0"
  ${EndIf}

  !insertmacro QUILLO_INSTALL_FILES
  WriteUninstaller "$INSTDIR\uninstall.exe"

  # The help page where the program looks for it from the message folder. Windows lets only
  # administrators (or developer mode) make symbolic links, so the help folder there is a
  # copy rather than a link as on Linux. Every install writes it anew, so it is the page of
  # the version installed, and the uninstaller takes it away again.
  SetOutPath "${MESSAGE_DIR}\help"
  File "${BUNDLE}/help/index.html"

  # CreateShortcut takes the current output folder as the entry's "Start in".
  SetOutPath "${MESSAGE_DIR}"
  CreateShortcut "$SMPROGRAMS\Quillo.lnk" "$INSTDIR\quillo.exe" "" "$INSTDIR\quillo.exe" 0 \
    SW_SHOWNORMAL "" "Desktop reminder"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Quillo"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quillo.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize 0 $1 ; in KiB, as Windows reads EstimatedSize
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $1
SectionEnd

# Takes away what the setup program put there, file by file: never a whole folder, so that
# nothing of the user's is lost (a default.msg kept in the program folder by a start there
# by hand, say). The message folder keeps default.msg, default.msg.bak and the journal; it
# goes only when nothing of the user's is left in it.
Section "Uninstall"
  !insertmacro QUILLO_REMOVE_FILES
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\Quillo.lnk"
  Delete "${MESSAGE_DIR}\help\index.html"
  RMDir "${MESSAGE_DIR}\help"
  RMDir "${MESSAGE_DIR}"

  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

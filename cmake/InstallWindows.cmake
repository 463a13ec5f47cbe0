# The Windows installer: `cpack --config build-win/CPackConfig.cmake` makes
# quorvel-player-<version>-win64.exe, a 64-bit NSIS installer (makensis) that puts
#   C:\Program Files\Quorvel Player\bin\QuorvelPlayer.exe   the program
#   C:\Program Files\Quorvel Player\bin\QuorvelGuard.exe    its guard, which starts it and
#                                                          starts it again after a fault
#   ...\bin\QuorvelPlayer.exe.lines                          its line table, for crash reports
#   C:\Program Files\Quorvel Player\Movie\                  the clips it plays
#   C:\Program Files\Quorvel Player\Errors\                 its crash reports
# Movie and Errors may be written by every member of the local Users group, so that whoever
# runs the show can copy clips in and the player can store its reports. The show starts with
# the installing user's log-on (the HKCU Run entry "QuorvelPlayer" starts the guard) and at the
# end of every install or upgrade. The installer and the uninstaller first close a running
# show (resources/windows/close_show.nsh) and fail, rather than report success, when it does
# not let go of its files. The uninstaller removes the programs, the Run entry and the
# installer's registry keys (with the vendor's key once it is empty), and leaves Movie and
# Errors with what they hold. `installer.exe /S` and `Uninstall.exe /S` run silently.
# `cpack` puts the installer and its work folder into build-win/packages, never where it is
# run from.
#
# The program file is shipped as linked and stamped: its PE header checksum is the damage
# check's reference, so nothing may strip or otherwise rewrite it on the way in.

install(TARGETS QuorvelPlayer QuorvelGuard RUNTIME DESTINATION bin)
install(FILES $<TARGET_FILE:QuorvelPlayer>.lines DESTINATION bin)

set(CPACK_GENERATOR NSIS)
set(CPACK_STRIP_FILES OFF)
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME "Quorvel Player")
set(CPACK_PACKAGE_VENDOR Quorvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Unattended shop-window video loop player")
set(CPACK_PACKAGE_FILE_NAME quorvel-player-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Quorvel Player")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Quorvel Player")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME "Quorvel Player")
set(CPACK_NSIS_PACKAGE_NAME "Quorvel Player")
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\QuorvelPlayer.exe")
set(CPACK_NSIS_MUI_ICON ${QUORVEL_ICON_FILE})
set(CPACK_NSIS_MUI_UNIICON ${QUORVEL_ICON_FILE})
# A 64-bit installer for a 64-bit program: Program Files and the registry without WOW64's
# redirection.
set(CPACK_NSIS_DEFINES "Target amd64-unicode
!include \"${PROJECT_SOURCE_DIR}/resources/windows/close_show.nsh\"")

# Movie and Errors are made here rather than installed as CMake folders: the uninstaller then
# does not know them and leaves them, with the clips and reports in them, where they are.
# S-1-5-32-545 is the local Users group under any display language; (OI)(CI)M lets it modify
# the folder and everything made in it later.
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS [=[
  Call QuorvelCloseShow
]=])
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [=[
  CreateDirectory "$INSTDIR\Movie"
  CreateDirectory "$INSTDIR\Errors"
  nsExec::ExecToLog 'icacls "$INSTDIR\Movie" /grant *S-1-5-32-545:(OI)(CI)M'
  Pop $0
  nsExec::ExecToLog 'icacls "$INSTDIR\Errors" /grant *S-1-5-32-545:(OI)(CI)M'
  Pop $0
  WriteRegStr HKCU "Software\Microsoft\Windows\CurrentVersion\Run" "QuorvelPlayer" '"$INSTDIR\bin\QuorvelGuard.exe"'
  Exec '"$INSTDIR\bin\QuorvelGuard.exe"'
]=])
# The install folder's key is removed here rather than by the uninstaller's own later step, so
# that the vendor's key above it can go too once it is empty.
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS [=[
  Call un.QuorvelCloseShow
  DeleteRegValue HKCU "Software\Microsoft\Windows\CurrentVersion\Run" "QuorvelPlayer"
  DeleteRegKey SHCTX "Software\Quorvel\Quorvel Player"
  DeleteRegKey /ifempty SHCTX "Software\Quorvel"
]=])

include(CPack)

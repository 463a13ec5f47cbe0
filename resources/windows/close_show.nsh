; Included by the installer that CPack makes (cmake/InstallWindows.cmake).
;
; QuorvelCloseShow: before the installer replaces the programs, or the uninstaller removes
; them, the running show lets go of them. The guard is asked to close first, so that it starts
; no player again; then the player gets the close request a user or Windows sends (WM_CLOSE),
; which ends it with exit code 0; then the program files are deleted as soon as nothing holds
; them any more. A player that has not let go within 20 s fails the install or uninstall
; loudly (exit code 2) instead of reporting a success that left the old program in place.

!include "WinMessages.nsh"

!macro QUORVEL_CLOSE_SHOW UN
Function ${UN}QuorvelCloseShow
  StrCpy $R0 0
  ${UN}quorvel_close_loop:
    FindWindow $R1 "TQuorvelGuard"
    IntCmp $R1 0 +2
      SendMessage $R1 ${WM_CLOSE} 0 0 /TIMEOUT=1000
    FindWindow $R1 "TfrmQuorvelPlayer"
    IntCmp $R1 0 +2
      SendMessage $R1 ${WM_CLOSE} 0 0 /TIMEOUT=1000
    ClearErrors
    Delete "$INSTDIR\bin\QuorvelGuard.exe"
    Delete "$INSTDIR\bin\QuorvelPlayer.exe"
    IfErrors 0 ${UN}quorvel_closed
    IntOp $R0 $R0 + 1
    IntCmp $R0 200 0 0 ${UN}quorvel_still_running
    Sleep 100
    Goto ${UN}quorvel_close_loop
  ${UN}quorvel_still_running:
    SetErrorLevel 2
    MessageBox MB_OK|MB_ICONSTOP "Quorvel Player is still running and could not be closed." /SD IDOK
    Abort
  ${UN}quorvel_closed:
FunctionEnd
!macroend

!insertmacro QUORVEL_CLOSE_SHOW ""
!insertmacro QUORVEL_CLOSE_SHOW "un."

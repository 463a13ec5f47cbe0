#!/usr/bin/env bash
# The Windows installer, run silently under Wine in the Wine prefix of the test run
# (tests/windows/run-under-wine sets WINEPREFIX and the rest): it puts the stamped program
# unchanged into Program Files\Quorvel Player\bin, with its guard, beside Movie and Errors and
# adds the autostart entry, which starts the guard; the uninstaller removes the programs and the
# entry and leaves the clips and reports. A second install over the kept folders keeps them too.
#   installs_and_uninstalls.sh BUILD-DIR PROGRAM-FILE SEND-MESSAGE
# Wine keeps no access lists on its files, so the Users group's right to write Movie and
# Errors (icacls) is not visible here; on Windows `icacls "...\Movie"` shows it.
set -euo pipefail
build=$1
program=$2
send_message=$3
: "${WINEPREFIX:?run under tests/windows/run-under-wine}"

work=$(mktemp -d)
source "$(dirname "$0")/test_steps.sh"
trap 'end_show; rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack made no installer"; }
installer=$(ls "$work"/quorvel-player-*-win64.exe)

autostart() { wine reg query "$run_key" /v QuorvelPlayer 2>/dev/null | tr -d '\r' | grep QuorvelPlayer; }


wine "$installer" /S
[ -d "$root/Movie" ] || fail "no Movie folder"
[ -d "$root/Errors" ] || fail "no Errors folder"
cmp "$program" "$root/bin/QuorvelPlayer.exe" || fail "the installed program differs from the built one"
[ -f "$root/bin/QuorvelGuard.exe" ] || fail "no guard"
[ -f "$root/bin/QuorvelPlayer.exe.lines" ] || fail "no line table beside the program"
[ -f "$root/Uninstall.exe" ] || fail "no uninstaller"
autostart | grep -qF '"C:\Program Files\Quorvel Player\bin\QuorvelGuard.exe"' ||
  fail "no autostart entry for the installed program: $(autostart || true)"

echo clip >"$root/Movie/shop window.avi"
echo report >"$root/Errors/_NerroPlayer_E_261217102030.mbr"
wine "$root/Uninstall.exe" /S
wait_until_gone "$root/Uninstall.exe" || fail "the uninstaller did not finish"
[ ! -e "$root/bin" ] || fail "the program is still there"
autostart >/dev/null && fail "the autostart entry is still there"
[ "$(cat "$root/Movie/shop window.avi")" = clip ] || fail "the clip went"
[ "$(cat "$root/Errors/_NerroPlayer_E_261217102030.mbr")" = report ] || fail "the report went"

wine "$installer" /S
[ -f "$root/bin/QuorvelPlayer.exe" ] || fail "reinstalling put no program back"
[ "$(cat "$root/Movie/shop window.avi")" = clip ] || fail "reinstalling lost the clip"
autostart >/dev/null || fail "reinstalling put no autostart entry back"
showing_other_than "" >/dev/null || fail "reinstalling did not start the show"
echo "installer: installed, uninstalled and installed again"

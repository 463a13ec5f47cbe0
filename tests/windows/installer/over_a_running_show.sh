#!/usr/bin/env bash
# The Windows installer and uninstaller over a running show, silently under Wine in the Wine
# prefix of the test run (tests/windows/run-under-wine): an install starts the show; an upgrade
# over a running older program closes it, replaces the program and starts the show again; the
# uninstaller closes the running show and removes the programs, the autostart entry and its
# registry keys, leaving no empty one. cpack, run anywhere, leaves its output in the build
# folder only.
#   over_a_running_show.sh BUILD-DIR PROGRAM-FILE SEND-MESSAGE STAMP-PE-CHECKSUM
set -euo pipefail
build=$1
program=$2
send_message=$3
stamp=$4
: "${WINEPREFIX:?run under tests/windows/run-under-wine}"

work=$(mktemp -d)
source "$(dirname "$0")/test_steps.sh"
trap 'end_show; rm -rf "$work"' EXIT

key_exists() { wine reg query "$1" >/dev/null 2>&1; }

# cpack run from a folder of its own puts nothing there.
(cd "$work" && cpack --config "$build/CPackConfig.cmake" >"$build/cpack.log" 2>&1) ||
  { cat "$build/cpack.log"; fail "cpack made no installer"; }
[ -z "$(ls -A "$work")" ] || fail "cpack left output where it ran: $(ls -A "$work")"
installer=$(ls "$build"/packages/quorvel-player-*-win64.exe)

# An older program: the built one with different bytes after its image, stamped again, so it
# runs and passes its damage check.
cp "$program" "$work/old.exe"
printf 'an older build' >>"$work/old.exe"
"$stamp" "$work/old.exe"

wine "$installer" /S || fail "the first install failed"
first=$(showing_other_than "") || fail "the install did not start the show"

# The older program runs, started as the log-on entry starts it.
wine "$send_message" close >/dev/null
showing_other_than "$first" >/dev/null || fail "the show did not close"
cp "$work/old.exe" "$root/bin/QuorvelPlayer.exe"
wine "$root/bin/QuorvelGuard.exe" &
old=$(showing_other_than "") || fail "the older show did not start"

wine "$installer" /S || fail "the upgrade over the running show failed"
cmp -s "$program" "$root/bin/QuorvelPlayer.exe" || fail "the upgrade kept the older program"
new=$(showing_other_than "$old") || fail "the older show still runs"
[ -n "$new" ] || new=$(showing_other_than "") || fail "the upgrade did not start the show again"

wine "$root/Uninstall.exe" /S
wait_until_gone "$root/Uninstall.exe" || fail "the uninstaller did not finish"
[ -z "$(showing)" ] || fail "the show still runs after the uninstall"
[ ! -e "$root/bin" ] || fail "the programs are still there: $(ls "$root/bin")"
wine reg query "$run_key" /v QuorvelPlayer >/dev/null 2>&1 && fail "the autostart entry is still there"
for key in 'HKLM\Software\Quorvel' 'HKCU\Software\Quorvel'; do
  key_exists "$key" && fail "the uninstaller left the registry key $key"
done
echo "installer: upgraded and uninstalled over a running show"

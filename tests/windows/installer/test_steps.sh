# Sourced by the installer tests: where the installer puts the show, and the running show as
# another process sees it, through the end-to-end helper send_message.exe (its path in
# $send_message).

root="$WINEPREFIX/drive_c/Program Files/Quorvel Player"
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'

fail() { echo "FAIL: $*" >&2; exit 1; }

# The uninstaller copies itself away and runs from there, so `wine` returns before it is
# done: wait (bounded) until its last step, removing the install folder's own files, is over.
wait_until_gone() {
  for _ in $(seq 600); do
    [ ! -e "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# The process id of the running player window's process; nothing when there is none.
showing() { wine "$send_message" find 2>/dev/null | tr -d '\r' || true; }

# Waits (at most 30 s) until `showing` differs from $1; prints the new value.
showing_other_than() {
  local now
  for _ in $(seq 150); do
    now=$(showing)
    [ "$now" != "$1" ] && { echo "$now"; return 0; }
    sleep 0.2
  done
  return 1
}

# Ends the running show, if there is one: a player left running would keep the test's output
# open after the test.
end_show() {
  local running
  running=$(showing)
  [ -n "$running" ] || return 0
  wine "$send_message" close >/dev/null 2>&1 || true
  showing_other_than "$running" >/dev/null || true
}

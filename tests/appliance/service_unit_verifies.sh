#!/usr/bin/env bash
# The systemd user unit as installed: systemd-analyze verify accepts it without a warning
# (the program it starts exists at the installed place), and it carries what keeps the show
# running: always restarted, never rate-limited, a watchdog fed by the player's notifications;
# and it starts with the graphical session and only where the session's manager has a display.
# Usage: service_unit_verifies.sh BUILD_DIR
source "$(dirname "$0")/lib.sh"
build=$1
prefix="$work/prefix"

cmake --install "$build" --component program --prefix "$prefix" >/dev/null
DESTDIR="$work/root" cmake --install "$build" --component session --prefix "$prefix" >/dev/null
unit=$(find "$work/root" -name quorvel-player.service)
[ -n "$unit" ] || fail "no quorvel-player.service installed"

systemd-analyze verify --user "$unit" >"$work/verify.log" 2>&1 ||
  fail "systemd-analyze verify: $(cat "$work/verify.log")"
[ ! -s "$work/verify.log" ] || fail "systemd-analyze verify warns: $(cat "$work/verify.log")"

for setting in "ExecStart=$prefix/bin/QuorvelPlayer" Type=notify NotifyAccess=main \
  Restart=always StartLimitIntervalSec=0 WatchdogSec=60 WantedBy=graphical-session.target \
  After=graphical-session.target PartOf=graphical-session.target; do
  grep -qx "$setting" "$unit" || fail "the unit lacks $setting"
done

# Its conditions, evaluated in an environment with a display and in one without.
mapfile -t conditions < <(grep '^Condition' "$unit")
[ ${#conditions[@]} -gt 0 ] || fail "the unit has no condition on the display"
DISPLAY=:0 systemd-analyze condition "${conditions[@]}" >/dev/null 2>&1 ||
  fail "the unit would not start with DISPLAY set"
env -u DISPLAY systemd-analyze condition "${conditions[@]}" >/dev/null 2>&1 &&
  fail "the unit would start without DISPLAY"
echo PASS

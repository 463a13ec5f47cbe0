#!/usr/bin/env bash
# The systemd user unit as installed: systemd-analyze verify accepts it without a warning
# (the program it starts exists at the installed place), and it carries what keeps the show
# running: always restarted, never rate-limited, a watchdog fed by the player's notifications.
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
  Restart=always StartLimitIntervalSec=0 WatchdogSec=60 WantedBy=graphical-session.target; do
  grep -qx "$setting" "$unit" || fail "the unit lacks $setting"
done
echo PASS

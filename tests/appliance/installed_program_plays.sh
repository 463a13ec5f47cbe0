#!/usr/bin/env bash
# The program installed into a prefix of its own finds its media folder at <prefix>/Movie,
# beside its bin folder: it creates the folder when it is missing, plays the clips it finds
# there with MAINICON as its window's icon, writes no log, and ends with code 0 on SIGTERM.
# Runs under an X server (xvfb-run).
# Usage: installed_program_plays.sh BUILD_DIR
source "$(dirname "$0")/lib.sh"
build=$1
prefix="$work/prefix"

cmake --install "$build" --component program --prefix "$prefix" >/dev/null
[ -x "$prefix/bin/QuorvelPlayer" ] || fail "no program at $prefix/bin/QuorvelPlayer"
rmdir "$prefix/Movie"

start_player "$prefix/bin/QuorvelPlayer"
wait_for "the program creates $prefix/Movie" test -d "$prefix/Movie"
stop_player_expect 0

# Green: the window itself is red under its black video window.
make_clip "$prefix/Movie/green.avi" 5
start_player "$prefix/bin/QuorvelPlayer"
wait_for "the green clip shows at (245,120)" pixel_is 245 120 0 255 0

# MAINICON on the program's window, where the taskbar button takes it from. Qt puts the sizes
# below 256 there; the 256 pixel picture is for the icon theme.
window=$(xwininfo -root -children | awk '/"QuorvelPlayer": \("QuorvelPlayer"/ {print $1; exit}')
[ -n "$window" ] || fail "no QuorvelPlayer window"
property=$(xprop -id "$window" _NET_WM_ICON)
icons=$(grep -o 'Icon ([0-9]* x [0-9]*)' <<<"$property" | sort -u | tr '\n' ' ' || true)
for size in 16 24 32 48; do
  grep -qF "Icon ($size x $size)" <<<"$icons" || fail "the window has no ${size}px icon: $icons"
done
stop_player_expect 0

[ ! -s "$work/player.out" ] && [ ! -s "$work/player.err" ] ||
  fail "the program wrote output: $(cat "$work/player.out" "$work/player.err")"
[ -z "$(ls -A "$prefix/Errors")" ] || fail "a report was written: $(ls "$prefix/Errors")"
echo "PASS"

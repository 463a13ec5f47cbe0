# What the appliance tests share: a scratch folder, failing with a reason, waiting with a
# bound, clips, the screen, and the installed program as a process. Sourced by bash tests.
set -euo pipefail

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-appliance.XXXXXX")
player_pid=
cleanup() {
  if [ -n "$player_pid" ]; then kill -KILL "$player_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -s "$work/player.err" ]; then
    echo "The program's stderr:" >&2
    cat "$work/player.err" >&2
  fi
  exit 1
}

# wait_for DESCRIPTION COMMAND...: runs COMMAND until it succeeds. The 30 s bound only stops
# a test that would otherwise hang.
wait_for() {
  local what=$1
  shift
  local deadline=$((SECONDS + 30))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "timed out waiting until $what"
    sleep 0.2
  done
}

# make_clip PATH PATTERN: two seconds of 320x240 Motion JPEG at 25 fps of a videotestsrc
# pattern (4 is solid red, 5 solid green).
make_clip() {
  gst-launch-1.0 -q videotestsrc pattern="$2" num-buffers=50 \
    ! video/x-raw,width=320,height=240,framerate=25/1 ! jpegenc ! avimux \
    ! filesink location="$1" >/dev/null || fail "could not make the clip $1"
}

# pixel_is X Y R G B: the screen pixel at (X,Y) of $DISPLAY is within 60 of (R,G,B).
pixel_is() {
  local rgb r g b
  rgb=$(convert x:root -crop "1x1+$1+$2" \
    -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info: 2>/dev/null) || return 1
  read -r r g b <<<"$rgb"
  [ $((r - $3)) -lt 60 ] && [ $(($3 - r)) -lt 60 ] &&
    [ $((g - $4)) -lt 60 ] && [ $(($4 - g)) -lt 60 ] &&
    [ $((b - $5)) -lt 60 ] && [ $(($5 - b)) -lt 60 ]
}

# start_player PROGRAM: runs the program in the background, its output in $work/player.out
# and $work/player.err.
start_player() {
  "$1" >"$work/player.out" 2>"$work/player.err" &
  player_pid=$!
}

# stop_player_expect CODE: ends the running program with SIGTERM and checks its exit code.
stop_player_expect() {
  kill -TERM "$player_pid"
  local code=0
  wait "$player_pid" || code=$?
  player_pid=
  [ "$code" -eq "$1" ] || fail "the program ended with code $code after SIGTERM, not $1"
}

# A private runtime folder, as a session has one: Qt and systemd --user look for it.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

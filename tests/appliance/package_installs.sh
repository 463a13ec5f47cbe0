#!/usr/bin/env bash
# The package installs with apt into a throwaway copy of this machine: a private mount
# namespace with an overlay over / whose changes live in a tmpfs and vanish with the test.
# apt resolves its Depends against the real Debian 12 package database; postinst creates the
# quorvel group and makes Movie and Errors writable for its members only; the service unit
# passes systemd-analyze verify where it is installed; purge takes the overrides away and
# leaves clips in place. Needs root and overlay mounts; says SKIP (exit 77) without them.
# Usage: package_installs.sh PACKAGE_DIR
source "$(dirname "$0")/lib.sh"
deb=$(ls "$1"/quorvel-player_*.deb)

if [ "$(id -u)" -ne 0 ] || ! unshare --mount true 2>/dev/null; then
  echo "SKIP: needs root and mount namespaces"
  exit 77
fi
cp "$deb" "$work/quorvel-player.deb"
export deb_in_root=/quorvel-player.deb
export -f fail
export work

exec unshare --mount --propagation private bash -euo pipefail -c '
  root="$work/overlay/root"
  mkdir -p "$work/overlay"
  mount -t tmpfs tmpfs "$work/overlay"
  mkdir "$work/overlay/upper" "$work/overlay/work" "$root"
  if ! mount -t overlay overlay \
      -o "lowerdir=/,upperdir=$work/overlay/upper,workdir=$work/overlay/work" "$root"; then
    echo "SKIP: overlay mounts are not allowed here"
    exit 77
  fi
  mount --rbind /dev "$root/dev"
  mount -t proc proc "$root/proc"
  mount -t tmpfs tmpfs "$root/tmp"
  mount -t tmpfs tmpfs "$root/run"
  cp "$work/quorvel-player.deb" "$root$deb_in_root"
  in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin "$@"; }

  in_root dpkg-query -W quorvel-player >/dev/null 2>&1 && fail "quorvel-player is already installed"
  in_root apt-get install --yes "$deb_in_root" >"$work/apt.log" 2>&1 ||
    fail "apt could not install the package: $(cat "$work/apt.log")"

  prefix=/opt/quorvel-player
  in_root getent group quorvel >/dev/null || fail "postinst made no quorvel group"
  for folder in Movie Errors; do
    mode=$(in_root stat -c "%U:%G %a" "$prefix/$folder")
    [ "$mode" = "root:quorvel 2775" ] || fail "$prefix/$folder is $mode"
  done

  # A member of the group may fill the show; anyone else may only look.
  in_root useradd --create-home --groups quorvel kiosk
  in_root useradd --create-home passer
  as() { in_root setpriv --reuid="$1" --regid="$1" --init-groups "${@:2}"; }
  as kiosk touch "$prefix/Movie/clip.avi" "$prefix/Errors/report.mbr" ||
    fail "a member of quorvel cannot write into Movie and Errors"
  [ "$(in_root stat -c %G "$prefix/Movie/clip.avi")" = quorvel ] || fail "new clips do not take the group"
  ! as passer touch "$prefix/Movie/other.avi" 2>/dev/null || fail "anyone may write into Movie"

  runtime="$root/tmp/runtime"
  mkdir -m 700 "$runtime"
  in_root XDG_RUNTIME_DIR=/tmp/runtime systemd-analyze verify --user \
      /usr/lib/systemd/user/quorvel-player.service >"$work/verify.log" 2>&1 ||
    fail "systemd-analyze verify: $(cat "$work/verify.log")"
  [ ! -s "$work/verify.log" ] || fail "systemd-analyze verify warns: $(cat "$work/verify.log")"

  in_root apt-get purge --yes quorvel-player >"$work/apt.log" 2>&1 ||
    fail "apt could not purge the package: $(cat "$work/apt.log")"
  overrides=$(in_root dpkg-statoverride --list)
  ! grep -q "$prefix" <<<"$overrides" || fail "purge left the folder overrides: $overrides"
  in_root test -e "$prefix/Movie/clip.avi" || fail "purge removed a clip"
  echo PASS
'

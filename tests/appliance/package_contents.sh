#!/usr/bin/env bash
# The Debian package as dpkg sees it: its name, versions and dependencies, its files and their
# modes, the maintainer scripts, and that what it ships points at the installed program.
# Usage: package_contents.sh PACKAGE_DIR BUILT_PROGRAM
source "$(dirname "$0")/lib.sh"
deb=$(ls "$1"/quorvel-player_*.deb)
prefix=/opt/quorvel-player

[ "$(basename "$deb")" = quorvel-player_1.0.3.48_amd64.deb ] || fail "package file $deb"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = quorvel-player ] || fail "Package: $(field Package)"
[ "$(field Version)" = 1.0.3.48 ] || fail "Version: $(field Version)"
grep -q "Product version 1.0.0.0, file version 1.0.3.48" <<<"$(field Description)" ||
  fail "the description names no product version"

# Every dependency, without its version: the plugin packages the player loads by element
# name, and the libraries dpkg-shlibdeps found.
depends=$(field Depends | tr ',' '\n' | sed 's/(.*)//; s/|.*//; s/ //g' | sort)
for needed in adduser gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav \
  gstreamer1.0-x libgstreamer1.0-0 libgstreamer-plugins-base1.0-0 libqt6widgets6 libqt6gui6 \
  libqt6core6 libsystemd0 libc6; do
  grep -qx "$needed" <<<"$depends" || fail "Depends lacks $needed: $(field Depends)"
done
for unneeded in gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-tools; do
  ! grep -qx "$unneeded" <<<"$depends" || fail "Depends names $unneeded, which the player never loads"
done

# The file list: "mode owner/group ... path" for each entry.
listing=$(dpkg-deb --contents "$deb" | awk '{print $1, $2, $6}')
expect_entry() {
  grep -qxF -e "$1 $2 ./$3" <<<"$listing" || fail "no $1 $2 ./$3 in the package:
$listing"
}
expect_entry -rwxr-xr-x root/root "${prefix#/}/bin/QuorvelPlayer"
expect_entry drwxr-xr-x root/root "${prefix#/}/Movie/"
expect_entry drwxr-xr-x root/root "${prefix#/}/Errors/"
expect_entry -rw-r--r-- root/root "${prefix#/}/share/autostart/quorvel-player.desktop"
expect_entry -rw-r--r-- root/root usr/lib/systemd/user/quorvel-player.service
for size in 16 24 32 48 256; do
  expect_entry -rw-r--r-- root/root "usr/share/icons/hicolor/${size}x${size}/apps/quorvel-player.png"
done
expect_entry -rw-r--r-- root/root usr/share/icons/hicolor/scalable/apps/quorvel-player.svg

mkdir "$work/control"
dpkg-deb --control "$deb" "$work/control"
for script in postinst postrm; do
  [ -x "$work/control/$script" ] || fail "no executable $script"
  sh -n "$work/control/$script" || fail "$script is not valid sh"
  grep -q "prefix=\"$prefix\"" "$work/control/$script" || fail "$script does not name $prefix"
done

dpkg-deb --extract "$deb" "$work/root"
program="$work/root$prefix/bin/QuorvelPlayer"
# Read whole, not with grep -q: under pipefail a reader cut short would fail the pipe.
notes=$(readelf --notes "$program")
grep -A3 "^Displaying notes found in: .note.quorvel.version" <<<"$notes" |
  grep -q "Quorvel .*NT_VERSION" || fail "the program file has no Quorvel version note"
texts=$(strings "$program")
grep -qx "FileVersion=1.0.3.48" <<<"$texts" || fail "no file version in the program"
grep -qx "ProductVersion=1.0.0.0" <<<"$texts" || fail "no product version in the program"
# Byte for byte: the damage check at start compares the file with the checksum stamped into it.
cmp -s "$program" "$2" || fail "the packaged program differs from the one built"

grep -qx "ExecStart=$prefix/bin/QuorvelPlayer" "$work/root/usr/lib/systemd/user/quorvel-player.service" ||
  fail "the service does not start $prefix/bin/QuorvelPlayer"
autostart="$work/root$prefix/share/autostart/quorvel-player.desktop"
grep -qx "Exec=$prefix/bin/QuorvelPlayer" "$autostart" || fail "the autostart entry does not run the program"
desktop-file-validate "$autostart" || fail "the autostart entry is not a valid desktop entry"
echo PASS

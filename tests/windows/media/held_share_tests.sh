#!/bin/sh
# Runs the tests of a share that stops answering with the share mounted, and unmounts it after.
#   held_share_tests.sh HELD-SHARE FUSERMOUNT CLIP MOUNT-POINT TEST-COMMAND...
# Where this machine cannot mount a FUSE file system (no /dev/fuse, no right to mount), the
# tests cannot run: that is said, and the run counts as skipped (exit code 77), never passed.
set -u
held_share=$1 fusermount=$2 clip=$3 mount_point=$4
shift 4
if [ ! -c /dev/fuse ]; then
  echo "This machine has no /dev/fuse: the tests of a share that stops answering did not run."
  exit 77
fi
"$fusermount" -u -z "$mount_point" 2>/dev/null
mkdir -p "$mount_point"
if ! "$held_share" "$clip" "$mount_point"; then
  echo "FUSE could not mount here: the tests of a share that stops answering did not run."
  exit 77
fi
status=0
"$@" || status=$?
"$fusermount" -u -z "$mount_point"
exit "$status"

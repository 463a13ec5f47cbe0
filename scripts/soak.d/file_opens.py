"""Counts the files one process opens in one folder, through fanotify (needs root).

Every file the player takes is opened by its source element, so an open of a clip by the
player's process is a file change, whatever the clip shows. fanotify names the opening
process, so the soak's own writes are never counted. A mark belongs to the folder's inode:
after the folder was removed and made again, call `follow()` to mark the new one.
"""

import ctypes
import os
import struct

_FAN_CLOEXEC = 0x1
_FAN_NONBLOCK = 0x2
_FAN_CLASS_NOTIF = 0x0
_FAN_MARK_ADD = 0x1
_FAN_OPEN = 0x20
_FAN_EVENT_ON_CHILD = 0x08000000
_EVENT = struct.Struct("=IBBHQii")  # event_len, vers, reserved, metadata_len, mask, fd, pid

_libc = ctypes.CDLL(None, use_errno=True)
_libc.fanotify_mark.argtypes = [ctypes.c_int, ctypes.c_uint, ctypes.c_uint64, ctypes.c_int,
                                ctypes.c_char_p]


class FileOpens:
    """Opens of files in `folder`, as (pid, file name) pairs, oldest first."""

    def __init__(self, folder):
        self._folder = folder
        self._inode = None
        self._fd = _libc.fanotify_init(_FAN_CLASS_NOTIF | _FAN_CLOEXEC | _FAN_NONBLOCK,
                                       os.O_RDONLY | os.O_LARGEFILE)
        if self._fd < 0:
            raise OSError(ctypes.get_errno(), "fanotify_init (the soak must run as root)")
        self.follow()

    def close(self):
        os.close(self._fd)

    def follow(self):
        """Marks the folder now at the path, when it is not the one marked already."""
        try:
            inode = os.stat(self._folder).st_ino
        except FileNotFoundError:
            return
        if inode == self._inode:
            return
        if _libc.fanotify_mark(self._fd, _FAN_MARK_ADD, _FAN_OPEN | _FAN_EVENT_ON_CHILD, -1,
                               os.fsencode(self._folder)) != 0:
            err = ctypes.get_errno()
            if err == 2:  # removed in between; the next call marks the new one
                return
            raise OSError(err, "fanotify_mark " + self._folder)
        self._inode = inode

    def take(self):
        """The opens seen since the last call."""
        opens = []
        while True:
            try:
                data = os.read(self._fd, 64 * 1024)
            except BlockingIOError:
                return opens
            offset = 0
            while offset + _EVENT.size <= len(data):
                length, _, _, _, _, fd, pid = _EVENT.unpack_from(data, offset)
                opens.append((pid, self._name_of(fd)))
                offset += length

    @staticmethod
    def _name_of(fd):
        if fd < 0:
            return ""
        try:
            return os.path.basename(os.readlink("/proc/self/fd/%d" % fd))
        except OSError:
            return ""
        finally:
            os.close(fd)

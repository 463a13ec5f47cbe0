"""A private Xvfb display for the soak, ended with the soak."""

import contextlib
import os
import subprocess


@contextlib.contextmanager
def virtual_display():
    """Starts Xvfb on a free display number and yields its DISPLAY value.

    Access control is off (-ac): the player may run as another user than the soak.
    """
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
         "-ac"], pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        yield ":" + number
    finally:
        server.terminate()
        server.wait()

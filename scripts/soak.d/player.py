"""One run of the built player under the soak: start, resource samples, end by SIGTERM."""

import os
import signal
import subprocess
import time

# As root, the player runs as this user, so that a folder with mode 0 really is unwritable.
PLAYER_USER = ("nobody", "nogroup")


def run_as_player_user():
    return os.geteuid() == 0


class Resources:
    """File descriptors, threads and resident memory (KiB) of a process at one moment.

    The fd and thread counts are the least over a few samples 20 ms apart: a clip's file is
    open only while it plays, and a sample should not depend on where in a clip it falls.
    """

    def __init__(self, pid, samples=10):
        self.fds, self.threads, self.rss_kib = 1 << 30, 1 << 30, 0
        for _ in range(samples):
            fds = len(os.listdir("/proc/%d/fd" % pid))
            status = _status(pid)
            self.fds = min(self.fds, fds)
            self.threads = min(self.threads, int(status["Threads"]))
            self.rss_kib = int(status["VmRSS"].split()[0])
            time.sleep(0.02)


def _status(pid):
    with open("/proc/%d/status" % pid) as status:
        return dict(line.split(":\t", 1) for line in status if ":\t" in line)


class PlayerRun:
    """The program at `program` running on `display`; stderr goes to `log_path`."""

    def __init__(self, program, display, log_path):
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
        command = [program]
        if run_as_player_user():
            user, group = PLAYER_USER
            command = ["setpriv", "--reuid=" + user, "--regid=" + group, "--clear-groups",
                       "--"] + command
        with open(log_path, "ab") as log:
            self._process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                             stdout=log, stderr=log)
        self.pid = self._process.pid
        self.started = time.monotonic()

    def alive(self):
        return self._process.poll() is None

    def exit_status(self):
        return self._process.poll()

    def resources(self):
        return Resources(self.pid)

    def cpu_seconds(self):
        """utime + stime of the whole process so far."""
        with open("/proc/%d/stat" % self.pid) as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def stop(self, bound=15.0):
        """Ends the program with SIGTERM; returns its exit status (None: it had to be killed)."""
        if self.alive():
            self._process.send_signal(signal.SIGTERM)
            try:
                return self._process.wait(bound)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()
                return None
        return self._process.returncode

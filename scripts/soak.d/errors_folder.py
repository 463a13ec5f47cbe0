"""The Errors folder under the soak's hand: writable, mode 0, a file in its place, or a tiny
full filesystem mounted on it. Before it is masked or replaced, its reports are checked and
moved to the soak's archive, so that every report written is looked at once."""

import os
import shutil
import subprocess

import report_files

STATES = ("mode 0", "a file in its place", "tiny full filesystem")


class ErrorsFolder:
    def __init__(self, path, archive, owner):
        self.path = path
        self._archive = archive
        self._owner = owner  # (uid, gid) of the player
        self._batches = 0
        self.state = "writable"
        self.mount_refused = None  # why mounting failed, once it did
        self.reports = 0
        self.report_files = 0
        self.problems = []

    def writable(self):
        return self.state == "writable"

    def spoil(self, state):
        """Makes the folder unwritable the way `state` names; returns the state applied."""
        self.restore()
        if state == "tiny full filesystem" and not self._mount_full_fs():
            state = "mode 0"
        if state == "mode 0":
            self._make_folder()
            os.chmod(self.path, 0)
        elif state == "a file in its place":
            self._archive_reports()
            if os.path.isdir(self.path):
                shutil.rmtree(self.path)
            with open(self.path, "w") as placeholder:
                placeholder.write("not a folder\n")
        self.state = state
        return state

    def restore(self):
        """Back to a writable folder (the player makes it when missing, so it may stay absent)."""
        if self.state == "mode 0":
            os.chmod(self.path, 0o755)
        elif self.state == "a file in its place":
            os.remove(self.path)
        elif self.state == "tiny full filesystem":
            self.check_reports()
            subprocess.run(["umount", "-l", self.path], check=True)
            self._make_folder()
        self.state = "writable"

    def check_reports(self):
        """Checks the reports now in the folder and moves them to the archive."""
        self._archive_reports()

    def _mount_full_fs(self):
        self._archive_reports()
        self._make_folder()
        done = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=32k,mode=0755", "tmpfs",
                               self.path], capture_output=True, text=True)
        if done.returncode != 0:
            self.mount_refused = done.stderr.strip() or "mount failed"
            return False
        os.chown(self.path, *self._owner)
        try:
            with open(os.path.join(self.path, "filler"), "wb") as filler:
                while True:
                    filler.write(b"\0" * 4096)
                    filler.flush()
        except OSError:
            pass
        return True

    def _make_folder(self):
        os.makedirs(self.path, exist_ok=True)
        os.chown(self.path, *self._owner)

    def _archive_reports(self):
        if not os.path.isdir(self.path):
            return
        batch = os.path.join(self._archive, "%04d" % self._batches)
        self._batches += 1
        for path in report_files.listing(self.path):
            name = os.path.basename(path)
            self.problems += ["%s: %s" % (name, problem) for problem in report_files.problems(path)]
            self.reports += report_files.report_count(path)
            self.report_files += 1
            os.makedirs(batch, exist_ok=True)
            shutil.move(path, os.path.join(batch, name))

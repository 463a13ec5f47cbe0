"""What the soak prints: progress lines, fault details (in the work folder), the summary."""

import os
import subprocess
import sys


class SoakLog:
    def __init__(self, folder):
        self.folder = folder
        self.player_log = os.path.join(folder, "player.log")
        self._details = open(os.path.join(folder, "faults.log"), "a")

    def line(self, text):
        print("soak: " + text, flush=True)
        self.detail(text)

    def detail(self, text):
        self._details.write(text + "\n")
        self._details.flush()

    def stacks_of(self, pid):
        """Writes the threads' stacks of `pid` (by gdb, when installed) to a file; its path."""
        path = os.path.join(self.folder, "stacks-%d.txt" % pid)
        with open(path, "w") as out:
            subprocess.run(["gdb", "-p", str(pid), "-batch", "-ex", "thread apply all bt 25"],
                           stdout=out, stderr=subprocess.DEVNULL, check=False)
        return path

    def summary(self, soak, cpu_percent, seconds, seed):
        out = sys.stdout
        out.write("\n=== soak summary (seed %d) ===\n" % seed)
        out.write("changes: %d in %d runs of the program, %.0f s\n"
                  % (soak.changes, len(soak.runs), seconds))
        out.write("faults injected:\n")
        for kind, count in sorted(soak.faults.items()):
            out.write("  %5d  %s\n" % (count, kind))
        out.write("idle as the rules say (each followed by SIGTERM and a new start):\n")
        for kind, count in sorted(soak.idles.items()):
            out.write("  %5d  %s\n" % (count, kind))
        if soak.errors.mount_refused:
            out.write("tiny full filesystem: mount refused (%s), mode 0 used instead\n"
                      % soak.errors.mount_refused)
        out.write("crash reports: %d in %d files, all checked for shape and UTF-8\n"
                  % (soak.errors.reports, soak.errors.report_files))
        out.write("resources per run (fd/threads least of 10 samples; flagged: fd > 0, "
                  "threads > 2, RSS > 4 MiB, on runs of >= 100 measured changes):\n")
        for record in soak.runs:
            out.write("  " + record.line() + "\n")
        out.write("CPU with only a clip that ends at once: %.1f %% of one core\n" % cpu_percent)
        out.write("notes: %d\n" % len(soak.notes))
        for text in soak.notes:
            out.write("  " + text + "\n")
        out.write("violations: %d\n" % len(soak.violations))
        for text in soak.violations:
            out.write("  " + text + "\n")
        out.write("result: %s\n" % ("FAIL" if soak.violations else "PASS"))
        out.flush()

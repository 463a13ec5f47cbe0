"""The soak: the player driven through many file changes while faults are injected."""

import collections
import os
import time

import errors_folder
import movie
import report_files
from file_opens import FileOpens
from player import PlayerRun
from run_resources import RunRecord

TICK = 0.05
WARM_UP = 50  # changes of a run before its first resource sample
IDLE_AFTER = 3.0  # seconds without a change: idle (a clip lasts 0.2 s)
START_BOUND = 15.0  # seconds a fresh run may take to its first change
# The player waits up to 30 s for a file's first picture before it gives up with a report
# (a SIGTERM ends the wait at once).
REPORT_BOUND = 35.0  # seconds from a failing take to its report
STOP_BOUND = 30.0
SLOW_STOP = 2.0  # a stop slower than this is noted
SAME_TAKE = 0.1  # seconds: opens of one name closer than this are one take
FAULT_RATE = 1.0 / 8  # chance of a fault after each change
CYCLING_SHARE = 0.4  # the first share of the changes has only faults that keep the cycle going


class Soak:
    def __init__(self, tree, clip_data, display, rng, target, log):
        self.tree, self.display, self.rng, self.target, self.log = tree, display, rng, target, log
        self.movie = movie.MovieFolder(tree.movie, clip_data, rng)
        tree.own_movie()
        self.errors = errors_folder.ErrorsFolder(tree.errors, os.path.join(log.folder, "reports"),
                                                 tree.owner)
        self.opens = FileOpens(tree.movie)
        self.changes = 0
        self.faults = collections.Counter()
        self.idles = collections.Counter()
        self.runs = []
        self.violations = []
        self.notes = []  # findings within the bounds, worth a look
        self._player = None

    def close(self):
        """Ends what the soak started: the player, the mount on Errors, the fanotify group."""
        if self._player is not None:
            self._player.stop()
        self.errors.restore()
        self.opens.close()

    def run(self):
        while self.changes < self.target:
            self._one_run(RunRecord(len(self.runs) + 1))
        self.errors.check_reports()
        self.violations += self.errors.problems

    # One start of the program, until the target is reached or the player is idle.
    def _one_run(self, record):
        self.runs.append(record)
        self._reports_before_read = report_files.signature(self.tree.errors)
        self._player = PlayerRun(self.tree.program, self.display, self.log.player_log)
        self._last = _LastTake(time.monotonic() + START_BOUND - IDLE_AFTER)
        self._takes = collections.deque(maxlen=64)  # (moment, name) of this run's takes
        record.ended_by = self._cycle(record)
        if self._player.alive():
            record.end = self._player.resources()
        self._stop(record)
        self._player = None
        self.errors.check_reports()
        self.errors.restore()
        self.movie.refill(time.monotonic())
        self.tree.own_movie()
        self.opens.follow()
        self.violations += record.violations()
        self.log.line(record.line())

    def _cycle(self, record):
        while True:
            time.sleep(TICK)
            now = time.monotonic()
            self.movie.tick(self.changes, now)
            self.opens.follow()
            if not self._player.alive():
                self._violation("run %d: the player ended by itself, status %s"
                                % (record.number, self._player.exit_status()))
                return "its own end"
            # An open read now happened after the previous read of the opens, but maybe well
            # before this one: a file that fails at once has its report stored within a few
            # ms, so a take's report is looked for against the reports as they were before
            # the previous read, never as they are when the take is seen.
            reports = self._reports_before_read
            self._reports_before_read = report_files.signature(self.tree.errors)
            for pid, name in self.opens.take():
                if pid == self._player.pid:
                    self._took(record, name, now, reports)
            if self.changes >= self.target:
                return "the soak's end"
            if now - self._last.moment >= IDLE_AFTER:
                return self._judge_idle(record)

    def _took(self, record, name, now, reports):
        """The player opened `name` since the last tick; `reports`: the Errors folder's
        signature from before that open."""
        self.changes += 1
        record.changes += 1
        self._last = _LastTake(now, name, self.movie.may_fail(name, now), reports,
                               self.errors.writable())
        if not (self._takes and self._takes[-1][1] == name
                and now - self._takes[-1][0] < SAME_TAKE):
            self._takes.append((now, name))
        if record.changes == WARM_UP:
            record.warm, record.warm_at = self._player.resources(), record.changes
        if self.changes % 1000 == 0:
            self.log.line("%d changes" % self.changes)
        if self.rng.random() < FAULT_RATE:
            self._inject()

    def _inject(self):
        cycling = self.changes < CYCLING_SHARE * self.target
        kinds = movie.CYCLING_FAULTS if cycling else movie.ALL_FAULTS + ("Errors spoiled",)
        kind = self.rng.choice(kinds)
        if kind == "cut to its headers" and self.errors.writable() and self.rng.random() < 0.5:
            self._spoil_errors()
        if kind == "Errors spoiled":
            self._spoil_errors()
            return
        done = self.movie.inject(kind, self.changes, time.monotonic())
        if done is not None:
            self.faults[kind] += 1
            self.log.detail("change %d: %s" % (self.changes, done))

    def _spoil_errors(self):
        if self.errors.writable():
            state = self.errors.spoil(self.rng.choice(errors_folder.STATES))
            self.faults["Errors: " + state] += 1
            self.log.detail("change %d: Errors now %s" % (self.changes, state))

    # Idle is right after a render that may fail by the rules (then with a new report when
    # Errors stayed writable), or after the folder was gone; anything else is a stall.
    def _judge_idle(self, record):
        last = self._last
        if last.name is None:
            self._violation("run %d: no file was taken within %.0f s of the start"
                            % (record.number, START_BOUND))
            return "no start"
        if self.movie.was_gone_since(last.moment):
            self.idles["idle: the folder was gone"] += 1
            return "idle (folder gone)"
        if self._play_list_emptied():
            self.idles["idle: every file of the play list was gone"] += 1
            return "idle (play list emptied)"
        if not last.may_fail:
            self._violation("run %d: stalled after %s, a file that plays (change %d); stacks in %s"
                            % (record.number, last.name, self.changes,
                               self.log.stacks_of(self._player.pid)))
            return "stall"
        if last.errors_writable and self.errors.writable():
            if not self._report_came(last):
                self._violation("run %d: idle after %s failed, but no report was stored; "
                                "stacks in %s" % (record.number, last.name,
                                                  self.log.stacks_of(self._player.pid)))
            self.idles["idle: render failed, report expected"] += 1
        else:
            self.idles["idle: render failed, Errors unwritable"] += 1
        return "idle (render failed)"

    def _play_list_emptied(self):
        """Whether the player may have dropped every entry of its play list: a file that is
        gone at its turn is dropped, and a dropped file that comes back is listed again only
        by the next rescan, once a minute. The files taken since the previous take of the last
        file are the list's files that still existed during that round; when every one of them
        is gone now, the player found none left and is idle by the rules. Without a whole round
        seen since the start, it cannot be told and counts as a stall."""
        names = [name for _, name in self._takes]
        if not names:
            return False
        last = names[-1]
        round_names = {last}
        for name in reversed(names[:-1]):
            if name == last:
                return not any(self.movie.exists(n) for n in round_names)
            round_names.add(name)
        return False

    def _report_came(self, last):
        while time.monotonic() - last.moment < REPORT_BOUND:
            if report_files.signature(self.tree.errors) != last.reports:
                waited = time.monotonic() - last.moment
                if waited > IDLE_AFTER + 1.0:
                    self.notes.append("report for %s came %.1f s after its take"
                                      % (last.name, waited))
                return True
            time.sleep(TICK)
        return False

    def _stop(self, record):
        asked = time.monotonic()
        status = self._player.stop(STOP_BOUND)
        took = time.monotonic() - asked
        if took > SLOW_STOP:
            self.notes.append("run %d: SIGTERM took %.1f s to end the player" % (record.number, took))
        if record.ended_by != "its own end" and status != 0:
            self._violation("run %d: SIGTERM ended the player with status %s (expected 0)"
                            % (record.number, status))

    def _violation(self, text):
        self.violations.append(text)
        self.log.line("VIOLATION " + text)


class _LastTake:
    """The player's last file change: when, which file, and what could be known then."""

    def __init__(self, moment, name=None, may_fail=False, reports=(), errors_writable=True):
        self.moment, self.name, self.may_fail = moment, name, may_fail
        self.reports, self.errors_writable = reports, errors_writable

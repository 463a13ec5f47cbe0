"""The Movie folder under the soak's hand: good clips, and the faults done to them.

Each clip name knows whether the player may fail to render it now: its content is broken
(cut to its headers) or is being written. A failed render makes the player idle by the
product's rule, so the soak accepts idleness only after the player took such a file, or
while the folder was gone.
"""

import os
import shutil

import clips

NAMES = ["clip-%02d.%s" % (number, "AVI" if number % 3 == 0 else "avi") for number in range(1, 9)]
# Faults that leave every file renderable, and those that may not.
CYCLING_FAULTS = ("deleted", "replaced atomically", "cut, still plays")
ALL_FAULTS = CYCLING_FAULTS + ("replaced non-atomically", "cut to its headers",
                               "still being written", "folder removed and made again")
_MARGIN = 0.15  # seconds: opens are read once a tick, a little after they happen


class _Writer:
    """Writes `data` into an emptied file a piece per tick, as a slow copy does."""

    def __init__(self, path, data, piece):
        self.path, self._data, self._piece, self._done = path, data, piece, 0
        with open(path, "wb"):
            pass

    def step(self):
        """Writes the next piece; True when the whole file is written."""
        with open(self.path, "ab") as target:
            target.write(self._data[self._done:self._done + self._piece])
        self._done += self._piece
        return self._done >= len(self._data)


class MovieFolder:
    def __init__(self, path, clip_data, rng):
        self.path = path
        self._clips = clip_data
        self._rng = rng
        self._broken = set()
        self._unsafe_until = {}  # name -> time its content was last unsure
        self._writers = {}  # name -> _Writer
        self._restores = {}  # name -> change count at which a good copy comes back
        self._gone_since = None  # the folder is removed, since then
        self.gone_until = -1.0  # the folder was last made again then
        self.refill(now=0.0)

    def refill(self, now):
        """All clips good again, the folder made when missing."""
        self._writers.clear()
        self._restores.clear()
        self._broken.clear()
        os.makedirs(self.path, exist_ok=True)
        for name in NAMES:
            self._write_good(name, now)

    def may_fail(self, name, now):
        """Whether a render of `name` opened just before `now` may have failed by the rules."""
        return name in self._broken or now - _MARGIN <= self._unsafe_until.get(name, -1.0)

    def exists(self, name):
        return os.path.isfile(os.path.join(self.path, name))

    def was_gone_since(self, moment):
        return self._gone_since is not None or self.gone_until >= moment - _MARGIN

    def tick(self, changes, now):
        """Moves the writers on, brings back what is due and makes the folder again."""
        if self._gone_since is not None and now - self._gone_since >= self._gone_for:
            self._gone_since, self.gone_until = None, now
            self.refill(now)
        for name, writer in list(self._writers.items()):
            self._unsafe_until[name] = now
            if self._gone_since is None and writer.step():
                del self._writers[name]
        for name, due in list(self._restores.items()):
            if changes >= due and name not in self._writers and self._gone_since is None:
                del self._restores[name]
                self._write_good(name, now)

    def inject(self, fault, changes, now):
        """Does `fault` to a clip (or the folder); returns what was done, for the log."""
        if self._gone_since is not None:
            return None
        name = self._rng.choice([n for n in NAMES if n not in self._writers])
        path = os.path.join(self.path, name)
        if fault == "folder removed and made again":
            shutil.rmtree(self.path)
            self._gone_since, self._gone_for = now, self._rng.uniform(0.0, 1.0)
            return fault
        self._restores[name] = changes + self._rng.randint(3, 15)
        if fault == "deleted":
            if os.path.exists(path):
                os.remove(path)
        elif fault == "replaced atomically":
            self._write_good(name, now)
        elif fault == "cut, still plays":
            self._write_good(name, now)
            os.truncate(path, clips.PLAYABLE_CUT)
        elif fault == "cut to its headers":
            self._write_good(name, now)
            os.truncate(path, clips.header_size(self._any_clip()))
            self._broken.add(name)
        elif fault == "replaced non-atomically":
            self._start_writer(name, now, piece=4096)
        elif fault == "still being written":
            self._start_writer(name, now, piece=512)
        return "%s: %s" % (fault, name)

    def _start_writer(self, name, now, piece):
        self._broken.discard(name)
        self._unsafe_until[name] = now
        self._writers[name] = _Writer(os.path.join(self.path, name), self._any_clip(), piece)

    def _any_clip(self):
        return self._clips[self._rng.choice(sorted(self._clips))]

    def _write_good(self, name, now):
        """A good clip of a random colour put in place atomically."""
        if name in self._broken:
            self._unsafe_until[name] = now
        self._broken.discard(name)
        temporary = os.path.join(self.path, ".soak-next")
        with open(temporary, "wb") as clip:
            clip.write(self._any_clip())
        os.rename(temporary, os.path.join(self.path, name))

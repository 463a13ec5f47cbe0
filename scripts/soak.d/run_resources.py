"""Resource growth of one run of the player, between its warm-up and its end."""


class RunRecord:
    FD_LIMIT, THREAD_LIMIT, RSS_LIMIT_KIB = 0, 2, 4 * 1024
    MIN_CHANGES = 100  # shorter stretches say little about growth

    def __init__(self, number):
        self.number = number
        self.changes = 0
        self.ended_by = ""
        self.warm = self.end = None
        self.warm_at = 0

    def growth(self):
        """(changes measured, fd, threads, RSS KiB growth) or None when not measured."""
        if self.warm is None or self.end is None:
            return None
        return (self.changes - self.warm_at, self.end.fds - self.warm.fds,
                self.end.threads - self.warm.threads, self.end.rss_kib - self.warm.rss_kib)

    def violations(self):
        growth = self.growth()
        if growth is None or growth[0] < self.MIN_CHANGES:
            return []
        found = []
        _, fds, threads, rss = growth
        if fds > self.FD_LIMIT:
            found.append("run %d: file descriptors grew by %d" % (self.number, fds))
        if threads > self.THREAD_LIMIT:
            found.append("run %d: threads grew by %d" % (self.number, threads))
        if rss > self.RSS_LIMIT_KIB:
            found.append("run %d: RSS grew by %.1f MiB" % (self.number, rss / 1024))
        return found

    def line(self):
        growth = self.growth()
        text = "run %3d: %5d changes, ended by %s" % (self.number, self.changes, self.ended_by)
        if growth is None:
            return text + "; no resource samples (ended before warm-up)"
        measured, fds, threads, rss = growth
        text += ("; fds %d->%d, threads %d->%d, RSS %.1f->%.1f MiB over %d changes"
                 % (self.warm.fds, self.end.fds, self.warm.threads, self.end.threads,
                    self.warm.rss_kib / 1024, self.end.rss_kib / 1024, measured))
        if measured >= self.MIN_CHANGES:
            per = 1000.0 / measured
            text += " (per 1000: fd %+.1f, threads %+.1f, RSS %+.2f MiB)" % (
                fds * per, threads * per, rss * per / 1024)
        return text

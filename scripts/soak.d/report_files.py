"""The crash report files in the Errors folder: their shape and a cheap signature."""

import os

HEADER = b"=== crash report ===\r\n"
END = b"\r\n\r\n"


def problems(path):
    """What is wrong with one report file: not UTF-8, not made of whole reports.

    A report has blank lines inside, so reports are told apart by their header line; each
    must end with CR LF CR LF, and the file right after the last one.
    """
    with open(path, "rb") as report:
        data = report.read()
    found = []
    try:
        data.decode("utf-8")
    except UnicodeDecodeError as error:
        found.append("not UTF-8 (%s)" % error)
    if not data.startswith(HEADER):
        found.append("does not start with '=== crash report ==='")
    starts = [0] + [at + 2 for at in _find_all(data, b"\r\n" + HEADER)] + [len(data)]
    for begin, end in zip(starts, starts[1:]):
        if not data[begin:end].endswith(END):
            found.append("the report at byte %d does not end with CR LF CR LF" % begin)
    return found


def _find_all(data, needle):
    at = data.find(needle)
    while at >= 0:
        yield at
        at = data.find(needle, at + 1)


def report_count(path):
    with open(path, "rb") as report:
        return report.read().count(HEADER)


def listing(folder):
    """The report files of `folder` ([] when it is not a readable folder)."""
    try:
        names = os.listdir(folder)
    except OSError:
        return []
    return sorted(os.path.join(folder, name) for name in names if name.endswith(".mbr"))


def signature(folder):
    """Changes whenever a report is stored, also when it is folded into an earlier one."""
    marks = []
    for path in listing(folder):
        try:
            info = os.stat(path)
        except OSError:
            continue
        marks.append((path, info.st_size, info.st_mtime_ns))
    return tuple(marks)

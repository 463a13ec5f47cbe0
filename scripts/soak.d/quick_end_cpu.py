"""CPU the player burns when its folder holds only a clip that ends at once: the headers and
part of the first frame, no whole picture. Such a clip renders, ends, and is taken again."""

import os
import time

import clips
from player import PlayerRun


def measure(tree, clip_data, display, seconds, log_path):
    """Percent of one core used over `seconds`, and the exit status SIGTERM gave."""
    with open(os.path.join(tree.movie, "only.avi"), "wb") as clip:
        clip.write(clips.ends_at_once(clip_data["red"]))
    tree.own_movie()
    run = PlayerRun(tree.program, display, log_path)
    try:
        time.sleep(3.0)  # start-up and the first take
        start_cpu, start = run.cpu_seconds(), time.monotonic()
        time.sleep(seconds)
        used = (run.cpu_seconds() - start_cpu) / (time.monotonic() - start)
    finally:
        status = run.stop()
    return 100.0 * used, status

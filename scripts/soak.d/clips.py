"""The soak's clips, made once with gst-launch-1.0: 0.2 s of one solid colour, MJPEG 320x240."""

import os
import subprocess

# videotestsrc patterns: 4 red, 5 green, 6 blue, 3 white.
COLOURS = {"red": 4, "green": 5, "blue": 6, "white": 3}
# A clip cut here keeps its headers and whole frames, so it still plays (a shorter show).
PLAYABLE_CUT = 8000


def make(folder):
    """Makes one clip per colour in `folder`; returns {colour: bytes}."""
    made = {}
    for colour, pattern in COLOURS.items():
        path = os.path.join(folder, colour + ".avi")
        subprocess.run(
            ["gst-launch-1.0", "-q", "videotestsrc", "pattern=%d" % pattern, "num-buffers=5", "!",
             "video/x-raw,width=320,height=240,framerate=25/1", "!", "jpegenc", "!", "avimux",
             "!", "filesink", "location=" + path], check=True)
        with open(path, "rb") as clip:
            made[colour] = clip.read()
    return made


def header_size(clip):
    """Bytes before the first frame: the headers and the movi list's own header."""
    return clip.index(b"movi") + 4


def ends_at_once(clip):
    """The headers and a part of the first frame: no whole picture, the clip ends at once."""
    return clip[:header_size(clip) + 400]

#!/usr/bin/python3
"""Runs a program on an X server of its own.

    own_display.py PROGRAM [ARG...]

Starts Xvfb on a free display (800 x 600, 24 bits, black root window, no window manager), runs
PROGRAM there on Qt's xcb platform and exits with its exit status. The drives import start_xvfb.
"""

import os
import subprocess
import sys


def start_xvfb(width, height, *options):
    """Starts Xvfb on a free display of that size (24 bits), with further options; returns the server
    and its display (":N"), or None for the display when it did not start. The caller ends the server."""
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % (width, height)] +
                            list(options) + ["-nolisten", "tcp"], pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as r:
        display = r.readline().strip()
    return xvfb, (":" + display) if display else None


def main():
    xvfb, display = start_xvfb(800, 600, "-br")
    try:
        if display is None:
            print("own_display.py: Xvfb did not start", file=sys.stderr)
            return 2
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
        return subprocess.call(sys.argv[1:], env=env, timeout=120)
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    sys.exit(main())

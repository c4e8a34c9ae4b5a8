#!/usr/bin/python3
"""Runs a program on an X server of its own.

    own_display.py [--screen WxH] [--monitor NAME GEOMETRY]... PROGRAM [ARG...]

Starts Xvfb on a free display (800 x 600 unless told, 24 bits, black root window, no window manager),
runs PROGRAM there on Qt's xcb platform and exits with its exit status. Each --monitor splits the
screen into monitors as `xrandr --setmonitor NAME GEOMETRY` does (the first is the primary one and
takes the screen's output), so that programs see several screens. The drives import start_xvfb.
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
    args = sys.argv[1:]
    width, height, monitors = 800, 600, []
    while args and args[0] in ("--screen", "--monitor"):
        if args[0] == "--screen":
            width, height = map(int, args[1].split("x"))
            args = args[2:]
        else:
            monitors.append(args[1:3])
            args = args[3:]
    # Monitors made by a client last only while the server does not reset.
    xvfb, display = start_xvfb(width, height, "-br", *(["-noreset"] if monitors else []))
    try:
        if display is None:
            print("own_display.py: Xvfb did not start", file=sys.stderr)
            return 2
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
        for name in ("WAYLAND_DISPLAY", "XDG_SESSION_TYPE"):
            env.pop(name, None)  # an X session, whatever session runs the tests
        for i, (name, geometry) in enumerate(monitors):
            subprocess.run(["xrandr", "--setmonitor", ("*" if i == 0 else "") + name, geometry,
                            "screen" if i == 0 else "none"], env=env, check=True, stdout=subprocess.DEVNULL)
        return subprocess.call(args, env=env, timeout=120)
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Runs a program in a headless Wayland session of its own.

    wayland_session.py mutter|kwin|sway PROGRAM [ARG...]

Starts the compositor headless with its XWayland (1280 x 800), in a runtime folder and on a session
bus of its own, and runs PROGRAM there: WAYLAND_DISPLAY, DISPLAY (XWayland), XAUTHORITY where the
compositor wants one and XDG_RUNTIME_DIR are set, QT_QPA_PLATFORM is not. For sway the session also
has PipeWire and the desktop portal with its wlr and gtk backends, and SWAYSOCK is set; sway runs only
as a user who is not root. Exits with PROGRAM's status; 3 when the session did not come up. Every
process of the session is ended at the end.
"""

import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 1280, 800
WAIT = 60  # seconds for a part of the session to come up, on a busy machine too


def wait_for(condition, what, seconds=WAIT):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise RuntimeError("%s did not come up within %d s" % (what, seconds))


def children(pid):
    """The processes whose parent is pid."""
    out = []
    for stat in glob.glob("/proc/[0-9]*/stat"):
        try:
            with open(stat) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == pid:
            out.append(int(stat.split("/")[2]))
    return out


def descendant_named(pid, name):
    """The command line of a process named name below pid, or None."""
    todo = [pid]
    while todo:
        p = todo.pop()
        try:
            with open("/proc/%d/cmdline" % p, "rb") as f:
                argv = f.read().split(b"\0")
        except OSError:
            continue
        if p != pid and os.path.basename(argv[0].decode()) == name:
            return [a.decode() for a in argv if a]
        todo.extend(children(p))
    return None


def x_ready(env):
    """Whether the X server of env answers and its window manager is there."""
    out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, capture_output=True, text=True)
    return out.returncode == 0 and "window id" in out.stdout


class Session:
    def __init__(self, kind, folder):
        self.kind = kind
        self.folder = folder
        self.runtime = os.path.join(folder, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.processes = []
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, HOME=folder)
        for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY", "XAUTHORITY", "SWAYSOCK",
                     "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "DBUS_SESSION_BUS_ADDRESS"):
            self.env.pop(name, None)

    def start(self, argv, log, env=None):
        """Starts a part of the session with its output in a log of the folder; one process group for
        the whole session, so that it ends whole."""
        p = subprocess.Popen(argv, env=env or self.env, stdin=subprocess.DEVNULL,
                             stdout=open(os.path.join(self.folder, log), "w"), stderr=subprocess.STDOUT,
                             process_group=self.processes[0].pid if self.processes else 0)
        self.processes.append(p)
        return p

    def read_log(self, log):
        with open(os.path.join(self.folder, log), errors="replace") as f:
            return f.read()

    def up(self):
        socket = "vasto-test-wayland"
        if self.kind == "mutter":
            # mutter's X display is in its log; its XWayland asks for the cookie in its auth file.
            main = self.start(["dbus-run-session", "--", "mutter", "--wayland", "--headless", "--virtual-monitor",
                               "%dx%d" % (WIDTH, HEIGHT), "--wayland-display=" + socket], "compositor.log")
            display = wait_for(lambda: re.search(r"public X11 display (:\d+)", self.read_log("compositor.log")),
                               "mutter's X display").group(1)
            self.env["XAUTHORITY"] = wait_for(lambda: glob.glob(os.path.join(self.runtime, ".mutter-Xwaylandauth.*")),
                                              "mutter's X authority file")[0]
        elif self.kind == "kwin":
            # The installed kwin carries a file capability that a container refuses to run; a copy has none.
            kwin = os.path.join(self.folder, "kwin_wayland")
            shutil.copy(shutil.which("kwin_wayland"), kwin)
            main = self.start(["dbus-run-session", "--", kwin, "--virtual", "--xwayland", "--width", str(WIDTH),
                               "--height", str(HEIGHT), "--socket", socket, "--no-lockscreen",
                               "--no-global-shortcuts"], "compositor.log")
            display = wait_for(lambda: descendant_named(main.pid, "Xwayland"), "kwin's XWayland")[1]
        else:
            main = self.up_sway()
            socket = wait_for(lambda: [os.path.basename(s) for s in glob.glob(os.path.join(self.runtime, "wayland-*"))
                                       if not s.endswith(".lock")], "sway's Wayland socket")[0]
            display = wait_for(lambda: descendant_named(main.pid, "Xwayland"), "sway's XWayland")[1]
            self.env["SWAYSOCK"] = wait_for(lambda: glob.glob(os.path.join(self.runtime, "sway-ipc.*")), "sway's IPC")[0]
        self.env["WAYLAND_DISPLAY"] = socket
        self.env["DISPLAY"] = display
        wait_for(lambda: main.poll() is not None or x_ready(self.env), "the X window manager")
        if main.poll() is not None:
            raise RuntimeError("the compositor ended:\n" + self.read_log("compositor.log"))
        if self.kind == "sway":
            self.up_portal()

    def up_sway(self):
        bus = os.path.join(self.runtime, "bus")
        self.start(["dbus-daemon", "--session", "--nofork", "--address=unix:path=" + bus], "bus.log")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + bus
        wait_for(lambda: os.path.exists(bus), "the session bus")
        config = os.path.join(self.folder, "sway.conf")
        with open(config, "w") as f:
            # sway's own defaults otherwise, borders and title bars included.
            f.write("output HEADLESS-1 mode %dx%d\nxwayland force\n" % (WIDTH, HEIGHT))
        env = dict(self.env, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
        return self.start(["sway", "-c", config], "compositor.log", env)

    def up_portal(self):
        self.env["XDG_CURRENT_DESKTOP"] = "sway"
        self.start(["pipewire"], "pipewire.log")
        wait_for(lambda: os.path.exists(os.path.join(self.runtime, "pipewire-0")), "PipeWire")
        self.start(["wireplumber"], "wireplumber.log")
        for backend in ("wlr", "gtk"):
            self.start(["/usr/libexec/xdg-desktop-portal-" + backend], "portal-%s.log" % backend)
        for name in ("org.freedesktop.impl.portal.desktop.wlr", "org.freedesktop.impl.portal.desktop.gtk"):
            wait_for(lambda: self.bus_has(name), name)
        self.start(["/usr/libexec/xdg-desktop-portal", "--verbose"], "portal.log")
        wait_for(lambda: "org.freedesktop.portal.Desktop acquired" in self.read_log("portal.log"), "the desktop portal")

    def bus_has(self, name):
        out = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                              "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name],
                             env=self.env, capture_output=True, text=True)
        return "boolean true" in out.stdout

    def end(self):
        if not self.processes:
            return
        # Asked to end first; what is still there after 10 s is killed.
        for sig, patience in ((signal.SIGTERM, 10), (signal.SIGKILL, None)):
            try:
                os.killpg(self.processes[0].pid, sig)
            except ProcessLookupError:
                pass
            for p in self.processes:
                try:
                    p.wait(patience)
                except subprocess.TimeoutExpired:
                    pass


def main():
    kind, program = sys.argv[1], sys.argv[2:]
    if kind == "sway" and os.geteuid() == 0:
        print("wayland_session.py: sway does not run as root", file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory(prefix="vasto-%s-" % kind) as folder:
        session = Session(kind, folder)
        try:
            try:
                session.up()
            except RuntimeError as e:
                print("wayland_session.py: %s" % e, file=sys.stderr)
                for log in sorted(glob.glob(os.path.join(folder, "*.log"))):
                    print("--- %s\n%s" % (os.path.basename(log), session.read_log(os.path.basename(log))[-3000:]),
                          file=sys.stderr)
                return 3
            return subprocess.call(program, env=session.env, timeout=240)
        finally:
            session.end()


if __name__ == "__main__":
    sys.exit(main())

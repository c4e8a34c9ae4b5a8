#!/usr/bin/python3
"""Starts a real window under its own Xvfb and looks for its controls through AT-SPI.

Usage: accessibility_client.py [--ids] WINDOW_PROGRAM [ARG...]
Prints one line per lookup ("found caption Proceed", "missing description Text1", "found radio button
Icon #4") and exits 0 when every lookup succeeded. Run it inside its own session bus (dbus-run-session).
With --ids the program exposes its control names (VASTO_ACCESSIBLE_IDS=1) and they are looked up as
descriptions; without, what a screen reader hears is checked: no control name in any description, the
message box's text told once, the menus as menu bar, menus and menu items, the help text's caret.
"""
import os
import subprocess
import sys
import time

import pyatspi

CAPTIONS = ["Proceed", "Icon #4", "Choices"]
DESCRIPTIONS = ["Text1", "Option1(3)", "Command1", "Combo1", "mnuQuit"]
ROLES = [("frame", "Test window"), ("dialog", "Modal window"), ("menu bar", ""), ("popup menu", "File"),
         ("menu item", "Quit"), ("radio button", "Icon #4"), ("notification", "Picture Saved"),
         ("combo box", "Selection Box"), ("frame", "VASTO-TILE Installation Help"),
         ("text", "VASTO-TILE Installation Help"), ("alert", "Try again")]
# What the help window's text reads.
HELP_TEXT = "Up to four VASTO-TILEs."
MESSAGE = "You must pick a color?"


def start_xvfb():
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            pass_fds=[write_fd], stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        display = f.readline().strip()
    return xvfb, ":" + display


def walk(node, depth=0):
    if node is None or depth > 30:
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def find_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            pass
    return None


def heard_once(nodes):
    """The message box's text, told by the alert and what it holds, once."""
    alert = next((n for n in nodes if n.getRoleName() == "alert"), None)
    told = [t for n in walk(alert) for t in (n.name, n.description) if MESSAGE in t] if alert else []
    print("message told %d times" % len(told))
    return len(told) == 1


def caret_in_help(nodes):
    """The help text has a caret that a reader can put and read the line at."""
    text = next((n for n in nodes if n.getRoleName() == "text" and n.name == "VASTO-TILE Installation Help"), None)
    if text is None:
        print("missing help text")
        return False
    t = text.queryText()
    whole = t.getText(0, -1)
    at = whole.index(HELP_TEXT) + 3
    t.setCaretOffset(at)
    deadline = time.time() + 10
    while t.caretOffset != at and time.time() < deadline:
        time.sleep(0.05)
    line = t.getTextAtOffset(at, pyatspi.TEXT_BOUNDARY_LINE_START)[0]
    print("help caret at %d, line %r" % (t.caretOffset, line))
    return t.caretOffset == at and line.strip() == HELP_TEXT


def main():
    ids = sys.argv[1] == "--ids"
    command = sys.argv[2:] if ids else sys.argv[1:]
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QT_ACCESSIBILITY="1")
    env.pop("VASTO_ACCESSIBLE_IDS", None)
    if ids:
        env["VASTO_ACCESSIBLE_IDS"] = "1"
    window = subprocess.Popen(command, env=env, stdin=subprocess.PIPE)
    try:
        app = None
        deadline = time.time() + 20
        nodes = []
        while time.time() < deadline:
            app = find_app(window.pid)
            if app is not None:
                nodes = list(walk(app))
                names = {n.name for n in nodes}
                if all(c in names for c in CAPTIONS) and all(name in names for _, name in ROLES):
                    break
            time.sleep(0.3)
        ok = app is not None
        names = {n.name for n in nodes}
        descriptions = {n.description for n in nodes}
        for c in CAPTIONS:
            print(("found" if c in names else "missing") + " caption " + c)
            ok = ok and c in names
        for d in DESCRIPTIONS:
            if ids:
                print(("found" if d in descriptions else "missing") + " description " + d)
                ok = ok and d in descriptions
            else:
                print(("heard" if d in descriptions else "silent") + " control name " + d)
                ok = ok and d not in descriptions
        if not ok:
            for n in nodes:
                try:
                    print("  %s %r %r" % (n.getRoleName(), n.name, n.description))
                except Exception:
                    pass
        roles = set()
        for n in nodes:
            try:
                roles.add((n.getRoleName(), n.name))
            except Exception:
                pass
        for role, name in ROLES:
            print(("found" if (role, name) in roles else "missing") + " " + role + " " + name)
            ok = ok and (role, name) in roles
        texts = set()
        for n in nodes:
            try:
                if n.getRoleName() == "text":
                    texts.add(n.queryText().getText(0, -1))
            except Exception:
                pass
        read = any(HELP_TEXT in t for t in texts)
        print(("found" if read else "missing") + " help text " + HELP_TEXT)
        ok = ok and read
        if not ids:
            ok = heard_once(nodes) and ok
            ok = caret_in_help(nodes) and ok
        return 0 if ok else 1
    finally:
        window.stdin.close()
        try:
            window.wait(timeout=10)
        except subprocess.TimeoutExpired:
            window.kill()
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Drives the real VastoInstall through the accessibility interface, as a new user would.

    atspi_drive.py BUILD_DIR

It starts its own X server and D-Bus session, prepares a fresh data folder with a few pictures and
documents in C:\\PICS, starts VastoInstall in C:\\VASTO, chooses 2 VASTO-TILEs, presses "Proceed",
browses a picture and a target for both rows and presses "OK". Then it reads the settings file and
checks Image1, Oper1, Image2 and Oper2. In the image-sizing window that follows it sizes, names and
titles both pictures with the keyboard alone, and checks the prepared images and the slot settings.
Then it chooses a quick pick for each title strip, takes the snapshot, drags each block with the
real mouse and fixes it with a double click, and quits the finishing window; the settings then hold
the colours, the positions where the blocks were dropped and the Startup shortcuts, which are in
the Startup folder. Exit status 0 on success.
"""

import os
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time

INNER = "VASTO_ATSPI_INNER"


def outer(build_dir):
    """Starts Xvfb on a free display and runs the drive inside a private D-Bus session."""
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as r:
        display = r.readline().strip()
    try:
        env = dict(os.environ, DISPLAY=":" + display, **{INNER: "1"})
        env.pop("QT_QPA_PLATFORM", None)
        return subprocess.call(["dbus-run-session", "--", sys.executable, os.path.abspath(__file__),
                            os.path.abspath(build_dir)],
                               env=env, timeout=240)
    finally:
        xvfb.terminate()
        xvfb.wait()


def bmp(width, height, rgb):
    """A 24-bit bottom-up BMP of one colour."""
    row = bytes(rgb[::-1]) * width
    row += b"\0" * ((4 - len(row) % 4) % 4)
    pixels = row * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


class Failure(Exception):
    pass


def dump(acc, depth):
    """The accessible tree, to show what was there when a step failed."""
    if acc is None or depth > 8:
        return
    try:
        print("  " * depth + "%s %r" % (acc.getRoleName(), acc.name), file=sys.stderr)
        for i in range(acc.childCount):
            dump(acc.getChildAtIndex(i), depth + 1)
    except Exception:
        pass


def inner(build_dir):
    import pyatspi

    data_home = tempfile.mkdtemp(prefix="vasto-atspi-")
    env = dict(os.environ, XDG_DATA_HOME=data_home, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    program = None
    try:
        install = subprocess.check_output([os.path.join(build_dir, "tools", "vasto-prepare"), "C:\\VASTO"],
                                          env=env, text=True).strip()
        drive_c = os.path.dirname(install)
        pics = os.path.join(drive_c, "PICS")
        os.makedirs(pics)
        for name, colour in (("ONE.BMP", (255, 0, 0)), ("TWO.BMP", (0, 0, 255))):
            with open(os.path.join(pics, name), "wb") as f:
                f.write(bmp(8, 6, colour))
        for name in ("NOTES.TXT", "README.DOC"):
            with open(os.path.join(pics, name), "w") as f:
                f.write("a document\n")

        program = subprocess.Popen([os.path.join(build_dir, "installer", "VastoInstall")], cwd=install, env=env)

        def wait_for(what, find, seconds=20):
            end = time.time() + seconds
            while time.time() < end:
                if program.poll() is not None:
                    raise Failure("VastoInstall ended while waiting for " + what)
                found = find()
                if found is not None:
                    return found
                time.sleep(0.2)
            raise Failure("not found: " + what)

        def application():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.name == "VastoInstall":
                    return app
            return None

        def search(root, test, depth=0):
            if root is None or depth > 14:
                return None
            try:
                if test(root):
                    return root
                for i in range(root.childCount):
                    found = search(root.getChildAtIndex(i), test, depth + 1)
                    if found is not None:
                        return found
            except Exception:  # a widget that went away while it was read
                return None
            return None

        def window(title):
            return wait_for("window " + title, lambda: search(application(), lambda a: a.getRoleName() in (
                "frame", "dialog", "window", "alert", "filler") and a.name == title and
                a.getState().contains(pyatspi.STATE_SHOWING), 0))

        def control(root, name, roles, what=None):
            return wait_for(what or name, lambda: search(root, lambda a: a.name.strip() == name and
                                                         a.getRoleName() in roles and
                                                         a.getState().contains(pyatspi.STATE_SHOWING)))

        def button(root, name):
            return control(root, name, ("push button",))

        def press(acc):
            wait_for("enabled " + acc.name, lambda: acc if acc.getState().contains(pyatspi.STATE_ENABLED) else None)
            acc.queryAction().doAction(0)
            time.sleep(0.3)

        def mouse(acc, event):
            box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, event)
            time.sleep(0.4)

        def key_down(acc, times):
            acc.queryComponent().grabFocus()
            time.sleep(0.2)
            for _ in range(times):
                pyatspi.Registry.generateKeyboardEvent(0xFF54, None, pyatspi.KEY_SYM)  # Down
                time.sleep(0.2)

        def answer_box(title, answer):
            box = window(title)
            press(button(box, answer))

        main = window("Welcome to the VASTO-TILE Installation Program")
        combo = wait_for("Combo1", lambda: search(main, lambda a: a.getRoleName() == "combo box"))
        key_down(combo, 2)  # "0" -> "2"
        press(button(main, "Proceed"))

        assign = window("Assignment of preferences")
        browses = wait_for("four Browse buttons", lambda: (lambda found: found if len(found) >= 4 else None)(
            [a for a in pyatspi.findAllDescendants(assign, lambda a: a.name == "Browse" and a.getState().contains(
                pyatspi.STATE_SHOWING))]))
        # In the order of the window: row 1 picture, row 1 target, row 2 picture, row 2 target.
        browses.sort(key=lambda a: (a.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y,
                                    a.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x))

        def browse(browse_button, file_name, is_target):
            press(browse_button)
            chooser = window("Select File")
            mouse(control(chooser, "c:\\", ("list item",), "the root in the folder list"), "b1d")
            mouse(control(chooser, "PICS", ("list item",), "PICS in the folder list"), "b1d")
            mouse(control(chooser, file_name, ("list item",), file_name + " in the file list"), "b1c")
            press(button(chooser, "OK"))
            if is_target:
                answer_box("Just checking?", "Yes")

        browse(browses[0], "ONE.BMP", False)
        browse(browses[1], "NOTES.TXT", True)
        browse(browses[2], "TWO.BMP", False)
        browse(browses[3], "README.DOC", True)
        press(button(assign, "OK"))
        time.sleep(0.5)

        def check_settings(expected):
            db = sqlite3.connect(os.path.join(data_home, "vasto-tile", "settings.db"))
            values = {k.lower(): v for k, v in db.execute("SELECT key, value FROM entry")}
            db.close()
            wrong = {k: values.get(k) for k, v in expected.items() if values.get(k) != v}
            if wrong:
                raise Failure("settings differ: " + repr(wrong))

        check_settings({"image1": "C:\\PICS\\ONE.BMP", "oper1": "C:\\PICS\\NOTES.TXT",
                        "image2": "C:\\PICS\\TWO.BMP", "oper2": "C:\\PICS\\README.DOC"})

        # The image sizing, by keyboard: the horizontal bar has the focus; each arrow key gives the
        # picture the value the bar held before the key.
        sizing = window("Processing your images for VASTO-TILE     Image:  1")
        hbar = control(sizing, "HScroll1", ("scroll bar",))
        hbar.queryComponent().grabFocus()
        time.sleep(0.3)

        def keys(*syms):
            for sym in syms:
                pyatspi.Registry.generateKeyboardEvent(sym, None, pyatspi.KEY_SYM)
                time.sleep(0.15)

        def typed(text):
            pyatspi.Registry.generateKeyboardEvent(0, text, pyatspi.KEY_STRING)
            time.sleep(0.3)

        right, down, enter = 0xFF53, 0xFF54, 0xFF0D
        keys(right, right, right, right, down, down, down, down)  # 176 wide; to the vertical bar; 175 high
        keys(enter)  # to the name box
        typed("first")
        keys(enter)  # to the title box
        typed("Lake View")
        keys(enter, enter)  # Process Image is chosen, and pressed
        keys(enter)  # Next Image
        window("Processing your images for VASTO-TILE     Image:  2")
        keys(enter)
        typed("second")
        keys(enter)
        typed("Documents")
        keys(enter, enter)
        wait_for("FINISHED", lambda: search(sizing, lambda a: a.name == "FINISHED"))

        for name in ("FIRST.VTI", "SECOND.VTI"):
            with open(os.path.join(install, name), "rb") as f:
                head = f.read(54)
            width, height = struct.unpack("<ii", head[18:26])
            (bits,) = struct.unpack("<H", head[28:30])
            if head[:2] != b"BM" or (width, height, bits) != (176, 175, 24):
                raise Failure("%s is no 176 x 175 bitmap: %r" % (name, (head[:2], width, height, bits)))
        check_settings({"image1": "C:\\VASTO\\FIRST.VTI", "tit1": "Lake View", "hh1": "176", "vh1": "175",
                        "image2": "C:\\VASTO\\SECOND.VTI", "tit2": "Documents", "hh2": "176", "vh2": "175"})

        # The label colours: a quick pick for each slot.
        press(button(sizing, "Done"))
        colours = window("Set Colors for Icon Label")
        for pick in ("Option1(2)", "Option1(6)"):
            radio = wait_for(pick, lambda: search(colours, lambda a: a.description == pick and
                                                  a.getState().contains(pyatspi.STATE_SHOWING)))
            mouse(radio, "b1c")
            press(button(colours, "OK-Continue"))

        # The placement, with the real mouse: a press on the snapshot, a drag, a release, then a
        # double click on the block's face.
        placement = window("Form6")
        press(button(placement, "START"))
        set_image = button(placement, "Set Image 1")
        drops = ((1, 300, 200), (2, 700, 150))
        for n, x, y in drops:
            press(set_image)
            pyatspi.Registry.generateMouseEvent(600, 500, "abs")
            time.sleep(0.2)
            pyatspi.Registry.generateMouseEvent(600, 500, "b1p")
            time.sleep(0.2)
            for step in (0.5, 1.0):
                pyatspi.Registry.generateMouseEvent(int(600 + (x - 600) * step), int(500 + (y - 500) * step), "abs")
                time.sleep(0.2)
            pyatspi.Registry.generateMouseEvent(x, y, "b1r")
            time.sleep(0.3)
            pyatspi.Registry.generateMouseEvent(x + 20, y + 20, "b1d")
            time.sleep(0.5)
            set_image = button(placement, "Set Image 2" if n == 1 else "All Images Set")
        press(button(placement, "QUIT"))

        finishing = window("Processing your Preferences..............")
        press(button(finishing, "QUIT"))
        try:
            program.wait(timeout=20)
        except subprocess.TimeoutExpired:
            raise Failure("VastoInstall did not end after QUIT")

        startup = os.path.join(drive_c, "WINDOWS", "Start Menu", "Programs", "StartUp")
        for name in ("Vasto1.exe.lnk", "Vasto2.exe.lnk"):
            if not os.path.isfile(os.path.join(startup, name)):
                raise Failure("no %s in the Startup folder: %r" % (name, os.listdir(startup)))
        short = "C:\\WINDOWS\\start menu\\programs\\startup\\Vasto%d.exe.lnk"
        check_settings({"ifc1": "16777215", "ibc1": "16711680", "ifc2": "16711680", "ibc2": "16776960",
                        "x1": "4500", "y1": "3000", "x2": "10500", "y2": "2250",
                        "short1": short % 1, "short2": short % 2,
                        "oper1": "C:\\PICS\\NOTES.TXT", "oper2": "C:\\PICS\\README.DOC"})
        print("atspi_drive: 1 passed, 0 failed")
        return 0
    except Failure as e:
        print("atspi_drive: " + str(e), file=sys.stderr)
        dump(pyatspi.Registry.getDesktop(0), 0)
        print("atspi_drive: 0 passed, 1 failed")
        return 1
    finally:
        if program is not None and program.poll() is None:
            program.terminate()
            program.wait()
        shutil.rmtree(data_home, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(inner(sys.argv[1]) if os.environ.get(INNER) else outer(sys.argv[1]))

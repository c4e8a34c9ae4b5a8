#!/usr/bin/python3
"""Drives the real programs through the accessibility interface, as a new user would.

    atspi_drive.py BUILD_DIR

It starts its own X server with a window manager (openbox, where it is installed) and its own D-Bus
session, prepares a fresh data folder with a few pictures and documents in C:\\PICS, starts
VastoInstall in C:\\VASTO, chooses 2 VASTO-TILEs, presses "Proceed", browses a picture and a target
for both rows and presses "OK", then checks Image1, Oper1, Image2 and Oper2 in the settings file. It
does this once with the mouse and once with the keyboard alone (Tab, arrows, Enter). After the mouse
run's OK it sizes, names and titles both pictures in the image-sizing window with the keyboard alone,
and checks the prepared images and the slot settings. Then it chooses a quick pick for each title
strip, takes the snapshot, drags each block with the real mouse and fixes it with a double click,
saves the settings to Settings.txt and quits the finishing window; the settings then hold the
colours, the positions where the blocks were dropped and the Startup shortcuts, which are in the
Startup folder. Started again, it adds slot 3 alone with "Make more Icons", through every window,
and checks that only slot 3's settings and shortcut were added. With the window manager, the keyboard run also
presses Alt+F4 on the browser (which must stay open); a further run closes the assignment and the
main window with Alt+F4 (the program must end), and Picsmith and Support must end when their main
window is closed. Exit status 0 on success.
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
WITH_WM = "VASTO_ATSPI_WM"


def outer(build_dir, script=__file__):
    """Starts Xvfb on a free display and a window manager, and runs the drive (this one, or the script
    named) inside a private D-Bus session."""
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as r:
        display = r.readline().strip()
    wm = None
    scratch = tempfile.mkdtemp(prefix="vasto-atspi-wm-")
    try:
        env = dict(os.environ, DISPLAY=":" + display, **{INNER: "1"})
        env.pop("QT_QPA_PLATFORM", None)
        if shutil.which("openbox"):
            # openbox runs the start-up command once it manages the screen.
            ready = os.path.join(scratch, "ready")
            wm = subprocess.Popen(["openbox", "--startup", "touch " + ready], env=dict(env, HOME=scratch),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            end = time.time() + 30
            while not os.path.exists(ready) and time.time() < end and wm.poll() is None:
                time.sleep(0.1)
            if os.path.exists(ready):
                env[WITH_WM] = "1"
        return subprocess.call(["dbus-run-session", "--", sys.executable, os.path.abspath(script),
                                os.path.abspath(build_dir)],
                               env=env, timeout=270)
    finally:
        if wm is not None:
            wm.terminate()
            wm.wait()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(scratch, ignore_errors=True)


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


# Key symbols.
TAB, RETURN, ESCAPE, UP, DOWN, F4 = 0xFF09, 0xFF0D, 0xFF1B, 0xFF52, 0xFF54, 0xFFC1


class Drive:
    """One program started on a fresh data folder, and what a user does to it."""

    def __init__(self, build_dir, exe, args=()):
        import pyatspi
        self.pyatspi = pyatspi
        self.data_home = tempfile.mkdtemp(prefix="vasto-atspi-")
        self.env = dict(os.environ, XDG_DATA_HOME=self.data_home, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                        QT_ACCESSIBILITY="1")
        self.install = install = subprocess.check_output([os.path.join(build_dir, "tools", "vasto-prepare"), "C:\\VASTO"],
                                          env=self.env, text=True).strip()
        drive_c = os.path.dirname(install)
        pics = os.path.join(drive_c, "PICS")
        os.makedirs(pics)
        for name, colour in (("ONE.BMP", (255, 0, 0)), ("TWO.BMP", (0, 0, 255))):
            with open(os.path.join(pics, name), "wb") as f:
                f.write(bmp(8, 6, colour))
        for name in ("NOTES.TXT", "README.DOC"):
            with open(os.path.join(pics, name), "w") as f:
                f.write("a document\n")
        self.name = os.path.basename(exe)
        self.command = [os.path.join(build_dir, exe)] + list(args)
        self.start()

    def start(self):
        """The program (again) on this data folder."""
        self.used = set()
        self.program = subprocess.Popen(self.command, cwd=self.install, env=self.env)

    def close(self):
        if self.program.poll() is None:
            self.program.terminate()
            self.program.wait()
        shutil.rmtree(self.data_home, ignore_errors=True)

    def wait_for(self, what, find, seconds=20):
        end = time.time() + seconds
        while time.time() < end:
            if self.program.poll() is not None:
                raise Failure(self.name + " ended while waiting for " + what)
            found = find()
            if found is not None:
                return found
            time.sleep(0.2)
        raise Failure("not found: " + what)

    def wait_for_end(self, what, seconds=10):
        try:
            self.program.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            raise Failure(self.name + " still runs after " + what)

    def application(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == self.program.pid:
                    return app
            except Exception:
                pass
        return None

    def search(self, root, test, depth=0):
        if root is None or depth > 14:
            return None
        try:
            if test(root):
                return root
            count = root.childCount
        except Exception:  # a widget that went away while it was read
            return None
        for i in range(count):
            try:
                child = root.getChildAtIndex(i)
            except Exception:
                continue
            found = self.search(child, test, depth + 1)
            if found is not None:
                return found
        return None

    def showing(self, acc):
        return acc.getState().contains(self.pyatspi.STATE_SHOWING)

    def find_window(self, title=None, fresh=False):
        return self.search(self.application(), lambda a: a.getRoleName() in (
            "frame", "dialog", "window", "alert") and (title is None or a.name == title) and
            self.showing(a) and not (fresh and a.path in self.used), 0)

    def window(self, title=None, fresh=False):
        """A shown window; fresh: one not met before (a closed window may be told as shown a while)."""
        found = self.wait_for("window " + (title or "of " + self.name), lambda: self.find_window(title, fresh))
        self.used.add(found.path)
        return found

    def window_gone(self, title):
        self.wait_for("window " + title + " to close", lambda: True if self.find_window(title) is None else None)

    def control(self, root, name, roles, what=None):
        return self.wait_for(what or name, lambda: self.search(root, lambda a: a.name.strip() == name and
                                                               a.getRoleName() in roles and self.showing(a)))

    def button(self, root, name):
        return self.control(root, name, ("push button",))

    def press(self, acc):
        self.wait_for("enabled " + acc.name,
                      lambda: acc if acc.getState().contains(self.pyatspi.STATE_ENABLED) else None)
        acc.queryAction().doAction(0)
        time.sleep(0.3)

    def mouse(self, acc, event):
        # The window manager may still be framing and moving a new window: aim once it stays put.
        def extents():
            b = acc.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
            return (b.x, b.y, b.width, b.height)
        last = [None]

        def settled():
            now = extents()
            stable, last[0] = now == last[0], now
            return now if stable else None
        self.wait_for("a settled place for " + acc.name, settled)
        box = acc.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        self.pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, event)
        time.sleep(0.4)

    def pick(self, root, name, what):
        """Clicks an entry until it is highlighted: a window that the window manager still moves may
        take a click elsewhere."""
        for _ in range(5):
            item = self.control(root, name, ("list item",), what)
            self.mouse(item, "b1c")
            try:
                self.wait_for(name + " highlighted", lambda: True if item.getState().contains(
                    self.pyatspi.STATE_SELECTED) else None, 3)
                return
            except Failure:
                continue
        raise Failure("a click does not highlight " + what)

    def open_entry(self, root, name, what, opened):
        """Double-clicks an entry until `opened` holds."""
        for _ in range(5):
            self.mouse(self.control(root, name, ("list item",), what), "b1d")
            try:
                self.wait_for(what + " opened", lambda: True if opened() else None, 3)
                return
            except Failure:
                continue
        raise Failure("a double click does not open " + what)

    def key(self, sym):
        self.pyatspi.Registry.generateKeyboardEvent(sym, None, self.pyatspi.KEY_SYM)

    def alt_f4(self):
        from gi.repository import Atspi
        alt = 1 << int(Atspi.ModifierType.ALT)
        Atspi.generate_keyboard_event(alt, None, Atspi.KeySynthType.LOCKMODIFIERS)
        self.key(F4)
        Atspi.generate_keyboard_event(alt, None, Atspi.KeySynthType.UNLOCKMODIFIERS)

    def wait_focus(self, root, name):
        """Waits until the control of that name (or caption) has the focus. A list's entry may go on
        saying it has the focus after the list lost it, so every focused object counts."""
        def check():
            return self.search(root, lambda a: (a.name.strip() == name or a.description == name) and
                               a.getState().contains(self.pyatspi.STATE_FOCUSED))
        return self.wait_for("the focus on " + name, check)

    def selected(self, lst):
        for i in range(lst.childCount):
            item = lst.getChildAtIndex(i)
            if item is not None and item.getState().contains(self.pyatspi.STATE_SELECTED):
                return item.name.strip()
        return None

    def key_until_selected(self, lst, sym, wanted):
        """Presses the key until the list's selected entry is the one wanted, as a user reading it does."""
        for _ in range(12):
            if self.selected(lst) == wanted:
                return
            before = self.selected(lst)
            self.key(sym)
            self.wait_for("the selection in " + lst.name + " to move",
                          lambda: True if self.selected(lst) != before else None, 5)
        if self.selected(lst) != wanted:
            raise Failure(wanted + " is not reached in " + lst.name)

    def settings(self):
        db = sqlite3.connect(os.path.join(self.data_home, "vasto-tile", "settings.db"))
        try:
            return {k.lower(): v for k, v in db.execute("SELECT key, value FROM entry")}
        finally:
            db.close()


EXPECTED = {"image1": "C:\\PICS\\ONE.BMP", "oper1": "C:\\PICS\\NOTES.TXT", "image2": "C:\\PICS\\TWO.BMP",
            "oper2": "C:\\PICS\\README.DOC"}
MAIN = "Welcome to the VASTO-TILE Installation Program"
ASSIGN = "Assignment of preferences"


def check_settings(d, expected=EXPECTED):
    values = d.settings()
    wrong = {k: values.get(k) for k, v in expected.items() if values.get(k) != v}
    if wrong:
        raise Failure("settings differ: " + repr(wrong))


def by_mouse(d):
    pyatspi = d.pyatspi
    main = d.window(MAIN)
    combo = d.wait_for("Combo1", lambda: d.search(main, lambda a: a.getRoleName() == "combo box"))
    combo.queryComponent().grabFocus()
    time.sleep(0.2)
    for _ in range(2):  # "0" -> "2"
        d.key(DOWN)
        time.sleep(0.2)
    d.press(d.button(main, "Proceed"))

    assign = d.window(ASSIGN)
    browses = d.wait_for("four Browse buttons", lambda: (lambda found: found if len(found) >= 4 else None)(
        [a for a in pyatspi.findAllDescendants(assign, lambda a: a.name == "Browse" and d.showing(a))]))
    # In the order of the window: row 1 picture, row 1 target, row 2 picture, row 2 target.
    browses.sort(key=lambda a: (a.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y,
                                a.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x))

    def browse(browse_button, file_name, is_target):
        d.press(browse_button)
        chooser = d.window("Select File", fresh=True)
        folders = d.control(chooser, "Dir1", ("list",))
        files = d.control(chooser, "File1", ("list",))
        d.open_entry(chooser, "c:\\", "the root in the folder list",
                     lambda: d.search(folders, lambda a: a.name.strip() == "PICS") is not None)
        d.open_entry(chooser, "PICS", "PICS in the folder list",
                     lambda: d.search(files, lambda a: a.name == file_name) is not None)
        d.pick(chooser, file_name, file_name + " in the file list")
        d.press(d.button(chooser, "OK"))
        if is_target:
            d.press(d.button(d.window("Just checking?", fresh=True), "Yes"))

    browse(browses[0], "ONE.BMP", False)
    browse(browses[1], "NOTES.TXT", True)
    browse(browses[2], "TWO.BMP", False)
    browse(browses[3], "README.DOC", True)
    d.press(d.button(assign, "OK"))
    d.wait_for("the settings written", lambda: True if d.settings().get("oper2") else None)
    check_settings(d)
    sizing = size_images(d)
    finish_installation(d, sizing)
    add_one_slot(d, browse)


def size_images(d):
    """The image sizing, by keyboard: the horizontal bar has the focus; each arrow key gives the
    picture the value the bar held before the key."""
    pyatspi = d.pyatspi
    sizing = d.window("Processing your images for VASTO-TILE     Image:  1")
    hbar = d.control(sizing, "HScroll1", ("scroll bar",))
    hbar.queryComponent().grabFocus()
    time.sleep(0.3)

    def keys(*syms):
        for sym in syms:
            d.key(sym)
            time.sleep(0.15)

    def typed(text):
        pyatspi.Registry.generateKeyboardEvent(0, text, pyatspi.KEY_STRING)
        time.sleep(0.3)

    right = 0xFF53
    keys(right, right, right, right, DOWN, DOWN, DOWN, DOWN)  # 176 wide; to the vertical bar; 175 high
    keys(RETURN)  # to the name box
    typed("first")
    keys(RETURN)  # to the title box
    typed("Lake View")
    keys(RETURN, RETURN)  # Process Image is chosen, and pressed
    keys(RETURN)  # Next Image
    d.window("Processing your images for VASTO-TILE     Image:  2")
    keys(RETURN)
    typed("second")
    keys(RETURN)
    typed("Documents")
    keys(RETURN, RETURN)
    d.wait_for("FINISHED", lambda: d.search(sizing, lambda a: a.name == "FINISHED"))

    for name in ("FIRST.VTI", "SECOND.VTI"):
        with open(os.path.join(d.install, name), "rb") as f:
            head = f.read(54)
        width, height = struct.unpack("<ii", head[18:26])
        (bits,) = struct.unpack("<H", head[28:30])
        if head[:2] != b"BM" or (width, height, bits) != (176, 175, 24):
            raise Failure("%s is no 176 x 175 bitmap: %r" % (name, (head[:2], width, height, bits)))
    check_settings(d, {"image1": "C:\\VASTO\\FIRST.VTI", "tit1": "Lake View", "hh1": "176", "vh1": "175",
                       "image2": "C:\\VASTO\\SECOND.VTI", "tit2": "Documents", "hh2": "176", "vh2": "175"})
    return sizing


def finish_installation(d, sizing):
    """The label colours, a quick pick for each slot; the placement with the real mouse (a press on
    the snapshot, a drag, a release, then a double click on the block's face); the finishing window's
    QUIT."""
    pyatspi = d.pyatspi
    d.press(d.button(sizing, "Done"))
    colours = d.window("Set Colors for Icon Label")
    for pick in ("Option1(2)", "Option1(6)"):
        radio = d.wait_for(pick, lambda: d.search(colours, lambda a: a.description == pick and d.showing(a)))
        d.mouse(radio, "b1c")
        d.press(d.button(colours, "OK-Continue"))

    placement = d.window("Form6")
    d.press(d.button(placement, "START"))
    set_image = d.button(placement, "Set Image 1")
    drops = ((1, 300, 200), (2, 700, 150))
    for n, x, y in drops:
        d.press(set_image)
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
        set_image = d.button(placement, "Set Image 2" if n == 1 else "All Images Set")
    d.press(d.button(placement, "QUIT"))

    finishing = d.window("Processing your Preferences..............")
    d.press(d.button(finishing, "Save your setting(s) to disk?"))
    d.button(finishing, "FILE SAVED")
    with open(os.path.join(d.install, "Settings.txt"), "rb") as f:
        backup = f.read().split(b"\r\n")
    if backup[0] != b'"RM"' or len(backup) != 4 or not backup[1].startswith(b'"1","C:\\VASTO\\FIRST.VTI"'):
        raise Failure("Settings.txt holds %r" % backup)
    d.press(d.button(finishing, "QUIT"))
    d.wait_for_end("QUIT in the finishing window", 20)

    startup = os.path.join(os.path.dirname(d.install), "WINDOWS", "Start Menu", "Programs", "StartUp")
    for name in ("Vasto1.exe.lnk", "Vasto2.exe.lnk"):
        if not os.path.isfile(os.path.join(startup, name)):
            raise Failure("no %s in the Startup folder: %r" % (name, os.listdir(startup)))
    short = "C:\\WINDOWS\\start menu\\programs\\startup\\Vasto%d.exe.lnk"
    check_settings(d, {"ifc1": "16777215", "ibc1": "16711680", "ifc2": "16711680", "ibc2": "16776960",
                       "x1": "4500", "y1": "3000", "x2": "10500", "y2": "2250",
                       "short1": short % 1, "short2": short % 2,
                       "oper1": "C:\\PICS\\NOTES.TXT", "oper2": "C:\\PICS\\README.DOC"})


def add_one_slot(d, browse):
    """Started again: slot 3 added alone with "Make more Icons" and the slot chooser, which offers
    Icon #3; nothing of slots 1 and 2 changes."""
    pyatspi = d.pyatspi
    before = d.settings()
    d.start()
    d.press(d.button(d.window(MAIN), "Make more Icons"))

    def chooser():
        app = d.application()
        for i in range(app.childCount if app is not None else 0):
            top = app.getChildAtIndex(i)
            if top is not None and d.search(top, lambda a: a.name == "These are the VASTO-TILE's in use" and
                                            d.showing(a)) is not None:
                return top
        return None

    d.press(d.button(d.wait_for("the slot chooser", chooser), "OK"))
    assign = d.window(ASSIGN)
    browses = d.wait_for("row 3's Browse buttons", lambda: (lambda found: found if len(found) == 2 else None)(
        [a for a in pyatspi.findAllDescendants(assign, lambda a: a.name == "Browse" and d.showing(a))]))
    browses.sort(key=lambda a: a.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x)
    browse(browses[0], "TWO.BMP", False)
    browse(browses[1], "README.DOC", True)
    d.press(d.button(assign, "OK"))

    sizing = d.window("Processing your images for VASTO-TILE     Image:  3")
    d.control(sizing, "HScroll1", ("scroll bar",)).queryComponent().grabFocus()
    time.sleep(0.3)
    for sym in (0xFF53, 0xFF53, DOWN, DOWN, RETURN):
        d.key(sym)
        time.sleep(0.15)
    for text in ("third", "Third"):
        pyatspi.Registry.generateKeyboardEvent(0, text, pyatspi.KEY_STRING)
        time.sleep(0.3)
        d.key(RETURN)
        time.sleep(0.15)
    d.key(RETURN)  # Process Image
    d.press(d.button(sizing, "Done"))

    colours = d.window("Set Colors for Icon Label")
    d.mouse(d.wait_for("Option1(4)", lambda: d.search(colours, lambda a: a.description == "Option1(4)" and
                                                      d.showing(a))), "b1c")
    d.press(d.button(colours, "OK-Continue"))
    placement = d.window("Form6")
    d.press(d.button(placement, "START"))
    d.press(d.button(placement, "Set Image 3"))
    pyatspi.Registry.generateMouseEvent(600, 500, "abs")
    time.sleep(0.2)
    pyatspi.Registry.generateMouseEvent(600, 500, "b1p")
    time.sleep(0.2)
    for x, y in ((500, 450), (400, 400)):
        pyatspi.Registry.generateMouseEvent(x, y, "abs")
        time.sleep(0.2)
    pyatspi.Registry.generateMouseEvent(400, 400, "b1r")
    time.sleep(0.3)
    pyatspi.Registry.generateMouseEvent(420, 420, "b1d")
    time.sleep(0.5)
    d.button(placement, "All Images Set")
    d.press(d.button(placement, "QUIT"))
    d.press(d.button(d.window("Processing your Preferences.............."), "QUIT"))
    d.wait_for_end("QUIT in the finishing window", 20)

    after = d.settings()
    changed = {k for k in set(before) | set(after) if before.get(k) != after.get(k)}
    if not changed or not all(k.endswith("3") for k in changed):
        raise Failure("adding slot 3 changed %r" % sorted(changed))
    check_settings(d, {"image3": "C:\\VASTO\\THIRD.VTI", "tit3": "Third", "oper3": "C:\\PICS\\README.DOC",
                       "x3": "6000", "y3": "6000",
                       "short3": "C:\\WINDOWS\\start menu\\programs\\startup\\Vasto3.exe.lnk"})
    startup = os.path.join(os.path.dirname(d.install), "WINDOWS", "Start Menu", "Programs", "StartUp")
    links = sorted(n for n in os.listdir(startup) if n.endswith(".lnk"))
    if links != ["Vasto1.exe.lnk", "Vasto2.exe.lnk", "Vasto3.exe.lnk"]:
        raise Failure("the Startup folder holds %r" % links)


def by_keyboard(d, with_wm):
    main = d.window(MAIN)
    d.wait_focus(main, "Combo1")
    d.key(DOWN)
    d.key(DOWN)
    d.wait_for("Proceed enabled", lambda: d.search(main, lambda a: a.name == "Proceed" and a.getState().contains(
        d.pyatspi.STATE_ENABLED)))
    d.key(RETURN)  # Proceed, the default button

    assign = d.window(ASSIGN)
    d.wait_focus(assign, "Text1")
    d.key(TAB)

    def browse(file_name, is_target, try_alt_f4=False):
        d.wait_focus(assign, "Browse")
        d.key(RETURN)
        chooser = d.window("Select File", fresh=True)
        d.wait_focus(chooser, "Drive1")
        d.key(TAB)
        folders = d.wait_focus(chooser, "Dir1")
        d.key_until_selected(folders, UP, "c:\\")
        d.key(RETURN)
        d.wait_for("the root open", lambda: True if folders.childCount > 0 and
                   folders.getChildAtIndex(0).getState().contains(d.pyatspi.STATE_SELECTED) and
                   d.selected(folders) == "c:\\" and folders.childCount > 2 else None)
        d.key_until_selected(folders, DOWN, "PICS")
        d.key(RETURN)
        d.wait_for("OK enabled", lambda: d.search(chooser, lambda a: a.name == "OK" and a.getState().contains(
            d.pyatspi.STATE_ENABLED)))
        d.key(TAB)
        files = d.wait_focus(chooser, "File1")
        d.wait_for("the files of PICS", lambda: True if d.search(files, lambda a: a.name == file_name) else None)
        d.key_until_selected(files, DOWN, file_name)
        if try_alt_f4:
            # The browser has no control box: the window manager's close is refused, so no question and
            # no answer; OK below must still ask.
            d.alt_f4()
        d.key(RETURN)  # OK, the default button
        if is_target:
            question = d.window("Just checking?", fresh=True)
            d.wait_focus(question, "Yes")
            d.key(RETURN)

    browse("ONE.BMP", False)
    browse("NOTES.TXT", True, try_alt_f4=with_wm)
    browse("TWO.BMP", False)
    browse("README.DOC", True)
    d.wait_focus(assign, "Browse")
    d.key(TAB)
    d.wait_focus(assign, "OK")
    d.key(RETURN)
    d.wait_for("the settings written", lambda: True if d.settings().get("oper2") else None)
    check_settings(d)


def installer_closes(d):
    """The assignment closes with Alt+F4 and the main window stays; Alt+F4 on the main window ends
    the program."""
    main = d.window(MAIN)
    d.wait_focus(main, "Combo1")
    d.key(DOWN)
    d.wait_for("Proceed enabled", lambda: d.search(main, lambda a: a.name == "Proceed" and a.getState().contains(
        d.pyatspi.STATE_ENABLED)))
    d.key(RETURN)
    assign = d.window(ASSIGN)
    d.wait_focus(assign, "Text1")
    d.alt_f4()
    d.window_gone(ASSIGN)
    d.wait_focus(main, "Combo1")
    d.alt_f4()
    d.wait_for_end("its main window was closed")


def closes_with_main_window(d):
    """A notice that a program shows at its start is dismissed with Escape; then Alt+F4 on the main
    window ends the program."""
    dismissed = set()

    def main_active_or_notice():
        notice = d.search(d.application(), lambda a: a.getRoleName() == "dialog" and d.showing(a) and
                          a.path not in dismissed and a.getState().contains(d.pyatspi.STATE_ACTIVE), 0)
        if notice is not None:
            return notice
        return d.search(d.application(), lambda a: a.getRoleName() == "frame" and d.showing(a) and
                        a.getState().contains(d.pyatspi.STATE_ACTIVE), 0)

    for _ in range(5):
        w = d.wait_for("the main window active", main_active_or_notice)
        if w.getRoleName() == "frame":
            break
        dismissed.add(w.path)
        d.key(ESCAPE)
    d.alt_f4()
    d.wait_for_end("its main window was closed")


def inner(build_dir):
    with_wm = bool(os.environ.get(WITH_WM))
    runs = [("installer by mouse", "installer/VastoInstall", (), by_mouse),
            ("installer by keyboard", "installer/VastoInstall", (), lambda d: by_keyboard(d, with_wm))]
    if with_wm:
        runs += [("installer closes", "installer/VastoInstall", (), installer_closes),
                 ("Picsmith closes", "converter/Picsmith", (), closes_with_main_window),
                 ("Support closes", "support/Support", ("9",), closes_with_main_window)]
    else:
        print("atspi_drive: no window manager: the closing runs are left out", file=sys.stderr)
    only = os.environ.get("VASTO_ATSPI_ONLY")  # a part of a run's name, to run that one alone
    runs = [r for r in runs if not only or only in r[0]]
    passed = failed = 0
    for what, exe, args, run in runs:
        d = Drive(build_dir, exe, args)
        try:
            run(d)
            passed += 1
            print("atspi_drive: ok: " + what)
        except Failure as e:
            failed += 1
            print("atspi_drive: FAILED: %s: %s" % (what, e), file=sys.stderr)
            dump(d.pyatspi.Registry.getDesktop(0), 0)
        finally:
            d.close()
    print("atspi_drive: %d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(inner(sys.argv[1]) if os.environ.get(INNER) else outer(sys.argv[1]))

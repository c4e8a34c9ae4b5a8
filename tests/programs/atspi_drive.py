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
and checks that only slot 3's settings and shortcut were added. With the window manager, a further
run presses Alt+F4 on the browser (it has no close box: it must stay open and hand nothing back),
then on the assignment and the main window (the program must end), and Picsmith and Support must
end when their main window is closed. Exit status 0 on success.

Every step waits for what it needs (a window shown and settled, a control's state, text or place, a
setting written), with a generous deadline, never for a fixed time.
"""

import os
import shutil
import signal
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time

from own_display import start_xvfb

INNER = "VASTO_ATSPI_INNER"
WITH_WM = "VASTO_ATSPI_WM"
# How long a step may take on a busy machine, and how often its condition is looked at.
DEADLINE = 60
POLL = 0.05
SCREEN = (1024, 768)


# The classic weave on the root: a desktop of one colour would be a failed snapshot.
WEAVE = ("-retro",)


def outer(build_dir, script=__file__, xvfb_options=WEAVE):
    """Starts Xvfb on a free display (with these options) and a window manager, and runs the drive
    (this one, or the script named) inside a private D-Bus session."""
    xvfb, display = start_xvfb(*SCREEN, *xvfb_options)
    wm = None
    scratch = tempfile.mkdtemp(prefix="vasto-atspi-wm-")
    try:
        if display is None:
            print("atspi_drive: Xvfb did not start", file=sys.stderr)
            return 2
        env = dict(os.environ, DISPLAY=display, **{INNER: "1"})
        env.pop("QT_QPA_PLATFORM", None)
        if shutil.which("openbox"):
            # openbox runs the start-up command once it manages the screen.
            ready = os.path.join(scratch, "ready")
            wm = subprocess.Popen(["openbox", "--startup", "touch " + ready], env=dict(env, HOME=scratch),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            end = time.time() + DEADLINE
            while not os.path.exists(ready) and time.time() < end and wm.poll() is None:
                time.sleep(POLL)
            if os.path.exists(ready):
                env[WITH_WM] = "1"
        return subprocess.call(["dbus-run-session", "--", sys.executable, os.path.abspath(script),
                                os.path.abspath(build_dir)],
                               env=env, timeout=540)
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

    def __init__(self, build_dir, exe, args=(), ids=True):
        import pyatspi
        self.pyatspi = pyatspi
        self.data_home = tempfile.mkdtemp(prefix="vasto-atspi-")
        # Folders of its own: the finishing step writes the log-on entry into the config folder.
        self.config_home = os.path.join(self.data_home, "config")
        runtime = os.path.join(self.data_home, "runtime")
        os.mkdir(runtime, 0o700)
        self.env = dict(os.environ, XDG_DATA_HOME=self.data_home, XDG_CONFIG_HOME=self.config_home,
                        XDG_CACHE_HOME=os.path.join(self.data_home, "cache"), XDG_RUNTIME_DIR=runtime,
                        HOME=self.data_home, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
                        VASTO_ACCESSIBLE_IDS="1")
        if not ids:  # as a user's screen reader meets the program: no control names
            self.env.pop("VASTO_ACCESSIBLE_IDS")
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
        self.program_ended_as_asked = False
        self.program = subprocess.Popen(self.command, cwd=self.install, env=self.env)

    def close(self):
        """Ends the program and what it left running on this data folder (tiles, Support), and
        removes the folder."""
        if self.program.poll() is None:
            self.program.terminate()
            self.program.wait()
        self.program_ended_as_asked = True
        try:
            self.end_ours()
        except Failure as e:
            print("atspi_drive: %s" % e, file=sys.stderr)
        shutil.rmtree(self.data_home, ignore_errors=True)

    def ours(self):
        """The processes started on this data folder but the program itself (tiles, Support, the
        targets they open), by pid."""
        found = []
        marker = ("XDG_DATA_HOME=" + self.data_home).encode()
        for pid in os.listdir("/proc"):
            if not pid.isdigit() or int(pid) == self.program.pid:
                continue
            try:
                with open("/proc/%s/environ" % pid, "rb") as f:
                    if marker in f.read().split(b"\0"):
                        found.append(int(pid))
            except OSError:
                pass
        return found

    def end_ours(self):
        for pid in self.ours():
            try:
                os.kill(pid, signal.SIGTERM)
            except OSError:
                pass
        self.until("the tiles and Support ended", lambda: not self.ours())

    def startup_folder(self):
        return os.path.join(os.path.dirname(self.install), "WINDOWS", "Start Menu", "Programs", "StartUp")

    def startup_links(self):
        """The shortcuts in the Startup folder, by name."""
        return sorted(n for n in os.listdir(self.startup_folder()) if n.endswith(".lnk"))

    def listen(self):
        """From now on, collects what a screen reader is told without a move of the focus: the text of
        each notification (an announcement) that shows."""
        if getattr(self, "heard", None) is not None:
            return
        self.heard = []
        self.focus_heard = []  # the names of the objects that got the focus, in order

        def on_focus(event):
            try:
                if event.detail1 == 1:
                    self.focus_heard.append(event.source.name)
            except Exception:
                pass
        self._on_focus = on_focus
        self.pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")

        def on_showing(event):
            try:
                if event.detail1 == 1 and event.source.getRoleName() == "notification":
                    self.heard.append(event.source.name)
            except Exception:  # gone before it was read
                pass
        self._on_showing = on_showing
        self.pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")

    def pump(self):
        """Delivers the accessibility events that have come in."""
        if getattr(self, "heard", None) is None:
            return
        from gi.repository import GLib
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)

    def hear(self, text):
        """Waits until the text was announced (listen first)."""
        self.until("%r announced (heard: %r)" % (text, self.heard), lambda: text in self.heard)

    def wait_for(self, what, find, seconds=DEADLINE, poll=POLL):
        """Looks at find() until it gives something, and returns that. While the program is meant to
        run (program_ended_as_asked is false), its end is a failure."""
        end = time.time() + seconds
        while True:
            self.pump()
            if not self.program_ended_as_asked and self.program.poll() is not None:
                raise Failure(self.name + " ended while waiting for " + what)
            found = find()
            if found is not None:
                return found
            if time.time() > end:
                raise Failure("not found: " + what)
            time.sleep(poll)

    def until(self, what, condition, seconds=DEADLINE):
        """Waits until condition() holds."""
        self.wait_for(what, lambda: True if condition() else None, seconds)

    def wait_for_end(self, what, seconds=DEADLINE):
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
        self.until("window " + title + " to close", lambda: self.find_window(title) is None)

    def control(self, root, name, roles, what=None):
        return self.wait_for(what or name, lambda: self.search(root, lambda a: a.name.strip() == name and
                                                               a.getRoleName() in roles and self.showing(a)))

    def button(self, root, name):
        return self.control(root, name, ("push button",))

    def press(self, acc):
        """Presses a button once it is enabled. The press takes effect a moment later: the next step
        waits for what it brings."""
        self.until("enabled " + acc.name, lambda: self.enabled(acc))
        acc.queryAction().doAction(0)

    def enabled(self, acc):
        return acc.getState().contains(self.pyatspi.STATE_ENABLED)

    def focused(self, acc):
        return acc.getState().contains(self.pyatspi.STATE_FOCUSED)

    def extents(self, acc):
        b = acc.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        return (b.x, b.y, b.width, b.height)

    def settled(self, acc):
        """The control's place once it stays put over a few looks: the window manager may still be
        framing and moving a new window."""
        seen = []

        def stable():
            seen.append(self.extents(acc))
            return seen[-1] if len(seen) >= 3 and seen[-1] == seen[-2] == seen[-3] else None
        return self.wait_for("a settled place for " + acc.name, stable, poll=0.1)

    def mouse(self, acc, event):
        x, y, w, h = self.settled(acc)
        self.pyatspi.Registry.generateMouseEvent(x + w // 2, y + h // 2, event)

    def text(self, acc):
        """What a text box holds, or the value a combo box shows (its name is its label's)."""
        return acc.queryText().getText(0, -1)

    def value(self, acc):
        return int(round(acc.queryValue().currentValue))

    def by_description(self, root, name):
        """The shown control of that control name."""
        return self.wait_for(name, lambda: self.search(root, lambda a: a.description == name and self.showing(a)))

    def grab_focus(self, acc):
        """Gives the control the focus through the accessibility interface, waits until it has it, and
        returns it."""
        acc.queryComponent().grabFocus()
        self.until("the focus on " + acc.description, lambda: self.focused(acc))
        return acc

    def click_into(self, box):
        """Clicks into a text box and waits until it has the focus: the window manager holds a click
        on a window until it has looked at it, and keys typed meanwhile go to the control focused
        before."""
        self.mouse(box, "b1c")
        self.until("the focus in " + (box.description or box.name), lambda: self.focused(box))

    def type_text(self, box, text):
        """Types into the focused box and waits until the box holds what was typed."""
        before = self.text(box)
        self.pyatspi.Registry.generateKeyboardEvent(0, text, self.pyatspi.KEY_STRING)
        self.until("%r typed into %s" % (text, box.description), lambda: self.text(box) == before + text)

    def retry(self, what, act, condition, state, attempts=5, seconds=10):
        """Acts until condition() holds, looking for a while after each act: for acts that the window
        system may take elsewhere while it still puts a window in place, and that may be repeated."""
        for attempt in range(attempts):
            act()
            try:
                self.until(what, condition, seconds)
                return
            except Failure:
                print("atspi_drive: %s: not yet after act %d (%s)" % (what, attempt + 1, state()),
                      file=sys.stderr)
        raise Failure("not found: %s: %s" % (what, state()))

    def key_until(self, sym, what, condition):
        """Presses the key, then waits until condition() holds."""
        self.key(sym)
        self.until(what, condition)

    def pick(self, root, name, what):
        """Clicks an entry until it is highlighted: a window that the window manager still moves may
        take a click elsewhere."""
        clicked = []

        def click():
            clicked.append(self.control(root, name, ("list item",), what))
            self.mouse(clicked[-1], "b1c")
        self.retry(what + " highlighted", click,
                   lambda: clicked[-1].getState().contains(self.pyatspi.STATE_SELECTED),
                   lambda: "a click does not highlight it")

    def open_entry(self, root, name, what, opened):
        """Double-clicks an entry until `opened` holds."""
        self.retry(what + " opened", lambda: self.mouse(self.control(root, name, ("list item",), what), "b1d"),
                   opened, lambda: "a double click does not open it")

    def key(self, sym):
        self.pyatspi.Registry.generateKeyboardEvent(sym, None, self.pyatspi.KEY_SYM)

    def modified(self, modifier, sym):
        """The key with a modifier held (Atspi.ModifierType's name: "SHIFT", "ALT")."""
        from gi.repository import Atspi
        mask = 1 << int(getattr(Atspi.ModifierType, modifier))
        Atspi.generate_keyboard_event(mask, None, Atspi.KeySynthType.LOCKMODIFIERS)
        self.key(sym)
        Atspi.generate_keyboard_event(mask, None, Atspi.KeySynthType.UNLOCKMODIFIERS)

    def alt_f4(self):
        self.modified("ALT", F4)

    def tab_until(self, root, what, test, limit=60):
        """Presses Tab until a control for which test() holds has the focus, and returns it."""
        def there():
            return self.search(root, lambda a: test(a) and self.focused(a))

        def focus_path():
            a = self.search(root, lambda a: self.focused(a) and a.getRoleName() != "list item")
            return a.path if a is not None else None
        for _ in range(limit):
            found = there()
            if found is not None:
                return found
            before = focus_path()
            self.key(TAB)
            self.wait_for("the focus to move on towards " + what,
                          lambda: True if there() is not None or focus_path() != before else None)
        raise Failure("Tab does not reach " + what)

    def tab_to(self, root, name):
        """Presses Tab until the control of that control name (or name) has the focus."""
        return self.tab_until(root, name, lambda a: a.description == name or a.name == name)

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
            self.until("the selection in " + lst.name + " to move", lambda: self.selected(lst) != before)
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
PLACEMENT = "VASTO-TILE placement"  # a window without a caption, named by what it is for
# The image-sizing window's caption for slot n, and the finishing window's.
SIZING = "Processing your images for VASTO-TILE     Image:  %d"
FINISHING = "Processing your Preferences.............."
# A slot's Startup shortcut as the settings name it.
SHORT = "C:\\WINDOWS\\start menu\\programs\\startup\\Vasto%d.exe.lnk"


def check_settings(d, expected=EXPECTED):
    """Waits until the settings hold what is expected: a window writes its keys one after another."""
    def wrong():
        values = d.settings()
        return {k: values.get(k) for k, v in expected.items() if values.get(k) != v}
    end = time.time() + DEADLINE
    # After the program ended, what it wrote is all there is.
    while wrong() and d.program.poll() is None and time.time() < end:
        time.sleep(POLL)
    if wrong():
        raise Failure("settings differ: " + repr(wrong()))


def two_slots_assigned(d):
    """From the main window: 2 VASTO-TILEs, "Proceed", and both rows of the assignment browsed by
    mouse. Returns the assignment, its OK not yet pressed."""
    main = d.window(MAIN)
    combo = d.grab_focus(d.by_description(main, "Combo1"))
    for n in ("1", "2"):  # "0" -> "2"
        d.key_until(DOWN, "Combo1 at " + n, lambda: d.text(combo) == n)
    d.press(d.button(main, "Proceed"))

    assign = d.window(ASSIGN)
    # Row 1 picture, row 1 target, row 2 picture, row 2 target.
    browse_by_mouse(d, assign, "Command1", "Text1", "ONE.BMP", False)
    browse_by_mouse(d, assign, "Command2", "Text2", "NOTES.TXT", True)
    browse_by_mouse(d, assign, "Command4", "Text4", "TWO.BMP", False)
    browse_by_mouse(d, assign, "Command3", "Text3", "README.DOC", True)
    return assign


def by_mouse(d):
    d.press(d.button(two_slots_assigned(d), "OK"))
    check_settings(d)
    sizing = size_images(d)
    finish_installation(d, sizing)
    add_one_slot(d)


def browse_by_mouse(d, assign, button, box, file_name, is_target):
    """A Browse button of the assignment, the browser by mouse, then the row's box holds the path."""
    d.press(d.by_description(assign, button))
    chooser = d.window("Select File", fresh=True)
    folders = d.by_description(chooser, "Dir1")
    files = d.by_description(chooser, "File1")
    d.open_entry(chooser, "c:\\", "the root in the folder list",
                 lambda: d.search(folders, lambda a: a.name.strip() == "PICS") is not None)
    d.open_entry(chooser, "PICS", "PICS in the folder list",
                 lambda: d.search(files, lambda a: a.name == file_name) is not None)
    d.pick(chooser, file_name, file_name + " in the file list")
    d.press(d.button(chooser, "OK"))
    if is_target:
        d.press(d.button(d.window("Just checking?", fresh=True), "Yes"))
    d.window_gone("Select File")
    field = d.by_description(assign, box)
    d.until(file_name + " in " + box, lambda: d.text(field) == "C:\\PICS\\" + file_name)


RIGHT = 0xFF53


def size_by_keys(d, sizing, rights, downs, by_tab=False):
    """From the horizontal bar, by keyboard: each arrow key gives the picture the value the bar held
    before the key; Up or Down moves to the vertical bar. Ends with the picture's size. The bar gets the
    focus by Tab with by_tab, else through the accessibility interface."""
    vbar = d.by_description(sizing, "VScroll1")
    image = d.by_description(sizing, "Image1")
    if by_tab:
        hbar = d.tab_to(sizing, "HScroll1")
    else:
        hbar = d.grab_focus(d.by_description(sizing, "HScroll1"))
    for _ in range(rights):
        before = d.value(hbar)
        d.key_until(RIGHT, "HScroll1 past %d" % before, lambda: d.value(hbar) == before + 1)
    d.key_until(DOWN, "the focus on VScroll1", lambda: d.focused(vbar))
    for _ in range(downs):
        before = d.value(vbar)
        d.key_until(DOWN, "VScroll1 past %d" % before, lambda: d.value(vbar) == before + 1)
    return d.extents(image)[2:]


def name_and_title(d, sizing, name, title):
    """Enter on a bar moves to the name box, Enter there to the title box, Enter there to Process
    Image, which Enter presses."""
    d.key_until(RETURN, "the focus on Text1", lambda: d.focused(d.by_description(sizing, "Text1")))
    d.type_text(d.by_description(sizing, "Text1"), name)
    d.key_until(RETURN, "the focus on Text2", lambda: d.focused(d.by_description(sizing, "Text2")))
    d.type_text(d.by_description(sizing, "Text2"), title)
    process = d.by_description(sizing, "Command2")
    d.key_until(RETURN, "the focus on Process Image", lambda: d.focused(process))
    d.key(RETURN)


def first_image_by_keys(d, by_tab=False):
    """Slot 1 of the image sizing by keyboard (the bar's focus as size_by_keys gets it): sized, named
    and titled, then Next Image. Returns the window, now on slot 2."""
    sizing = d.window(SIZING % 1)
    if size_by_keys(d, sizing, 4, 3, by_tab) != (176, 175):  # from 173 x 173; the first Down moves to the bar
        raise Failure("the picture is not 176 x 175")
    name_and_title(d, sizing, "first", "Lake View")
    next_image = d.by_description(sizing, "SSCommand1")
    d.until("the focus on Next Image", lambda: d.focused(next_image))
    d.key(RETURN)
    d.window(SIZING % 2)
    return sizing


def size_images(d):
    """The image sizing, by keyboard alone."""
    sizing = first_image_by_keys(d)
    # The second picture starts at the size of the first.
    d.until("a bar with the focus", lambda: any(d.focused(d.by_description(sizing, b))
                                                for b in ("HScroll1", "VScroll1")))
    d.until("the name box emptied", lambda: d.text(d.by_description(sizing, "Text1")) == "")
    name_and_title(d, sizing, "second", "Documents")
    d.button(sizing, "FINISHED")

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


def quick_pick(d, colours, pick, title):
    """A quick pick for the slot whose title the window shows, then OK-Continue."""
    d.until("the colours of " + title, lambda: d.text(d.by_description(colours, "Text1")) == title)
    radio = d.by_description(colours, pick)
    d.mouse(radio, "b1c")
    d.until(pick + " chosen", lambda: radio.getState().contains(d.pyatspi.STATE_CHECKED))
    d.press(d.button(colours, "OK-Continue"))


def take_snapshot(d):
    """START: the placement window comes back over the whole screen with the snapshot."""
    placement = d.window(PLACEMENT)
    d.press(d.button(placement, "START"))
    d.until("the placement over the whole screen", lambda: d.showing(placement) and
            d.extents(placement) == (0, 0) + SCREEN)
    d.settled(placement)
    return placement


def place_block(d, placement, n, x, y, then):
    """Set Image, a press on the snapshot, a drag with the real mouse to (x, y), a release, then a
    double click on the block's face; then the button reads `then`."""
    registry = d.pyatspi.Registry
    d.press(d.button(placement, "Set Image %d" % n))
    block = d.by_description(placement, "Pic%d" % n)
    start = (600, 500)
    if d.extents(block)[:2] == start:
        raise Failure("block %d lies where the drag starts" % n)

    def drag():
        registry.generateMouseEvent(start[0], start[1], "b1p")
        for step in (0.5, 1.0):
            registry.generateMouseEvent(int(start[0] + (x - start[0]) * step),
                                        int(start[1] + (y - start[1]) * step), "abs")
        registry.generateMouseEvent(x, y, "b1r")
    # The window system may still be putting the window on the screen and take the press elsewhere;
    # a block that is not fixed can be dragged again.
    d.retry("block %d dropped at (%d, %d)" % (n, x, y), drag, lambda: d.extents(block)[:2] == (x, y),
            lambda: "it lies at %r" % (d.extents(block),))
    # A double click on a fixed block changes nothing.
    d.retry("block %d fixed" % n, lambda: registry.generateMouseEvent(x + 20, y + 20, "b1d"),
            lambda: d.search(placement, lambda a: a.name == then and d.showing(a)) is not None,
            lambda: "the button reads %r" % d.by_description(placement, "Command3").name)


def finish_installation(d, sizing):
    """The label colours, a quick pick for each slot; the placement with the real mouse (a press on
    the snapshot, a drag, a release, then a double click on the block's face); the finishing window's
    QUIT."""
    d.press(d.button(sizing, "Done"))
    colours = d.window("Set Colors for Icon Label")
    quick_pick(d, colours, "Option1(2)", "Lake View")
    quick_pick(d, colours, "Option1(6)", "Documents")

    placement = take_snapshot(d)
    place_block(d, placement, 1, 300, 200, "Set Image 2")
    place_block(d, placement, 2, 700, 150, "All Images Set")
    d.press(d.button(placement, "QUIT"))

    finishing = d.window(FINISHING)
    d.press(d.button(finishing, "Save your setting(s) to disk?"))
    d.button(finishing, "FILE SAVED")
    with open(os.path.join(d.install, "Settings.txt"), "rb") as f:
        backup = f.read().split(b"\r\n")
    if backup[0] != b'"RM"' or len(backup) != 4 or not backup[1].startswith(b'"1","C:\\VASTO\\FIRST.VTI"'):
        raise Failure("Settings.txt holds %r" % backup)
    d.press(d.button(finishing, "QUIT"))
    d.wait_for_end("QUIT in the finishing window")

    startup = d.startup_folder()
    for name in ("Vasto1.exe.lnk", "Vasto2.exe.lnk"):
        if not os.path.isfile(os.path.join(startup, name)):
            raise Failure("no %s in the Startup folder: %r" % (name, os.listdir(startup)))
    check_settings(d, {"ifc1": "16777215", "ibc1": "16711680", "ifc2": "16711680", "ibc2": "16776960",
                       "x1": "4500", "y1": "3000", "x2": "10500", "y2": "2250",
                       "short1": SHORT % 1, "short2": SHORT % 2,
                       "oper1": "C:\\PICS\\NOTES.TXT", "oper2": "C:\\PICS\\README.DOC"})


def slot_chooser(d):
    """The shown slot chooser, a window without a caption, found by its heading."""
    app = d.application()
    for i in range(app.childCount if app is not None else 0):
        top = app.getChildAtIndex(i)
        if top is not None and d.search(top, lambda a: a.name == "These are the VASTO-TILE's in use" and
                                        d.showing(a)) is not None:
            return top
    return None


def add_slot_three(d, on_chooser=lambda chooser: None, on_placement=lambda placement: None):
    """From the main window, slot 3 alone with "Make more Icons" and the slot chooser, which offers
    Icon #3, through every window to the finishing window's QUIT; the two checks look at the chooser
    and at the placement window after START."""
    d.press(d.button(d.window(MAIN), "Make more Icons"))
    chooser = d.wait_for("the slot chooser", lambda: slot_chooser(d))
    on_chooser(chooser)
    d.press(d.button(chooser, "OK"))
    assign = d.window(ASSIGN)
    browse_by_mouse(d, assign, "Command6", "Text6", "TWO.BMP", False)
    browse_by_mouse(d, assign, "Command5", "Text5", "README.DOC", True)
    d.press(d.button(assign, "OK"))

    sizing = d.window(SIZING % 3)
    size_by_keys(d, sizing, 2, 1)
    name_and_title(d, sizing, "third", "Third")
    done = d.by_description(sizing, "Command1")
    d.until("the focus on Done", lambda: d.focused(done))
    d.press(done)

    colours = d.window("Set Colors for Icon Label")
    quick_pick(d, colours, "Option1(4)", "Third")
    placement = take_snapshot(d)
    on_placement(placement)
    place_block(d, placement, 3, 400, 400, "All Images Set")
    d.press(d.button(placement, "QUIT"))
    d.press(d.button(d.window(FINISHING), "QUIT"))
    d.wait_for_end("QUIT in the finishing window")


def add_one_slot(d):
    """Started again: slot 3 added alone; nothing of slots 1 and 2 changes."""
    before = d.settings()
    d.start()
    add_slot_three(d)
    after = d.settings()
    changed = {k for k in set(before) | set(after) if before.get(k) != after.get(k)}
    if not changed or not all(k.endswith("3") for k in changed):
        raise Failure("adding slot 3 changed %r" % sorted(changed))
    check_settings(d, {"image3": "C:\\VASTO\\THIRD.VTI", "tit3": "Third", "oper3": "C:\\PICS\\README.DOC",
                       "x3": "6000", "y3": "6000",
                       "short3": SHORT % 3})
    links = d.startup_links()
    if links != ["Vasto1.exe.lnk", "Vasto2.exe.lnk", "Vasto3.exe.lnk"]:
        raise Failure("the Startup folder holds %r" % links)


def browse_by_keys(d, file_name, is_target):
    """In the browser just opened: the drive list, Tab to the folders, up to the root, open it, down to
    PICS, open it, Tab to the files, down to the file; then Enter (OK) and, for a target, Yes."""
    chooser = d.window("Select File", fresh=True)
    d.wait_focus(chooser, "Drive1")
    d.key(TAB)
    folders = d.wait_focus(chooser, "Dir1")
    d.key_until_selected(folders, UP, "c:\\")
    d.key(RETURN)
    d.until("the root open", lambda: folders.childCount > 2 and
            folders.getChildAtIndex(0).getState().contains(d.pyatspi.STATE_SELECTED) and
            d.selected(folders) == "c:\\")
    d.key_until_selected(folders, DOWN, "PICS")
    d.listen()
    before = len(d.focus_heard)
    d.key(RETURN)
    d.wait_for("OK enabled", lambda: d.search(chooser, lambda a: a.name == "OK" and d.enabled(a)))
    # A reader is told the folder now open, the list's new state, and not the whole window again.
    d.until("the opened folder told (%r)" % d.focus_heard[before:],
            lambda: "PICS" in [n.strip() for n in d.focus_heard[before:]])
    told = [n.strip() for n in d.focus_heard[before:]]
    if told.count("PICS") != 1 or "Select File" in told:
        raise Failure("opening PICS told %r" % told)
    d.key(TAB)
    files = d.wait_focus(chooser, "File1")
    d.until("the files of PICS", lambda: d.search(files, lambda a: a.name == file_name))
    d.key_until_selected(files, DOWN, file_name)
    return chooser


def assignment_by_keys(d, count):
    """The main window by keyboard: Down to `count` VASTO-TILEs, Enter on Proceed (the default button);
    then in the assignment Tab from the first box. Returns the main window and the assignment."""
    main = d.window(MAIN)
    combo = d.wait_focus(main, "Combo1")
    for n in range(1, count + 1):
        d.key_until(DOWN, "Combo1 at %d" % n, lambda: d.text(combo) == str(n))
    d.wait_for("Proceed enabled", lambda: d.search(main, lambda a: a.name == "Proceed" and d.enabled(a)))
    d.key(RETURN)  # Proceed, the default button
    assign = d.window(ASSIGN)
    d.wait_focus(assign, "Text1")
    d.key(TAB)
    return main, assign


def choose_by_keys(d, assign, button, box, file_name, is_target):
    """Enter on a Browse button, the browser by keys (Enter is its OK), Yes for a target."""
    d.wait_focus(assign, button)
    d.key(RETURN)
    browse_by_keys(d, file_name, is_target)
    d.key(RETURN)
    if is_target:
        question = d.window("Just checking?", fresh=True)
        d.wait_focus(question, "Yes")
        d.key(RETURN)
    d.window_gone("Select File")
    field = d.by_description(assign, box)
    d.until(file_name + " in " + box, lambda: d.text(field) == "C:\\PICS\\" + file_name)


def rows_by_keys(d, assign):
    """Both rows of the assignment by keyboard, from row 1's picture Browse: picture, target, picture,
    target."""
    for button, box, file_name, is_target in (("Command1", "Text1", "ONE.BMP", False),
                                              ("Command2", "Text2", "NOTES.TXT", True),
                                              ("Command4", "Text4", "TWO.BMP", False),
                                              ("Command3", "Text3", "README.DOC", True)):
        choose_by_keys(d, assign, button, box, file_name, is_target)


def by_keyboard(d):
    _, assign = assignment_by_keys(d, 2)
    rows_by_keys(d, assign)
    d.wait_focus(assign, "OK")  # after the last target
    d.key(RETURN)
    check_settings(d)


def window_manager_round_trip(d, window):
    """Moves the window by its title bar: once the program sees the move, it has also seen whatever the
    window manager sent it before (a close request)."""
    x, y, w, h = d.settled(window)
    registry = d.pyatspi.Registry

    def drag():
        registry.generateMouseEvent(x + w // 2, y - 8, "b1p")
        registry.generateMouseEvent(x + w // 2 + 20, y - 8 + 10, "abs")
        registry.generateMouseEvent(x + w // 2 + 40, y - 8 + 20, "abs")
        registry.generateMouseEvent(x + w // 2 + 40, y - 8 + 20, "b1r")

    def moved():
        if d.find_window(window.name) is None:
            raise Failure(window.name + " was closed")
        return d.extents(window)[:2] != (x, y)
    d.retry("the window moved by the window manager", drag, moved,
            lambda: "it lies at %r, was at %r" % (d.extents(window), (x, y, w, h)))


def installer_closes(d):
    """Alt+F4 on the browser, which has no close box, is refused: it stays open, asks nothing and hands
    nothing back. Alt+F4 closes the assignment, and the main window stays; Alt+F4 on the main window
    ends the program."""
    main, assign = assignment_by_keys(d, 1)
    d.wait_focus(assign, "Command1")
    d.key(RETURN)
    browse_by_keys(d, "ONE.BMP", False)
    d.key(RETURN)
    d.window_gone("Select File")
    d.wait_focus(assign, "Command2")
    d.key(RETURN)  # the target's Browse
    chooser = browse_by_keys(d, "NOTES.TXT", True)
    d.alt_f4()
    window_manager_round_trip(d, chooser)
    if not d.showing(chooser) or d.find_window("Just checking?") is not None:
        raise Failure("Alt+F4 closed the browser, or it asked a question")
    target = d.by_description(assign, "Text2")
    if d.text(target) != "":
        raise Failure("Alt+F4 handed back " + d.text(target))
    d.wait_focus(chooser, "File1")
    d.key(ESCAPE)  # Cancel
    d.window_gone("Select File")
    d.wait_focus(assign, "Command2")
    if d.text(target) != "" or d.text(d.by_description(assign, "Text1")) != "C:\\PICS\\ONE.BMP":
        raise Failure("the row changed: %r" % ((d.text(d.by_description(assign, "Text1")), d.text(target)),))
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
            ("installer by keyboard", "installer/VastoInstall", (), by_keyboard)]
    if with_wm:
        runs += [("installer closes", "installer/VastoInstall", (), installer_closes),
                 ("Picsmith closes", "converter/Picsmith", (), closes_with_main_window),
                 ("Support closes", "support/Support", ("9",), closes_with_main_window)]
    else:
        print("atspi_drive: no window manager: the closing runs are left out", file=sys.stderr)
    return run_drives("atspi_drive", [(what, lambda exe=exe, args=args: Drive(build_dir, exe, args), run)
                                      for what, exe, args, run in runs])


def run_drives(name, runs):
    """Runs each (what, make, run): run on the drive that make() starts; a failure is told with the
    accessible tree and the next run goes on. VASTO_ATSPI_ONLY, a part of a run's name, runs that one
    alone. The exit status."""
    only = os.environ.get("VASTO_ATSPI_ONLY")
    passed = failed = 0
    for what, make, run in runs:
        if only and only not in what:
            continue
        d = make()
        try:
            run(d)
            passed += 1
            print("%s: ok: %s" % (name, what))
        except Failure as e:
            failed += 1
            print("%s: FAILED: %s: %s" % (name, what, e), file=sys.stderr)
            dump(d.pyatspi.Registry.getDesktop(0), 0)
        finally:
            d.close()
    print("%s: %d passed, %d failed" % (name, passed, failed))
    return 0 if failed == 0 else 1


def steps(*each):
    """A run of several steps on one drive, one after another."""
    return lambda d: [step(d) for step in each]


def main(script, usage, inner_run, xvfb_options=WEAVE):
    """A drive's start: inner_run(BUILD_DIR) inside the display and session that outer starts."""
    if len(sys.argv) != 2:
        print(usage, file=sys.stderr)
        sys.exit(2)
    if os.environ.get(INNER):
        sys.exit(inner_run(sys.argv[1]))
    sys.exit(outer(sys.argv[1], script, xvfb_options))


if __name__ == "__main__":
    main(__file__, __doc__, inner)

#!/usr/bin/python3
"""Drives the real installer, its tiles and Support as a user would, where driving them found faults.

    mends_drive.py BUILD_DIR

On its own X server with a black desktop and a window manager (see atspi_drive.py):

- "Done" in the image-sizing window with a slot not yet processed names that slot, and the user
  stays in the installation;
- a Settings.txt holding slots 1, 2 and 4, restored with "Input Settings from Disk", makes exactly
  the Startup shortcuts of slots 1, 2 and 4; "Show me my VASTO-TILE's NOW" starts those three tiles;
  a right click on a tile and "Open" opens its target once, and "Change this VASTO-TILE..." starts
  one Support, in the install folder;
- the log-on entry that the user switched off (Hidden=true) stays off after "Make more Icons" adds
  slot 3 through every window; the slot chooser's title bar stays empty, and the placement notice
  is readable on the black desktop (with the three tiles on it: a desktop of one colour would be a
  failed snapshot).

Every step waits for what it needs, with a generous deadline, never for a fixed time.
"""

import os
import shlex
import signal
import stat
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_drive  # noqa: E402
from atspi_drive import (Drive, Failure, FINISHING, MAIN, DEADLINE, SHORT, SIZING, add_slot_three, bmp,  # noqa: E402
                         check_settings, name_and_title, size_by_keys, steps, two_slots_assigned)

# The tiles the backup file holds: slot, title, place in pixels, size, colour.
TILES = ((1, "One", (40, 40), (120, 90), (200, 40, 40)),
         (2, "Two", (300, 40), (100, 80), (40, 160, 40)),
         (4, "Four", (600, 40), (90, 110), (40, 40, 200)))


class Mends(Drive):
    """VastoInstall in C:\\VASTO, with the tile programs and Support beside it, as an install ships them."""

    def __init__(self, build_dir):
        self.build_dir = build_dir
        super().__init__(build_dir, "installer/VastoInstall")

    def start(self):
        for n in range(1, 5):
            link = os.path.join(self.install, "Vasto%d.exe" % n)
            if not os.path.lexists(link):
                os.symlink(os.path.join(self.build_dir, "tile", "vasto-tile"), link)
        support = os.path.join(self.install, "Support.exe")
        if not os.path.lexists(support):
            os.symlink(os.path.join(self.build_dir, "support", "Support"), support)
        super().start()

    def apps_named(self, window_title):
        """The accessible applications that show a window of that title."""
        desktop = self.pyatspi.Registry.getDesktop(0)
        found = []
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and self.search(app, lambda a: a.getRoleName() in ("frame", "window", "dialog")
                                                and a.name == window_title and self.showing(a), 0):
                found.append(app)
        return found

    def click_first_menu(self, root, item):
        """The first menu of the menu bar, where its title lies at the bar's left end, and an item of it,
        with the real mouse. The window system may still be putting the window in place and take the
        first click elsewhere."""
        bar = self.wait_for("the menu bar", lambda: self.search(root, lambda a: a.getRoleName() == "menu bar"))

        def shown_item():
            return self.search(root, lambda a: a.getRoleName() == "menu item" and a.name == item and
                               self.showing(a))

        def open_menu():
            x, y, w, h = self.settled(bar)
            self.pyatspi.Registry.generateMouseEvent(x + 24, y + h // 2, "b1c")
        self.retry("the menu of " + item + " open", open_menu, lambda: shown_item() is not None,
                   lambda: "the bar lies at %r" % (self.extents(bar),))
        self.mouse(shown_item(), "b1c")


def x_titles(pid):
    """The titles (_NET_WM_NAME) of the process's windows that the window manager manages."""
    clients = subprocess.check_output(["xprop", "-root", "_NET_CLIENT_LIST"], text=True)
    titles = []
    for w in clients.split("#")[-1].replace(",", " ").split():
        out = subprocess.run(["xprop", "-id", w, "_NET_WM_PID", "_NET_WM_NAME"], text=True,
                             capture_output=True).stdout
        if "_NET_WM_PID(CARDINAL) = %d" % pid in out.splitlines():
            titles.append(out.split("_NET_WM_NAME(UTF8_STRING) = ", 1)[-1].strip().strip('"'))
    return titles


def screen_pixels(x, y, width, height):
    """The screen's pixels in that rectangle, as ImageMagick reads them from the X server."""
    raw = subprocess.check_output(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (width, height, x, y),
                                   "+repage", "-depth", "8", "rgb:-"])
    if len(raw) != width * height * 3:
        raise Failure("the screen gave %d bytes for %d x %d pixels" % (len(raw), width, height))
    return [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]


def two_slots_to_sizing(d):
    """Two VASTO-TILEs chosen, both rows assigned, OK: the image-sizing window on slot 1."""
    assign = two_slots_assigned(d)
    ok = d.button(assign, "OK")
    d.until("the focus on OK after the last target", lambda: d.focused(ok))
    d.press(ok)
    return d.window(SIZING % 1)


def done_too_early(d):
    """Slot 1 processed, then "Done" beside "Next Image": slot 2 is named, and the installation goes on."""
    sizing = two_slots_to_sizing(d)
    size_by_keys(d, sizing, 2, 2)
    name_and_title(d, sizing, "first", "Lake View")
    check_settings(d, {"image1": "C:\\VASTO\\FIRST.VTI", "tit1": "Lake View"})
    done = d.by_description(sizing, "Command1")
    d.press(done)
    notice = d.window("Not done yet", fresh=True)
    text = d.search(notice, lambda a: "VASTO-TILE number 2 has not been processed yet" in a.name)
    if text is None:
        raise Failure("the notice does not name slot 2")
    d.press(d.button(notice, "OK"))
    d.window_gone("Not done yet")
    if d.find_window("Set Colors for Icon Label") is not None:
        raise Failure("Done went on to the label colours")
    if not d.showing(sizing) or d.program.poll() is not None:
        raise Failure("the installation ended")
    # The user goes on to slot 2 and finishes it: then Done leads on.
    d.press(d.by_description(sizing, "SSCommand1"))
    d.window(SIZING % 2)
    d.until("the name box emptied", lambda: d.text(d.by_description(sizing, "Text1")) == "")
    d.grab_focus(d.by_description(sizing, "HScroll1"))
    name_and_title(d, sizing, "second", "Documents")
    d.button(sizing, "FINISHED")
    d.press(done)
    d.window("Set Colors for Icon Label")


def write_backup(d):
    """The prepared images and Settings.txt of slots 1, 2 and 4, a target program that notes each start."""
    counter = os.path.join(d.data_home, "opened.txt")
    program = os.path.join(d.install, "COUNT.EXE")
    with open(program, "w") as f:
        f.write("#!/bin/sh\necho opened >> '%s'\n" % counter)
    os.chmod(program, os.stat(program).st_mode | stat.S_IXUSR)
    lines = ['"RM"']
    for n, title, (x, y), (w, h), colour in TILES:
        with open(os.path.join(d.install, "TILE%d.VTI" % n), "wb") as f:
            f.write(bmp(w, h, colour))
        lines.append('"%d","C:\\VASTO\\TILE%d.VTI","C:\\VASTO\\COUNT.EXE","%s",16777215,0,%d,%d,"%s"' %
                     (n, n, title, y * 15, x * 15, SHORT % n))
    with open(os.path.join(d.install, "Settings.txt"), "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp1252"))
    return counter


# The tile's menu as a reader finds it: role and name of each entry, in order.
TILE_MENU = [("menu item", "Open"), ("menu item", "Change this VASTO-TILE..."), ("separator", "-"),
             ("menu item", "Close")]


def children(acc):
    return [acc.getChildAtIndex(i) for i in range(acc.childCount)]


def tile_menu_as_read(d, tile_app, entry):
    """What a screen reader finds of the tile's menu while it shows, with no menu bar to reach it
    through: the popup menu in the tile's window, its entries in order, every parent leading back to
    the tile, and the entry under the pointer focused and told."""
    if d.search(tile_app, lambda a: a.getRoleName() == "menu bar") is not None:
        raise Failure("the tile has a menu bar")
    popup = entry.parent
    if popup is None or popup.getRoleName() != "popup menu":
        raise Failure("the tile's menu item %r lies in %r" % (entry.name, popup and popup.getRoleName()))
    entries = children(popup)
    if [(e.getRoleName(), e.name) for e in entries] != TILE_MENU:
        raise Failure("the tile's menu holds %r" % [(e.getRoleName(), e.name) for e in entries])
    if any(e.parent is None or e.parent.path != popup.path for e in entries):
        raise Failure("an entry of the tile's menu names another parent")
    window = popup.parent
    if window is None or window.parent is None or window.parent.path != tile_app.path:
        raise Failure("the tile's menu is not inside the tile's window")
    if window.getChildAtIndex(popup.getIndexInParent()).path != popup.path:
        raise Failure("the tile's window does not hold its menu where the menu says")
    if not d.showing(popup) or not all(d.showing(e) for e in entries):
        raise Failure("the tile's menu shows, but a reader is told it does not")
    d.listen()
    before = len(d.focus_heard)
    x, y, w, h = d.settled(entry)
    d.pyatspi.Registry.generateMouseEvent(x + w // 2, y + h // 2, "abs")
    d.until("%r focused under the pointer (told: %r)" % (entry.name, d.focus_heard[before:]),
            lambda: d.focused(entry) and entry.name in d.focus_heard[before:])


def tile_menu(d, tile_app, x, y, item, read=False):
    """A right click on the tile, then the item of its menu with the left button; read: what a reader
    finds of the menu is looked at first."""
    d.pyatspi.Registry.generateMouseEvent(x, y, "b3c")
    entry = d.wait_for(item + " in the tile's menu", lambda: d.search(
        tile_app, lambda a: a.getRoleName() == "menu item" and a.name == item and d.showing(a)))
    if read:
        tile_menu_as_read(d, tile_app, entry)
    d.mouse(entry, "b1c")
    d.until("the tile's menu closed", lambda: d.search(
        tile_app, lambda a: a.getRoleName() == "menu item" and a.name == item and d.showing(a)) is None)


def tiles_shown(d):
    """The accessible applications of the tiles of slots 1, 2 and 4, once each shows, by slot."""
    apps = {}
    for n, title, _, _, _ in TILES:
        apps[n] = d.wait_for("the tile " + title, lambda: d.apps_named(title) or None)[0]
    return apps


def restore_with_a_gap(d):
    """The restore of slots 1, 2 and 4, the shortcuts, the tiles and their menu."""
    counter = write_backup(d)
    main = d.window(MAIN)
    d.click_first_menu(main, "Input Settings from Disk")  # of "Special services"
    well = d.window("WELL?", fresh=True)
    d.press(d.button(well, "Yes"))
    finishing = d.window(FINISHING)
    show_me = d.button(finishing, "2. Show me my VASTO-TILE's NOW")
    d.until("the shortcuts made", lambda: d.enabled(show_me))
    links = d.startup_links()
    if links != ["Vasto1.exe.lnk", "Vasto2.exe.lnk", "Vasto4.exe.lnk"]:
        raise Failure("the Startup folder holds %r" % links)
    check_settings(d, {"short1": SHORT % 1, "short2": SHORT % 2, "short4": SHORT % 4, "x4": "9000"})
    if "short3" in d.settings():
        raise Failure("Short3 was written for the slot the file skipped")

    d.press(show_me)
    d.wait_for_end("Show me")
    d.program_ended_as_asked = True  # what it started is waited for now
    tiles_shown(d)
    d.end_ours()

    # At the next log-on the desktop runs the entry's command in the home folder.
    with open(entry_file(d)) as f:
        command = shlex.split(next(line[5:] for line in f.read().splitlines() if line.startswith("Exec=")))
    # The tiles it starts keep what it hands them open: its output goes to files, not to pipes.
    with open(os.path.join(d.data_home, "runner.err"), "w+") as err:
        runner = subprocess.run(command, cwd=d.data_home, env=d.env, timeout=DEADLINE,
                                stdout=subprocess.DEVNULL, stderr=err)
        if runner.returncode != 0:
            err.seek(0)
            raise Failure("the log-on entry's command failed: " + err.read())
    apps = tiles_shown(d)
    n, title, (x, y), (w, h), _ = TILES[0]
    middle = (x + w // 2, y + h // 3)
    tile_menu(d, apps[n], middle[0], middle[1], "Open", read=True)
    d.until("the target opened", lambda: os.path.exists(counter))
    # Once Support shows, the tile has long finished with "Open": a second start would be there.
    tile_menu(d, apps[n], middle[0], middle[1], "Change this VASTO-TILE...")
    support = d.wait_for("Support's window", lambda: d.apps_named("Change your Icon Preferences") or None)
    with open(counter) as f:
        opened = f.read().split()
    if opened != ["opened"]:
        raise Failure("one Open opened the target %d times" % len(opened))
    supports = [p for p in d.ours() if os.path.realpath("/proc/%d/exe" % p).endswith("/support/Support")]
    if len(supports) != 1 or len(support) != 1:
        raise Failure("one choice started %d Support programs" % len(supports))
    cwd = os.path.realpath("/proc/%d/cwd" % supports[0])
    if cwd != os.path.realpath(d.install):
        raise Failure("Support works in %s, not in the install folder" % cwd)
    with open("/proc/%d/cmdline" % supports[0], "rb") as f:
        if f.read().split(b"\0")[1:2] != [b"1"]:
            raise Failure("Support was not started for slot 1")
    os.kill(supports[0], signal.SIGTERM)  # the tiles stay on the desktop


def entry_file(d):
    return os.path.join(d.config_home, "autostart", "vasto-tile-startup.desktop")


def panel_readable(d, placement):
    """The notice over the snapshot of the black desktop: its face is the classic grey, with dark text."""
    panel = d.by_description(placement, "SSPanel1")
    x, y, w, h = d.settled(panel)
    pixels = screen_pixels(x, y, w, h)
    face = sum(1 for p in pixels if p == (192, 192, 192))
    dark = sum(1 for p in pixels if max(p) < 80)
    if face < len(pixels) // 2 or dark < 50:
        raise Failure("the notice shows %d face and %d dark pixels of %d" % (face, dark, len(pixels)))


def switched_off_stays_off(d):
    """After the restore: the user switches the log-on entry off; "Make more Icons" adds slot 3."""
    entry = entry_file(d)
    with open(entry) as f:
        before = f.read()
    switched_off = before + "Hidden=true\n"
    with open(entry, "w") as f:
        f.write(switched_off)
    d.start()

    def chooser_title(chooser):
        # The main window's title and the chooser's, which shows as a blank, not the program's name.
        titles = d.wait_for("the windows' titles", lambda: x_titles(d.program.pid) if len(
            x_titles(d.program.pid)) >= 2 else None)
        if sorted(titles) != [" ", MAIN]:
            raise Failure("the windows' title bars read %r" % titles)
    add_slot_three(d, chooser_title, lambda placement: panel_readable(d, placement))
    check_settings(d, {"short3": SHORT % 3, "x3": "6000"})
    links = d.startup_links()
    if links != ["Vasto1.exe.lnk", "Vasto2.exe.lnk", "Vasto3.exe.lnk", "Vasto4.exe.lnk"]:
        raise Failure("the Startup folder holds %r" % links)
    with open(entry) as f:
        if f.read() != switched_off:
            raise Failure("the switched-off log-on entry was rewritten")


def inner(build_dir):
    if not os.environ.get(atspi_drive.WITH_WM):
        print("mends_drive: no window manager: nothing to drive", file=sys.stderr)
        return 1
    return atspi_drive.run_drives("mends_drive", [
        ("Done with a slot not processed", lambda: Mends(build_dir), steps(done_too_early)),
        ("a restore with a gap, its tiles and their menu, an entry switched off", lambda: Mends(build_dir),
         steps(restore_with_a_gap, switched_off_stays_off))])


if __name__ == "__main__":
    atspi_drive.main(__file__, __doc__, inner, ("-br",))

#!/usr/bin/python3
"""Drives the real programs with the keyboard alone: real key events, never the mouse, never an
accessibility action. It reads what the windows show through the accessibility interface.

    keyboard_drive.py BUILD_DIR

On its own X server with a window manager and D-Bus session (see atspi_drive.py):

- VastoInstall: two VASTO-TILEs from the main window to "2. Show me my VASTO-TILE's NOW": the
  pictures and targets through the file browser, the sizing of both pictures, a quick pick for each
  title strip, each block moved on the snapshot with the arrow keys and fixed with Enter, the settings
  saved to Settings.txt; then the tiles start. The keys written and the files made are those of the
  mouse run in atspi_drive.py, the blocks dropped at the same places.
- Picsmith: the mouse run's two icons of converter_drive.py: a picture loaded from the file list,
  Convert and its "32x32 Display Icon" saved; another loaded, "Invisible Mask" with its red picked by
  the arrow keys, and its "Programmers Icon" saved. Both files are read back against the pictures.
- Support: the title of the first VASTO-TILE changed and saved.

On the way F1 is pressed in a window of each program: its help opens beside the window, wholly on the
screen, with its topic's heading at the top of the text, and Escape closes it. Exit status 0 on
success.
"""

import os
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "forms"))
import atspi_drive  # noqa: E402
from accessibility_client import walk  # noqa: E402
import converter_drive  # noqa: E402
from atspi_drive import (ASSIGN, DOWN, ESCAPE, FINISHING, MAIN, PLACEMENT, RETURN, RIGHT, SCREEN,  # noqa: E402
                         SHORT, TAB, UP, Drive, Failure, check_settings, first_image_by_keys, name_and_title,
                         rows_by_keys, steps)

LEFT, HOME, END, F1, F10 = 0xFF51, 0xFF50, 0xFF57, 0xFFBE, 0xFFC7
SKIPPED = 77  # what CTest counts as a skip


class Keys(Drive):
    """A drive whose user has a keyboard only."""

    def steps(self, pixels, less, more):
        """Arrow keys for a move of that many pixels: ten at a time with Shift, then one at a time."""
        sym = less if pixels < 0 else more
        for _ in range(abs(pixels) // 10):
            self.modified("SHIFT", sym)
        for _ in range(abs(pixels) % 10):
            self.key(sym)

    def help_beside(self, window, title, heading):
        """F1 in the window: the help opens beside it, wholly on the screen, with the topic's heading at
        the top of its view (or in it, near the end of the text); Escape closes it and the window has
        the keyboard again."""
        self.key(F1)
        help_window = self.window(title)
        x, y, w, h = self.settled(help_window)
        if x < 0 or y < 0 or x + w > SCREEN[0] or y + h > SCREEN[1]:
            raise Failure("the help lies at %r, not wholly on the screen" % ((x, y, w, h),))
        px, py, pw, ph = self.extents(window)
        room = px + pw + w <= SCREEN[0] or px - w >= 0
        if room and not (x >= px + pw or x + w <= px):
            raise Failure("the help at %r covers its window at %r" % ((x, y, w, h), (px, py, pw, ph)))
        text = self.wait_for("the help's text", lambda: self.search(help_window, lambda a: a.getRoleName() == "text"))

        def shown():
            """Whether the heading is in the view: at its top, or lower where the text ends too soon to
            scroll it up there."""
            b = text.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
            t = text.queryText()
            at = t.getText(0, -1).rfind(heading + "\n")  # after its entry in the contents
            if at < 0:
                raise Failure("the help has no heading " + heading)
            def in_view(offset):
                r = t.getCharacterExtents(offset, self.pyatspi.DESKTOP_COORDS)
                return b.y <= r[1] and r[1] + r[3] <= b.y + b.height
            top = t.getTextAtOffset(t.getOffsetAtPoint(b.x + 8, b.y + 8, self.pyatspi.DESKTOP_COORDS),
                                    self.pyatspi.TEXT_BOUNDARY_LINE_START)[0].strip()
            return in_view(at) and (top == heading or in_view(t.characterCount - 1))
        self.until("%s in the view of the help" % heading, shown)
        self.key(ESCAPE)
        self.window_gone(title)
        self.until("the window active again", lambda: window.getState().contains(self.pyatspi.STATE_ACTIVE))


def assign_by_keys(d):
    d.listen()
    main = d.window(MAIN)
    combo = d.wait_focus(main, "Combo1")
    d.help_beside(main, "VASTO-TILE Installation Help", "The main window")
    for n in (1, 2):
        d.key_until(DOWN, "Combo1 at %d" % n, lambda: d.text(combo) == str(n))
    d.key(RETURN)  # Proceed, the default button
    assign = d.window(ASSIGN)
    d.wait_focus(assign, "Text1")
    d.key(TAB)
    rows_by_keys(d, assign)
    d.tab_to(assign, "Command10")
    d.key(RETURN)
    check_settings(d)


def size_by_keys_both(d):
    sizing = first_image_by_keys(d, by_tab=True)  # as the mouse run sizes them
    d.until("the name box emptied", lambda: d.text(d.by_description(sizing, "Text1")) == "")
    d.tab_to(sizing, "HScroll1")
    # Process Image without a title: "Please fix..", and once it is closed the keys are the sizing
    # window's again, not those of the assignment window behind it.
    d.key_until(RETURN, "the focus on Text1", lambda: d.focused(d.by_description(sizing, "Text1")))
    d.type_text(d.by_description(sizing, "Text1"), "second")
    d.key_until(RETURN, "the focus on Text2", lambda: d.focused(d.by_description(sizing, "Text2")))
    process = d.by_description(sizing, "Command2")
    d.key_until(RETURN, "the focus on Process Image", lambda: d.focused(process))
    d.key(RETURN)
    d.window("Please fix..")
    d.key(RETURN)
    d.window_gone("Please fix..")
    d.until("the sizing window active again", lambda: sizing.getState().contains(d.pyatspi.STATE_ACTIVE))
    d.until("the focus back on Process Image", lambda: d.focused(process))
    assign = d.find_window(ASSIGN)
    if assign is not None and assign.getState().contains(d.pyatspi.STATE_ACTIVE):
        raise Failure("the assignment window behind is active")
    d.tab_to(sizing, "Text2")
    d.type_text(d.by_description(sizing, "Text2"), "Documents")
    d.key_until(RETURN, "the focus on Process Image", lambda: d.focused(process))
    d.key(RETURN)
    d.hear("Picture Saved")
    done = d.by_description(sizing, "Command1")
    d.until("the focus on Done", lambda: d.focused(done))
    d.key(RETURN)


def quick_pick_by_keys(d, colours, pick, title):
    """Tab to the quick picks (one stop), the arrows to the pick, Tab to OK-Continue, Enter."""
    d.until("the colours of " + title, lambda: d.text(d.by_description(colours, "Text1")) == title)
    d.tab_until(colours, "the quick picks", lambda a: a.description.startswith("Option1("))
    wanted = d.by_description(colours, pick)

    def focused_pick():
        a = d.search(colours, lambda a: a.description.startswith("Option1(") and d.focused(a))
        return a.description if a is not None else None
    for _ in range(10):
        if wanted.getState().contains(d.pyatspi.STATE_CHECKED):
            break
        before = focused_pick()
        d.key(DOWN)  # the next quick pick, focused and chosen
        d.until("the quick pick after " + str(before), lambda: focused_pick() not in (None, before) and
                d.by_description(colours, focused_pick()).getState().contains(d.pyatspi.STATE_CHECKED))
    if not wanted.getState().contains(d.pyatspi.STATE_CHECKED):
        raise Failure(pick + " is not reached by the arrows")
    d.tab_to(colours, "SSCommand1")
    d.key(RETURN)


def place_by_keys(d, placement, n, x, y, then):
    """Enter on "Set Image n": the block has the focus; the arrow keys bring its corner to (x, y) on the
    snapshot and Enter fixes it; then the button reads `then`."""
    d.tab_to(placement, "Command3")
    d.key(RETURN)
    block = d.wait_focus(placement, "Pic%d" % n)
    bx, by, _, _ = d.settled(block)
    d.steps(x - bx, LEFT, RIGHT)
    d.steps(y - by, UP, DOWN)
    d.until("block %d at (%d, %d)" % (n, x, y), lambda: d.extents(block)[:2] == (x, y))
    d.hear("left %d, top %d pixels" % (x, y))  # the place, heard with each key
    d.key(RETURN)
    d.wait_for("the button reading " + then, lambda: d.search(placement, lambda a: a.name == then and d.showing(a)))


def tiles_running(d):
    """The tile programs started from the install folder, by their names: slot -> pid."""
    found = {}
    for pid in d.ours():
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                argv = f.read().split(b"\0")
        except OSError:
            continue
        name = os.path.basename(argv[0].decode(errors="replace"))
        if name in ("Vasto1.exe", "Vasto2.exe"):
            found[int(name[5])] = pid
    return found


def install(d):
    assign_by_keys(d)
    size_by_keys_both(d)

    colours = d.window("Set Colors for Icon Label")
    d.until("the colours of Lake View", lambda: d.text(d.by_description(colours, "Text1")) == "Lake View")
    # The help over the modal colour window gives the keys back to it when Escape closes it.
    d.help_beside(colours, "VASTO-TILE Installation Help", "Set Colors for Icon Label")
    quick_pick_by_keys(d, colours, "Option1(2)", "Lake View")
    d.hear("Label colours for VASTO-TILE 2: Documents")  # the move to the next slot
    quick_pick_by_keys(d, colours, "Option1(6)", "Documents")

    placement = d.window(PLACEMENT)
    d.tab_to(placement, "Command1")
    d.key(RETURN)  # START
    d.until("the placement over the whole screen", lambda: d.showing(placement) and
            d.extents(placement) == (0, 0) + SCREEN)
    d.settled(placement)
    place_by_keys(d, placement, 1, 300, 200, "Set Image 2")
    place_by_keys(d, placement, 2, 700, 150, "All Images Set")
    d.wait_focus(placement, "Command2")  # QUIT has the focus once the last block is fixed
    d.key(RETURN)  # QUIT

    finishing = d.window(FINISHING)
    d.tab_to(finishing, "SSCommand1")
    d.key(RETURN)  # Save your setting(s) to disk?
    d.button(finishing, "FILE SAVED")
    with open(os.path.join(d.install, "Settings.txt"), "rb") as f:
        backup = f.read().split(b"\r\n")
    if backup[0] != b'"RM"' or len(backup) != 4 or not backup[1].startswith(b'"1","C:\\VASTO\\FIRST.VTI"'):
        raise Failure("Settings.txt holds %r" % backup)
    show_me = d.tab_to(finishing, "Command1")
    if show_me.name != "2. Show me my VASTO-TILE's NOW":
        raise Failure("the focus is on " + show_me.name)
    d.key(RETURN)
    d.wait_for_end("2. Show me my VASTO-TILE's NOW")

    for name in ("FIRST.VTI", "SECOND.VTI"):
        with open(os.path.join(d.install, name), "rb") as f:
            head = f.read(54)
        if head[:2] != b"BM" or struct.unpack("<iiHH", head[18:30]) != (176, 175, 1, 24):
            raise Failure(name + " is no 176 x 175 bitmap of 24 bits")
    links = d.startup_links()
    if links != ["Vasto1.exe.lnk", "Vasto2.exe.lnk"]:
        raise Failure("the Startup folder holds %r" % links)
    check_settings(d, {"image1": "C:\\VASTO\\FIRST.VTI", "tit1": "Lake View", "hh1": "176", "vh1": "175",
                       "image2": "C:\\VASTO\\SECOND.VTI", "tit2": "Documents", "hh2": "176", "vh2": "175",
                       "ifc1": "16777215", "ibc1": "16711680", "ifc2": "16711680", "ibc2": "16776960",
                       "x1": "4500", "y1": "3000", "x2": "10500", "y2": "2250",
                       "short1": SHORT % 1, "short2": SHORT % 2,
                       "oper1": "C:\\PICS\\NOTES.TXT", "oper2": "C:\\PICS\\README.DOC"})
    # The installer has ended: its tiles are looked for by themselves.
    end = time.time() + atspi_drive.DEADLINE
    while len(tiles_running(d)) < 2 and time.time() < end:
        time.sleep(atspi_drive.POLL)
    tiles = tiles_running(d)
    if len(tiles) != 2:
        raise Failure("the tiles running are %r" % tiles)


def change_title(d):
    """Support for slot 1: Tab to the title, a new one typed over it, Save Info, Finished."""
    d.command = [d.command[0].replace("installer/VastoInstall", "support/Support"), "1"]
    d.name = "Support"
    d.start()
    editor = d.window("Change your Icon Preferences")
    title = d.tab_to(editor, "Text3")
    d.until("the title shown", lambda: d.text(title) == "Lake View")
    d.help_beside(editor, "VASTO-TILE Support Help", "Change your Icon Preferences")
    d.wait_focus(editor, "Text3")
    d.key(HOME)
    d.modified("SHIFT", END)
    d.pyatspi.Registry.generateKeyboardEvent(0, "Lakeside", d.pyatspi.KEY_STRING)
    d.until("the new title typed", lambda: d.text(title) == "Lakeside")
    d.tab_to(editor, "Command2")
    d.key(RETURN)  # Save Info
    d.wait_for("SAVED", lambda: d.search(editor, lambda a: a.name == "SAVED" and d.showing(a)))
    check_settings(d, {"tit1": "Lakeside", "image1": "C:\\VASTO\\FIRST.VTI", "oper1": "C:\\PICS\\NOTES.TXT"})
    d.tab_to(editor, "Command5")
    d.key(RETURN)  # Finished
    d.wait_for_end("Finished")


class Picsmith(converter_drive.Converter, Keys):
    pass


def load_by_keys(d, main, name):
    """Tab to the file list; the arrows choose the picture, which loads it. The bitmap cut short on the way
    is told as it is chosen, and Enter answers the message."""
    files = d.tab_to(main, "File1")
    d.until("the pictures listed", lambda: d.search(files, lambda a: a.name == name))
    def answer_cut():
        if d.selected(files) == "CUT.BMP":
            told = d.window("Select another..OR Check it out!", fresh=True)
            if d.search(told, lambda a: "You're inputting a bad BMP file" in a.name) is None:
                raise Failure("CUT.BMP is told in other words")
            d.key(RETURN)
            d.window_gone("Select another..OR Check it out!")

    # The first Down chooses the entry the focus frame is on; a reader is told which (the bitmap cut
    # short is told by its message instead, and the next Down's entry then).
    d.listen()
    for _ in range(2):
        before = len(d.focus_heard)
        d.key(DOWN)
        d.until("the entry chosen by the Down told (%r)" % d.focus_heard[before:],
                lambda: any(n.strip() for n in d.focus_heard[before:]) and d.selected(files))
        chosen = d.selected(files)
        if chosen == "CUT.BMP":
            answer_cut()
            continue
        if chosen not in [n.strip() for n in d.focus_heard[before:]]:
            raise Failure("%s was chosen, the focus told %r" % (chosen, d.focus_heard[before:]))
        break
    for _ in range(12):
        if d.selected(files) == name:
            break
        before = d.selected(files)
        d.key(DOWN)
        d.until("the selection in Files to move", lambda: d.selected(files) != before)
        answer_cut()
    if d.selected(files) != name:
        raise Failure(name + " is not reached in Files")
    d.until(name + " loaded", lambda: d.text(d.by_description(main, "Text1")) == name)
    d.inside(d.by_description(main, "Picture1"), converter_drive.WIDTH, converter_drive.HEIGHT)


def save_by_keys(d, main, name, programmers_icon, check_help=False):
    """Tab to the name box, the name typed, Enter (which saves); in the save-location dialog the kind
    chosen with the arrows, Enter on OK."""
    box = d.tab_to(main, "Text2")
    d.type_text(box, name)
    d.key(RETURN)
    dialog = d.wait_for("the save-location dialog", lambda: d.find_window(converter_drive.SAVE_LOCATION, fresh=True)
                        or d.find_window("Check...", fresh=True))
    d.used.add(dialog.path)
    if dialog.name == "Check...":  # the reminder that only an icon keeps the invisible area
        d.key(RETURN)
        dialog = d.window(converter_drive.SAVE_LOCATION, fresh=True)
    d.wait_focus(dialog, "cmdOK")
    if check_help:
        d.help_beside(dialog, "PicSmith Help", "Select WHERE you want to save your Icon")
    if programmers_icon:
        kinds = d.tab_to(dialog, "Combo1")
        d.key_until(DOWN, "Programmers Icon chosen", lambda: d.text(kinds) == "Programmers Icon")
    d.key(RETURN)  # OK, the default button
    d.window_gone(converter_drive.SAVE_LOCATION)
    return d.file_written(name + ".ico")


def icons_by_keys(d):
    """The mouse run's two icons: the display icon of the first picture after Convert, and the masked
    icon of the second, its red picked with the arrow keys."""
    d.window("PicSmith Information")
    d.key(ESCAPE)
    d.window_gone("PicSmith Information")
    main = d.window(converter_drive.MAIN + "   PicSmith Ver 2.7")

    load_by_keys(d, main, "FIRST.BMP")
    d.tab_to(main, "SSCommand3")
    d.key(RETURN)  # Convert
    d.wait_for("Icon OK", lambda: d.search(main, lambda a: a.name == "Icon OK" and d.showing(a)))
    (size, shown) = converter_drive.read_bmp(save_by_keys(d, main, "plain", False, check_help=True))
    if size != (32, 32):
        raise Failure("the display icon is %d x %d" % size)
    background = shown(24, 20)  # a black block of the picture
    converter_drive.compare("the display icon", shown, lambda x, y: background if converter_drive.block(
        x, y) == converter_drive.BLACK else converter_drive.block(x, y))

    load_by_keys(d, main, "SECOND.BMP")
    d.tab_to(main, "SSCommand11")
    d.key(RETURN)  # Invisible Mask
    selector = d.window("Masked Color Selector")
    d.tab_to(selector, "Picture1")
    # Into the red bar, 48 x 16 pixels at (12, 12) of the picture; the pointer starts at (0, 0).
    d.steps(36, LEFT, RIGHT)
    d.steps(20, UP, DOWN)
    d.key(RETURN)  # picks the colour under the pointer
    d.wait_for("Preview enabled", lambda: d.search(selector, lambda a: a.name == "Preview" and d.enabled(a)))
    d.tab_to(selector, "Command1")
    d.key(RETURN)  # OK
    d.window_gone("Masked Color Selector")
    d.wait_for("Icon OK", lambda: d.search(main, lambda a: a.name == "Icon OK" and d.showing(a)))
    converter_drive.compare("the masked icon", converter_drive.read_icon(save_by_keys(d, main, "masked", True)),
                            lambda x, y: None if converter_drive.block(x, y) == converter_drive.RED
                            else converter_drive.block(x, y))
    d.tab_to(main, "SSCommand1")
    d.key(RETURN)  # CLOSE
    d.wait_for_end("CLOSE")


def as_a_reader_hears(d):
    """VastoInstall without control names exposed, as Orca meets it: no description a reader would
    speak holds a control name; F10 opens the menu bar, whose entries are menus holding menu items;
    the help text has a caret that Ctrl+Home and Down move, the line at it read, its links are Tab
    stops, and Escape gives the keys back to the window."""
    main = d.window(MAIN)
    d.wait_for("the focus in the main window", lambda: d.search(main, lambda a: d.focused(a)))

    def spoken_ids():
        return [(n.getRoleName(), n.name, n.description) for n in walk(d.application())
                if n.getRoleName() != "application" and n.description and " " not in n.description.strip()]
    if spoken_ids():
        raise Failure("descriptions that a reader would speak: %r" % spoken_ids())

    d.listen()
    d.key(F10)
    item = d.wait_for("a menu item focused after F10", lambda: d.search(
        main, lambda a: a.getRoleName() == "menu item" and d.showing(a) and d.focused(a)))
    bar = d.search(main, lambda a: a.getRoleName() == "menu bar")
    if bar is None or bar.childCount == 0:
        raise Failure("no menu bar")
    entries = [bar.getChildAtIndex(i) for i in range(bar.childCount)]
    if any(e.getRoleName() != "popup menu" for e in entries):
        raise Failure("the menu bar holds %r" % [(e.getRoleName(), e.name) for e in entries])
    if item.description:
        raise Failure("the menu item %r is described as %r" % (item.name, item.description))
    d.key(ESCAPE)
    d.key(ESCAPE)
    d.until("the menu closed", lambda: d.search(main, lambda a: a.getRoleName() == "menu item" and
                                                d.showing(a)) is None)

    d.key(F1)
    help_window = d.window("VASTO-TILE Installation Help")
    text = d.wait_for("the help's text", lambda: d.search(help_window, lambda a: a.getRoleName() == "text"))
    d.until("the keys in the help text", lambda: d.focused(text))
    t = text.queryText()
    d.modified("CONTROL", HOME)
    d.until("the caret at the start", lambda: t.caretOffset == 0)
    first = t.getTextAtOffset(0, d.pyatspi.TEXT_BOUNDARY_LINE_START)[0]
    d.key(DOWN)
    d.until("the caret on the second line", lambda: t.caretOffset >= len(first))
    line = t.getTextAtOffset(t.caretOffset, d.pyatspi.TEXT_BOUNDARY_LINE_START)[0]
    if not line.strip() or line == first:
        raise Failure("the line at the caret reads %r after %r" % (line, first))
    # The links are Tab stops: Tab selects the next one, which Enter would follow.
    d.modified("CONTROL", HOME)
    d.key(TAB)
    d.until("a link selected by Tab", lambda: t.getNSelections() == 1)
    start, end = t.getSelection(0)
    if not t.getText(start, end).strip():
        raise Failure("Tab selected %r" % t.getText(start, end))
    d.key(ESCAPE)
    d.window_gone("VASTO-TILE Installation Help")
    d.until("the main window active again", lambda: main.getState().contains(d.pyatspi.STATE_ACTIVE))


def inner(build_dir):
    if not os.environ.get(atspi_drive.WITH_WM):
        # Without a window manager the keyboard goes where the pointer is, and nobody moves it.
        print("keyboard_drive: skipped: no window manager", file=sys.stderr)
        return SKIPPED
    # Support changes a title of the tiles the installer started; the drive's close ends them.
    return atspi_drive.run_drives("keyboard_drive", [
        ("installer to the tiles, then Support changes a title", lambda: Keys(build_dir, "installer/VastoInstall"),
         steps(install, change_title)),
        ("installer as a screen reader hears it", lambda: Keys(build_dir, "installer/VastoInstall", ids=False),
         as_a_reader_hears),
        ("Picsmith makes the display icon and the masked icon", lambda: Picsmith(build_dir, "converter/Picsmith"),
         icons_by_keys)])


if __name__ == "__main__":
    atspi_drive.main(__file__, __doc__, inner)

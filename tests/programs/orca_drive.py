#!/usr/bin/python3
"""Runs the screen reader Orca on VastoInstall and reads what Orca says, from Orca's own debug log.

    orca_drive.py BUILD_DIR

On its own X server with openbox, D-Bus session and accessibility bus (see atspi_drive.py), Orca starts
with fresh preferences and its debug log; VastoInstall starts as a user's session starts it, without
its control names exposed. Real keys only: Tab through the main window, F10 and Escape, F1, Ctrl+Home
and Down in the help text, Escape; then one VASTO-TILE, Browse, and Down in the drive list once Orca
has told it. Orca must say the window and its controls by their names and never a control name
("Command2", "mnuPre"), open the first menu at its first item on F10, read the help text line by line,
read the main window again once the help closes, never say "unselected" for a field left, and tell the
drive chosen, not the folder list. Exit status 0 on success, 77 (a skip) without Orca, a window manager,
or with another Orca of this user running.
"""

import os
import pty
import re
import shutil
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_drive  # noqa: E402
from atspi_drive import DOWN, ESCAPE, MAIN, RETURN, TAB, Drive, Failure  # noqa: E402

HOME, F1, F10 = 0xFF50, 0xFFBE, 0xFFC7
SKIPPED = 77
HELP = "VASTO-TILE Installation Help"
# A control name of the programs' windows: a kind and a number, or a menu's or a tile's name.
CONTROL_NAME = re.compile(r"\b(?:SS)?(?:Command|Combo|Label|Option|HScroll|VScroll|Dir|Drive|File|Text|Check|"
                          r"Frame|Panel|Pic|Picture|Image|List|Form|Shape|Line)\d+\b|\bmnu[A-Z]\w*|\bfrm[A-Z]\w*")
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'\s*\{")
# What Orca did with an event (queued, handled, dropped in a flood) and what it said.
ORCA_EVENTS = re.compile(r"EVENT MANAGER: (?:Queueing|Dequeued|FLOOD|Pruning|\d+ events pruned)|"
                         r"Not processing|SPEECH OUTPUT")


class Listened(Drive):
    """The program under Orca. Orca writes its debug log to a terminal of the drive's own, where each
    line comes at once (to a file it would come in blocks)."""

    def __init__(self, build_dir, exe):
        self.orca_home = tempfile.mkdtemp(prefix="vasto-orca-")
        self.master, self.slave = pty.openpty()
        self.lines = []  # (phrase, where in the log)
        self.log = []
        self.reader = threading.Thread(target=self.read_log, daemon=True)
        self.reader.start()
        self.orca = subprocess.Popen(["orca", "--debug-file", os.ttyname(self.slave),
                                      "-u", os.path.join(self.orca_home, "prefs")],
                                     env=dict(os.environ, HOME=self.orca_home), stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        super().__init__(build_dir, exe, ids=False)

    def read_log(self):
        rest = b""
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            rest += chunk
            *whole, rest = rest.split(b"\n")
            for line in whole:
                text = line.decode(errors="replace")
                self.log.append(text)
                m = SPOKEN.search(text)
                if m:
                    self.lines.append((m.group(1), len(self.log) - 1))

    def said(self):
        """Every phrase Orca has spoken so far, in order."""
        return [phrase for phrase, _ in self.lines]

    def wait_said(self, phrase, since=0):
        """Waits until Orca said the phrase (in one of its utterances) after the first `since`
        utterances; returns the index of that utterance. If it does not, what Orca did with the
        events since then is printed."""
        def find():
            spoken = self.said()
            for i in range(since, len(spoken)):
                if phrase in spoken[i]:
                    return i
            return None
        try:
            return self.wait_for("Orca saying %r" % phrase, find)
        except Failure:
            self.print_events(since)
            raise Failure("not found: Orca saying %r (it said %r)" % (phrase, self.said()[since:][-12:]))

    def print_events(self, since):
        """Orca's log after the first `since` utterances: the events it queued, dropped and handled,
        and what it said."""
        lines = list(self.lines)
        start = lines[since - 1][1] + 1 if 0 < since <= len(lines) else 0
        print("orca_drive: Orca's events and speech since then:", file=sys.stderr)
        for line in self.log[start:]:
            if ORCA_EVENTS.search(line):
                print("  " + line, file=sys.stderr)

    def start(self):
        """The program, once Orca speaks."""
        if hasattr(self, "orca") and not hasattr(self, "program"):
            self.program_ended_as_asked = True  # nothing to end yet
            self.wait_said("Screen reader on.")
        super().start()

    def close(self):
        try:
            super().close()
        finally:
            if self.orca.poll() is None:
                self.orca.terminate()
                try:
                    self.orca.wait(timeout=30)
                except subprocess.TimeoutExpired:
                    self.orca.kill()
                    self.orca.wait()
            os.close(self.slave)
            os.close(self.master)
            shutil.rmtree(self.orca_home, ignore_errors=True)


def heard_as_a_user(d):
    main = d.window(MAIN)
    d.wait_said(MAIN + " frame")
    d.wait_for("the focus in the main window", lambda: d.search(main, lambda a: d.focused(a)))
    # Tab round the window: to a button, back to the number box (its text selected), on again.
    # Leaving a field whose text was selected tells where the focus went, not "unselected".
    for phrase in ("push button", "combo box", "push button"):
        start = len(d.said())
        d.key(TAB)
        at = d.wait_said(phrase, start)
        if any("unselected" in s for s in d.said()[start:at + 1]):
            raise Failure("Tab to the %s told %r" % (phrase, d.said()[start:at + 1]))

    # F10: the first menu, at its first item.
    start = len(d.said())
    d.key(F10)
    d.wait_said("Prepare Images", start)
    d.key(ESCAPE)
    d.key(ESCAPE)
    d.until("the menu closed", lambda: d.search(main, lambda a: a.getRoleName() == "menu item" and
                                                d.showing(a)) is None)

    # F1: the help, read line by line at its caret; Escape gives the keys back to the main window.
    start = len(d.said())
    d.key(F1)
    d.wait_said(HELP, start)
    help_window = d.window(HELP)
    text = d.wait_for("the help's text", lambda: d.search(help_window, lambda a: a.getRoleName() == "text"))
    d.until("the keys in the help text", lambda: d.focused(text))
    t = text.queryText()
    d.modified("CONTROL", HOME)
    d.until("the caret at the start", lambda: t.caretOffset == 0)
    for _ in range(2):
        before = t.caretOffset
        line_start = len(d.said())
        d.key(DOWN)
        d.until("the caret moved down", lambda: t.caretOffset > before)
        line = t.getTextAtOffset(t.caretOffset, d.pyatspi.TEXT_BOUNDARY_LINE_START)[0].strip()
        if line:
            d.wait_said(line[:40], line_start)  # the line the caret is on, read
    start = len(d.said())
    d.key(ESCAPE)
    d.window_gone(HELP)
    d.wait_said(MAIN, start)  # the window the help was opened from, read again

    # A drive chosen in the browser: the drive is heard, and not the folder list beside it.
    def focused_combo():
        return d.search(main, lambda a: a.getRoleName() == "combo box" and d.focused(a))
    d.key_until(TAB, "the number box focused", lambda: focused_combo() is not None)
    combo = focused_combo()
    d.key(DOWN)
    d.until("one VASTO-TILE chosen", lambda: d.text(combo) == "1")
    d.key(RETURN)  # Proceed
    assign = d.window("Assignment of preferences")
    d.key(TAB)
    d.wait_focus(assign, "Browse, 1 = Picture")
    opened = len(d.said())
    d.key(RETURN)
    chooser = d.window("Select File")
    d.wait_focus(chooser, "Drives")
    # A user acts once Orca has told where the focus is. Until then Orca may still be working through
    # the browser's opening, and in a flood of events it drops what does not come from the focus, the
    # announcement too.
    d.wait_said("Drives combo box", opened)
    start = len(d.said())
    d.key(DOWN)
    told = d.wait_said("notification", start)
    if any("Folders" in s for s in d.said()[start:told + 1]):
        raise Failure("a drive chosen told the folder list: %r" % d.said()[start:told + 1])

    names = [s for s in d.said() if CONTROL_NAME.search(s)]
    if names:
        raise Failure("Orca spoke control names: %r" % names)


def inner(build_dir):
    if not os.environ.get(atspi_drive.WITH_WM):
        print("orca_drive: skipped: no window manager", file=sys.stderr)
        return SKIPPED
    if shutil.which("orca") is None:
        print("orca_drive: skipped: Orca is not installed", file=sys.stderr)
        return SKIPPED
    # Orca starts once a user: with another Orca of this user running (the user's own screen reader, or
    # this drive run twice at once), ours would refuse to start, and that one is left alone.
    others = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True).stdout.split()
    if others:
        print("orca_drive: skipped: another Orca of this user runs (%s)" % ", ".join(others), file=sys.stderr)
        return SKIPPED
    return atspi_drive.run_drives("orca_drive", [
        ("VastoInstall as Orca says it", lambda: Listened(build_dir, "installer/VastoInstall"), heard_as_a_user)])


if __name__ == "__main__":
    atspi_drive.main(__file__, __doc__, inner)

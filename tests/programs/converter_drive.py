#!/usr/bin/python3
"""Drives the real Picsmith through the accessibility interface and real X input, as a new user would.

    converter_drive.py BUILD_DIR

On its own X server with a window manager (see atspi_drive.py), with pictures of its own making in
C:\\VASTO: a truncated bitmap gives the bad-picture message and no icon file; it converts one picture to a
"32x32 Display Icon" and another, after "Invisible Mask" on its red, to a "Programmers Icon"; in the
crop tool it hides "Return" through its popup menu and chops a 32 x 32 rectangle out of a picture with
the real mouse, takes it back into the main window and saves its icon; and it turns a hand-made cursor
into a bitmap in the cursor converter. Every file written is read back byte by byte and compared with the
pixels of the pictures it came from. Exit status 0 on success.
"""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_drive  # noqa: E402
from atspi_drive import Drive, Failure, RETURN, DOWN  # noqa: E402

TEAL, RED, BLACK, YELLOW = (0, 128, 128), (200, 30, 60), (0, 0, 0), (250, 220, 10)
WIDTH, HEIGHT = 96, 64  # three by two pixels for each pixel of its icon
BORDER = 2  # a picture box's sunken border, in pixels


def block(bx, by):
    """The colour of the picture's block (bx, by): a red bar, a black square, a yellow stripe and a red
    diagonal on teal."""
    if 4 <= bx < 20 and 6 <= by < 14:
        return RED
    if 22 <= bx < 29 and 18 <= by < 27:
        return BLACK
    if by in (28, 29):
        return YELLOW
    return RED if bx == by else TEAL


def pixel(x, y):
    return block(x // 3, y // 2)


def bmp24(width, height, colour_of):
    rows = b""
    for y in range(height - 1, -1, -1):
        row = b"".join(bytes(colour_of(x, y)[::-1]) for x in range(width))
        rows += row + b"\0" * ((4 - len(row) % 4) % 4)
    return (struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54) +
            struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0) + rows)


def arrow(x, y):
    """The hand-made cursor: a blue arrow and a red square; None where it is transparent."""
    if x <= 12 and y <= 20 and x <= y and x + y // 2 <= 16:
        return (16, 64, 192)
    if 22 <= x < 30 and 2 <= y < 10:
        return (224, 32, 32)
    return None


def cursor_file():
    """A 32 x 32 cursor of 24 bits with its AND mask, written the classic way."""
    xor, mask = b"", b""
    for y in range(31, -1, -1):
        bits = 0
        for x in range(32):
            colour = arrow(x, y)
            xor += bytes((colour or (0, 0, 0))[::-1])
            if colour is None:
                bits |= 0x80000000 >> x
        mask += struct.pack(">I", bits)
    image = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 24, 0, len(xor) + len(mask), 0, 0, 0, 0) + xor + mask
    return struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", 32, 32, 0, 0, 1, 1, len(image), 22) + image


def read_bmp(path):
    """A 24-bit bottom-up BMP as its size and a function of (x, y)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM":
        raise Failure(path + " is no bitmap")
    (offset,) = struct.unpack("<I", data[10:14])
    size, width, height, _, bits = struct.unpack("<IiiHH", data[14:30])
    if bits != 24 or height <= 0:
        raise Failure("%s: %d bits, height %d" % (path, bits, height))
    stride = (width * 3 + 3) // 4 * 4

    def at(x, y):
        i = offset + (height - 1 - y) * stride + x * 3
        return tuple(data[i:i + 3][::-1])
    return (width, height), at


def read_icon(path):
    """An icon file of one 32 x 32 image of 24 bits: a function of (x, y) giving the colour, or None
    where the AND mask makes the pixel transparent."""
    with open(path, "rb") as f:
        data = f.read()
    reserved, kind, count = struct.unpack("<HHH", data[:6])
    width, height, _, _, _, bits, size, offset = struct.unpack("<BBBBHHII", data[6:22])
    if (reserved, kind, count, width, height) != (0, 1, 1, 32, 32) or offset + size != len(data):
        raise Failure("%s is no single 32 x 32 icon: %r" % (path, (reserved, kind, count, width, height)))
    header = struct.unpack("<IiiHH", data[offset:offset + 16])
    if header != (40, 32, 64, 1, 24):
        raise Failure("%s: image header %r" % (path, header))
    xor = offset + 40
    and_mask = xor + 32 * 96

    def at(x, y):
        row = 31 - y
        if data[and_mask + row * 4 + x // 8] & (0x80 >> (x % 8)):
            return None
        i = xor + row * 96 + x * 3
        return tuple(data[i:i + 3][::-1])
    return at


def compare(what, got, expected):
    wrong = [(x, y, got(x, y), expected(x, y)) for y in range(32) for x in range(32)
             if got(x, y) != expected(x, y)]
    if wrong:
        raise Failure("%s: %d pixels differ, the first (x, y, got, expected): %r" % (what, len(wrong), wrong[:4]))


class Converter(Drive):
    """Picsmith in C:\\VASTO, which holds two copies of the picture and the cursor before it starts."""

    def start(self):
        for name in ("FIRST.BMP", "SECOND.BMP"):
            with open(os.path.join(self.install, name), "wb") as f:
                f.write(bmp24(WIDTH, HEIGHT, pixel))
        # A bitmap cut short, as a broken download leaves it.
        with open(os.path.join(self.install, "CUT.BMP"), "wb") as f:
            whole = bmp24(WIDTH, HEIGHT, pixel)
            f.write(whole[:len(whole) // 2])
        with open(os.path.join(self.install, "POINTER.CUR"), "wb") as f:
            f.write(cursor_file())
        super().start()

    def inside(self, acc, width, height):
        """The screen place of the drawing area's top-left pixel, once the picture box has the size of
        a picture of width x height inside its sunken border."""
        def placed():
            b = acc.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
            if (b.width, b.height) != (width + 2 * BORDER, height + 2 * BORDER):
                return None
            return b.x + BORDER, b.y + BORDER
        return self.wait_for("%s at %d x %d" % (acc.name, width, height), placed)

    def file_written(self, name):
        path = os.path.join(self.install, name)
        self.wait_for(name + " written", lambda: True if os.path.exists(path) else None)
        return path


MAIN = "Tobrin's Magic Converter"
SAVE_LOCATION = "Select WHERE you want to save your Icon"


def save_icon(d, main, name, programmers_icon):
    """Types the name, presses "Save Icon" and answers the save-location dialog in C:\\VASTO."""
    box = d.by_description(main, "Text2")
    d.click_into(box)
    d.type_text(box, name)
    d.press(d.button(main, "Save Icon"))
    dialog = d.wait_for("the save-location dialog", lambda: d.find_window(SAVE_LOCATION, fresh=True) or (
        d.find_window("Check...", fresh=True)))
    d.used.add(dialog.path)
    if dialog.name == "Check...":  # the reminder that only an icon keeps the invisible area
        d.press(d.button(dialog, "OK"))
        dialog = d.window(SAVE_LOCATION, fresh=True)
    if programmers_icon:
        kinds = d.by_description(dialog, "Combo1")
        field = d.wait_for("the kind's field", lambda: d.search(kinds, lambda a: a.getRoleName() == "text"))
        d.click_into(field)
        d.key(DOWN)
        d.wait_for("Programmers Icon chosen", lambda: True if d.text(kinds) == "Programmers Icon" else None)
    d.press(d.button(dialog, "OK"))
    d.window_gone(SAVE_LOCATION)
    return d.file_written(name + ".ico")


def load(d, main, name):
    d.pick(main, name, name + " in the file list")
    d.wait_for(name + " loaded", lambda: True if d.text(d.by_description(main, "Text1")) == name else None)
    d.inside(d.by_description(main, "Picture1"), WIDTH, HEIGHT)


def alert_with(d, text):
    """A message box that says the text; pressed OK."""
    def found():
        return d.search(d.application(), lambda a: a.getRoleName() == "alert" and a.path not in d.used and
                        d.showing(a) and d.search(a, lambda t: text in t.name) is not None, 0)
    box = d.wait_for("the message " + repr(text), found)
    d.used.add(box.path)
    d.press(d.button(box, "OK"))
    d.until("the message " + repr(text) + " closed",
            lambda: d.search(d.application(), lambda a: text in a.name and d.showing(a)) is None)


def cut_short(d, main):
    """A truncated bitmap: told as it is chosen, it cannot be converted, and no icon file can come of it,
    not even by Enter in the name box."""
    d.pick(main, "CUT.BMP", "CUT.BMP in the file list")
    alert_with(d, "You're inputting a bad BMP file")
    if d.enabled(d.button(main, "Convert")) or d.enabled(d.button(main, "Invisible Mask")):
        raise Failure("a picture that could not be loaded can be converted")
    if d.search(main, lambda a: a.name == "Icon OK" and d.showing(a)) is not None:
        raise Failure("the empty view was converted to an icon")
    if d.enabled(d.button(main, "Save Icon")):
        raise Failure("Save Icon is enabled after a bad picture")
    box = d.by_description(main, "Text2")
    d.click_into(box)
    d.type_text(box, "grey")
    d.key(RETURN)
    alert_with(d, "There is no icon to save yet.")
    if d.find_window(SAVE_LOCATION) is not None:
        raise Failure("the save-location dialog opened for nothing")
    for folder, _, names in os.walk(os.path.dirname(d.install)):
        if "grey.ico" in names:
            raise Failure("an icon file was written: " + os.path.join(folder, "grey.ico"))


def drive(d):
    notice = d.window("PicSmith Information")
    d.press(d.button(notice, "OK"))
    d.window_gone("PicSmith Information")
    main = d.window(MAIN + "   PicSmith Ver 2.7")
    cut_short(d, main)

    # A plain conversion, saved as the display icon: a 32 x 32 bitmap of the icon on the preview's
    # background, where the black that a load makes transparent shows.
    load(d, main, "FIRST.BMP")
    d.press(d.button(main, "Convert"))
    (size, shown) = read_bmp(save_icon(d, main, "plain", False))
    if size != (32, 32):
        raise Failure("the display icon is %d x %d" % size)
    background = shown(24, 20)  # a black block of the picture
    compare("the display icon", shown, lambda x, y: background if block(x, y) == BLACK else block(x, y))

    # "Invisible Mask" on the red bar: exactly the red pixels are transparent, black is opaque.
    load(d, main, "SECOND.BMP")
    d.press(d.button(main, "Invisible Mask"))
    selector = d.window("Masked Color Selector")
    box = d.by_description(selector, "Picture1").queryComponent().getExtents(d.pyatspi.DESKTOP_COORDS)
    # The middle of the red bar, 48 x 16 pixels at (12, 12) of the picture, whatever the box's border.
    d.pyatspi.Registry.generateMouseEvent(box.x + 38, box.y + 22, "b1c")
    d.wait_for("Preview enabled", lambda: True if d.button(selector, "Preview").getState().contains(
        d.pyatspi.STATE_ENABLED) else None)
    d.press(d.button(selector, "OK"))
    d.window_gone("Masked Color Selector")
    d.wait_for("Icon OK", lambda: d.search(main, lambda a: a.name == "Icon OK" and d.showing(a)))
    compare("the masked icon", read_icon(save_icon(d, main, "masked", True)),
            lambda x, y: None if block(x, y) == RED else block(x, y))

    # A 32 x 32 rectangle dragged over the picture in the crop tool comes back into the view pixel for
    # pixel; its icon keeps those pixels, black transparent as after every load.
    d.press(d.button(main, "CHOP"))
    crop = d.window("Tobrin's Hack and Chop Shop")
    d.pick(crop, "FIRST.BMP", "FIRST.BMP in the crop tool")
    left, top = d.inside(d.by_description(crop, "Picture1"), WIDTH, HEIGHT)
    # "Hide Control" from the Return button's popup menu, chosen with the real mouse; "Put on
    # Clipboard" leaves the tool all the same.
    ret = d.button(crop, "Return")
    d.mouse(ret, "b3c")
    hide = d.wait_for("Hide Control in the menu", lambda: d.search(d.application(), lambda a: (
        a.getRoleName() == "menu item" and a.name == "Hide Control" and d.showing(a))))
    d.mouse(hide, "b1c")
    d.until("Return hidden", lambda: not d.showing(ret))
    x0, y0 = 60, 30
    mouse = d.pyatspi.Registry.generateMouseEvent

    def chop():
        mouse(left + x0, top + y0, "b1p")
        for step in range(1, 9):
            mouse(left + x0 + 4 * step, top + y0 + 4 * step, "abs")
        mouse(left + x0 + 32, top + y0 + 32, "b1r")
    def result():
        return d.search(crop, lambda a: a.description == "Picture3" and d.showing(a))

    def chopped():
        shown = result()
        return shown is not None and d.extents(shown)[2:] == (32 + 2 * BORDER, 32 + 2 * BORDER)
    # On a busy machine the window system may take a press elsewhere; a new drag chops anew.
    d.retry("a 32 x 32 rectangle chopped", chop, chopped,
            lambda: "the result is %r" % (d.extents(result()) if result() else "not shown",))
    d.press(d.button(crop, "Put on Clipboard"))
    d.window_gone("Tobrin's Hack and Chop Shop")
    d.inside(d.by_description(main, "Picture1"), 32, 32)
    d.press(d.button(main, "Convert"))
    compare("the chopped icon", read_icon(save_icon(d, main, "chopped", True)),
            lambda x, y: None if pixel(x0 + x, y0 + y) == BLACK else pixel(x0 + x, y0 + y))

    # The cursor becomes a 32 x 32 bitmap, white where it is transparent.
    d.press(d.button(main, "Conv Icon/Cur"))
    tool = d.window("Tobrin's Cursor or Icon Converter")
    d.pick(tool, "POINTER.CUR", "POINTER.CUR in the cursor converter")
    d.press(d.button(tool, "Convert to BMP"))
    name = d.by_description(tool, "Text3")
    d.click_into(name)
    d.type_text(name, "pointer")
    d.press(d.button(tool, "SAVE as BMP"))
    d.wait_for("Cursor Saved as BMP", lambda: d.search(tool, lambda a: a.name == "Cursor Saved as BMP" and
                                                          d.showing(a)))
    path = os.path.join(os.path.dirname(d.install), "Converted_Cursors", "pointer.bmp")
    (size, converted) = read_bmp(path)
    if size != (32, 32):
        raise Failure("the cursor's bitmap is %d x %d" % size)
    compare("the cursor's bitmap", converted, lambda x, y: arrow(x, y) or (255, 255, 255))
    d.press(d.button(tool, "Return"))
    d.window_gone("Tobrin's Cursor or Icon Converter")

    d.press(d.button(main, "CLOSE"))
    d.wait_for_end("CLOSE")


def inner(build_dir):
    return atspi_drive.run_drives("converter_drive", [
        ("Picsmith converts, chops, saves and turns a cursor into a bitmap",
         lambda: Converter(build_dir, "converter/Picsmith"), drive)])


if __name__ == "__main__":
    atspi_drive.main(__file__, __doc__, inner)

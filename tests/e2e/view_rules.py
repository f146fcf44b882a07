"""Where the lyric view stands on a real display: a resumed roll goes on from
where it was paused, every roll starts at the text's first line, every Return
breaks the line and the lines stay 16 pixels apart, and while no roll runs the
view follows the caret that keys move, a page at a time for Page Down and Up."""
import subprocess
import sys

import pyatspi
from a11y import (Failure, app, case, click, exit_code, find, open_file, press, song_folder, start, text, type_text,
                  value, wait_for, walk, window, x_gone, x_window)

program = sys.argv[1]
LINES = 60
work = song_folder("versidra-view-", LINES)


def tap(node):
    """A real click in the middle of the node. No --sync: it waits when the pointer is there already."""
    x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1"], check=True)


def caret_in_view():
    """Whether the caret's line shows whole in the view."""
    t = pad.queryText()
    if t.caretOffset >= t.characterCount:  # on the line after the last break, which has no character
        return value(bar) == bar.queryValue().maximumValue
    caret_top, caret_height = t.getCharacterExtents(t.caretOffset, pyatspi.DESKTOP_COORDS)[1::2]
    _, top, _, height = view.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return top < caret_top and caret_top + caret_height <= top + height - 16  # less the horizontal bar


def paused_past(position):
    tap(roll)
    wait_for(f"the roll to pass {position}", lambda: value(bar) > position, timeout=10)
    tap(pause)
    return wait_for("the roll to stop", lambda: (lambda v: v if v == value(bar) else None)(value(bar)) or None)


def resumed(resume):
    def run():
        before = paused_past(80)
        tap(save_lyric)  # the button takes the focus; its dialog is cancelled
        x_window("Save lyric on Lyric Pad")
        press("Escape")
        x_gone("Save lyric on Lyric Pad")
        resume()
        moved = wait_for("the roll to go on", lambda: (lambda v: v if v != before else None)(value(bar)))
        if moved < before:  # the fault jumps back to the top and rolls on from there
            raise Failure(f"paused at {before}, the view went to {moved}")
        tap(pause)
    return run


def first_line_shift():
    """How far the text's first line stands below the top of the text's view, in pixels."""
    view_top = view.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)[1]
    first = pad.queryText().getCharacterExtents(0, pyatspi.DESKTOP_COORDS)[1]
    return first + value(bar) - view_top - 1  # the view's frame is 1 pixel


def first_line_on_top():
    # Lines added past the pad's height: the pad's own text view scrolls with the caret.
    tap(view)
    press("ctrl+End", *["Return"] * 6)
    wait_for("the pad's own view to scroll", lambda: first_line_shift() < -16)
    paused_past(0)
    shift = first_line_shift()
    if not 0 <= shift < 16:
        raise Failure(f"the first line stands {shift} pixels from the top of the text's view")


def every_return_breaks_the_line():
    """Return on the empty last line (after Ctrl+End), then on the empty line it made: each
    adds a line, and the last lines, where they show, stand 16 pixels apart."""
    before = text(pad).count("\n")
    press("ctrl+End", "Return", "Return")
    wait_for("two lines more", lambda: text(pad).count("\n") == before + 2)
    type_text("x")
    wait_for("the x on a line of its own", lambda: text(pad).endswith("\n\nx"))
    t = pad.queryText()
    starts = [i + 1 for i, c in enumerate(text(pad)) if c == "\n"][-6:]
    tops = [t.getCharacterExtents(at, pyatspi.DESKTOP_COORDS)[1] for at in starts]
    if any(below - above != 16 for above, below in zip(tops, tops[1:])):
        raise Failure(f"the last lines stand at {tops}")


def caret_line():
    t = pad.queryText()
    return t.getText(0, t.caretOffset).count("\n")


def pages():
    """Page Down and Page Up move the caret by the 10 lines a view of 167 pixels shows, and the view with it."""
    press("ctrl+Home")
    wait_for("the view and the caret at the top", lambda: value(bar) == 0 and caret_line() == 0)
    for key, line in [("Next", 10), ("Next", 20), ("Prior", 10)]:
        press(key)
        wait_for(f"the caret on line {line} and the view with it",
                 lambda: caret_line() == line and value(bar) == line * 16)


def keys_then(keys, moved):
    def run():
        before = value(bar)
        press(*keys)
        wait_for("the caret in view", lambda: caret_in_view() and (value(bar) != before) == moved)
    return run


def from_the_top(keys):
    def run():
        press("ctrl+Home")
        wait_for("the view at the top", lambda: value(bar) == 0)
        keys_then(keys, True)()
    return run


def wheel_away_then_type():
    press("ctrl+Home", *["Down"] * 30)
    wait_for("the caret in view", caret_in_view)
    x, y, w, h = view.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "--repeat", "5", "4"],
                   check=True)
    wait_for("the wheel to move the caret out of view", lambda: not caret_in_view())
    type_text("x")
    wait_for("the caret in view", caret_in_view)


CASES = [
    ("resumed by the pause button after a cancelled Lyric dialog", resumed(lambda: tap(pause))),
    ("resumed by F6 after a cancelled Lyric dialog", resumed(lambda: press("F6"))),
    ("the roll starts at the first line after lines were added", first_line_on_top),
    # The pad has the focus from here on; no roll runs.
    ("Ctrl+Home shows the first line", keys_then(["ctrl+Home"], True)),
    ("Down within the view", keys_then(["Down"] * 5, False)),
    ("Down past the view's last line", keys_then(["Down"] * 6, True)),
    ("Page Down and Page Up: a page of the view's lines", pages),
    ("Ctrl+End", from_the_top(["ctrl+End"])),
    ("typing after the wheel moved the view away", wheel_away_then_type),
    ("every Return breaks the line, 16 pixels apart", every_return_breaks_the_line),
]

proc = start(program, work)
try:
    x_window("Versidra")
    versidra = app("Versidra")
    shell = window(versidra, "Versidra")
    title = find(shell, "combo box")
    pad = find(shell, "text", "Lyric pad")
    roll = find(shell, "push button", "Roll")
    pause = find(shell, "push button", "Pause")
    save_lyric = find(shell, "push button", "Save lyric")
    press("ctrl+o")
    open_file("songs.ldb")
    tap(title)
    press("Escape", "Home", "alt+s")
    wait_for("the lyric", lambda: f"line {LINES}" in pad.queryText().getText(0, -1))
    view = find(shell, "filler", "Lyric view")  # a click there lands on the pad, as much of it as shows
    bar = wait_for("the vertical scroll bar", lambda: next(
        n for n in walk(view) if n.getRoleName() == "scroll bar"
        and (lambda e: e[3] > e[2])(n.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))))
    for name, body in CASES:
        case(name, body)
finally:
    proc.kill()
sys.exit(exit_code())

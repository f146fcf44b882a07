"""The typical run, end to end, on the built program in a real X session:
load a catalogue through the open dialog, pick, Show, roll at speed 9 with a
pause, add a record in the registration sheet, see it listed, Exit saving,
and check the catalogue's bytes on disk."""
import os
import subprocess
import sys
import time

import pyatspi
from a11y import (Failure, app, click, enabled, find, focused, frame_of, keys, text, type_text, value, wait_for, walk,
                  window, work_folder, x_gone)

program, shots = sys.argv[1], sys.argv[2]


def tall(node):
    _, _, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return h > w
work = work_folder("versidra-run-")
lyric = os.path.join(work, "amazing grace.txt")
with open(lyric, "wb") as f:
    f.write(b"".join(b"Amazing grace, line %d\n" % i for i in range(1, 61)))
second = os.path.join(work, "second.lyr")
with open(second, "wb") as f:
    f.write(b"Second song\r\n")
new = os.path.join(work, "new.lyr")
with open(new, "wb") as f:
    f.write(b"A new song\r\n")
catalogue = os.path.join(work, "songs.ldb")
with open(catalogue, "wb") as f:
    f.write(b"Amazing Grace;" + lyric.encode() + b"\r\nSecond;" + second.encode() + b"\n")

proc = subprocess.Popen([program], cwd=work, env=dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
step = "start"
try:
    versidra = app("Versidra")
    main = window(versidra, "Versidra")
    title = find(main, "combo box", "Title")

    step = "load through the open dialog"
    focused("Versidra")
    keys("ctrl+o")
    window(versidra, "Open")
    focused("Open")
    type_text("songs.ldb")
    keys("Return")
    try:
        x_gone("Open", timeout=3)
    except Failure:
        focused("Open")
        keys("Return")  # the completer's popup took the first one
        x_gone("Open")

    step = "pick the first title and Show"
    click(title)
    keys("Escape")
    keys("Down")
    wait_for("the file label", lambda: find(main, "label", "File: \u2068" + lyric + "\u2069", visible=True))
    keys("alt+s")
    pad = find(main, "text", "Lyric pad")
    wait_for("the lyric in the pad", lambda: text(pad).startswith("Amazing grace, line 1"))

    step = "speed 9"
    speed = find(main, "spin button", "Roll speed")
    click(speed)
    for _ in range(8):
        keys("Up")
    wait_for("speed 9", lambda: value(speed) == 9)

    step = "roll, pause and resume"
    save = find(main, "push button", "Save lyric")
    click(find(main, "push button", "Roll"))
    time.sleep(0.6)
    click(find(main, "push button", "Pause"))
    wait_for("the save button after pausing", lambda: enabled(save))
    bar = wait_for("the vertical scroll bar", lambda: next(
        n for n in walk(find(main, "filler", "Lyric view"))
        if n.getRoleName() == "scroll bar" and tall(n)))
    paused_at = value(bar)
    time.sleep(0.4)
    if value(bar) != paused_at or paused_at <= 0:
        raise Failure(f"the pause did not hold the view (at {paused_at}, then {value(bar)})")
    click(find(main, "push button", "Pause"))
    wait_for("the roll to move on", lambda: value(bar) > paused_at, timeout=3)
    wait_for("the end of the roll", lambda: enabled(save) and value(bar) == 60 * 16 - 167, timeout=15)

    step = "the registration sheet"
    keys("alt+r")
    sheet = window(versidra, "Lyric Registration Sheet")
    focused("Lyric Registration Sheet")
    left, top, _, _ = frame_of("Lyric Registration Sheet")
    main_left, main_top, main_width, _ = frame_of("Versidra")
    if (left, top) != (main_left + main_width, main_top):
        raise Failure(f"the sheet opened at {left},{top}, not beside the main window at "
                      f"{main_left + main_width},{main_top}")
    type_text("New song")
    keys("Tab")
    type_text(new)
    keys("alt+n")
    wait_for("the counter", lambda: find(sheet, "label", "Record(s) = 3"))

    step = "back in the main window"
    click(find(main, "label", "Title"))
    focused("Versidra")
    wait_for("the new title listed", lambda: [c.name for c in find(title, "list", visible=False)][-1:] == ["New song"])
    # A picture of the two windows side by side, for the README.
    subprocess.run([os.path.join(os.path.dirname(program), "..", "tests", "screenshot"),
                    os.path.join(shots, "versidra.png")], check=True)

    step = "Exit, saving"
    keys("alt+e")
    box = window(versidra, "Warning")
    find(box, "label", "Save your lyric database?")
    focused("Warning")
    keys("alt+y")
    try:
        code = proc.wait(timeout=30)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end after Exit")
    if code != 0:
        raise Failure(f"exit code {code}")
    expected = (b"Amazing Grace;" + lyric.encode() + b"\r\nSecond;" + second.encode() + b"\r\nNew song;"
                + new.encode() + b"\r\n")
    with open(catalogue, "rb") as f:
        written = f.read()
    if written != expected:
        raise Failure(f"the catalogue on disk is {written!r}")
    print("PASS: the typical run")
except Exception as e:
    shot = os.path.join(shots, "typical-run-failure.png")
    subprocess.run([os.path.join(os.path.dirname(program), "..", "tests", "screenshot"), shot])
    print(f"FAIL at step '{step}': {e} (screenshot: {shot})", file=sys.stderr)
    proc.kill()
    sys.exit(1)

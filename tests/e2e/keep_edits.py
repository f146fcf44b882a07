"""The pad's typed edits are not lost when the main window is closed by its
frame (Alt+F4) on a real display: the question comes first, Cancel keeps the
program and the edit, Yes saves the lyric through its dialog, and the program
then ends."""
import os
import subprocess
import sys

from a11y import (Failure, app, click, find, focused, keys, open_file, song_folder, start, text, type_text, wait_for,
                  window, x_gone, x_window)

program = sys.argv[1]
work = song_folder("versidra-edits-", 20)
proc = start(program, work)
step = "start"
try:
    versidra = app("Versidra")
    main = window(versidra, "Versidra")
    focused("Versidra")
    keys("ctrl+o")
    open_file("songs.ldb")

    step = "Show, then type into the pad"
    click(find(main, "combo box", "Title"))
    keys("Escape")
    keys("Down")
    wait_for("the file label", lambda: find(main, "label", "File: \u2068" + os.path.join(work, "long.txt") + "\u2069"))
    keys("alt+s")
    pad = find(main, "text", "Lyric pad")
    wait_for("the lyric in the pad", lambda: text(pad).startswith("line 1"))
    click(pad)
    keys("ctrl+Home")
    type_text("Edited ")
    wait_for("the edit in the pad", lambda: text(pad).startswith("Edited line 1"))

    step = "Alt+F4, then Esc (Cancel) in the question"
    keys("alt+F4")
    box = window(versidra, "Warning")
    find(box, "label", "Save your lyric on Lyric Pad?")
    focused("Warning")
    keys("Escape")
    x_gone("Warning")
    if proc.poll() is not None:
        raise Failure("the program ended on Cancel")
    if not text(pad).startswith("Edited line 1"):
        raise Failure("the edit is gone after Cancel")

    step = "Alt+F4, Yes, save the lyric under a new name"
    focused("Versidra")
    keys("alt+F4")
    window(versidra, "Warning")
    focused("Warning")
    keys("alt+y")
    x_window("Save lyric on Lyric Pad")
    focused("Save lyric on Lyric Pad")
    keys("ctrl+a")
    open_file("edited", title="Save lyric on Lyric Pad")
    try:
        code = proc.wait(timeout=30)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end after the lyric was saved")
    if code != 0:
        raise Failure(f"exit code {code}")
    with open(os.path.join(work, "edited.lyr"), "rb") as f:
        saved = f.read()
    if not saved.startswith(b"Edited line 1\r\nline 2\r\n"):
        raise Failure(f"edited.lyr holds {saved[:40]!r}")
    with open(os.path.join(work, "long.txt"), "rb") as f:
        if not f.read().startswith(b"line 1\r\n"):
            raise Failure("the lyric file shown was written")
    print("PASS: the pad's edits kept at the frame's close")
except Exception as e:
    print(f"FAIL at step '{step}': {e}", file=sys.stderr)
    proc.kill()
    sys.exit(1)

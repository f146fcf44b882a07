"""A turn of the mouse wheel over the registration sheet's title box is no
pick: the title and the file box stay as they were."""
import os
import subprocess
import sys

from a11y import (Failure, active_window, app, case, exit_code, find, open_file, press, start, text, type_text, wait_for,
                  walk, window, work_folder, x_window)

program = sys.argv[1]
SHEET = "Lyric Registration Sheet"
CATALOGUE = b"A;fa.lyr\r\nB;fb.lyr\r\nC;fc.lyr\r\n"


def title_box(sheet):
    return next(n for n in walk(sheet) if n.getRoleName() == "combo box" and n.description == "Title")


def run(prepare, button, title, file):
    work = work_folder("versidra-wheel-")
    with open(os.path.join(work, "songs.ldb"), "wb") as f:
        f.write(CATALOGUE)
    proc = start(program, work)
    try:
        x_window("Versidra")
        versidra = app("Versidra")
        press("ctrl+o")
        open_file("songs.ldb")
        press("alt+r")
        sheet_id = x_window(SHEET)
        wait_for("the sheet to have the focus", lambda: active_window() == sheet_id)
        sheet = window(versidra, SHEET)
        file_box = find(sheet, "text", "File")
        box = title_box(sheet)
        title_edit = find(box, "text")
        title_text = lambda: text(title_edit)
        prepare(sheet, file_box)
        wait_for("the boxes to be ready", lambda: (title_text(), text(file_box)) == (title, file))
        x, y, w, h = box.queryComponent().getExtents(0)  # desktop coordinates
        # No --sync: it waits for ever when the pointer is there already. The server keeps the order.
        subprocess.run(["xdotool", "mousemove", str(x + w // 3), str(y + h // 2), "click", str(button)], check=True)
        # A key typed after the turn of the wheel arrives after it: once it shows, the wheel has had its effect.
        type_text("#")
        wait_for("the typed key", lambda: title_text().endswith("#"))
        got = (title_text(), text(file_box))
        if got != (title + "#", file):
            raise Failure(f"title and file are {got}, not {(title + '#', file)}")
    finally:
        proc.kill()
        proc.wait()


def typed_file(sheet, file_box):
    press("Tab")
    type_text("typed.lyr")
    press("shift+Tab")


def picked_title(sheet, file_box):
    press("Down", "Down")  # picks B, whose file fills the file box


def typed_title(sheet, file_box):
    typed_file(sheet, file_box)
    type_text("B")


CASES = [
    # name, the boxes before, the wheel's button (4 up, 5 down), the title and file that stay
    ("down over an empty title", typed_file, 5, "", "typed.lyr"),
    ("up over a picked title", picked_title, 4, "B", "fb.lyr"),
    ("down over a picked title", picked_title, 5, "B", "fb.lyr"),
    ("down over a typed title", typed_title, 5, "B", "typed.lyr"),
]
for name, prepare, button, title, file in CASES:
    case(name, lambda: run(prepare, button, title, file))
sys.exit(exit_code())

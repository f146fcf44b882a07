"""Typing an existing title into the registration sheet's title box is no
pick, however the box is left: the catalogue written after Next or Delete
holds what was typed, and Delete removes nothing."""
import os
import subprocess
import sys
import time

from a11y import (Failure, activate, app, case, click_at, exit_code, focused, keys, open_file, start, type_text, wait_for,
                  work_folder, x_window)

program = sys.argv[1]
SHEET = "Lyric Registration Sheet"
OLD = b"Song;song.lyr\nOther;other.lyr\n"
KEPT = b"Song;song.lyr\r\nOther;other.lyr\r\n"
ADDED = KEPT + b"Song;typed.lyr\r\n"

# Places within the sheet's client area.
NEXT_BUTTON = (344, 20)
FIRST_FILE = (70, 80)
MAIN_EMPTY = (380, 60)  # within the main window, under Reg. and above the lyric view


def leave_by_tab(main, sheet):
    keys("Tab")
    keys("alt+n")


def leave_for_the_main_window(main, sheet):
    click_at(main, *MAIN_EMPTY)
    activate(sheet)
    keys("alt+n")


def click_next(main, sheet):
    click_at(sheet, *NEXT_BUTTON)


def click_a_file_then_delete(main, sheet):
    click_at(sheet, *FIRST_FILE)
    keys("alt+d")


CASES = [
    # name, what the user does after typing "Song" over a typed file name, the catalogue written
    ("Tab, then Next", leave_by_tab, ADDED),
    ("Next by Alt+N", lambda m, s: keys("alt+n"), ADDED),
    ("Next by a click", click_next, ADDED),
    ("to the main window and back, then Next", leave_for_the_main_window, ADDED),
    ("Delete by Alt+D", lambda m, s: keys("alt+d"), KEPT),
    ("a click on a file, then Delete", click_a_file_then_delete, KEPT),
]

def run(leave, expected):
    work = work_folder("versidra-typing-")
    catalogue = os.path.join(work, "songs.ldb")
    with open(catalogue, "wb") as f:
        f.write(OLD)
    proc = start(program, work)
    try:
        main = x_window("Versidra")
        app("Versidra")
        focused("Versidra")
        keys("ctrl+o")
        open_file("songs.ldb")
        keys("alt+r")
        sheet = focused(SHEET)
        keys("Tab")  # the file box first, then the title over it
        type_text("typed.lyr")
        keys("shift+Tab")
        type_text("Song")
        leave(main, sheet)
        time.sleep(0.3)
        keys("ctrl+s")
        written = wait_for("the catalogue to be written", lambda: (lambda b: b if b != OLD else None)(
            open(catalogue, "rb").read()), timeout=5)
        if written != expected:
            raise Failure(f"wrote {written!r}, not {expected!r}")
    finally:
        proc.kill()
        proc.wait()


for name, leave, expected in CASES:
    case(name, lambda: run(leave, expected))
sys.exit(exit_code())

"""The lyric view goes back to the top only when the pad takes the focus from
another control of the main window; the window getting the focus back, or a
menu, box or dialog closing, leaves a paused roll where it is."""
import sys
import time

import pyatspi
from a11y import (Failure, active_window, app, case, click, click_at, exit_code, find, focused, keys, open_file,
                  song_folder, start, value, wait_for, walk, window, x_gone, x_window)

program = sys.argv[1]
MAIN_EMPTY = (380, 60)  # under Reg., above the lyric view
work = song_folder("versidra-scroll-", 60)


def window_back():
    keys("alt+r")
    wait_for("the sheet", lambda: active_window() == x_window("Lyric Registration Sheet"))
    click_at(main, *MAIN_EMPTY)


def menu():
    keys("alt+f")
    time.sleep(0.3)
    keys("Escape", "Escape")


def about_box():
    keys("alt+h", "Down", "Return")
    focused("About it")
    keys("alt+F4")
    x_gone("About it")


def file_dialog():
    keys("ctrl+a")
    focused("Save As")
    keys("Escape")
    x_gone("Save As")


def click_from_the_title_box():
    click(title)
    keys("Escape")
    click(view)


def tab_from_the_speed_box():
    click(speed)
    keys("shift+Tab")


CASES = [
    # name, what the user does with the pad focused and the roll paused, the view goes to the top
    ("the main window gets the focus back", window_back, False),
    ("a menu opens and closes", menu, False),
    ("the about box closes", about_box, False),
    ("a file dialog closes", file_dialog, False),
    ("a click into the pad, which has the focus", lambda: click(view), False),
    ("a click into the pad from the title box", click_from_the_title_box, True),
    ("Shift+Tab into the pad from the speed box", tab_from_the_speed_box, True),
]

proc = start(program, work)
try:
    main = x_window("Versidra")
    versidra = app("Versidra")
    shell = window(versidra, "Versidra")
    title = find(shell, "combo box")
    pad = find(shell, "text", "Lyric pad")
    speed = find(shell, "spin button", "Roll speed")
    roll = find(shell, "push button", "Roll")
    pause = find(shell, "push button", "Pause")
    focused("Versidra")
    keys("ctrl+o")
    open_file("songs.ldb")
    click(title)
    keys("Escape", "Home", "alt+s")
    wait_for("the lyric", lambda: "line 60" in pad.queryText().getText(0, -1))
    view = find(shell, "filler", "Lyric view")  # a click there lands on the pad, as much of it as shows
    bar = wait_for("the vertical scroll bar", lambda: next(
        n for n in walk(view) if n.getRoleName() == "scroll bar"
        and (lambda e: e[3] > e[2])(n.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))))
    click(view)
    for name, act, to_top in CASES:
        def row():
            click(roll)  # the roll's buttons take no focus
            wait_for("the roll to move", lambda: value(bar) > 40, timeout=5)
            click(pause)
            time.sleep(0.2)
            before = value(bar)
            act()
            time.sleep(0.4)
            after = value(bar)
            if after != (0 if to_top else before):
                raise Failure(f"the view moved from {before} to {after}")
        case(name, row)
finally:
    proc.kill()
sys.exit(exit_code())

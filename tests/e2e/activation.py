"""The main window's activation handler in a real X session, row by row of
its table and through chains of boxes and dialogs: it empties the main title
box (and so drops the pick), which is how each row is read here."""
import os
import subprocess
import sys
import time

import pyatspi
from a11y import (Failure, activate, active_window, app, case, click, click_at, exit_code, find, focused, keys,
                  open_file, shown, start, type_text, wait_for, window, work_folder, x_gone, x_window)

program = sys.argv[1]
SHEET = "Lyric Registration Sheet"
MAIN_EMPTY = (380, 60)  # under Reg., above the lyric view
work = work_folder("versidra-activation-")
for name, data in {"songs.ldb": b"Song;song.lyr\nOther;other.lyr\n", "long.ldb": b"x" * 5000 + b"\n",
                   "ro.ldb": b"old\n"}.items():
    with open(os.path.join(work, name), "wb") as f:
        f.write(data)
os.chmod(os.path.join(work, "ro.ldb"), 0o444)


def boxes_named(title):
    return len(shown(title))


def close_error_box():
    """The default error box shares the program's caption with the main window."""
    focused("Versidra", other_than=main)
    keys("Return")
    wait_for("the error box to close", lambda: boxes_named("Versidra") == 1)


def other_program():
    other = subprocess.Popen(["xmessage", "-title", "other", "another program"])
    wait_for("the other program to take the focus", lambda: active_window() == x_window("other"), timeout=5)
    return other


def sheet_then(step):
    def run():
        keys("alt+r")
        wait_for("the sheet to take the focus", lambda: active_window() == x_window(SHEET))
        step()
    return run


def back_by_click():
    click_at(main, *MAIN_EMPTY)


def from_another_program():
    other = other_program()
    back_by_click()
    other.kill()


def about_box():
    keys("alt+h", "Down", "Return")
    focused("About it")
    keys("alt+F4")
    x_gone("About it")


def message_box():
    keys("alt+e")
    focused("Confirm")
    keys("Escape")
    x_gone("Confirm")


def cancelled(shortcut, title):
    def run():
        keys(shortcut)
        focused(title)
        keys("Escape")
        x_gone(title)
    return run


def failed_load(name):
    def run():
        keys("ctrl+o")
        open_file(name)
        close_error_box()
    return run


def save_as_onto_read_only():
    keys("ctrl+a")
    dialog = focused("Save As")
    type_text("ro.ldb")
    keys("Return")
    try:
        wait_for("the dialog's question", lambda: boxes_named("Save As") == 2, timeout=3)
    except Failure:
        keys("Return")  # the completer's popup took the first one
    focused("Save As", other_than=dialog)
    keys("alt+y")  # replace it...
    close_error_box()  # ...but the file cannot be written
    x_gone("Save As")


def filter_list_used():
    keys("ctrl+a")
    x_window("Save As")
    dialog = wait_for("the save dialog", lambda: next(
        w for w in versidra if w is not None and w.getRoleName() == "dialog"
        and w.getState().contains(pyatspi.STATE_SHOWING)))
    click(find(dialog, "combo box", "Lyric DB (*.ldb)"))
    keys("Down", "Return")
    find(dialog, "combo box", "Lyric (*.lyr)")
    keys("Escape")
    x_gone("Save As")


def help_window():
    keys("alt+h", "h")
    x_window("Versidra Help: Contents")
    back_by_click()


def help_then_back():
    activate(x_window("Versidra Help: Contents"))
    back_by_click()


CASES = [
    # name, what the user does with the main window active and "Song" picked, FormActivate runs,
    # the window that has the focus at the end
    ("from the sheet: a click into the main window", sheet_then(back_by_click), True, "main"),
    ("the sheet closed while active", sheet_then(lambda: keys("alt+f")), True, "main"),
    ("back from the about box", about_box, False, "main"),
    ("back from a message box", message_box, False, "main"),
    ("back from a file dialog", cancelled("ctrl+a", "Save As"), False, "main"),
    ("back from another program, the main window had the focus", from_another_program, False, "main"),
    ("back from another program, the sheet had the focus", sheet_then(from_another_program), True, "main"),
    ("a box straight from the open dialog: Cannot open file", failed_load("missing.ldb"), False, "main"),
    ("a box straight from the open dialog: Line too long", failed_load("long.ldb"), False, "main"),
    ("Save As onto a read-only file: the dialog's question, then the error box", save_as_onto_read_only, False,
     "main"),
    ("a file dialog whose filter list was used", filter_list_used, False, "main"),
    ("back from the help window, the main window had the focus", help_window, False, "main"),
    ("back from the help window, the sheet had the focus", sheet_then(help_then_back), True, "main"),
    ("a file dialog from the sheet: Ctrl+O", sheet_then(cancelled("ctrl+o", "Open")), False, "sheet"),
    ("a file dialog from the sheet: Ctrl+A", sheet_then(cancelled("ctrl+a", "Save As")), False, "sheet"),
]

proc = start(program, work)
try:
    main = x_window("Versidra")
    versidra = app("Versidra")
    title = find(window(versidra, "Versidra"), "combo box")
    only = os.environ.get("ROWS")  # a comma-separated choice of rows by number, when debugging
    for number, (name, act, activates, ends_in) in enumerate(CASES):
        if only and str(number) not in only.split(","):
            continue

        def row():
            activate(main)
            keys("ctrl+o")
            open_file("songs.ldb")
            click(title)
            keys("Escape", "Home")
            wait_for("the pick", lambda: title.name == "Song", timeout=3)
            act()
            time.sleep(0.5)
            shown = title.name  # with no title shown, the box is read by its own name
            if (shown != "Song") != activates:
                raise Failure(f"the title box shows {shown!r}: FormActivate {'did not run' if activates else 'ran'}")
            focused = active_window()
            if focused != (main if ends_in == "main" else x_window(SHEET)):
                raise Failure(f"the focus ended in window {focused}, not in the {ends_in}")
        case(name, row)
finally:
    proc.kill()
sys.exit(exit_code())

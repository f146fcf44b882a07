"""Nothing the user has is lost, in a real X session: a Load that is cancelled
leaves the catalogue, so Ctrl+S writes the same file back; closing the main
window by its frame with unsaved changes asks first: Esc (Cancel) keeps the
program running with its change, and No ends it without touching the file."""
import os
import subprocess
import sys

from a11y import (Failure, activate, app, find, focused, open_file, press, start, type_text, wait_for, window,
                  work_folder, x, x_gone, x_window)

program = sys.argv[1]
SHEET = "Lyric Registration Sheet"
CATALOGUE = b"Amazing Grace;grace.txt\r\nSecond;second.lyr\r\n"
work = work_folder("versidra-keep-data-")
catalogue = os.path.join(work, "songs.ldb")
with open(catalogue, "wb") as f:
    f.write(CATALOGUE)


def on_disk():
    with open(catalogue, "rb") as f:
        return f.read()


def stamp():
    """Which file holds the name and when it was written: a save puts a new file in the old one's place."""
    st = os.stat(catalogue)
    return st.st_ino, st.st_mtime_ns


def warning(missing):
    """The question the main window's close asks; missing() says what its absence means."""
    try:
        x_window("Warning")
    except Failure:
        raise Failure(missing())
    focused("Warning")


def where_the_focus_is():
    if proc.poll() is not None:
        return "the program has ended"
    return f"the program runs on, the focus in {' '.join(x('getwindowname', (x('getwindowfocus') or [''])[0]))}"


proc = start(program, work)
step = "start"
try:
    main = x_window("Versidra")
    versidra = app("Versidra")
    title = find(window(versidra, "Versidra"), "combo box", "Title")

    step = "Load"
    activate(main)
    press("ctrl+o")
    open_file("songs.ldb")
    wait_for("the catalogue's titles listed", lambda: [c.name for c in find(title, "list", visible=False)]
             == ["Amazing Grace", "Second"])

    step = "Load again, and cancel"
    activate(main)
    press("ctrl+o")
    focused("Open")
    press("Escape")
    try:
        x_gone("Open")
    except Failure:
        raise Failure("the open dialog did not close on Esc")

    step = "Ctrl+S"
    before_save = stamp()
    activate(main)
    press("ctrl+s")
    try:
        wait_for("the catalogue file written", lambda: stamp() != before_save)
    except Failure:
        raise Failure("Ctrl+S did not write the catalogue file")
    if on_disk() != CATALOGUE:
        raise Failure(f"Load, Load cancelled, Ctrl+S changed the file: {on_disk()!r}")

    # A change: a record added in the registration sheet. Its Next button clicks
    # a moment after its key: the close below must come after the record.
    step = "a record added in the registration sheet"
    activate(main)
    press("alt+r")
    sheet = window(versidra, SHEET)
    focused(SHEET)
    type_text("New song")
    press("alt+n")
    wait_for("the record counted", lambda: find(sheet, "label", "Record(s) = 3"))

    # Alt+F4 on the main window: the warning box, and Esc, which is Cancel: the
    # program stays, still with its change, so the next Alt+F4 asks again; then No.
    step = "Alt+F4, then Esc (Cancel)"
    activate(main)
    press("alt+F4")
    warning(lambda: f"closing with unsaved changes asked nothing ({where_the_focus_is()})")
    press("Escape")
    try:
        x_gone("Warning")
    except Failure:
        raise Failure("the warning box did not close on Esc")
    if proc.poll() is not None:
        raise Failure("Esc (Cancel) on the warning box ended the program")

    step = "Alt+F4 again, then No"
    activate(main)
    press("alt+F4")
    warning(lambda: "after Cancel, closing again asked nothing: the change was lost")
    press("alt+n")
    try:
        code = proc.wait(timeout=30)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end after No")
    if code != 0:
        raise Failure(f"exit code {code}")
    if on_disk() != CATALOGUE:
        raise Failure("No saved the catalogue anyway")
    print("PASS: a cancelled Load keeps the catalogue; closing by the frame asks, Esc stays, No keeps the file")
except Exception as e:
    print(f"FAIL at step '{step}': {e}", file=sys.stderr)
    proc.kill()
    sys.exit(1)

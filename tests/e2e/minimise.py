"""Minimising the main window takes the shown registration sheet with it and
restoring brings it back; a hidden sheet stays hidden. The two windows stay
free of each other in the stacking order."""
import subprocess
import sys

from a11y import Failure, activate, holds, press, shown, stacking, start, wait_for, work_folder, x, x_window

program = sys.argv[1]
SHEET = "Lyric Registration Sheet"


def sheet_state():
    # Qt may give a window shown anew another X window: any of that title counts.
    return "shown" if shown(SHEET) else "hidden"


def focus_now():
    return (x("getwindowfocus") or [None])[0]


def minimise():
    subprocess.run(["xdotool", "windowminimize", "--sync", main], check=True)


def restore():
    subprocess.run(["xdotool", "windowactivate", main], check=True)


def finish():
    activate(x_window(SHEET))
    press("alt+f")


def on_top(upper, lower):
    order = stacking()
    return upper in order and lower in order and order.index(upper) > order.index(lower)


proc = start(program, work_folder("versidra-minimise-"))
step = "start"
try:
    main = x_window("Versidra")
    activate(main)
    press("alt+r")
    try:
        x_window(SHEET)
    except Failure:
        raise Failure("Reg. did not show the sheet")

    CASES = [
        # name, what the user does, the sheet after it, the window that has the focus after it
        ("minimising the main window hides the shown sheet", minimise, "hidden", None),
        ("restoring the main window shows it again, the main window keeps the focus", restore, "shown", main),
        ("the sheet hidden by Finish", finish, "hidden", None),
        ("minimising with the sheet hidden", minimise, "hidden", None),
        ("restoring does not show a hidden sheet", restore, "hidden", main),
    ]
    for name, act, state, focus in CASES:
        step = name
        act()
        try:
            wait_for(f"the sheet {state}", lambda: sheet_state() == state)
        except Failure:
            raise Failure(f"the sheet is {sheet_state()}, not {state}")
        if focus:
            try:
                wait_for(f"window {focus} to have the focus", lambda: focus_now() == focus)
            except Failure:
                raise Failure(f"the focus is in {focus_now()}, not the main window")
        # Once there, the sheet's state lasts while the window manager and the program settle,
        # and so does the focus.
        holds("the sheet, and the window focused", lambda: (sheet_state(), focus and focus_now()), (state, focus),
              seconds=1)
        print(f"ok: {name}", flush=True)

    # Free stacking: whichever window was activated last is on top.
    step = "free stacking"
    activate(main)
    press("alt+r")
    try:
        sheet = x_window(SHEET)
    except Failure:
        raise Failure("Reg. again did not show the sheet")
    activate(main)
    try:
        wait_for("the main window on top", lambda: on_top(main, sheet))
    except Failure:
        raise Failure(f"the main window stays under the sheet: {stacking()}")
    activate(sheet)
    try:
        wait_for("the sheet on top", lambda: on_top(sheet, main))
    except Failure:
        raise Failure(f"the sheet stays under the main window: {stacking()}")
    print("PASS: minimising takes the sheet along; free stacking")
except Exception as e:
    print(f"FAIL at step '{step}': {e}", file=sys.stderr)
    proc.kill()
    sys.exit(1)

"""The built program in a real X session: its main window, help and closing."""
import os
import subprocess
import sys

from a11y import Failure, activate, frame_of, press, shown, start, wait_for, x_window

program = sys.argv[1]
HELP = "Versidra Help: Contents"

proc = start(program, os.getcwd())
step = "start"
try:
    main = x_window("Versidra")
    # The frame's size is known once the window manager has drawn it.
    try:
        frame = wait_for("the outer size 403 x 330", lambda: (lambda f: f if f[2:] == (403, 330) else None)(
            frame_of("Versidra")))
    except Failure:
        raise Failure("outer size is %d x %d, not 403 x 330" % frame_of("Versidra")[2:])
    if frame[:2] != (229, 96):
        raise Failure("window is at %d,%d, not 229,96" % frame[:2])
    if shown("Lyric Registration Sheet"):
        raise Failure("the registration sheet is shown at start")
    if shown("About it"):
        raise Failure("the about box is shown at start")

    step = "Help > How To"
    activate(main)
    press("alt+h", "h")
    try:
        x_window(HELP)
    except Failure:
        raise Failure("How To did not open the contents page")

    # Alt+F4 on the main window ends the program at once, with exit code 0: within
    # a second of its last window closing, on a loaded machine too.
    step = "Alt+F4 on the main window"
    activate(main)
    press("alt+F4")
    try:
        wait_for("the main window and the help window to close", lambda: not shown("Versidra") and not shown(HELP))
    except Failure:
        raise Failure("Alt+F4 did not close the main window" if shown("Versidra") else
                      "Alt+F4 did not close the help window")
    try:
        code = proc.wait(timeout=1)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end within a second of its windows closing")
    if code != 0:
        raise Failure(f"exit code {code}")
    print("PASS: main window, help and Alt+F4")
except Exception as e:
    print(f"FAIL at step '{step}': {e}", file=sys.stderr)
    proc.kill()
    sys.exit(1)

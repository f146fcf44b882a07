"""The registration sheet's first showing is beside the main window, frames
counted as openbox draws them: to its right where the screen has room, else
to its left, else at the end of the screen where it covers less of it; its
top level with the main window's. A later showing keeps where the user put
it. Usage: sheet_place.py PROGRAM SCALE (the screen is 1024 x 768 logical
pixels at that scale)."""
import os
import subprocess
import sys

from a11y import Failure, active_window, case, exit_code, frame_of, press, wait_for, x, x_gone, x_window

program, scale = sys.argv[1], int(sys.argv[2])
SHEET = "Lyric Registration Sheet"
SCREEN = 1024 * scale


def frames():
    return frame_of("Versidra"), frame_of(SHEET)


def run(main_left, where):
    proc = subprocess.Popen([program], env=dict(os.environ, QT_SCALE_FACTOR=str(scale)), stderr=subprocess.DEVNULL)
    try:
        main = x_window("Versidra")
        if main_left is not None:  # the user moved the main window first, as the window manager reports it
            subprocess.run(["xdotool", "windowmove", main, str(main_left * scale), str(96 * scale)], check=True)
            wait_for("the main window to move", lambda: abs(frame_of("Versidra")[0] - main_left * scale) < 10 * scale)
        wait_for("the main window to have the focus", lambda: active_window() == main)
        press("alt+r")
        sheet = x_window(SHEET)
        # Exact at scale 1. At scale 2 openbox's 1-pixel borders are half a logical pixel, which Qt
        # rounds in the frame it reports: within 2 logical pixels there.
        near = lambda a, b: abs(a - b) <= 2 * (scale - 1) * scale
        want = lambda m, s: near(s[1], m[1]) and near(*{"right": (s[0], m[0] + m[2]), "left": (s[0] + s[2], m[0]),
                                                         "screen's right end": (s[0] + s[2], SCREEN)}[where])
        found = None
        try:  # the frame is known once drawn; the sheet is placed again by it
            found = wait_for(f"the sheet {where} of the main window", lambda: (lambda f: f if want(*f) else None)(
                frames()))
        finally:
            if found is None:
                print(f"main window, sheet: {frames()}", file=sys.stderr)
        # Moved by the user, hidden by Finish and shown again: where the user put it.
        subprocess.run(["xdotool", "windowmove", sheet, str(20 * scale), str(400 * scale)], check=True)
        moved = wait_for("the sheet to move", lambda: (lambda f: f if abs(f[1] - 400 * scale) < 40 * scale else None)(
            frame_of(SHEET)[:2]))
        press("alt+f")
        x_gone(SHEET)
        wait_for("the main window to have the focus", lambda: active_window() == main)
        press("alt+r")
        x_window(SHEET)
        wait_for(f"the sheet where the user put it, {moved}",
                 lambda: all(near(a, b) for a, b in zip(frame_of(SHEET)[:2], moved)))
    finally:
        proc.kill()
        proc.wait()


CASES = [
    # name, where the user moved the main window (left, logical), where the sheet opens
    ("where the main window starts: to its right", None, "right"),
    ("main window at the screen's right: to its left", 600, "left"),
    ("no room on either side: the end that covers less", 300, "screen's right end"),
]
for name, main_left, where in CASES:
    case(f"{name} (scale {scale})", lambda: run(main_left, where))
sys.exit(exit_code())

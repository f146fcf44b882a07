"""The about box under a window manager: centred at its first showing, then
where the user drags it, and shown again where it was when it closed."""
import subprocess
import sys

from a11y import (Failure, focused, frame_extents, frame_of, holds, pointer_to, press, start, wait_for, work_folder,
                  x_gone, x_window)

program = sys.argv[1]
ABOUT = "About it"
SCREEN = (1024, 768)


def frame_at(where, at, failure):
    """Waits for the about box's frame to stand where at(frame) says (left, top); returns the frame."""
    try:
        return wait_for(f"the about box {where}", lambda: (lambda f: f if f[:2] == at(f) else None)(frame_of(ABOUT)))
    except Failure:
        frame = frame_of(ABOUT)
        raise Failure(f"{failure} at {frame[:2]}, not at {at(frame)}")


def stays_at(left, top, failure):
    """The frame stays there for a second: a box that jumps back does so at the move's first report."""
    holds(failure, lambda: frame_of(ABOUT)[:2], (left, top), seconds=1)


def open_about():
    press("alt+h", "Down", "Return")
    try:
        box = x_window(ABOUT)
    except Failure:
        raise Failure("Help > About did not open the about box")
    focused(ABOUT)
    return box


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


proc = start(program, work_folder("versidra-about-"))
step = "start"
try:
    x_window("Versidra")
    focused("Versidra")

    step = "the first showing"
    box = open_about()
    centred = lambda f: ((SCREEN[0] - f[2]) // 2, (SCREEN[1] - f[3]) // 2)
    _, _, width, _ = frame = frame_at("centred", centred, "the about box first showed")
    centre_left, centre_top = frame[:2]

    # Dragged by its title bar, as a person moves it. The window manager starts the
    # move at the first step past its threshold and follows the steps after it; as it
    # takes a pile of steps as one, the pointer goes on stepping until the frame has come.
    step = "dragged by its title bar"
    title_height = frame_extents(box)[2]
    grab_x, grab_y = centre_left + width // 2, centre_top + title_height // 2
    to_x, to_y = grab_x - 150, grab_y - 120
    moved = (centre_left - 150, centre_top - 120)
    pointer_to(grab_x, grab_y)
    xdotool("mousedown", "1", "mousemove", str(grab_x - 20), str(grab_y - 10))
    try:
        def stepped():
            xdotool("mousemove", str(to_x), str(to_y + 1), "mousemove", str(to_x), str(to_y))
            return frame_of(ABOUT)[:2] == moved
        try:
            wait_for(f"the about box dragged to {moved}", stepped)
        except Failure:
            raise Failure(f"the drag left the about box at {frame_of(ABOUT)[:2]}, not at {moved}")
    finally:
        xdotool("mouseup", "1")
    stays_at(*moved, "the about box jumped back from where it was dragged")

    step = "Alt+F4"
    press("alt+F4")
    try:
        x_gone(ABOUT)
    except Failure:
        raise Failure("Alt+F4 did not close the about box")
    focused("Versidra")

    step = "shown again"
    open_about()
    frame_at("where it closed", lambda f: moved, "shown again, the about box stands")
    stays_at(*moved, "shown again, the about box jumped away from where it closed")
    print("PASS: the about box is centred once, then stays where it is put")
except Exception as e:
    print(f"FAIL at step '{step}': {e}", file=sys.stderr)
    proc.kill()
    sys.exit(1)

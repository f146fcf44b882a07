"""The stage on two screens (Xorg's dummy driver, DUMMY0 1280x1024 at 0,0 and
DUMMY1 1920x1080 right of it): the screen it opens on (the first time by F11,
the one without the main window), F11, following the pad's roll and moving
the pad with its own, a screen unplugged under it, and the main window's pick
kept across it. Read through the X server (geometry, full-screen state,
focus) and the accessibility tree (the stage's line, the pad's scroll bar,
the title box)."""
import os
import subprocess
import sys
import tempfile

import pyatspi
from a11y import (Failure, activate, active_window, app, case, click, click_at, exit_code, find, geometry, holds, keys,
                  shown, song_folder, value, wait_for, walk, window, x, x_gone, x_window)

program = sys.argv[1]
FIRST = (0, 0, 1280, 1024)  # DUMMY0
SECOND = (1280, 0, 1920, 1080)  # DUMMY1
MAIN_EMPTY = (380, 60)  # under Reg., above the lyric view
LINE = 16  # the pad's line height in pixels

work = song_folder("versidra-stage-", 300, line=b"line %d of the song", more=b"Other;other.txt\r\n")
lyric = os.path.join(work, "long.txt")


def start(*args):
    """The program with a settings folder of its own, so that nothing kept from another run counts."""
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", XDG_CONFIG_HOME=tempfile.mkdtemp(dir=work))
    return subprocess.Popen([program, *args, "songs.ldb"], cwd=work, env=env, stderr=subprocess.DEVNULL)


def stop(proc):
    proc.kill()
    proc.wait()
    x_gone("Versidra")
    x_gone("Stage")


def full_screen(wid):
    state = subprocess.run(["xprop", "-id", wid, "_NET_WM_STATE"], capture_output=True, text=True).stdout
    return "_NET_WM_STATE_FULLSCREEN" in state


def on_screen(screen):
    """Waits for the stage to show full screen on the screen (left, top, width, height); its X window."""
    def probe():
        wid = shown("Stage")[0]
        return wid if geometry(wid) == screen and full_screen(wid) else None
    try:
        return wait_for(f"the stage full screen at {screen}", probe)
    except Failure:
        found = shown("Stage")
        raise Failure(f"the stage is at {geometry(found[0]) if found else 'no window'}, "
                      f"full screen: {bool(found) and full_screen(found[0])}, not full screen at {screen}")


def within(window_geometry, screen):
    """Whether the window's top left corner is on the screen."""
    left, top = window_geometry[:2]
    return screen[0] <= left < screen[0] + screen[2] and screen[1] <= top < screen[1] + screen[3]


def focused(wid):
    wait_for(f"window {wid} to have the focus", lambda: active_window() == wid)


STARTS = [
    # name, the option, the screen the stage shows on
    ("--stage=2 opens it full screen on the second screen", "--stage=2", SECOND),
    ("--stage=1 opens it on the first screen, over the main window", "--stage=1", FIRST),
    ("--stage=DUMMY1 opens it on the screen of that name", "--stage=DUMMY1", SECOND),
]
for name, option, screen in STARTS:
    def opens():
        proc = start(option)
        try:
            x_window("Versidra")
            focused(on_screen(screen))  # it takes the focus, so that a pedal reaches it
        finally:
            stop(proc)
    case(name, opens)

FIRST_F11 = [
    # name, where the main window is moved first (None: where it opens, on the first screen), the stage's screen
    ("the first F11 opens the stage on the screen without the main window", None, SECOND),
    ("the first F11 with the main window moved to the second screen opens it on the first", (1500, 100), FIRST),
]
for name, move_to, screen in FIRST_F11:
    def first_f11():
        proc = start()  # nothing kept: no screen of its own yet
        try:
            main = x_window("Versidra")
            if move_to:
                x("windowmove", "--sync", main, *map(str, move_to))
            other = FIRST if screen == SECOND else SECOND
            wait_for(f"the main window on the screen at {other}", lambda: within(geometry(main), other))
            activate(main)
            keys("F11")
            focused(on_screen(screen))
        finally:
            stop(proc)
    case(name, first_f11)

proc = start("--stage=2")
try:
    main = x_window("Versidra")
    versidra = app("Versidra")
    shell = window(versidra, "Versidra")
    title = find(shell, "combo box")
    label = find(shell, "label", "File")
    stage = on_screen(SECOND)
    stage_node = window(versidra, "Stage")

    def f11_from_the_main_window():
        activate(main)
        keys("F11")
        x_gone("Stage")
        keys("F11")
        focused(on_screen(SECOND))
    case("F11 from the main window closes the stage and opens it again", f11_from_the_main_window)

    def back_by_f11():
        keys("F11")
        x_gone("Stage")

    def back_by_click():
        click_at(main, *MAIN_EMPTY)
        focused(main)

    for name, back in [("F11 in the stage", back_by_f11), ("a click into the main window", back_by_click)]:
        def pick_kept():
            click_at(main, *MAIN_EMPTY)  # and the pointer off the title box: click()'s --sync waits for a move
            focused(main)
            if shown("Stage"):
                keys("F11")
                x_gone("Stage")
            click(title)
            keys("Escape", "Home")
            picked = ("Song", "File: \u2068" + lyric + "\u2069")  # the label isolates the file name
            wait_for("the pick", lambda: (title.name, label.name) == picked)
            keys("F11")
            focused(on_screen(SECOND))
            back()
            focused(main)
            wait_for("the main window active in the program", lambda: shell.getState().contains(pyatspi.STATE_ACTIVE))
            holds("the title box's pick and the label", lambda: (title.name, label.name), picked)
        case(f"back from the stage by {name}, the title box keeps its pick", pick_kept)

    activate(main)
    keys("alt+s")
    pad = find(shell, "text", "Lyric pad")
    wait_for("the lyric", lambda: "line 300 of" in pad.queryText().getText(0, -1))
    view = find(shell, "filler", "Lyric view")
    bar = wait_for("the pad's vertical scroll bar", lambda: next(
        n for n in walk(view) if n.getRoleName() == "scroll bar"
        and (lambda e: e[3] > e[2])(n.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))))
    if not shown("Stage"):
        keys("F11")
    stage = on_screen(SECOND)
    at_pad = lambda: int(value(stage_node)) == int(value(bar)) // LINE + 1

    def follows_the_pad():
        activate(main)
        start_line = int(value(stage_node))
        keys("F5")
        wait_for("the stage to follow the roll", lambda: int(value(stage_node)) >= start_line + 5)
        keys("F6")
        wait_for(f"the stage at the pad's line (bar {value(bar)}, stage {value(stage_node)})", at_pad, timeout=3)
    case("the stage follows the pad's roll", follows_the_pad)

    def moves_the_pad():
        activate(stage)
        start_bar = int(value(bar))
        keys("space")
        wait_for("the pad's view to follow the stage's roll", lambda: int(value(bar)) >= start_bar + 2 * LINE,
                 timeout=20)
        keys("space")
        wait_for(f"the pad at the stage's line (bar {value(bar)}, stage {value(stage_node)})", at_pad, timeout=3)
    case("the stage's own roll moves the pad's scroll bar", moves_the_pad)

    def unplugged():
        activate(stage)
        state = lambda: (int(value(stage_node)), int(value(bar)), geometry(main), title.name, label.name)
        before = state()
        subprocess.run(["xrandr", "--output", "DUMMY1", "--off"], check=True)
        focused(on_screen(FIRST))
        holds("(line, bar, main window, title, label, stage, full screen, focused)",
              lambda: state() + (geometry(stage), full_screen(stage), active_window() == stage),
              before + (FIRST, True, True))
    case("the second screen unplugged: the stage moves to the first, at the same line", unplugged)

    def replugged():
        line = int(value(stage_node))
        subprocess.run(["xrandr", "--output", "DUMMY1", "--mode", "1920x1080_60", "--pos", "1280x0"], check=True)
        on_screen(SECOND)
        holds("the stage's line", lambda: int(value(stage_node)), line)
    case("the second screen plugged in again: the stage goes back there, at the same line", replugged)

    def next_screen_kept():
        activate(stage)
        keys("s")
        focused(on_screen(FIRST))
        keys("F11")
        x_gone("Stage")
        activate(main)
        keys("F11")
        focused(on_screen(FIRST))  # kept: not the screen without the main window
        keys("s")
        focused(on_screen(SECOND))
    case("S moves the stage to the next screen, which is kept", next_screen_kept)
finally:
    stop(proc)  # its windows gone before the next run looks for its own

# One screen at the first F11: nothing to choose, nothing kept; a second screen plugged in later gets the stage.
subprocess.run(["xrandr", "--output", "DUMMY1", "--off"], check=True)
proc = start()
try:
    def one_screen_not_kept():
        main = x_window("Versidra")
        activate(main)
        keys("F11")
        on_screen(FIRST)
        keys("Escape")
        x_gone("Stage")
        subprocess.run(["xrandr", "--output", "DUMMY1", "--mode", "1920x1080_60", "--pos", "1280x0"], check=True)
        wait_for("the second screen", lambda: "DUMMY1 connected 1920x1080+1280+0" in subprocess.run(
            ["xrandr"], capture_output=True, text=True).stdout)
        activate(main)
        keys("F11")
        focused(on_screen(SECOND))
    case("a screen the stage took when there was only one is not kept", one_screen_not_kept)
finally:
    stop(proc)

# A set of three from the stage by its song keys, the middle one's lyric missing (relative names, from the
# catalogue's folder), with an edit in the pad on the way; then black and back.
for name in ("one", "three"):
    with open(os.path.join(work, name + ".txt"), "wb") as f:
        f.write(b"".join(b"%s %d\r\n" % (name.encode(), i) for i in range(1, 31)))
with open(os.path.join(work, "set.ldb"), "wb") as f:
    f.write(b"One;one.txt\r\nGone;gone.txt\r\nThree;three.txt\r\n")
env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", XDG_CONFIG_HOME=tempfile.mkdtemp(dir=work))
proc = subprocess.Popen([program, "--stage=2", "set.ldb"], cwd=work, env=env, stderr=subprocess.DEVNULL)
try:
    def the_set_by_pedal():
        main = x_window("Versidra")
        shell = window(app("Versidra"), "Versidra")
        stage_node = window(app("Versidra"), "Stage")
        pad = find(shell, "text", "Lyric pad")
        stage = on_screen(SECOND)
        says = lambda text: wait_for(f"the stage to say {text!r} (it says {stage_node.description!r})",
                                     lambda: stage_node.description.startswith(text))
        activate(stage)
        keys("n")
        says("1 / 3 \u00b7 \u2068One\u2069")
        wait_for("the first song in the pad", lambda: pad.queryText().getText(0, 5) == "one 1")
        click_at(main, 100, 120)  # into the lyric pad
        focused(main)
        keys("ctrl+Home")
        keys("x")
        wait_for("the edit", lambda: pad.queryText().getText(0, 6) == "xone 1")
        activate(stage)
        keys("Right")
        says("The lyric pad has unsaved changes")
        keys("Right")  # again within 3 s: on without the edit, to the missing one
        x_window("Error")
        wait_for("the error box to have the keyboard", lambda: active_window() in shown("Error"))
        keys("Return")
        x_gone("Error")
        says("Cannot open the lyric of \u2068Gone\u2069")
        if pad.queryText().getText(0, 6) != "xone 1":
            raise Failure("the pad lost the song it had")
        activate(stage)
        keys("shift+Next")  # Shift+Page Down, a remote's next: the edit is still there, asked again
        says("The lyric pad has unsaved changes")
        keys("shift+Next")
        says("3 / 3 \u00b7 \u2068Three\u2069")
        wait_for("the third song in the pad", lambda: pad.queryText().getText(0, 7) == "three 1")
        keys("n")
        says("The last song of the set")
        keys("b")
        says("blacked out")
        keys("period")
        wait_for("the stage back", lambda: "blacked out" not in stage_node.description)
    case("a set of three by the stage's song keys: an edit kept at the first press, a missing lyric passed",
         the_set_by_pedal)
finally:
    stop(proc)
sys.exit(exit_code())

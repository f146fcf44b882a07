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
import time

import pyatspi
from a11y import (Failure, activate, active_window, app, case, click, click_at, exit_code, find, geometry, holds, keys,
                  pointer_to, shown, song_folder, type_text, value, wait_for, walk, window, x, x_gone, x_window)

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

    speed = find(shell, "spin button", "Roll speed")
    pad_focused = lambda: pad.getState().contains(pyatspi.STATE_FOCUSED)

    def at_line_17():
        activate(stage)
        keys("Home", "Next", "Next")  # two pages of eight lines
        wait_for("the stage at line 17", lambda: int(value(stage_node)) == 17)

    def click_into_the_pad():
        at_line_17()
        click_at(main, 100, 120)
        focused(main)
        wait_for("the pad to have the focus", pad_focused)
        holds("(the stage's line, the pad at it)", lambda: (int(value(stage_node)), at_pad()), (17, True))

    def tab_into_the_pad():
        at_line_17()
        click(speed)
        focused(main)
        keys("shift+Tab")  # back from the speed box into the pad
        wait_for("the pad to have the focus", pad_focused)
        holds("(the stage's line, the pad at it)", lambda: (int(value(stage_node)), at_pad()), (17, True))

    for name, into in [("a click", click_into_the_pad), ("Tab", tab_into_the_pad)]:
        case(f"{name} into the pad with the stage at line 17: the stage stays there", into)

    def typing_while_it_rolls():
        activate(stage)
        keys("Home", "space")
        left, top = view.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)[:2]
        pointer_to(left + 50, top + LINE // 2)  # the caret on the pad's top line, the one being read
        subprocess.run(["xdotool", "click", "1"], check=True)
        focused(main)
        first = int(value(stage_node))
        for _ in range(16):  # a character every half second, as the stage rolls the caret's line away
            type_text("x")
            time.sleep(0.3)
        # Eight seconds of typing at 20 lines a minute: more than two lines on, whatever the typing moved.
        if int(value(stage_node)) < first + 2:
            raise Failure(f"the stage went from line {first} to {value(stage_node)} while the pad was typed in")
        if "rolling" not in stage_node.description:
            raise Failure(f"the stage says {stage_node.description!r}")
        activate(stage)
        keys("space")
    case("typing in the pad while the stage rolls: it rolls on", typing_while_it_rolls)

    def settings_on_the_operators_screen():
        activate(stage)
        keys("o")
        settings = x_window("Stage settings")
        focused(settings)
        wait_for("the settings window on the main window's screen", lambda: within(geometry(settings), FIRST))
        holds("the stage, full screen on the second screen", lambda: (geometry(stage), full_screen(stage)),
              (SECOND, True))
        node = window(versidra, "Stage settings")
        controls = [n for n in walk(node) if n.getRoleName() in {"combo box", "spin button", "check box", "push button"}]
        if len(controls) < 12 or any(not n.name for n in controls):
            raise Failure(f"controls: {[(n.getRoleName(), n.name) for n in controls]}")
        lines = stage_node.description.split(" lines on the stage")[0].split(", ")[-1]
        keys("alt+z", "Down")  # the type size, by its mnemonic: a line fewer on the stage's height
        wait_for("the stage to change at once",
                 lambda: f", {int(lines) - 1} lines on the stage" in stage_node.description)
        keys("Escape")
        x_gone("Stage settings")
        focused(stage)  # the keys are the stage's again
        keys("ctrl+minus")
        wait_for("the type size back", lambda: f", {lines} lines on the stage" in stage_node.description)
    case("O opens the Stage settings on the operator's screen; it changes the stage at once", settings_on_the_operators_screen)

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

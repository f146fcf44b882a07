"""Helpers for the end-to-end runs: the program's accessibility tree (AT-SPI)
and real X input (xdotool)."""
import atexit
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi


class Failure(Exception):
    pass


_failed_cases = []


def case(name, body):
    """Runs one row of a table of cases: a failure is reported, and the next row still runs."""
    began = time.time()
    try:
        body()
        print(f"PASS: {name} ({time.time() - began:.1f} s)", flush=True)
    except Exception as e:
        _failed_cases.append(name)
        print(f"FAIL: {name}: {e}", file=sys.stderr, flush=True)


def exit_code():
    """0 when every case passed."""
    return 1 if _failed_cases else 0


# Long enough for a loaded machine: a wait ends as soon as its state is there.
WAIT = 30.0


def wait_for(what, probe, timeout=WAIT):
    end = time.time() + timeout
    while time.time() < end:
        try:
            found = probe()
        except Exception:  # the tree changes under us while windows come and go
            found = None
        if found:
            return found
        time.sleep(0.1)
    raise Failure("timed out waiting for " + what)


def holds(what, probe, expected, seconds=1.5):
    """What the program shows once it has answered a change has to last: it may still be at work."""
    end = time.time() + seconds
    while time.time() < end:
        found = probe()
        if found != expected:
            raise Failure(f"{what}: {found}, not {expected}")
        time.sleep(0.05)


def app(name):
    def probe():
        for a in pyatspi.Registry.getDesktop(0):
            if a and a.name == name:
                return a
    return wait_for("the application " + name, probe)


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def find(root, role, name=None, visible=True):
    """The first node of the role (and name) under root, waiting for it."""
    def probe():
        for n in walk(root):
            if n.getRoleName() == role and (name is None or n.name == name):
                if not visible or n.getState().contains(pyatspi.STATE_SHOWING):
                    return n
    return wait_for(f'{role} "{name}"', probe)


def window(application, title):
    def probe():
        for w in application:
            if w is not None and w.name == title and w.getState().contains(pyatspi.STATE_SHOWING):
                return w
    return wait_for(f'the window "{title}"', probe)


def enabled(node):
    return node.getState().contains(pyatspi.STATE_SENSITIVE)


def text(node):
    t = node.queryText()
    return t.getText(0, t.characterCount)


def value(node):
    return node.queryValue().currentValue


def keys(*names):
    subprocess.run(["xdotool", "key", "--clearmodifiers", "--delay", "60", *names], check=True)
    time.sleep(0.25)


def type_text(s):
    subprocess.run(["xdotool", "type", "--delay", "20", s], check=True)
    time.sleep(0.2)


def pointer_to(left, top):
    """Moves the pointer there and waits until the X server has it there (xdotool's own
    --sync waits 15 s when the pointer is there already)."""
    subprocess.run(["xdotool", "mousemove", str(left), str(top)], check=True)
    wait_for(f"the pointer at {left},{top}", lambda: x("getmouselocation", "--shell")[:2] == [f"X={left}", f"Y={top}"])


def click(node):
    """A real mouse click in the middle of the node, as it stands on the screen."""
    x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pointer_to(x + w // 2, y + h // 2)
    subprocess.run(["xdotool", "click", "1"], check=True)
    time.sleep(0.25)


def frame_extents(wid):
    """The widths (left, right, top, bottom) of the frame the window manager draws around the window."""
    ext = subprocess.run(["xprop", "-id", wid, "_NET_FRAME_EXTENTS"], capture_output=True, text=True,
                         check=True).stdout.split("=")[1].replace(",", " ").split()
    return tuple(map(int, ext))


def geometry(wid):
    """The client area (left, top, width, height) of the window on the screen, without the frame."""
    # xwininfo, not xdotool: xdotool counts the frame offset twice for reparented windows.
    info = subprocess.run(["xwininfo", "-id", wid], capture_output=True, text=True, check=True).stdout
    field = lambda k: int(info.split(k)[1].split()[0])
    return (field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"), field("Height:"))


def frame_of(title):
    """Outer frame (left, top, width, height) of the window titled so, as the window manager draws it."""
    wid = shown(title)[0]
    left, top, width, height = geometry(wid)
    l, r, t, b = frame_extents(wid)
    return (left - l, top - t, width + l + r, height + t + b)


# Plain X helpers for the window-manager tests: windows by their exact title.
def x(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.split()


def shown(title):
    """The ids of the windows titled exactly so that are mapped on the screen (none while hidden or minimised)."""
    return x("search", "--onlyvisible", "--name", f"^{title}$")


def x_window(title, timeout=WAIT):
    """The id of the visible window titled exactly so, waiting for it."""
    return wait_for(f'the X window "{title}"', lambda: (shown(title) or [None])[0], timeout)


def x_gone(title, timeout=WAIT):
    wait_for(f'the X window "{title}" to close', lambda: not shown(title), timeout)


def stacking():
    """The window manager's client windows from the bottom of the stack to the top, as xdotool names them."""
    listed = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], capture_output=True, text=True,
                            check=True).stdout
    return [str(int(w, 16)) for w in listed.split("#")[1].replace(",", " ").split()]


def focused(title, other_than=None):
    """Waits for a window titled exactly so (other than the window other_than) to have the
    keyboard focus, so that keys sent next reach it; returns its id."""
    def probe():
        wid = (x("getwindowfocus") or [None])[0]
        if wid and wid != other_than and " ".join(x("getwindowname", wid)) == title:
            return wid
    return wait_for(f'the window "{title}" to have the keyboard', probe)


def active_window():
    return (x("getactivewindow") or [None])[0]


def activate(wid):
    """Activation through the window manager, as a task bar does; returns once the window has the keyboard."""
    if active_window() != wid:  # else --sync would wait for a change that never comes
        subprocess.run(["xdotool", "windowactivate", "--sync", wid], check=True)
    wait_for(f"window {wid} to have the keyboard", lambda: (x("getwindowfocus") or [None])[0] == wid)


def click_at(wid, left, top):
    """A real click at left, top within the client area of the window."""
    ox, oy, _, _ = geometry(wid)
    pointer_to(ox + left, oy + top)
    subprocess.run(["xdotool", "click", "1"], check=True)
    time.sleep(0.25)


def start(program, cwd):
    return subprocess.Popen([program], cwd=cwd, env=dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"),
                            stderr=subprocess.DEVNULL)


def open_file(name, title="Open"):
    """Answers the file dialog titled so with a file name."""
    focused(title)
    type_text(name)
    keys("Return")
    try:
        x_gone(title, timeout=3)
    except Failure:
        focused(title)
        keys("Return")  # the completer's popup took the first one
        x_gone(title)


# Input that waits for nothing: the caller waits for the state it expects.
def press(*names):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *names], check=True)


def clipboard():
    """The X clipboard's text, or None while nobody offers one."""
    got = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"], capture_output=True)
    return got.stdout.decode() if got.returncode == 0 else None


def clipboard_targets():
    """The forms the X clipboard's owner offers its content in, or None while nobody offers one."""
    got = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"], capture_output=True, text=True)
    return got.stdout.split() if got.returncode == 0 else None


def empty_clipboard():
    """An empty text on the clipboard (xclip serves it until another program takes the clipboard)."""
    subprocess.run(["xclip", "-selection", "clipboard"], input=b"", stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)


def double_click_word(node, word):
    """A real double click on the first occurrence of word in the text node, where it stands on the screen."""
    t = node.queryText()
    at = t.getText(0, t.characterCount).index(word)
    x, y, w, h = t.getCharacterExtents(at + len(word) // 2, pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "--repeat", "2", "--delay", "80",
                    "1"], check=True)


def work_folder(prefix):
    """A fresh folder for the run's files, removed when the run ends."""
    work = tempfile.mkdtemp(prefix=prefix)
    atexit.register(shutil.rmtree, work, ignore_errors=True)
    return work


def song_folder(prefix, lines, line=b"line %d", more=b""):
    """A fresh folder holding long.txt, a lyric of `lines` numbered lines ended by CR LF, and
    songs.ldb: "Song" for that lyric by its whole path, then the records in `more`."""
    work = work_folder(prefix)
    lyric = os.path.join(work, "long.txt")
    with open(lyric, "wb") as f:
        f.write(b"".join(line % i + b"\r\n" for i in range(1, lines + 1)))
    with open(os.path.join(work, "songs.ldb"), "wb") as f:
        f.write(b"Song;" + lyric.encode() + b"\r\n" + more)
    return work

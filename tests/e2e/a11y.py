"""Helpers for the end-to-end runs: the program's accessibility tree (AT-SPI)
and real X input (xdotool)."""
import os
import subprocess
import sys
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


def wait_for(what, probe, timeout=10.0):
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


def click(node):
    """A real mouse click in the middle of the node, as it stands on the screen."""
    x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", "--sync", str(x + w // 2), str(y + h // 2), "click", "1"], check=True)
    time.sleep(0.25)


def frame_of(title):
    """Outer frame (left, top, width, height) of the window titled so, as the window manager draws it."""
    wid = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                         capture_output=True, text=True, check=True).stdout.split()[0]
    info = subprocess.run(["xwininfo", "-id", wid], capture_output=True, text=True, check=True).stdout
    field = lambda k: int(info.split(k)[1].split()[0])
    ext = subprocess.run(["xprop", "-id", wid, "_NET_FRAME_EXTENTS"], capture_output=True, text=True,
                         check=True).stdout.split("=")[1].replace(",", " ").split()
    l, r, t, b = map(int, ext)
    return (field("Absolute upper-left X:") - l, field("Absolute upper-left Y:") - t,
            field("Width:") + l + r, field("Height:") + t + b)


# Plain X helpers for the window-manager tests: windows by their exact title.
def x(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.split()


def x_window(title, timeout=10.0):
    """The id of the visible window titled exactly so, waiting for it."""
    return wait_for(f'the X window "{title}"',
                    lambda: (x("search", "--onlyvisible", "--name", f"^{title}$") or [None])[0], timeout)


def x_gone(title, timeout=10.0):
    wait_for(f'the X window "{title}" to close', lambda: not x("search", "--onlyvisible", "--name", f"^{title}$"),
             timeout)


def active_window():
    return (x("getactivewindow") or [None])[0]


def activate(wid):
    """Activation through the window manager, as a task bar does."""
    if active_window() == wid:
        return  # --sync would wait for a change that never comes
    subprocess.run(["xdotool", "windowactivate", "--sync", wid], check=True)
    time.sleep(0.25)


def client_origin(wid):
    info = subprocess.run(["xwininfo", "-id", wid], capture_output=True, text=True, check=True).stdout
    return (int(info.split("Absolute upper-left X:")[1].split()[0]),
            int(info.split("Absolute upper-left Y:")[1].split()[0]))


def click_at(wid, left, top):
    """A real click at left, top within the client area of the window."""
    ox, oy = client_origin(wid)
    # No --sync: it waits for ever when the pointer is there already.
    subprocess.run(["xdotool", "mousemove", str(ox + left), str(oy + top), "sleep", "0.05", "click", "1"], check=True)
    time.sleep(0.25)


def start(program, cwd):
    return subprocess.Popen([program], cwd=cwd, env=dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"),
                            stderr=subprocess.DEVNULL)


def open_file(name, title="Open"):
    """Answers the file dialog titled so with a file name."""
    x_window(title)
    time.sleep(0.3)
    type_text(name)
    keys("Return")
    time.sleep(0.4)
    if x("search", "--onlyvisible", "--name", f"^{title}$"):
        keys("Return")  # the completer's popup took the first one
    x_gone(title)


# Input that waits for nothing: the caller waits for the state it expects.
def press(*names):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *names], check=True)


def clipboard():
    """The X clipboard's text, or None while nobody offers one."""
    got = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"], capture_output=True)
    return got.stdout.decode() if got.returncode == 0 else None


def double_click_word(node, word):
    """A real double click on the first occurrence of word in the text node, where it stands on the screen."""
    t = node.queryText()
    at = t.getText(0, t.characterCount).index(word)
    x, y, w, h = t.getCharacterExtents(at + len(word) // 2, pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "--repeat", "2", "--delay", "80",
                    "1"], check=True)

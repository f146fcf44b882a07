"""The accessibility tree of the running program: its three windows and
their controls, each with a name in words, reached with the keyboard alone."""
import os
import subprocess
import sys

import pyatspi
from a11y import Failure, app, find, focused, keys, walk, window, x_gone

program, shots = sys.argv[1], sys.argv[2]
INTERACTIVE = {"push button", "combo box", "text", "spin button", "list", "menu item", "page tab", "check box"}

expected = {
    "Versidra": [("combo box", "Title"), ("push button", "Registration sheet"), ("push button", "Show lyric"),
                 ("push button", "Save lyric"), ("push button", "Exit"), ("push button", "Roll"),
                 ("push button", "Pause"), ("spin button", "Roll speed"), ("text", "Lyric pad"),
                 ("label", "Title"), ("label", "File")],
    "Lyric Registration Sheet": [("combo box", "Title"), ("text", "File"), ("list", "Files"), ("list", "Folders"),
                                 ("combo box", "Drive"), ("push button", "Next"), ("push button", "Delete"),
                                 ("push button", "Undel"), ("push button", "Change"), ("push button", "Finish"),
                                 ("label", "Record(s) = 0")],
    "About it": [("label", "Versidra"), ("label", "First Release"), ("text", "Acknowledgements"),
                 ("label", "I'd like to extent my grateful appreciation to :")],
}


def check(win, title):
    names = {(n.getRoleName(), n.name) for n in walk(win)}
    names |= {(n.getRoleName(), n.description) for n in walk(win) if n.getRoleName() == "combo box"}
    for want in expected[title]:
        if want not in names:
            raise Failure(f"{title}: no {want[0]} named \"{want[1]}\" among {sorted(names)}")
    for n in walk(win):
        inner = n.parent is not None and n.parent.getRoleName() in {"combo box", "spin button"}
        if n.getRoleName() in INTERACTIVE and not inner and not (n.name or n.description):
            raise Failure(f"{title}: a {n.getRoleName()} without a name")


proc = subprocess.Popen([program], env=dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
try:
    versidra = app("Versidra")
    check(window(versidra, "Versidra"), "Versidra")
    focused("Versidra")
    keys("alt+r")                       # the sheet, by its button's key
    check(window(versidra, "Lyric Registration Sheet"), "Lyric Registration Sheet")
    focused("Lyric Registration Sheet")
    keys("alt+f")                       # Finish hides it
    x_gone("Lyric Registration Sheet")
    focused("Versidra")
    keys("alt+h", "Down", "Return")     # Help > About from the keyboard
    check(window(versidra, "About it"), "About it")
    focused("About it")
    keys("alt+F4")
    x_gone("About it")
    focused("Versidra")
    keys("alt+e")                       # Exit, answered Yes
    focused("Confirm")
    keys("alt+y")
    if proc.wait(timeout=30) != 0:
        raise Failure("exit code not 0")
    print("PASS: accessibility tree")
except Exception as e:
    subprocess.run([os.path.join(os.path.dirname(program), "..", "tests", "screenshot"),
                    os.path.join(shots, "accessibility-failure.png")])
    print(f"FAIL: {e}", file=sys.stderr)
    proc.kill()
    sys.exit(1)

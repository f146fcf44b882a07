"""The command line, row by row, on the built program in a real X session:
the exit status, what it prints, whether a window opens (seen by the X
server itself), the titles listed once it runs and the error box it shows."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from a11y import Failure, case, exit_code, find, keys, wait_for, walk

program, version = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp(prefix="versidra-command-line-")
CATALOGUES = {
    b"songs.ldb": b"Amazing Grace;grace.txt\r\nSecond;second.lyr\r\n",
    "Chansons d’été.ldb".encode(): "Sous le ciel;ciel.txt\r\nL’été;été.lyr\r\n".encode(),
    # An old Latin-1 name, not valid UTF-8: opened by its bytes.
    b"\xe9t\xe9.ldb": b"Summer;summer.txt\r\n",
    # A name that looks like an option: a file only after "--".
    b"-reverse": b"Backwards;backwards.txt\r\n",
}
for name, data in CATALOGUES.items():
    with open(os.path.join(work.encode(), name), "wb") as f:
        f.write(data)
runtime = tempfile.mkdtemp(prefix="versidra-runtime-")  # Qt warns on stderr without one
ENV = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", XDG_RUNTIME_DIR=runtime, LANG="C.UTF-8")
NO_DISPLAY = {k: v for k, v in ENV.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}

USAGE = f"Usage: {program} [options] [FILE]\n"
HELP = f"""Usage: {program} [options] [FILE]
Keep a catalogue of songs and roll their lyrics up the screen.

Options:
  -h, --help     Displays help on commandline options.
  --help-all     Displays help including Qt specific options.
  -v, --version  Displays version information.

Arguments:
  FILE           A catalogue file (.ldb) to load at start; after "--" also a
                 name that begins with "-".
"""
# Some of Qt's own options, which --help-all lists after the program's.
HELP_ALL_QT = ["-platform NAME[:OPTIONS]", "-reverse", "-style STYLE", "-display DISPLAY"]


def help_all(out):
    """--help-all: --help's usage and options, then Qt's own, then the arguments; no line is
    longer than 79 characters."""
    lines = out.splitlines()
    names = [line[2:].split("  ")[0] for line in lines if line.startswith("  -")]
    if lines[:4] != HELP.splitlines()[:4] or names[:3] != ["-h, --help", "--help-all", "-v, --version"]:
        raise Failure(f"--help-all does not begin as --help does: {out!r}")
    if not set(HELP_ALL_QT) <= set(names[3:]):
        raise Failure(f"Qt's options listed: {names[3:]}")
    if not lines[lines.index("Arguments:") + 1].startswith("  FILE ") or max(map(len, lines)) > 79:
        raise Failure(f"--help-all ends or wraps wrongly: {out!r}")


class MapWatch:
    """Every window mapped on the screen while it watches, as the X server reports it to a client
    listening on the root window: a window the program shows, however briefly, is seen."""

    def __init__(self):
        self.log = tempfile.NamedTemporaryFile(prefix="versidra-xev-")
        self.proc = subprocess.Popen(["xev", "-root", "-event", "substructure", "-event", "property"],
                                     stdout=self.log, stderr=subprocess.DEVNULL)
        self.marks = 0
        self.sync()

    def seen(self):
        with open(self.log.name, errors="replace") as f:
            return f.read()

    def sync(self):
        """Returns once the watcher has had every event the server sent before now."""
        self.marks += 1
        mark = f"_VERSIDRA_MARK_{self.marks}"

        def probe():
            subprocess.run(["xprop", "-root", "-f", mark, "8s", "-set", mark, "x"], check=True)
            return f"({mark})" in self.seen()
        wait_for("the X watcher", probe, timeout=5)

    def maps(self):
        self.sync()
        return self.seen().count("MapNotify")

    def stop(self):
        self.proc.kill()
        self.proc.wait()
        self.log.close()


def application_of(pid):
    def probe():
        for a in pyatspi.Registry.getDesktop(0):
            if a is not None and a.get_process_id() == pid:
                return a
    return wait_for(f"process {pid} on the accessibility bus", probe)


def showing_windows(application):
    return [w for w in application if w is not None and w.getState().contains(pyatspi.STATE_SHOWING)]


def box_text(application):
    """The text of the box shown over the main window (both are captioned Versidra)."""
    def probe():
        for w in showing_windows(application):
            if w.getRoleName() != "frame":
                return " ".join(n.name for n in walk(w) if n.getRoleName() == "label" and n.name)
    return wait_for("the error box", probe)


def keyboard_in(node):
    """Waits for the program to see its window active, so that keys sent next reach it."""
    wait_for(f"the window {node.getRoleName()} to have the keyboard",
             lambda: node.getState().contains(pyatspi.STATE_ACTIVE))


def titles(main):
    return [c.name for c in find(find(main, "combo box", "Title"), "list", visible=False)]


def run_row(arguments, display, window, listed, box, status, stdout, stderr):
    watch = MapWatch()
    proc = subprocess.Popen([program, *arguments], cwd=work, env=ENV if display else NO_DISPLAY,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        if window:
            versidra = application_of(proc.pid)
            main = wait_for("the main window", lambda: next(
                w for w in showing_windows(versidra) if w.getRoleName() == "frame"))
            if box is not None:
                shown = box_text(versidra)
                if shown != box:
                    raise Failure(f"the box says {shown!r}, not {box!r}")
                keyboard_in(next(w for w in showing_windows(versidra) if w.getRoleName() != "frame"))
                keys("Return")
                wait_for("the box to close", lambda: len(showing_windows(versidra)) == 1)
            time.sleep(0.3)  # a box that should not be there has had its time to show
            if len(showing_windows(versidra)) != 1:
                raise Failure(f"a box is shown: {box_text(versidra)!r}")
            if titles(main) != listed:
                raise Failure(f"the title list holds {titles(main)}, not {listed}")
            keyboard_in(main)
            keys("alt+F4")
        try:
            out, err = proc.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    maps = watch.maps()
    watch.stop()
    if (maps > 0) != window:
        raise Failure(f"{maps} windows mapped, expected {'some' if window else 'none'}")
    if proc.returncode != status:
        raise Failure(f"exit status {proc.returncode}, not {status}")
    if callable(stdout):
        stdout(out.decode())
    elif out.decode() != stdout:
        raise Failure(f"standard output {out.decode()!r}, not {stdout!r}")
    if err.decode() != stderr:
        raise Failure(f"standard error {err.decode()!r}, not {stderr!r}")


def wrong(what):
    return f"versidra: {what}\n{USAGE}"


CASES = [
    # name, arguments, with a display, a window opens, the titles listed, the error box's text,
    # exit status, standard output (or its check), standard error
    ("no argument", [], True, True, [], None, 0, "", ""),
    ("a catalogue", ["songs.ldb"], True, True, ["Amazing Grace", "Second"], None, 0, "", ""),
    ("a catalogue by its full name, as a file manager gives it", [os.path.join(work, "Chansons d’été.ldb")],
     True, True, ["Sous le ciel", "L’été"], None, 0, "", ""),
    ("a relative name, made absolute and clean", ["sub/../songs.ldb"], True, True,
     ["Amazing Grace", "Second"], None, 0, "", ""),
    ("a missing file, named absolute and clean in the box", ["./sub/..//missing.ldb"], True, True, [],
     f"Cannot open file \u2068{work}/missing.ldb\u2069.", 0, "", ""),
    ("a Latin-1 name, not valid UTF-8, opened by its bytes", [b"\xe9t\xe9.ldb"], True, True, ["Summer"], None,
     0, "", ""),
    ("a name that begins with a dash, after --", ["--", "-reverse"], True, True, ["Backwards"], None, 0, "", ""),
    ("an option's name after -- is a file", ["--", "--help"], True, True, [],
     f"Cannot open file \u2068{work}/--help\u2069.", 0, "", ""),
    ("Qt's own option before --, with a file", ["-reverse", "songs.ldb"], True, True,
     ["Amazing Grace", "Second"], None, 0, "", ""),
    ("two files", ["songs.ldb", "missing.ldb"], False, False, None, None, 2, "",
     wrong("one catalogue file at most, not 2")),
    ("an empty file name", [""], False, False, None, None, 2, "", wrong("an empty file name")),
    ("--help without a display", ["--help"], False, False, None, None, 0, HELP, ""),
    ("--help-all without a display", ["--help-all"], False, False, None, None, 0, help_all, ""),
    ("--version without a display", ["--version"], False, False, None, None, 0, f"Versidra {version}\n", ""),
    ("an unknown option names itself", ["--bogus", "songs.ldb"], False, False, None, None, 2, "",
     wrong("unknown option '--bogus'")),
    ("a Qt option without its value", ["songs.ldb", "-platform"], False, False, None, None, 2, "",
     wrong("option '-platform' needs a value")),
]

try:
    for name, *row in CASES:
        case(name, lambda: run_row(*row))
finally:
    shutil.rmtree(work)
    shutil.rmtree(runtime)
sys.exit(exit_code())

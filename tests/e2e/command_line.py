"""The command line, row by row, on the built program in a real X session:
the exit status, what it prints, whether a window opens (seen by the X
server itself), the titles listed once it runs and the error box it shows."""
import os
import re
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
    # Its name is not valid text: refused, not read as the other name it would decode to.
    b"\xff.ldb": b"Never listed;never.txt\r\n",
}
for name, data in CATALOGUES.items():
    with open(os.path.join(work.encode(), name), "wb") as f:
        f.write(data)
runtime = tempfile.mkdtemp(prefix="versidra-runtime-")  # Qt warns on stderr without one
config = tempfile.mkdtemp(prefix="versidra-config-")  # the stage's settings, forgotten before each row
ENV = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", XDG_RUNTIME_DIR=runtime, LANG="C.UTF-8",
           XDG_CONFIG_HOME=config)

USAGE = f"Usage: {program} [options] [FILE]\n"
HELP = f"""Usage: {program} [options] [FILE]
Keep a catalogue of songs and roll their lyrics up the screen.

Options:
  -h, --help       Displays help on commandline options.
  --help-all       Displays help including Qt specific options.
  -v, --version    Displays version information.
  --stage          Open the stage at start, full screen; --stage=SCREEN on that
                   screen (a number from 1, or a name such as HDMI-1).
  --mirror <MODE>  Mirror the stage for prompter glass: none, horizontal,
                   vertical or both.

Arguments:
  FILE             A catalogue file (.ldb) to load at start.
"""
BAD_MIRROR = "versidra: unknown mirror sideways; it is none, horizontal, vertical or both\n" + USAGE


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


def titles(main):
    return [c.name for c in find(find(main, "combo box", "Title"), "list", visible=False)]


def check_stage(versidra, mirror):
    """The stage is open, full screen, mirrored as asked; Esc closes it."""
    stage = wait_for("the stage", lambda: next(
        w for w in showing_windows(versidra) if w.name == "Stage"))
    if not stage.description.endswith(f"mirror {mirror}"):
        raise Failure(f"the stage says {stage.description!r}, not mirror {mirror}")
    if stage.queryValue().currentValue != 1:
        raise Failure(f"the stage stands at line {stage.queryValue().currentValue}, not at the first")
    wid = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Stage$"], capture_output=True,
                         text=True).stdout.split()[0]
    root = subprocess.run(["xwininfo", "-root"], capture_output=True, text=True).stdout
    info = subprocess.run(["xwininfo", "-id", wid], capture_output=True, text=True).stdout
    size = lambda s: tuple(int(s.split(k)[1].split()[0]) for k in ("Width:", "Height:"))
    if size(info) != size(root):
        raise Failure(f"the stage is {size(info)}, the screen {size(root)}")
    keys("Escape")
    wait_for("the stage to close", lambda: all(w.name != "Stage" for w in showing_windows(versidra)))


def run_row(arguments, window, listed, box, status, stdout, stderr, stage=None):
    shutil.rmtree(os.path.join(config, "Versidra"), ignore_errors=True)
    watch = MapWatch()
    proc = subprocess.Popen([program, *arguments], cwd=work, env=ENV, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    try:
        if window:
            versidra = application_of(proc.pid)
            main = wait_for("the main window", lambda: next(
                w for w in showing_windows(versidra) if w.getRoleName() == "frame"))
            if stage is not None:
                check_stage(versidra, stage)
            if box is not None:
                shown = box_text(versidra)
                if shown != box:
                    raise Failure(f"the box says {shown!r}, not {box!r}")
                keys("Return")
                wait_for("the box to close", lambda: len(showing_windows(versidra)) == 1)
            time.sleep(0.3)  # a box that should not be there has had its time to show
            if len(showing_windows(versidra)) != 1:
                raise Failure(f"a box is shown: {box_text(versidra)!r}")
            if titles(main) != listed:
                raise Failure(f"the title list holds {titles(main)}, not {listed}")
            keys("alt+F4")
        try:
            out, err = proc.communicate(timeout=10)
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
    if out.decode() != stdout:
        raise Failure(f"standard output {out.decode()!r}, not {stdout!r}")
    if err.decode() != stderr:
        raise Failure(f"standard error {err.decode()!r}, not {stderr!r}")


def screen_name():
    """The one screen's name as Qt gives it, from the listing an unknown screen prints."""
    out = subprocess.run([program, "--stage=99"], env=ENV, capture_output=True, text=True)
    listing = re.fullmatch(r"versidra: there is no screen 99; the screens are: 1 (\S+)\n", out.stderr)
    if out.returncode != 2 or not listing:
        raise Failure(f"--stage=99 ended with {out.returncode}, saying {out.stderr!r}")
    return listing.group(1)


SCREEN = screen_name()
CASES = [
    # name, arguments, a window opens, the titles listed, the error box's text,
    # exit status, standard output, standard error
    ("no argument", [], True, [], None, 0, "", ""),
    ("a catalogue", ["songs.ldb"], True, ["Amazing Grace", "Second"], None, 0, "", ""),
    ("a catalogue by its full name, as a file manager gives it", [os.path.join(work, "Chansons d’été.ldb")],
     True, ["Sous le ciel", "L’été"], None, 0, "", ""),
    ("a missing file, named in full in the box", ["missing.ldb"], True, [],
     f"Cannot open file {work}/missing.ldb.", 0, "", ""),
    ("a name that is not valid text", [b"\xff.ldb"], True, [],
     f"The file name {work}/\ufffd.ldb cannot be used: it is not valid text in this system.", 0, "", ""),
    ("two files", ["songs.ldb", "missing.ldb"], False, None, None, 2, "", USAGE),
    ("an empty file name", [""], False, None, None, 2, "", USAGE),
    ("--help", ["--help"], False, None, None, 0, HELP, ""),
    ("--version", ["--version"], False, None, None, 0, f"Versidra {version}\n", ""),
    ("an unknown option", ["--bogus", "songs.ldb"], False, None, None, 2, "", USAGE),
    # the stage: and a last column, the mirror it shows
    ("--stage", ["--stage"], True, [], None, 0, "", "", "none"),
    ("--stage and a catalogue", ["--stage", "songs.ldb"], True, ["Amazing Grace", "Second"], None, 0, "", "",
     "none"),
    ("--stage=1", ["--stage=1"], True, [], None, 0, "", "", "none"),
    ("--stage=NAME", [f"--stage={SCREEN}"], True, [], None, 0, "", "", "none"),
    ("an unknown screen by number", ["--stage=2"], False, None, None, 2, "",
     f"versidra: there is no screen 2; the screens are: 1 {SCREEN}\n"),
    ("an unknown screen by name", ["--stage=HDMI-9", "songs.ldb"], False, None, None, 2, "",
     f"versidra: there is no screen HDMI-9; the screens are: 1 {SCREEN}\n"),
    ("--stage= names no screen", ["--stage="], False, None, None, 2, "", USAGE),
    ("--mirror=none", ["--stage", "--mirror=none"], True, [], None, 0, "", "", "none"),
    ("--mirror=horizontal", ["--stage", "--mirror=horizontal"], True, [], None, 0, "", "", "horizontal"),
    ("--mirror vertical", ["--mirror", "vertical", "--stage"], True, [], None, 0, "", "", "vertical"),
    ("--mirror=both", ["--mirror=both", "--stage"], True, [], None, 0, "", "", "both"),
    ("--mirror alone: kept, no stage", ["--mirror=both"], True, [], None, 0, "", ""),
    ("a wrong mirror", ["--stage", "--mirror=sideways"], False, None, None, 2, "", BAD_MIRROR),
    ("--mirror with no mode", ["--mirror"], False, None, None, 2, "", USAGE),
]

try:
    for name, *row in CASES:
        case(name, lambda: run_row(*row))
finally:
    shutil.rmtree(work)
    shutil.rmtree(runtime)
    shutil.rmtree(config)
sys.exit(exit_code())

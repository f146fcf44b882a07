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
from a11y import Failure, case, exit_code, find, geometry, keys, shown, wait_for, walk, work_folder

program, version = sys.argv[1], sys.argv[2]
work = work_folder("versidra-command-line-")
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
runtime = work_folder("versidra-runtime-")  # Qt warns on stderr without one
config = work_folder("versidra-config-")  # the stage's settings, forgotten before each row
ENV = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", XDG_RUNTIME_DIR=runtime, LANG="C.UTF-8",
           XDG_CONFIG_HOME=config)
NO_DISPLAY = {k: v for k, v in ENV.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}

USAGE = f"Usage: {program} [options] [FILE]\n"
HELP = f"""Usage: {program} [options] [FILE]
Keep a catalogue of songs and roll their lyrics up the screen.

Options:
  -h, --help               Displays help on commandline options.
  --help-all               Displays help including Qt specific options.
  -v, --version            Displays version information.
  --stage[=SCREEN]         Opens the stage at start, full screen; on SCREEN
                           when given (a number from 1, or a name such as
                           HDMI-1).
  --mirror=MODE            Mirrors the stage for prompter glass: none,
                           horizontal, vertical or both.
  --band[=[ADDRESS:]PORT]  Starts the band view at start: the stage as a web
                           page for the band's phones on the local network; on
                           every address of the machine, port 4317, unless
                           given (port 0: a free one). Kept for the next runs.

Arguments:
  FILE                     A catalogue file (.ldb) to load at start; after "--"
                           also a name that begins with "-".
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


def check_stage(versidra, mirror):
    """The stage is open, full screen, mirrored as asked; Esc closes it."""
    stage = wait_for("the stage", lambda: next(
        w for w in showing_windows(versidra) if w.name == "Stage"))
    if not stage.description.endswith(f"mirror {mirror}"):
        raise Failure(f"the stage says {stage.description!r}, not mirror {mirror}")
    if stage.queryValue().currentValue != 1:
        raise Failure(f"the stage stands at line {stage.queryValue().currentValue}, not at the first")
    root = subprocess.run(["xwininfo", "-root"], capture_output=True, text=True).stdout
    screen = tuple(int(root.split(k)[1].split()[0]) for k in ("Width:", "Height:"))
    size = geometry(shown("Stage")[0])[2:]
    if size != screen:
        raise Failure(f"the stage is {size}, the screen {screen}")
    keyboard_in(stage)
    keys("Escape")
    wait_for("the stage to close", lambda: all(w.name != "Stage" for w in showing_windows(versidra)))


def run_row(arguments, display, window, listed, box, status, stdout, stderr, stage=None):
    shutil.rmtree(os.path.join(config, "Versidra"), ignore_errors=True)
    watch = MapWatch()
    proc = subprocess.Popen([program, *arguments], cwd=work, env=ENV if display else NO_DISPLAY,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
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


def screen_name():
    """The one screen's name as Qt gives it, from the listing an unknown screen prints."""
    out = subprocess.run([program, "--stage=99"], env=ENV, capture_output=True, text=True)
    listing = re.fullmatch(r"versidra: there is no screen 99; the screens are: 1 (\S+)\n", out.stderr)
    if out.returncode != 2 or not listing:
        raise Failure(f"--stage=99 ended with {out.returncode}, saying {out.stderr!r}")
    return listing.group(1)


SCREEN = screen_name()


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
    # the stage: and a last column, the mirror it shows
    ("--stage", ["--stage"], True, True, [], None, 0, "", "", "none"),
    ("--stage and a catalogue", ["--stage", "songs.ldb"], True, True, ["Amazing Grace", "Second"], None, 0, "", "",
     "none"),
    ("--stage=1", ["--stage=1"], True, True, [], None, 0, "", "", "none"),
    ("--stage=NAME", [f"--stage={SCREEN}"], True, True, [], None, 0, "", "", "none"),
    ("an unknown screen by number", ["--stage=2"], True, False, None, None, 2, "",
     f"versidra: there is no screen 2; the screens are: 1 {SCREEN}\n"),
    ("an unknown screen by name", ["--stage=HDMI-9", "songs.ldb"], True, False, None, None, 2, "",
     f"versidra: there is no screen HDMI-9; the screens are: 1 {SCREEN}\n"),
    ("--stage= names no screen", ["--stage="], False, False, None, None, 2, "",
     wrong("option '--stage' needs a value after '='")),
    ("--mirror=none", ["--stage", "--mirror=none"], True, True, [], None, 0, "", "", "none"),
    ("--mirror=horizontal", ["--stage", "--mirror=horizontal"], True, True, [], None, 0, "", "", "horizontal"),
    ("--mirror vertical", ["--mirror", "vertical", "--stage"], True, True, [], None, 0, "", "", "vertical"),
    ("--mirror=both", ["--mirror=both", "--stage"], True, True, [], None, 0, "", "", "both"),
    ("--mirror alone: kept, no stage", ["--mirror=both"], True, True, [], None, 0, "", ""),
    ("a wrong mirror", ["--stage", "--mirror=sideways"], False, False, None, None, 2, "",
     wrong("unknown mirror sideways; it is none, horizontal, vertical or both")),
    ("--mirror with no mode", ["--mirror"], False, False, None, None, 2, "", wrong("option '--mirror' needs a value")),
    # the band view: where it listens is checked as the command line is read; a port that is taken is not
    ("--band= names no port", ["--band="], False, False, None, None, 2, "",
     wrong("option '--band' needs a value after '='")),
    *[(f"--band={where} is wrong", [f"--band={where}"], False, False, None, None, 2, "",
       wrong(f"wrong band view address {where}; it is [ADDRESS:]PORT, ADDRESS an IPv4 or IPv6 address, "
             "PORT from 0 to 65535"))
      for where in ["65536", "localhost:4317", "192.168.1.20", "[]:80", "-1", "1.2.3:80"]],
    ("--stage=0 is no screen", ["--stage=0"], True, False, None, None, 2, "",
     f"versidra: there is no screen 0; the screens are: 1 {SCREEN}\n"),
    ("--version=3", ["--version=3"], False, False, None, None, 2, "", wrong("option '--version' takes no value")),
    ("Qt's -platform with its value, and -style=, keep the file", ["-platform", "xcb", "-style=Fusion", "songs.ldb"],
     True, True, ["Amazing Grace", "Second"], None, 0, "", ""),
    ("a line break and a terminal's escape in a value are shown escaped", ["--stage=a\nb\x1b[31m"], True, False, None,
     None, 2, "", f"versidra: there is no screen a\\nb\\x1b[31m; the screens are: 1 {SCREEN}\n"),
    ("an unknown option with a line break, escaped", ["--x\ny"], False, False, None, None, 2, "",
     wrong("unknown option '--x\\ny'")),
    # Where Qt cannot open its display: one line and status 1, not Qt's abort with a core dump.
    ("no display", [], False, False, None, None, 1, "", "versidra: cannot open a window: could not connect to display\n"),
    ("a display that is not there", ["-display", ":77"], True, False, None, None, 1, "",
     "versidra: cannot open a window: could not connect to display :77\n"),
    ("a platform that is not there", ["-platform", "nosuch"], True, False, None, None, 1, "",
     'versidra: cannot open a window: Could not find the Qt platform plugin "nosuch" in ""\n'),
]


def output_lost(arguments, closed, status, stderr):
    """--help and --version whose output cannot be written (a full disk, or no standard output at
    all) fail with a message, as GNU tools do."""
    with open("/dev/full", "wb") as full:
        proc = subprocess.run([program, *arguments], env=NO_DISPLAY, stdout=None if closed else full,
                              stderr=subprocess.PIPE, preexec_fn=(lambda: os.close(1)) if closed else None, timeout=30)
    if proc.returncode != status or proc.stderr.decode() != stderr:
        raise Failure(f"ended with {proc.returncode}, saying {proc.stderr.decode()!r}")


OUTPUT_CASES = [
    ("--help to a full disk", ["--help"], False, 1, "versidra: cannot write the help: No space left on device\n"),
    ("--help-all to a full disk", ["--help-all"], False, 1, "versidra: cannot write the help: No space left on device\n"),
    ("--version to a closed output", ["--version"], True, 1, "versidra: cannot write the version: Bad file descriptor\n"),
]

try:
    for name, *row in CASES:
        case(name, lambda: run_row(*row))
    for name, *row in OUTPUT_CASES:
        case(name, lambda: output_lost(*row))
finally:
    shutil.rmtree(work)
    shutil.rmtree(runtime)
    shutil.rmtree(config)
sys.exit(exit_code())

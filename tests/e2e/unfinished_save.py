"""A save that wrote over a catalogue in place (a file with two names) and was
killed midway leaves the file mixed and a copy of the old one; the real program
offers it back in a real X session. At start: Enter (Yes) puts the file back
byte for byte. Then, killed again and named on the command line: its Load asks,
Esc (No) keeps the copy and loads the file as it is, and the question at start
is not asked again; a Save of the file ends the copy."""
import filecmp
import glob
import os
import subprocess
import sys

from a11y import Failure, focused, holds, keys, shown, wait_for, work_folder, x_gone

program, replace_tool, save_fault = sys.argv[1:4]
work = work_folder("versidra-unfinished-")
state = os.path.join(work, "state")
env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", XDG_STATE_HOME=state)
songs, before, second = (os.path.join(work, n) for n in ("songs.ldb", "before.ldb", "second.ldb"))
with open(songs, "wb") as f:
    f.write(b"".join(b"Old song %d;old/%d.txt\r\n" % (i, i) for i in range(1, 201)))
with open(before, "wb") as f, open(songs, "rb") as old:
    f.write(old.read())
os.link(songs, second)


def copies():
    return glob.glob(os.path.join(state, "versidra", "*.record"))


def cut_off():
    """Killed halfway through writing 100 records over the 200: the tail not yet cut."""
    killed = subprocess.run([replace_tool, songs, "New song;new.txt\r\n", "100"], env=dict(
        env, LD_PRELOAD=save_fault, VERSIDRA_KILL_AFTER_BYTES=str(os.path.getsize(songs) + 1000)))
    if killed.returncode == 0:
        raise Failure("the save was not killed")
    if filecmp.cmp(songs, before, shallow=False):
        raise Failure("the killed save did not write over the file")
    if not copies():
        raise Failure("the killed save left no copy")


def one_question(what):
    """The one question on screen: a second opened inside it would be the same one asked twice."""
    try:
        focused("Confirm")
    except Failure:
        raise Failure(what)
    holds("questions open", lambda: len(shown("Confirm")), 1, seconds=0.5)


def ended(proc):
    try:
        return proc.wait(timeout=30)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end on Alt+F4")


step = "the copy offered at start"
proc = None
try:
    cut_off()
    proc = subprocess.Popen([program], cwd=work, env=env, stderr=subprocess.DEVNULL)
    one_question("the copy left was not offered at start")
    keys("Return")
    x_gone("Confirm")
    wait_for("the file put back", lambda: filecmp.cmp(songs, before, shallow=False))
    if not filecmp.cmp(second, before, shallow=False):
        raise Failure("the file's second name does not show the file put back")
    if copies():
        raise Failure("the copy stayed after Yes")
    focused("Versidra")
    keys("alt+F4")
    ended(proc)

    step = "the copy offered on the Load of the file named at start"
    cut_off()
    with open(songs, "rb") as f:
        mixed = f.read()
    proc = subprocess.Popen([program, "songs.ldb"], cwd=work, env=env, stderr=subprocess.DEVNULL)
    one_question("the Load of the file named at start did not offer the copy")
    keys("Escape")
    x_gone("Confirm")
    focused("Versidra")
    # The question at start comes after the Load: declined there, it must not come at all.
    holds("questions open", lambda: len(shown("Confirm")), 0, seconds=1)
    with open(songs, "rb") as f:
        if f.read() != mixed:
            raise Failure("No changed the file")
    if not copies():
        raise Failure("No did not keep the copy")
    keys("ctrl+s")
    wait_for("a Save of the file to end the copy", lambda: not copies())
    keys("alt+F4")
    code = ended(proc)
    if code != 0:
        raise Failure(f"exit code {code}")
    print("PASS: a copy left by a killed save is offered at start and on Load; Yes puts the file back, "
          "No keeps the copy until a Save")
except Exception as e:
    print(f"FAIL at step '{step}': {e}", file=sys.stderr)
    if proc and proc.poll() is None:
        proc.kill()
    sys.exit(1)

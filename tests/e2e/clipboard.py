"""Copy and Cut from the lyric pad, in a real X session: the clipboard offers
text only (no HTML, ODF or Markdown with the pad's font), and its text is the
selection's characters as they are, no-break spaces included."""
import os
import sys

from a11y import (Failure, activate, app, click, clipboard, clipboard_targets, empty_clipboard, find, open_file, press,
                  start, text, wait_for, window, work_folder, x_window)

program = sys.argv[1]
LYRIC = "one\u00a0two\r\nthree  four\r\n".encode()
PLAIN = {"TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS", "text/plain", "text/plain;charset=utf-8", "UTF8_STRING",
         "TEXT", "STRING", "COMPOUND_TEXT"}
work = work_folder("versidra-clipboard-")
with open(os.path.join(work, "song.txt"), "wb") as f:
    f.write(LYRIC)
with open(os.path.join(work, "songs.ldb"), "wb") as f:
    f.write(b"Song;song.txt\r\n")


def check_clipboard(what):
    """Waits for the clipboard to offer text, as the last command left it, and reads it."""
    try:
        wait_for("text on the clipboard", clipboard)
    except Failure:
        raise Failure(f"{what}: nothing on the clipboard")
    targets = clipboard_targets() or []
    for t in targets:
        if t not in PLAIN:
            raise Failure(f"{what}: the clipboard offers {t} (all: {' '.join(targets)})")
    held = clipboard()
    if held != "one\u00a0two\nthree  four\n":
        raise Failure(f"{what}: the clipboard holds {held!r}")


proc = start(program, work)
step = "start"
try:
    main = x_window("Versidra")
    versidra = app("Versidra")
    shell = window(versidra, "Versidra")
    activate(main)
    press("ctrl+o")
    open_file("songs.ldb")

    # A click on the title box opens its list; Esc closes it with the box focused.
    step = "pick the title, Show, and select the whole lyric in the pad"
    activate(main)
    click(find(shell, "combo box", "Title"))
    press("Escape", "Down")
    wait_for("the pick", lambda: find(shell, "label", "File: \u2068song.txt\u2069"))
    press("alt+s")
    pad = find(shell, "text", "Lyric pad")
    wait_for("the lyric in the pad", lambda: text(pad) == "one\u00a0two\nthree  four\n")
    click(pad)
    press("ctrl+Home", "ctrl+shift+End")
    wait_for("the whole lyric selected", lambda: pad.queryText().getSelection(0) == (0, len(text(pad))))

    step = "Copy"
    press("ctrl+c")
    check_clipboard("Copy")

    step = "Cut"
    empty_clipboard()  # so that the wait below waits for Cut
    press("ctrl+x")
    check_clipboard("Cut")
    print("PASS: Copy and Cut put the pad's plain text on the clipboard")
except Exception as e:
    print(f"FAIL at step '{step}': {e}", file=sys.stderr)
    proc.kill()
    sys.exit(1)

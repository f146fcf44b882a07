"""The help window keeps its own keys on a real display: Ctrl+A selects its
text and Ctrl+C copies its selection; neither reaches the main window's menu
(Save As, or a copy of the lyric pad's selection)."""
import sys

from a11y import (Failure, active_window, app, case, double_click_word, exit_code, find, clipboard, press, shown,
                  start, text, wait_for, window, x_window)

program = sys.argv[1]
HELP = "Versidra Help: Contents"


def copied(what, expected):
    press("ctrl+c")
    wait_for(f"{what} on the clipboard", lambda: clipboard() == expected)
    if shown("Save As"):
        raise Failure("the main window's Save As opened")


proc = start(program, "/")
try:
    main = x_window("Versidra")
    versidra = app("Versidra")
    pad = find(window(versidra, "Versidra"), "text", "Lyric pad")
    double_click_word(pad, "Welcome")  # the pad's selection, which Copy from the menu would take
    wait_for("the pad's selection", lambda: pad.queryText().getNSelections() == 1)
    press("alt+h", "Return")  # How To
    helpwin = x_window(HELP)
    wait_for("the help window to have the focus", lambda: active_window() == helpwin)
    help_text = find(versidra, "label", "Help text")  # read-only text; the window is owned by the main window
    wait_for("the help document", lambda: "typical run" in text(help_text))

    def word():
        double_click_word(help_text, "catalogue")
        wait_for("the word selected", lambda: help_text.queryText().getNSelections() == 1)
        copied("the word", "catalogue")

    def everything():
        press("ctrl+a")
        copied("the whole help text", text(help_text))

    case("a double-clicked word, then Ctrl+C", word)
    case("Ctrl+A, then Ctrl+C", everything)
finally:
    proc.kill()
sys.exit(exit_code())

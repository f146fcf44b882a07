"""A catalogue opened as a file manager opens it on a double click, on the
installed system: GIO finds the file's type in the shared MIME database, the
desktop entry that opens that type, and starts its Exec line with the file.
The program must then list the catalogue's titles. Run in an X session with
an accessibility bus (tests/e2e/a11y_session.sh)."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from a11y import Failure, app, find, keys, wait_for, window, x_gone, x_window  # noqa: E402

work = tempfile.mkdtemp(prefix="versidra-open-")
catalogue = os.path.join(work, "songs.ldb")
with open(catalogue, "wb") as f:
    f.write(b"Amazing Grace;grace.txt\r\nSecond;second.lyr\r\n")

subprocess.run(["gio", "open", catalogue], check=True, env=dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
try:
    main = window(app("Versidra"), "Versidra")
    title = find(main, "combo box", "Title")
    listed = wait_for("the titles", lambda: [c.name for c in find(title, "list", visible=False)])
    if listed != ["Amazing Grace", "Second"]:
        raise Failure(f"the title list holds {listed}")
    x_window("Versidra")
    keys("alt+F4")
    x_gone("Versidra")
except Failure as e:
    print(f"FAIL: a catalogue opened by the file manager: {e}", file=sys.stderr)
    sys.exit(1)
print("PASS: a catalogue opened by the file manager lists its titles")

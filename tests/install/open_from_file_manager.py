"""A catalogue opened as a file manager opens it on a double click, on the
installed system: GIO finds the file's type in the shared MIME database, the
desktop entry that opens that type, and starts its Exec line with the file.
The program must then list the catalogue's titles, also for an old name that
is not valid UTF-8 (the file manager passes its bytes). Run in an X session
with an accessibility bus (tests/e2e/a11y_session.sh)."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from a11y import Failure, app, find, keys, wait_for, window, work_folder, x_gone, x_window  # noqa: E402

work = work_folder("versidra-open-").encode()
CATALOGUES = [
    (b"songs.ldb", b"Amazing Grace;grace.txt\r\nSecond;second.lyr\r\n", ["Amazing Grace", "Second"]),
    (b"\xe9t\xe9.ldb", b"Summer;summer.txt\r\n", ["Summer"]),  # Latin-1
]
failed = False
for name, data, titles in CATALOGUES:
    catalogue = os.path.join(work, name)
    with open(catalogue, "wb") as f:
        f.write(data)
    subprocess.run(["gio", "open", catalogue], check=True,
                   env=dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
    try:
        main = window(app("Versidra"), "Versidra")
        title = find(main, "combo box", "Title")
        listed = wait_for("the titles", lambda: [c.name for c in find(title, "list", visible=False)])
        if listed != titles:
            raise Failure(f"the title list holds {listed}")
        x_window("Versidra")
        keys("alt+F4")
        x_gone("Versidra")
        print(f"PASS: the catalogue {name!r} opened by the file manager lists its titles")
    except Failure as e:
        print(f"FAIL: the catalogue {name!r} opened by the file manager: {e}", file=sys.stderr)
        failed = True
sys.exit(1 if failed else 0)

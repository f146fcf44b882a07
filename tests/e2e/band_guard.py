"""The band view's guards on a shared network, against the real program with its stage open
(port 0: the port it took is read from what it prints): a foreign Origin or an unknown token
refused, the 65th client turned away, and oversized, malformed and slow clients dropped while
the stage rolls on and answers at once; no message to any client carries a file's name; five
wrong codes, and the address is refused for a minute."""
import statistics
import sys
import threading
import time

from a11y import Failure, activate, app, case, exit_code, holds, keys, value, wait_for, window, x_window
from bandrun import (Client, Program, carried_paths, frame, join, on_websocket, post_join, raw, refused_status,
                     set_folder)

program = sys.argv[1]
work, config = set_folder("versidra-band-guard-", pace=120)
versidra = Program(program, work, config)
clients = []
try:
    url, code, _ = versidra.started()
    host, port = url.split("//")[1].rstrip("/").split(":")
    port = int(port)
    stage_window = x_window("Stage")
    stage = window(app("Versidra"), "Stage")
    activate(stage_window)
    keys("n")
    wait_for("the first song on the stage", lambda: "\u2068One\u2069" in stage.description)
    token = join(url, code)

    ORIGINS = [
        # name, the Origin sent (None: none), the status it is refused with (None: let in)
        ("the page's own Origin is let in", "own", None),
        ("a foreign site's Origin is refused", "http://evil.example", 403),
        ("another port of the same host is refused", f"http://{host}:{port + 1}", 403),
        ("no Origin is refused", None, 403),
    ]
    for name, origin, status in ORIGINS:
        def origin_checked(origin=origin, status=status):
            got = refused_status(url, token, origin)
            if got != status:
                raise Failure(f"got {got}, not {status}")
        case(name, origin_checked)

    def unknown_token():
        got = refused_status(url, "0" * 32)
        if got != 403:
            raise Failure(f"an unknown token got {got}, not 403")
    case("a token this run never gave is refused (403)", unknown_token)

    def at_most_64():
        crowd = []
        try:
            for _ in range(64):
                crowd.append(Client(url, token))
            for c in crowd:
                c.wait_for("hello", lambda m: m["type"] == "hello")
            got = refused_status(url, token)
            if got != 503:
                raise Failure(f"the 65th client got {got}, not 503")
            crowd.pop().close()
            wait_for("room for a client once one has gone", lambda: refused_status(url, token) is None)
        finally:
            for c in crowd:
                c.close()
        wait_for("the crowd gone", lambda: refused_status(url, token) is None)
    case("at most 64 clients at once: the 65th gets 503, and one that goes makes room", at_most_64)

    big_header = f"GET / HTTP/1.1\r\nHost: {host}:{port}\r\nX-Filler: {'a' * 9000}\r\n\r\n".encode()
    BAD = [
        # name, bytes sent, seconds between bytes (0: all at once)
        ("request headers over 8 KiB", big_header, 0),
        ("a body on a GET", f"GET / HTTP/1.1\r\nHost: {host}:{port}\r\nContent-Length: 5\r\n\r\nhello".encode(), 0),
        ("a join body over 64 bytes", (f"POST /join HTTP/1.1\r\nHost: {host}:{port}\r\nContent-Type: application/"
                                       f"x-www-form-urlencoded\r\nContent-Length: 80\r\n\r\ncode={'1' * 75}").encode(), 0),
        ("a WebSocket message over 4 KiB", on_websocket(host, port, token, frame(0x1, b'{"type":"lead","do":"' + b"x" * 5000 + b'"}')), 0),
        ("a continuation frame with nothing to continue", on_websocket(host, port, token, frame(0x0, b"abc")), 0),
        ("a text frame that is not UTF-8", on_websocket(host, port, token, frame(0x1, b"\xff\xfe\xfd")), 0),
        ("a WebSocket frame of a reserved opcode", on_websocket(host, port, token, frame(0x3, b"xyz")), 0),
        ("a request a byte a second", f"GET / HTTP/1.1\r\nHost: {host}:{port}\r\nX-Slow: {'s' * 20}\r\n\r\n".encode(), 1.0),
    ]

    def bad_clients_while_rolling():
        watcher = Client(url, token)
        clients.append(watcher)
        watcher.wait_for("the song", lambda m: m["type"] == "song")
        activate(stage_window)
        keys("space")  # the stage rolls while the bad clients come
        outcome = {}

        def run(name, data, pause):
            began = time.time()
            got, closed = raw(host, port, data, pause)
            outcome[name] = (got, closed, time.time() - began)
        threads = [threading.Thread(target=run, args=row, daemon=True) for row in BAD]
        for t in threads:
            t.start()
        # Each look at the stage's line is answered by its GUI thread: a thread waiting on a
        # socket answers late, and the stage stops moving.
        answers, first = [], int(value(stage))
        while any(t.is_alive() for t in threads):
            began = time.time()
            line = int(value(stage))
            answers.append(time.time() - began)
            time.sleep(0.05)
        keys("space")
        problems = []
        for name, _, pause in BAD:
            got, closed, took = outcome[name]
            if not closed:
                problems.append(f"{name}: the connection was kept")
            elif got.startswith(b"HTTP/1.1 200") or b"HTTP/1.1 101" in got and b"song" in got:
                problems.append(f"{name}: answered {got[:40]!r}")
            if pause and took > 15:
                problems.append(f"{name}: kept for {took:.0f} s")
        slowest = max(answers)
        if slowest > 0.5:
            problems.append(f"the stage took {slowest * 1000:.0f} ms to answer (median "
                            f"{statistics.median(answers) * 1000:.0f} ms of {len(answers)})")
        if line < first + 2:
            problems.append(f"the stage did not roll on: line {first}, then {line}")
        if watcher.closed.is_set():
            problems.append("a good client was dropped")
        if problems:
            raise Failure("; ".join(problems))
        fresh = Client(url, join(url, code))
        clients.append(fresh)
        fresh.wait_for("the song for a client that comes after them", lambda m: m["type"] == "song")
    case("oversized, malformed and slow clients are dropped while the stage rolls on and answers", bad_clients_while_rolling)

    def no_path_in_messages():
        texts = [t for c in clients for t in c.texts]
        if not texts:
            raise Failure("no messages seen")
        found = carried_paths(texts, work)
        if found:
            raise Failure(f"a message carries a file's name: {found[0][:200]}")
    case("no message to a client carries a file's path or name", no_path_in_messages)

    def refused_for_a_minute():
        wrong = next(c for c in ("000000", "111111", "222222") if c not in versidra.started()[1:])
        got = [post_join(url, wrong)[0] for _ in range(7)] + [post_join(url, code)[0], refused_status(url, token)]
        if got != [403] * 5 + [429] * 4:
            raise Failure(f"five wrong codes, two more, the right one and a live connection got {got}")
        told = wait_for("the refusal on standard error", lambda: [e for e in versidra.err if "refused" in e])
        holds("the refusal told once", lambda: len([e for e in versidra.err if "refused" in e]), len(told))
        if len(told) != 1:
            raise Failure(f"the refusal was told {len(told)} times: {told}")
    case("after 5 wrong codes the address is refused (429), the right code and the live connection too; "
         "told once on standard error", refused_for_a_minute)
finally:
    for c in clients:
        c.close()
    versidra.stop()
sys.exit(exit_code())

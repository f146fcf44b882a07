"""The program with its band view on, for the band's end-to-end runs: started on a set of
songs with the stage open, the addresses and codes it prints read from its standard output;
joins and light WebSocket clients (python3-websocket) beside the real browser."""
import base64
import json
import os
import re
import socket
import subprocess
import tempfile
import threading
import time
import urllib.error
import urllib.request

import websocket
from a11y import Failure, WAIT, wait_for, work_folder

SONGS = {
    # title, file, lines: plain text to the page, markup included; an empty line; spaces kept
    "One": ("one.txt", ["one 1", "  two spaces <b>not bold</b> & <i>more</i>", "", "ünïcode — ☃"]
            + [f"one {i}" for i in range(5, 61)]),
    "Two": ("two.txt", [f"two {i}" for i in range(1, 41)]),
    "Three": ("three.txt", [f"three {i}" for i in range(1, 31)]),
}


def set_folder(prefix, pace=30):
    """A folder with the three songs' lyrics and set.ldb naming them, and a settings folder of
    its own with the stage's pace; (folder, settings folder)."""
    work = work_folder(prefix)
    for _, (name, lines) in SONGS.items():
        with open(os.path.join(work, name), "wb") as f:
            f.write("".join(line + "\r\n" for line in lines).encode())
    with open(os.path.join(work, "set.ldb"), "wb") as f:
        f.write("".join(f"{title};{name}\r\n" for title, (name, _) in SONGS.items()).encode())
    config = tempfile.mkdtemp(dir=work)
    os.makedirs(os.path.join(config, "Versidra"))
    with open(os.path.join(config, "Versidra", "Versidra.conf"), "w") as f:
        f.write(f"[stage]\npace={pace}\n")
    return work, config


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Program:
    """versidra --stage --band=ADDRESS on set.ldb; what it prints is read as it comes."""

    def __init__(self, program, work, config, band="127.0.0.1:0", extra=()):
        # A state folder of its own too: no unfinished save of another run is offered at start.
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", XDG_CONFIG_HOME=config,
                   XDG_STATE_HOME=os.path.join(config, "state"))
        self.proc = subprocess.Popen([program, "--stage", f"--band={band}", *extra, "set.ldb"], cwd=work, env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.out, self.err = [], []
        self._seen = threading.Condition()
        for stream, into in ((self.proc.stdout, self.out), (self.proc.stderr, self.err)):
            threading.Thread(target=self._read, args=(stream, into), daemon=True).start()

    def _read(self, stream, into):
        for line in stream:
            with self._seen:
                into.append(line.rstrip("\n"))
                self._seen.notify_all()

    def started(self, after=0):
        """Waits for the band view's lines printed after the first `after` lines of standard
        output; (url, follow code, lead code)."""
        def probe():
            with self._seen:
                lines = self.out[after:]
            view = next((m for m in map(re.compile(r"Band view: (http://\S+/) code (\d{6})$").match, lines) if m), None)
            lead = next((m for m in map(re.compile(r"Band lead code: (\d{6})$").match, lines) if m), None)
            return view and lead and (view.group(1), view.group(2), lead.group(1))
        return wait_for("the band view's address and codes on standard output", probe)

    def stop(self):
        self.proc.kill()
        self.proc.wait()


def post_join(url, code, origin=None):
    """POST /join; (status, the answer's JSON or None)."""
    request = urllib.request.Request(url + "join", data=f"code={code}".encode(), method="POST",
                                     headers={"Content-Type": "application/x-www-form-urlencoded"})
    try:
        with urllib.request.urlopen(request, timeout=WAIT) as answer:
            return answer.status, json.loads(answer.read())
    except urllib.error.HTTPError as e:
        return e.code, None


def join(url, code):
    status, answer = post_join(url, code)
    if status != 200:
        raise Failure(f"joining with {code} got {status}")
    return answer["token"]


class Client:
    """A light follower: one WebSocket on /live, every message it receives kept."""

    def __init__(self, url, token, origin="own"):
        host = url.split("//")[1].rstrip("/")
        options = {"suppress_origin": True} if origin is None else {"origin": f"http://{host}" if origin == "own" else origin}
        self.ws = websocket.create_connection(f"ws://{host}/live?token={token}", timeout=WAIT, **options)
        self.messages = []
        self.texts = []
        self.bytes = 0
        self.closed = threading.Event()
        self._came = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        try:
            while True:
                text = self.ws.recv()
                if not text:
                    break
                with self._came:
                    self.bytes += len(text.encode() if isinstance(text, str) else text)
                    self.texts.append(text)
                    self.messages.append(json.loads(text))
                    self._came.notify_all()
        except Exception:
            pass
        self.closed.set()

    def wait_for(self, what, test, timeout=WAIT):
        """The first message received for which test is true, waiting for it."""
        end = time.time() + timeout
        with self._came:
            while True:
                found = next((m for m in self.messages if test(m)), None)
                if found:
                    return found
                if self.closed.is_set() or time.time() >= end:
                    raise Failure(f"no message {what}")
                self._came.wait(min(0.2, max(0, end - time.time())))

    def send(self, message):
        self.ws.send(json.dumps(message))

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass


def refused_status(url, token, origin="own"):
    """The HTTP status a WebSocket upgrade on /live is refused with; None when it was accepted."""
    try:
        Client(url, token, origin).close()
        return None
    except websocket.WebSocketBadStatusException as e:
        return e.status_code


def carried_paths(texts, work):
    """The texts among those that carry the folder's path, or the name of a lyric file or of the catalogue."""
    names = [name for name, _ in SONGS.values()] + ["set.ldb"]
    return [t for t in texts if work in t or any(n in t for n in names)]


def raw(host, port, data, pause=0.0):
    """Sends the bytes (a byte at a time, `pause` seconds apart, when given); what came back,
    and whether the program closed the connection before it was all sent or within 10 s after."""
    s = socket.create_connection((host, port), timeout=10)
    got = b""
    try:
        if pause:
            for i in range(len(data)):
                try:
                    s.sendall(data[i:i + 1])
                except OSError:
                    return got, True
                s.settimeout(pause)
                try:
                    chunk = s.recv(65536)
                    if not chunk:
                        return got, True
                    got += chunk
                except socket.timeout:
                    pass
        else:
            s.sendall(data)
        end = time.time() + 10  # a live connection kept open goes on receiving
        while time.time() < end:
            s.settimeout(max(0.01, end - time.time()))
            chunk = s.recv(65536)
            if not chunk:
                return got, True
            got += chunk
        return got, False
    except socket.timeout:
        return got, False
    except OSError:
        return got, True
    finally:
        s.close()


def upgrade(host, port, path):
    key = base64.b64encode(os.urandom(16)).decode()
    return (f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\nOrigin: http://{host}:{port}\r\nUpgrade: websocket\r\n"
            f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n").encode()

def frame(opcode, payload):
    """One final WebSocket frame, masked as a client's must be."""
    head = bytes([0x80 | opcode])
    n = len(payload)
    length = bytes([n]) if n < 126 else bytes([126]) + n.to_bytes(2, "big") if n < 65536 else \
        bytes([127]) + n.to_bytes(8, "big")
    key = os.urandom(4)
    return head + bytes([length[0] | 0x80]) + length[1:] + key + bytes(b ^ key[i % 4] for i, b in enumerate(payload))


def on_websocket(host, port, token, *frames):
    """An upgrade on /live with the token, then the frames."""
    return upgrade(host, port, f"/live?token={token}") + b"".join(frames)

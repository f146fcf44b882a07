"""The band view under fire, for bench/stage.cpp's row: for SECONDS, 49 WebSocket clients following
and, beside them, hostile ones, each kind in a loop of its own: headers over 8 KiB, a body on a GET,
a request sent a byte a second, WebSocket messages over 4 KiB, malformed frames, a ping flood, a
client that pings and stops reading, wrong codes (from 127.0.0.9, another loopback address, so that
its refusal leaves the others be), and a crowd holding connections up to and past 64 (503s).
What each kind got is written to standard error at the end.
Usage: band_fire.py HOST PORT CODE SECONDS"""
import base64
import collections
import json
import os
import socket
import sys
import threading
import time
import urllib.error
import urllib.request

import websocket

host, port, code, seconds = sys.argv[1], int(sys.argv[2]), sys.argv[3], float(sys.argv[4])
url = f"http://{host}:{port}/"
end = time.time() + seconds
tally = collections.Counter()
lock = threading.Lock()


def count(what):
    with lock:
        tally[what] += 1


def status_of(answer):
    """The HTTP status at the start of an answer, or what ended the connection."""
    line = answer.split(b"\r\n", 1)[0].split()
    return line[1].decode() if len(line) > 1 else "closed"


def token():
    request = urllib.request.Request(url + "join", data=f"code={code}".encode(), method="POST")
    try:
        with urllib.request.urlopen(request, timeout=10) as answer:
            return json.loads(answer.read())["token"]
    except urllib.error.HTTPError as e:
        count(f"join {e.code}")
        return None
    except OSError:
        count("join failed")
        return None


def connect(source="127.0.0.1"):
    return socket.create_connection((host, port), timeout=10, source_address=(source, 0))


def upgrade(t):
    key = base64.b64encode(os.urandom(16)).decode()
    return (f"GET /live?token={t} HTTP/1.1\r\nHost: {host}:{port}\r\nOrigin: http://{host}:{port}\r\n"
            f"Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
            "Sec-WebSocket-Version: 13\r\n\r\n").encode()


def frame(opcode, payload, masked=True):
    n = len(payload)
    length = bytes([n]) if n < 126 else bytes([126]) + n.to_bytes(2, "big") if n < 65536 else \
        bytes([127]) + n.to_bytes(8, "big")
    if not masked:
        return bytes([0x80 | opcode, length[0]]) + length[1:] + payload
    key = os.urandom(4)
    return bytes([0x80 | opcode, length[0] | 0x80]) + length[1:] + key + \
        bytes(b ^ key[i % 4] for i, b in enumerate(payload))


def exchange(data, source="127.0.0.1", pause=0.0, hold=10.0):
    """Sends the bytes (a byte at a time, `pause` apart, when given); the answer's status."""
    try:
        s = connect(source)
    except OSError:
        return "connect failed"
    got = b""
    try:
        for piece in ([data[i:i + 1] for i in range(len(data))] if pause else [data]):
            if time.time() > end:
                return "ended"
            s.sendall(piece)
            if pause:
                time.sleep(pause)
        s.settimeout(hold)
        while b"\r\n" not in got:
            chunk = s.recv(65536)
            if not chunk:
                break
            got += chunk
    except OSError:
        pass
    finally:
        s.close()
    return status_of(got)


def on_live(frames, read=True):
    """An upgrade with a fresh token, then the frames: whether the program closed it after."""
    t = token()
    if not t:
        return "no token"
    try:
        s = connect()
        s.sendall(upgrade(t))
        s.settimeout(10)
        answer = s.recv(4096)
        if status_of(answer) != "101":
            s.close()
            return status_of(answer)
        s.sendall(frames)
        while read and s.recv(65536):
            pass
        s.close()
        return "closed after"
    except socket.timeout:
        return "still open 10 s after"
    except OSError:
        return "closed after"


def loop(name, once):
    while time.time() < end:
        count(f"{name}: {once()}")


def follower(alive):
    t = token()
    if not t:
        return
    try:
        ws = websocket.create_connection(f"ws://{host}:{port}/live?token={t}", timeout=seconds + 10,
                                         origin=f"http://{host}:{port}")
    except Exception as e:
        count(f"follower not connected: {e}")
        return
    alive.append(ws)
    try:
        while time.time() < end:
            ws.settimeout(max(0.1, end - time.time()))
            if not ws.recv():
                break
            count("follower messages")
    except websocket.WebSocketTimeoutException:
        pass
    except Exception:
        count("follower dropped")


def ping_flood():
    t = token()
    if not t:
        return "no token"
    try:
        ws = websocket.create_connection(f"ws://{host}:{port}/live?token={t}", timeout=10,
                                         origin=f"http://{host}:{port}")
        while time.time() < end:
            ws.ping(b"p" * 100)
            count("pings sent")
        ws.close()
        return "ended"
    except Exception:
        return "closed after"


def stops_reading():
    """Pings with the largest payload and reads nothing: the pongs pile up until it is dropped."""
    t = token()
    if not t:
        return "no token"
    try:
        s = connect()
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        s.sendall(upgrade(t))
        s.settimeout(10)
        if status_of(s.recv(4096)) != "101":
            return "refused"
        ping = frame(0x9, b"x" * 125)
        while time.time() < end:
            s.sendall(ping * 64)
        s.close()
        return "ended"
    except OSError:
        return "closed after"


def crowd():
    """Holds as many live connections as it can, beside the followers, and goes on asking past 64."""
    held = []
    while time.time() < end:
        t = token()
        if not t:
            time.sleep(0.05)
            continue
        try:
            ws = websocket.create_connection(f"ws://{host}:{port}/live?token={t}", timeout=10,
                                             origin=f"http://{host}:{port}")
            held.append(ws)
            count("crowd: held")
        except websocket.WebSocketBadStatusException as e:
            count(f"crowd: {e.status_code}")
        except Exception:
            count("crowd: failed")
        if len(held) > 30:
            held.pop(0).close()
    for ws in held:
        ws.close()


alive = []
followers = [threading.Thread(target=follower, args=(alive,), daemon=True) for _ in range(49)]
for f in followers:
    f.start()
while len(alive) < 49 and time.time() < end:
    time.sleep(0.05)
print(f"band_fire: {len(alive)} following", file=sys.stderr, flush=True)

wrong = f"{(int(code) + 1) % 1000000:06d}"
big = b"X-Filler: " + b"a" * 9000 + b"\r\n"
hostile = [
    ("headers over 8 KiB", lambda: exchange(f"GET / HTTP/1.1\r\nHost: {host}:{port}\r\n".encode() + big + b"\r\n")),
    ("a body on GET", lambda: exchange(f"GET / HTTP/1.1\r\nHost: {host}:{port}\r\nContent-Length: 20\r\n\r\n".encode()
                                       + b"b" * 20)),
    ("a byte a second", lambda: exchange(f"GET / HTTP/1.1\r\nHost: {host}:{port}\r\n\r\n".encode(), pause=1.0)),
    ("a byte a second", lambda: exchange(f"GET / HTTP/1.1\r\nHost: {host}:{port}\r\n\r\n".encode(), pause=1.0)),
    ("a message over 4 KiB", lambda: on_live(frame(0x1, b"{" + b"m" * 5000 + b"}"))),
    ("a frame unmasked", lambda: on_live(frame(0x1, b"{}", masked=False))),
    ("a reserved opcode", lambda: on_live(frame(0x3, b"??"))),
    ("a length past the frame", lambda: on_live(b"\x81\xff" + (1 << 62).to_bytes(8, "big") + os.urandom(4))),
    ("a ping flood", ping_flood),
    ("pings, never reading", stops_reading),
    ("a wrong code", lambda: exchange(f"POST /join HTTP/1.1\r\nHost: {host}:{port}\r\nContent-Length: 11\r\n\r\n"
                                      f"code={wrong}".encode(), source="127.0.0.9")),
]
threads = [threading.Thread(target=loop, args=kind, daemon=True) for kind in hostile]
threads.append(threading.Thread(target=crowd, daemon=True))
for t in threads:
    t.start()
for t in threads + followers:
    t.join(max(0, end - time.time()) + 12)
still = sum(1 for ws in alive if ws.connected)
print(f"band_fire: {still} of {len(alive)} followers still connected at the end", file=sys.stderr)
for what, n in sorted(tally.items()):
    print(f"band_fire: {what} x{n}", file=sys.stderr)

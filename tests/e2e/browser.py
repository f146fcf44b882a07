"""A real browser for the end-to-end runs: Debian's chromium, headless, driven through its
DevTools protocol over a WebSocket (python3-websocket). One page; read it, click and type into
it, wait for its states, and see the WebSocket frames it sends and receives."""
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket

WAIT = 30.0  # long enough for a loaded machine: a wait ends as soon as its state is there


class BrowserError(Exception):
    pass


def chromium():
    """The browser to run: $VERSIDRA_CHROMIUM, else chromium on the path."""
    found = os.environ.get("VERSIDRA_CHROMIUM") or shutil.which("chromium")
    if not found:
        raise BrowserError("chromium is not installed (or set VERSIDRA_CHROMIUM)")
    return found


class Browser:
    def __init__(self, width=412, height=860):
        self.profile = tempfile.mkdtemp(prefix="versidra-chromium-")
        args = [chromium(), "--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                f"--user-data-dir={self.profile}", "--remote-debugging-port=0", f"--window-size={width},{height}",
                "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # chromium's sandbox refuses to run as root
        self.proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.PIPE, text=True)
        self._lock = threading.Condition()
        self._answers = {}
        self._next_id = 0
        self.events = []  # (method, params, time.time() when it came)
        self._ws = None
        try:
            port = self._devtools_port()
            self._ws = websocket.create_connection(self._page_socket(port), timeout=WAIT, suppress_origin=True)
            self._ws.settimeout(None)  # a quiet page is no end: each call has its own time limit
            self._reader = threading.Thread(target=self._read, daemon=True)
            self._reader.start()
            for domain in ("Page", "Runtime", "Network"):
                self.call(domain + ".enable")
        except BaseException:
            self.close()
            raise

    # --- Starting and stopping ----------------------------------------------------------------
    def _devtools_port(self):
        """chromium says where its DevTools listen on its standard error; the rest of that is drained."""
        found = {}
        seen = threading.Event()

        def drain():
            for line in self.proc.stderr:
                m = re.search(r"DevTools listening on ws://[^:]+:(\d+)/", line)
                if m and not seen.is_set():
                    found["port"] = int(m.group(1))
                    seen.set()
            seen.set()
        threading.Thread(target=drain, daemon=True).start()
        if not seen.wait(WAIT) or "port" not in found:
            raise BrowserError("chromium did not say where its DevTools listen")
        return found["port"]

    @staticmethod
    def _page_socket(port):
        end = time.time() + WAIT
        while time.time() < end:
            with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=WAIT) as answer:
                pages = [t for t in json.load(answer) if t.get("type") == "page"]
            if pages:
                return pages[0]["webSocketDebuggerUrl"]
            time.sleep(0.1)
        raise BrowserError("chromium has no page")

    def close(self):
        """Ends the browser this object started, and removes its profile."""
        if self._ws:
            try:
                self._ws.close()
            except Exception:
                pass
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    # --- The protocol -------------------------------------------------------------------------
    def _read(self):
        while True:
            try:
                message = json.loads(self._ws.recv())
            except Exception:
                with self._lock:
                    self._answers[None] = "closed"
                    self._lock.notify_all()
                return
            with self._lock:
                if "id" in message:
                    self._answers[message["id"]] = message
                else:
                    self.events.append((message.get("method"), message.get("params", {}), time.time()))
                self._lock.notify_all()

    def call(self, method, **params):
        with self._lock:
            self._next_id += 1
            ask = self._next_id
        self._ws.send(json.dumps({"id": ask, "method": method, "params": params}))
        end = time.time() + WAIT
        with self._lock:
            while ask not in self._answers:
                if None in self._answers:
                    raise BrowserError(f"the browser went away during {method}")
                if not self._lock.wait(end - time.time()) and time.time() >= end:
                    raise BrowserError(f"no answer to {method}")
            answer = self._answers.pop(ask)
        if "error" in answer:
            raise BrowserError(f"{method}: {answer['error'].get('message')}")
        return answer.get("result", {})

    # --- The page -----------------------------------------------------------------------------
    def evaluate(self, expression):
        """The value of a JavaScript expression in the page (a promise is waited for)."""
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise BrowserError(f"{expression}: {details.get('exception', {}).get('description') or details.get('text')}")
        return result["result"].get("value")

    def wait(self, what, expression, timeout=WAIT):
        """Waits until the expression is true in the page; its value."""
        end = time.time() + timeout
        last = None
        while time.time() < end:
            try:
                found = self.evaluate(expression)
            except BrowserError as e:  # the page is going or coming
                found, last = None, e
            if found:
                return found
            time.sleep(0.05)
        raise BrowserError(f"timed out waiting for {what}" + (f" ({last})" if last else ""))

    def open(self, url):
        """Loads the page and waits until its script has run."""
        self.evaluate("window.leftBehind = true")  # known to be gone once the new document is there
        self.call("Page.navigate", url=url)
        self.wait(f"{url} to load", f"!window.leftBehind && document.readyState === 'complete' && "
                                    f"location.href.startsWith({json.dumps(url)})")

    def text(self, selector):
        return self.evaluate(f"document.querySelector({json.dumps(selector)}).textContent")

    def attribute(self, selector, name):
        return self.evaluate(f"document.querySelector({json.dumps(selector)}).getAttribute({json.dumps(name)})")

    def visible(self, selector):
        return self.evaluate(f"(e => !!e && e.getClientRects().length > 0)(document.querySelector({json.dumps(selector)}))")

    def click(self, selector):
        """A real mouse click in the middle of the element, as the page lays it out now."""
        box = self.wait(f"{selector} to be shown", f"""(e => {{
            if (!e || !e.getClientRects().length) return null;
            e.scrollIntoView({{block: 'nearest'}});
            const r = e.getBoundingClientRect();
            return {{x: r.left + r.width / 2, y: r.top + r.height / 2}};
        }})(document.querySelector({json.dumps(selector)}))""")
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=box["x"], y=box["y"], button="left", clickCount=1)

    def type(self, selector, text):
        """Focuses the element and types the text into it, a key at a time."""
        self.click(selector)
        self.wait(f"{selector} to have the focus", f"document.activeElement === document.querySelector({json.dumps(selector)})")
        for ch in text:
            self.call("Input.dispatchKeyEvent", type="keyDown", text=ch, key=ch)
            self.call("Input.dispatchKeyEvent", type="keyUp", key=ch)

    KEYS = {"Enter": 13, "Tab": 9, "Space": 32, "Backspace": 8}

    def key(self, name):
        """A key the page receives as a real one: Enter, Tab, Space, Backspace."""
        code = self.KEYS[name]
        text = {"Enter": "\r", "Space": " "}.get(name)
        down = dict(type="keyDown", key=" " if name == "Space" else name, code=name, windowsVirtualKeyCode=code,
                    nativeVirtualKeyCode=code)
        if text:
            down["text"] = text
        self.call("Input.dispatchKeyEvent", **down)
        self.call("Input.dispatchKeyEvent", type="keyUp", key=down["key"], code=name, windowsVirtualKeyCode=code,
                  nativeVirtualKeyCode=code)

    # --- The page's WebSocket traffic ---------------------------------------------------------
    def frames(self, direction="received"):
        """The text of every WebSocket frame the page has received (or "sent") so far."""
        method = "Network.webSocketFrameReceived" if direction == "received" else "Network.webSocketFrameSent"
        with self._lock:
            return [p["response"]["payloadData"] for m, p, _ in self.events if m == method]

    def messages(self, direction="received"):
        """The page's WebSocket frames as JSON objects."""
        return [json.loads(f) for f in self.frames(direction)]

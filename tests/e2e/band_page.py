"""The band view's page on its own in headless chromium, its live connection and its joins
answered by stand-ins inside the page, so that the times can be held to: the view moves on at
the stage's speed between place messages and is never more than a quarter line from a new
place; a place message leaves the lines alone; reconnects back off from 0.5 s to 5 s; a
refused token goes back to the code; the type size is kept; the screen is kept awake while
following. Usage: band_page.py PROGRAM PAGE_FOLDER"""
import json
import os
import sys

from a11y import Failure, case, exit_code, work_folder
from browser import Browser

folder = sys.argv[2]  # after the program, which it does not need
page = open(os.path.join(folder, "page.html")).read()
page = page.replace("/*STYLE*/", open(os.path.join(folder, "page.css")).read()).replace(
    "/*SCRIPT*/", open(os.path.join(folder, "page.js")).read())
work = work_folder("versidra-band-page-")
with open(os.path.join(work, "index.html"), "w") as f:
    f.write(page)
URL = "file://" + os.path.join(work, "index.html")

# The program's side, in the page: sockets that the test opens, fills and drops by hand, and
# joins that answer what `joinAnswer` says.
STAND_INS = """
window.sockets = []; window.sent = []; window.socketTimes = []; window.attemptTimes = [];
window.joinAnswer = {status: 200, body: {token: "ab".repeat(16), role: "follow"}};
// A plain request on /live: away (no answer) unless liveAnswer is a status.
window.liveAnswer = null;
window.fetch = async (url, options) => {
  if (url.startsWith("/live")) {
    attemptTimes.push(performance.now());
    if (liveAnswer === null) throw new TypeError("Failed to fetch");
    return {status: liveAnswer};
  }
  return {status: joinAnswer.status, json: async () => joinAnswer.body};
};
class StandIn extends EventTarget {
  constructor(url) {
    super(); this.url = url; this.readyState = 1; sockets.push(this);
    socketTimes.push(performance.now()); attemptTimes.push(performance.now());
  }
  send(text) { sent.push(text); }
  close() { this.readyState = 3; }
  give(message) { this.dispatchEvent(new MessageEvent("message", {data: JSON.stringify(message)})); }
  drop() { this.readyState = 3; this.dispatchEvent(new Event("close")); }
}
StandIn.OPEN = 1;
window.WebSocket = StandIn;
// The screen kept awake: how many locks are held now.
window.awake = 0;
Object.defineProperty(navigator, "wakeLock", {value: {request: async () => {
  awake += 1;
  const lock = new EventTarget();
  lock.release = async () => { awake -= 1; lock.dispatchEvent(new Event("release")); };
  return lock;
}}});
// "?refused": a browser that refuses the page its storage (all cookies blocked) throws at each look.
if (location.search === "?refused")
  for (const name of ["localStorage", "sessionStorage"])
    Object.defineProperty(window, name, {get: () => { throw new DOMException("refused", "SecurityError"); }});
// Where the view stands at each frame, in file lines at the reading mark.
window.viewPlace = () => {
  const mark = document.getElementById('readingMark').getBoundingClientRect().top + 2;
  const lines = [...document.querySelectorAll('#lyric .line')];
  for (let i = 0; i < lines.length; i++) {
    const r = lines[i].getBoundingClientRect();
    if (mark >= r.top && mark < r.bottom) return i + 1 + (mark - r.top) / r.height;
  }
  return null;
};
"""
LINES = [f"line {i}" for i in range(1, 201)]
browser = Browser()
try:
    browser.call("Page.addScriptToEvaluateOnNewDocument", source=STAND_INS)

    def joined(role="follow"):
        """A fresh page joined with a code, its socket greeted and a song of 200 lines given."""
        browser.open(URL)
        if browser.evaluate("sessionStorage.length"):
            browser.evaluate("sessionStorage.clear()")
            browser.open(URL)
        browser.evaluate(f"joinAnswer.body.role = {json.dumps(role)}")
        browser.type("#code", "123456")
        browser.key("Enter")
        browser.wait("the live socket", "sockets.length === 1")
        browser.evaluate(f"""sockets[0].give({{type: "hello", role: {json.dumps(role)}}});
            sockets[0].give({{type: "song", title: "A <b>song</b>", lines: {json.dumps(LINES)}, index: 0, count: 1,
                              next: null, reading: 0.3}})""")
        browser.wait("Following", "document.getElementById('status').textContent === 'Following'")

    def moves_at_speed():
        joined()
        # Each change of the reading line, timed in the page, against the stage's place then.
        late = browser.evaluate("""new Promise(done => {
            const changes = [];
            new MutationObserver(() => changes.push([performance.now(), +lyric.dataset.readingLine]))
                .observe(lyric, {attributes: true, attributeFilter: ['data-reading-line']});
            const t0 = performance.now();
            sockets[0].give({type: "place", line: 10, speed: 4, rolling: true, pace: 240});
            setTimeout(() => sockets[0].give({type: "place", line: 12, speed: 4, rolling: true, pace: 240}), 500);
            setTimeout(() => done(changes.map(([t, line]) => [line, (t - t0) - (line - 10) * 250])), 1800);
        })""")
        lines = [line for line, _ in late]
        # Told at 10 and at 12, the page goes on to 14 by itself, and no further with no word.
        if lines != list(range(10, 15)):
            raise Failure(f"the reading line went {lines}, not 10, 11, ... 14")
        off = [(line, round(ms)) for line, ms in late[1:] if not -5 <= ms <= 60]
        if off:
            raise Failure(f"lines reached this many ms from the stage's time (line, ms): {off}")
    case("between place messages the page moves on at the stage's speed, two lines at most", moves_at_speed)

    def within_a_quarter():
        joined()
        gaps = browser.evaluate("""new Promise(done => {
            sockets[0].give({type: "place", line: 10, speed: 2, rolling: true, pace: 120});
            setTimeout(() => {
                const t0 = performance.now();
                const rows = [];
                // The stage says it is half a line behind where the page went, and then 40 lines on.
                sockets[0].give({type: "place", line: 11.5, speed: 2, rolling: true, pace: 120});
                setTimeout(() => sockets[0].give({type: "place", line: 52, speed: 0, rolling: false, pace: 120}), 400);
                const look = (t) => {
                    const stage = t - t0 < 400 ? 11.5 + 2 * (t - t0) / 1000 : 52;
                    rows.push([Math.round(t - t0), viewPlace() - stage]);
                    if (t - t0 < 1400) requestAnimationFrame(look); else done(rows);
                };
                requestAnimationFrame(look);
            }, 1000);
        })""")
        # A frame drawn before the 400 ms mark may show the new place first: skip the frame at it.
        # The view stands on half pixels: a line of 40 px is 0.0125 lines a step.
        far = [(t, round(d, 3)) for t, d in gaps if abs(d) > 0.27 and not 380 <= t <= 440]
        if far:
            raise Failure(f"the view was more than a quarter line from the stage's place (ms, lines): {far[:6]}")
        if abs(gaps[-1][1]) > 0.02:
            raise Failure(f"the view did not settle on the stage's place: {gaps[-1][1]:.3f} lines off")
    case("after a place message the view is within a quarter line of the stage, then on it", within_a_quarter)

    def lines_left_alone():
        joined()
        same = browser.evaluate("""new Promise(done => {
            const first = document.querySelector('#lyric .line');
            let changed = 0;
            new MutationObserver(list => { changed += list.length; }).observe(lyric, {childList: true, subtree: true,
                characterData: true});
            for (let i = 0; i < 20; i++) sockets[0].give({type: "place", line: 5 + i, speed: 1, rolling: true, pace: 60});
            setTimeout(() => done(changed === 0 && document.querySelector('#lyric .line') === first), 300);
        })""")
        if not same:
            raise Failure("place messages changed the lines")
        if browser.evaluate("document.querySelectorAll('#lyric b').length") or browser.text("#title") != "A <b>song</b>":
            raise Failure("the title's markup became elements")
    case("place messages leave the lines alone; the song's text stays plain text", lines_left_alone)

    def backs_off():
        joined()
        # The program away: a new socket is dropped before its greeting, a plain request fails.
        gaps = browser.evaluate("""new Promise(done => {
            const lost = performance.now();
            attemptTimes = [];
            sockets[0].drop();
            let seen = 1;
            const look = () => {
                if (sockets.length > seen) { seen = sockets.length; sockets[seen - 1].drop(); }
                if (attemptTimes.length < 7) setTimeout(look, 10);
                else done([attemptTimes[0] - lost, ...attemptTimes.slice(1).map((t, i) => t - attemptTimes[i])]);
            };
            look();
        })""", )
        if browser.text("#status") != "Reconnecting\u2026":
            raise Failure(f"the page says {browser.text('#status')!r} while the program is away")
        wanted = [500, 1000, 2000, 4000, 5000, 5000, 5000]
        off = [(round(g), w) for g, w in zip(gaps, wanted) if not w <= g <= w + 400]
        if off:
            raise Failure(f"the attempts to reconnect came after (ms, wanted): {off}")
        browser.evaluate("liveAnswer = 426; window.back = sockets.length")  # there again
        browser.wait("a socket once the program is back", "sockets.length > back", timeout=8)
        browser.evaluate("sockets[sockets.length - 1].give({type: 'hello', role: 'follow'})")
        browser.wait("the greeting taken", "document.getElementById('status').textContent === 'Waiting for a song'")
        again = browser.evaluate("""new Promise(done => {
            const lost = performance.now();
            const greeted = sockets.length;
            sockets[greeted - 1].drop();
            const look = () => sockets.length > greeted ? done(socketTimes[greeted] - lost) : setTimeout(look, 10);
            look();
        })""")
        if not 500 <= again <= 900:
            raise Failure(f"after a greeting, the next loss reconnected after {again:.0f} ms, not 500")
    case("a lost connection: Reconnecting…, and again after 0.5, 1, 2, 4, then every 5 s; from 0.5 s after a greeting",
         backs_off)

    REFUSED = [
        # name, what a plain request on /live answers, whether the code is asked again
        ("403: a band view started again since", 403, True),
        ("426: the token holds, the socket is tried again", 426, False),
        ("503: a full band view, tried again", 503, False),
        ("429: an address refused for now, tried again", 429, False),
    ]
    for name, status, asks_again in REFUSED:
        def refused_token(status=status, asks_again=asks_again):
            joined()
            browser.evaluate(f"liveAnswer = {status}; sockets[0].drop()")  # greeted: straight back
            browser.wait("a new socket", "sockets.length === 2")
            browser.evaluate("window.asked = attemptTimes.length; sockets[1].drop()")  # refused: asked plainly
            if asks_again:
                browser.wait("the code screen", "!document.getElementById('joinScreen').hidden")
                if browser.evaluate("sessionStorage.length"):
                    raise Failure("the refused token was kept")
                if not browser.text("#joinError"):
                    raise Failure("nothing says why the code is asked again")
                return
            # Held: asked again and again (a socket again after 426), the token kept, no code asked.
            browser.wait("two more attempts", "attemptTimes.length >= asked + 2", timeout=15)
            if not browser.evaluate("document.getElementById('joinScreen').hidden"):
                raise Failure("the code asked although the token may still hold")
            if not browser.evaluate("sessionStorage.length"):
                raise Failure("the token was forgotten")
        case(f"a refused socket, then a plain question: {name}", refused_token)

    def keeps_awake():
        joined()
        browser.wait("the screen kept awake while following", "awake === 1")
        browser.evaluate("sockets[0].drop()")
        browser.wait("the screen let sleep while reconnecting", "awake === 0")
        browser.wait("a new socket", "sockets.length === 2")
        browser.evaluate("sockets[1].give({type: 'hello', role: 'follow'}); sockets[1].give({type: 'song', "
                         "title: 'Again', lines: ['a'], index: 0, count: 1, next: null, reading: 0.3})")
        browser.wait("the screen kept awake again", "awake === 1")
    case("the screen is kept awake while following, and only then", keeps_awake)

    def size_kept():
        joined()
        before = browser.evaluate("parseFloat(getComputedStyle(lyric).fontSize)")
        browser.click("#bigger")
        bigger = browser.evaluate("parseFloat(getComputedStyle(lyric).fontSize)")
        browser.open(URL)  # the token kept for the visit, the size in the browser
        browser.wait("the live socket", "sockets.length === 1")
        again = browser.evaluate("parseFloat(getComputedStyle(lyric).fontSize)")
        browser.click("#smaller")
        smaller = browser.evaluate("parseFloat(getComputedStyle(lyric).fontSize)")
        if not (bigger > before and again == bigger and smaller < bigger):
            raise Failure(f"type sizes {before}, bigger {bigger}, reloaded {again}, smaller {smaller}")
        browser.evaluate("localStorage.clear()")
    case("the type size is kept in the browser, and the token for the visit", size_kept)

    def storage_refused():
        browser.open(URL)
        browser.evaluate("sessionStorage.clear()")  # no token left from a case before
        browser.open(URL + "?refused")
        if browser.evaluate("(() => { try { return !!sessionStorage; } catch (e) { return false; } })()"):
            raise Failure("the browser's storage is not refused")
        browser.type("#code", "123456")
        browser.key("Enter")
        browser.wait("the live socket", "sockets.length === 1")
        browser.evaluate("""sockets[0].give({type: "hello", role: "follow"});
            sockets[0].give({type: "song", title: "Kept nowhere", lines: ["a", "b"], index: 0, count: 1, next: null,
                             reading: 0.3})""")
        browser.wait("Following", "document.getElementById('status').textContent === 'Following'")
        if browser.evaluate("location.search") != "?refused":
            raise Failure(f"the join went to {browser.evaluate('location.href')}")
        before = browser.evaluate("parseFloat(getComputedStyle(lyric).fontSize)")
        browser.click("#bigger")
        if not browser.evaluate("parseFloat(getComputedStyle(lyric).fontSize)") > before:
            raise Failure("the type size did not change")
        browser.evaluate("sockets[0].drop()")  # the token kept for the visit all the same
        browser.wait("a new socket with the token", "sockets.length === 2 && sockets[1].url.includes('token=abab')")
    case("a browser that refuses the page its storage still joins, follows, sizes the type and reconnects",
         storage_refused)

    def leads():
        joined("lead")
        for name in ("start", "slower", "faster", "back", "on", "previous", "next"):
            browser.click("#" + name)
        sent = [json.loads(t) for t in browser.evaluate("sent")]
        wanted = [{"type": "lead", "do": d} for d in ("start", "slower", "faster", "back", "on", "previous", "next")]
        if sent != wanted:
            raise Failure(f"sent {sent}")
        unlabelled = browser.evaluate("""[...document.querySelectorAll('button, input')]
            .filter(e => !(e.getAttribute('aria-label') || (e.labels && e.labels.length))).map(e => e.id)""")
        if unlabelled:
            raise Failure(f"controls without a label: {unlabelled}")
    case("a leader's buttons send their commands; every control has a label", leads)
finally:
    browser.close()
sys.exit(exit_code())

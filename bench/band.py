"""The band view's costs, in one run of the real program with its stage full screen, rolling at 30
lines a minute (run by bench/band.sh, under Xvfb at 1920x1080):
- the program's CPU (from /proc, as a share of one core), the stage rolling alone with the band
  view stopped by W, then with 50 clients following: one headless chromium page and 49 light
  WebSocket clients; the ratio and the difference;
- the bytes sent to a client a minute while rolling (the light clients' received messages);
- in the page, the interval between its animation frames while following (requestAnimationFrame);
- from a page key on the stage to the page's data-reading-line changing: the key's time taken
  just before xdotool is started to send it, the change seen by a MutationObserver in the page
  (performance.timeOrigin + performance.now(), the same clock on one machine).
Usage: band.py PROGRAM SECONDS_A_PHASE PAGE_KEYS"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from a11y import app, focused, keys, value, wait_for, window, x_window  # noqa: E402
from bandrun import Client, Program, join, set_folder  # noqa: E402
from browser import Browser  # noqa: E402

program, seconds, page_keys = sys.argv[1], float(sys.argv[2]), int(sys.argv[3])
LINES = 400  # long enough to roll through both phases at 30 lines a minute


def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def cpu_share(pid, seconds):
    """The process's CPU over the next `seconds`, in % of one core."""
    c0, t0 = cpu_seconds(pid), time.time()
    time.sleep(seconds)
    return 100 * (cpu_seconds(pid) - c0) / (time.time() - t0)


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


work, config = set_folder("versidra-band-bench-", pace=30)
with open(os.path.join(work, "one.txt"), "wb") as f:
    f.write(b"".join(b"line %d of the song, long enough to be a line of a lyric\r\n" % i for i in range(1, LINES + 1)))
versidra = Program(program, work, config)
clients, browser = [], None
try:
    versidra.started()
    x_window("Stage")
    stage = window(app("Versidra"), "Stage")
    focused("Stage")  # it takes the keyboard at start; the headless browser never does
    keys("n")
    wait_for("the song on the stage", lambda: "\u2068One\u2069" in stage.description)
    printed = len(versidra.out)
    keys("w")  # the band view off: the stage alone
    wait_for("the band view stopped", lambda: "band view at" not in stage.description)
    keys("space")
    wait_for("the stage rolling", lambda: int(value(stage)) > 1)
    alone = cpu_share(versidra.proc.pid, seconds)
    keys("space")

    keys("w")
    url, code, _ = versidra.started(after=printed)
    browser = Browser(width=1080, height=1920)
    browser.open(url)
    browser.type("#code", code)
    browser.key("Enter")
    browser.wait("Following", "document.getElementById('status').textContent === 'Following'")
    token = join(url, code)
    for _ in range(49):
        clients.append(Client(url, token))
    for c in clients:
        c.wait_for("the song", lambda m: m["type"] == "song")
    browser.evaluate("""(() => {
        window.frameGaps = [];
        let last = 0;
        const tick = (t) => { if (last) window.frameGaps.push(t - last); last = t; requestAnimationFrame(tick); };
        requestAnimationFrame(tick);
    })()""")
    focused("Stage")
    keys("space")
    wait_for("the page following the roll", lambda: int(browser.attribute("#lyric", "data-reading-line")) > 2)
    bytes0 = [c.bytes for c in clients]
    began = time.time()
    followed = cpu_share(versidra.proc.pid, seconds)
    minutes = (time.time() - began) / 60
    sent = [(c.bytes - b0) / minutes for c, b0 in zip(clients, bytes0)]
    gaps = browser.evaluate("window.frameGaps.splice(0)")
    keys("space")

    # Page keys with the stage still: each waits for the page's change before the next.
    browser.evaluate("""(() => {
        window.lineChanges = [];
        new MutationObserver(() => window.lineChanges.push(performance.timeOrigin + performance.now()))
            .observe(document.getElementById('lyric'), {attributes: true, attributeFilter: ['data-reading-line']});
    })()""")
    latencies = []
    for i in range(page_keys):
        seen = browser.evaluate("window.lineChanges.length")
        pressed = time.time() * 1000
        subprocess.run(["xdotool", "key", "Next" if (i // 4) % 2 == 0 else "Prior"], check=True)
        changed = browser.wait("the page's line to change", f"window.lineChanges.length > {seen} && window.lineChanges[{seen}]")
        latencies.append(changed - pressed)

    print(f"band_cpu_stage_alone_pct={alone:.2f} band_cpu_50_clients_pct={followed:.2f} "
          f"ratio={followed / alone if alone else float('nan'):.2f} difference_pct_of_a_core={followed - alone:.2f} "
          f"(each over {seconds:.0f} s rolling at 30 lines a minute)")
    print(f"band_key_to_page_ms median={percentile(latencies, 50):.1f} p99={percentile(latencies, 99):.1f} "
          f"max={max(latencies):.1f} (of {len(latencies)} page keys)")
    print(f"band_page_frame_interval_ms median={percentile(gaps, 50):.1f} p99={percentile(gaps, 99):.1f} "
          f"max={max(gaps):.1f} (of {len(gaps)} frames)")
    print(f"band_bytes_a_client_a_minute median={percentile(sent, 50):.0f} max={max(sent):.0f} (of {len(sent)} clients)")
finally:
    for c in clients:
        c.close()
    if browser:
        browser.close()
    versidra.stop()

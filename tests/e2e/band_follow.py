"""The band view in a real browser (headless chromium through its DevTools) beside the real
program with its stage open: joining by the code, the song and its lines, following a roll, a
page key and the next song, leading the stage from the page's buttons, the band view stopped
and started again with W, wrong codes and the 6th within a minute; every WebSocket frame the
page sent or received checked for the files' names."""
import json
import sys

from a11y import Failure, activate, app, case, exit_code, holds, keys, value, wait_for, window, x_window
from bandrun import SONGS, Client, Program, carried_paths, free_port, join, set_folder
from browser import Browser

program = sys.argv[1]
work, config = set_folder("versidra-band-follow-")
# A port of its own rather than 0: the band view started again by W comes back where the page looks.
versidra = Program(program, work, config, band=f"127.0.0.1:{free_port()}")
browser = None
try:
    url, code, lead_code = versidra.started()
    stage_window = x_window("Stage")
    stage = window(app("Versidra"), "Stage")
    browser = Browser()

    def stage_says(text):
        wait_for(f"the stage to say {text!r} (it says {stage.description!r})", lambda: text in stage.description)

    def stage_line():
        return int(value(stage))

    def page_line():
        return int(browser.attribute("#lyric", "data-reading-line"))

    def shows_stage_line():
        """The page's reading line is the stage's, and the view has that line at its reading mark."""
        wait_for(f"the page at the stage's line {stage_line()} (it is at {page_line()})",
                 lambda: page_line() == stage_line())
        # The view moves at its next frame: wait for it to stand there.
        browser.wait("the view at the reading line (within a quarter line, easing)", """(() => {
            const n = +document.getElementById('lyric').dataset.readingLine;
            const line = document.querySelectorAll('#lyric .line')[n - 1].getBoundingClientRect();
            const mark = document.getElementById('readingMark').getBoundingClientRect();
            const quarter = line.height / 4;
            return line.top - quarter <= mark.top && mark.top <= line.bottom + quarter;
        })()""")

    def shows_song(title):
        lines = SONGS[title][1]
        browser.wait(f"the title {title}", f"document.getElementById('title').textContent === {json.dumps(title)}")
        shown = browser.evaluate("[...document.querySelectorAll('#lyric .line')].map(e => e.textContent)")
        if shown != lines:
            raise Failure(f"the page shows {shown[:5]}... not {lines[:5]}...")
        if browser.evaluate("!!document.querySelector('#lyric b, #lyric i')"):
            raise Failure("a lyric's markup became elements")

    def join_on_page(with_code):
        browser.wait("the code box", "!document.getElementById('joinScreen').hidden")
        browser.evaluate("document.getElementById('code').value = ''")
        browser.type("#code", with_code)
        browser.key("Enter")

    def join_error(says):
        browser.wait(f"the join error {says!r}",
                     f"document.getElementById('joinError').textContent.includes({json.dumps(says)})")

    def following():
        browser.wait("Following", "document.getElementById('status').textContent === 'Following'")

    activate(stage_window)
    keys("n")
    stage_says("1 / 3 \u00b7 \u2068One\u2069")

    def right_code():
        browser.open(url)
        join_on_page(code)
        following()
        shows_song("One")
        if browser.visible("#lead"):
            raise Failure("a follower's page shows the lead buttons")
        shows_stage_line()
    case("the code shows the song's title and its lines as the file has them", right_code)

    def follows_a_roll():
        activate(stage_window)
        before = page_line()
        keys("space")
        browser.wait("the page's reading line to move on with the roll",
                     f"+document.getElementById('lyric').dataset.readingLine >= {before + 3}")
        keys("space")
        shows_stage_line()
        holds("the page's line once the stage is paused", page_line, stage_line())
    case("the page follows the stage's roll, and stops where the stage stops", follows_a_roll)

    def follows_a_page_key():
        activate(stage_window)
        before = stage_line()
        keys("Next")
        wait_for("the stage to move a page on", lambda: stage_line() > before + 2)
        shows_stage_line()
        keys("Prior")
        wait_for("the stage to move a page back", lambda: stage_line() < before + 2)
        shows_stage_line()
    case("the page follows a page key on the stage, on and back", follows_a_page_key)

    def follows_the_next_song():
        activate(stage_window)
        keys("n")
        stage_says("2 / 3 \u00b7 \u2068Two\u2069")
        shows_song("Two")
        shows_stage_line()
    case("the next-song key: the page shows the next song", follows_the_next_song)

    def a_followers_lead_changes_nothing():
        follower = Client(url, join(url, code))
        try:
            follower.wait_for("hello", lambda m: m["type"] == "hello")
            before = (stage_line(), stage.description)
            for do in ("next", "on", "start"):
                follower.send({"type": "lead", "do": do})
            holds("the stage (line, description)", lambda: (stage_line(), stage.description), before, seconds=2)
        finally:
            follower.close()
    case("a follower's lead messages change nothing on the stage", a_followers_lead_changes_nothing)

    def leads_the_stage():
        browser.evaluate("sessionStorage.clear()")
        browser.open(url)
        join_on_page(lead_code)
        browser.wait("the lead buttons", "!document.getElementById('lead').hidden")
        # The stage says it was led (over what its song keys say), and tells the band its new song.
        browser.click("#next")
        stage_says("Led from a phone")
        shows_song("Three")
        browser.click("#previous")
        shows_song("Two")
        before = stage_line()
        browser.click("#on")
        wait_for("the stage a page on", lambda: stage_line() > before + 2)
        browser.click("#back")
        wait_for("the stage a page back", lambda: stage_line() < before + 2)
        shows_stage_line()
        before = stage_line()
        browser.click("#start")
        wait_for("the stage to roll", lambda: stage_line() >= before + 2)
        browser.click("#start")
        paused = wait_for("the stage to pause", lambda: (lambda a: a if a == stage_line() else None)(stage_line()))
        holds("the paused stage's line", stage_line, paused)
        shows_stage_line()

        def pace():  # as the stage's place messages carry it
            return next(m["pace"] for m in reversed(browser.messages()) if m["type"] == "place")
        before = pace()
        browser.click("#faster")
        wait_for("a faster pace", lambda: pace() > before)
        browser.click("#slower")
        wait_for("the pace as it was", lambda: pace() == before)
    case("the lead code's buttons move the stage: the songs, a page on and back, start and pause, the pace",
         leads_the_stage)

    printed_before_w = len(versidra.out)

    def started_again_by_w():
        activate(stage_window)
        keys("w")
        browser.wait("Reconnecting…", "document.getElementById('status').textContent === 'Reconnecting\u2026'")
        keys("w")
        new_url = versidra.started(after=printed_before_w)[0]
        if new_url != url:
            raise Failure(f"started again at {new_url}, not {url}")
        browser.wait("the code asked again", "!document.getElementById('joinScreen').hidden")
        join_error("started again")
        join_on_page(versidra.started(after=printed_before_w)[2])
        following()
        shows_song("Two")
        browser.wait("the lead buttons", "!document.getElementById('lead').hidden")
    case("W stops and starts the band view: the page says Reconnecting…, then asks for the new code", started_again_by_w)

    def no_path_in_frames():
        texts = browser.frames("received") + browser.frames("sent")
        if not texts:
            raise Failure("no frames seen")
        found = carried_paths(texts, work)
        if found:
            raise Failure(f"a frame carries a file's name: {found[0][:200]}")
    case("no frame the page sent or received carries a file's path or name", no_path_in_frames)

    def wrong_codes():
        browser.evaluate("sessionStorage.clear()")
        browser.open(url)
        codes = versidra.started(after=printed_before_w)[1:]
        wrong = next(c for c in ("000000", "111111", "222222") if c not in codes)
        for _ in range(5):
            join_on_page(wrong)
            join_error("not the code")
            if browser.visible("#followScreen"):
                raise Failure("a wrong code showed the song")
            browser.evaluate("document.getElementById('joinError').textContent = ''")
        join_on_page(wrong)
        join_error("Too many wrong codes")
        browser.evaluate("document.getElementById('joinError').textContent = ''")
        join_on_page(codes[0])
        join_error("Too many wrong codes")  # the address is refused, the right code too
    case("a wrong code is refused; the 6th within a minute, and then the right one, get 429", wrong_codes)
finally:
    if browser:
        browser.close()
    versidra.stop()
sys.exit(exit_code())

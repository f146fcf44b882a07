"use strict";
// The band view's page: join with a code, then follow the stage over one WebSocket. The view
// moves on by itself at the stage's speed between place messages and eases into each new one;
// a frame only sets a transform, and the lines are laid out again only when the song, the
// type size or the view's size changes.
(() => {
  const $ = (id) => document.getElementById(id);
  const TOKEN = "versidra.band.token";
  const SIZE = "versidra.band.size";
  const EASE_MS = 180;      // how fast a difference from the stage's place fades
  const MOST_BEHIND = 0.25; // lines: how far from the stage's place the view may be once it is told
  const RETRY_FIRST_MS = 500;
  const RETRY_LAST_MS = 5000;
  const LEADS = ["start", "slower", "faster", "back", "on", "previous", "next"];

  const joinScreen = $("joinScreen"), followScreen = $("followScreen"), joinForm = $("joinForm");
  const codeBox = $("code"), joinButton = $("join"), joinError = $("joinError");
  const title = $("title"), status = $("status"), view = $("view"), lyric = $("lyric"), mark = $("readingMark");
  const leadBar = $("lead");

  // The browser's storage where it lets the page have it. One that refuses it (all cookies
  // blocked) throws at its very name: the page then keeps things for this visit alone.
  function storage(name) {
    try {
      const kept = window[name];
      kept.getItem(TOKEN);
      return kept;
    } catch (e) {
      const kept = new Map();
      return {
        getItem: (key) => (kept.has(key) ? kept.get(key) : null),
        setItem: (key, value) => { kept.set(key, String(value)); },
        removeItem: (key) => { kept.delete(key); },
      };
    }
  }
  const visit = storage("sessionStorage"), browserKept = storage("localStorage");

  // --- The stage's place, and where the view stands -----------------------------------------
  let lines = [];        // the .line elements
  let tops = [], heights = [];
  let readingFraction = 0;
  let readingY = 0;      // px from the top of the view
  let base = 1;          // the stage's place when last told, in file lines
  let baseTime = 0;      // performance.now() then
  let speed = 0;         // file lines a second
  let offset = 0;        // the view's distance from the stage's place, fading
  let offsetTime = 0;
  let frame = 0;         // the pending animation frame
  let shownY = NaN;
  let readingLine = 1;

  // The stage tells its place at each new line while it moves: with no word for longer than
  // two lines' time (a stalled network), the view waits rather than running on alone.
  const RUN_ON_AT_MOST = 2;
  const stagePlace = (now) => base + Math.min(speed * (now - baseTime) / 1000, RUN_ON_AT_MOST);
  const offsetAt = (now) => offset * Math.exp(-(now - offsetTime) / EASE_MS);
  const viewPlace = (now) => stagePlace(now) + offsetAt(now);

  // The y of a place within the lyric: file line n starts at tops[n-1]; a fraction is of its height.
  function yOf(place) {
    const n = tops.length;
    if (n === 0) return 0;
    const whole = Math.floor(place), i = whole - 1;
    if (i < 0) return tops[0] + (place - 1) * heights[0];
    if (i >= n) return tops[n - 1] + heights[n - 1] * (place - n);
    return tops[i] + (place - whole) * heights[i];
  }

  function setReadingLine(now) {
    const line = Math.min(Math.max(Math.floor(stagePlace(now)), 1), Math.max(lines.length, 1));
    if (line !== readingLine) {
      readingLine = line;
      lyric.setAttribute("data-reading-line", String(line));
    }
  }

  function draw(frameTime) {
    frame = 0;
    const now = Math.max(frameTime, baseTime); // a frame's time can be before the message that came in it

    const y = Math.round((readingY - yOf(viewPlace(now))) * 2) / 2;
    if (y !== shownY) {
      shownY = y;
      lyric.style.transform = `translate3d(0, ${y}px, 0)`;
    }
    setReadingLine(now);
    if (speed !== 0 || Math.abs(offsetAt(now)) > 0.002) frame = requestAnimationFrame(draw);
  }

  function animate() {
    if (!frame) frame = requestAnimationFrame(draw);
  }

  function measure() {
    tops = lines.map((l) => l.offsetTop);
    heights = lines.map((l) => l.offsetHeight);
    readingY = view.clientHeight * readingFraction;
    mark.style.top = `${readingY}px`;
    shownY = NaN;
    animate();
  }
  new ResizeObserver(measure).observe(view);

  function showSong(m) {
    const fresh = document.createDocumentFragment();
    lines = (Array.isArray(m.lines) ? m.lines : []).map((text) => {
      const line = document.createElement("div");
      line.className = "line";
      line.textContent = String(text);
      return fresh.appendChild(line);
    });
    lyric.replaceChildren(fresh);
    title.textContent = m.title == null ? "" : String(m.title);
    document.title = m.title == null ? "Versidra band view" : `${m.title} – Versidra band view`;
    readingFraction = Number(m.reading) || 0;
    const now = performance.now();
    base = 1; baseTime = now; speed = 0; offset = 0; offsetTime = now;
    readingLine = 0;
    setReadingLine(now);
    setState(m.title == null ? "Waiting for a song" : "Following");
    measure();
  }

  function showPlace(m) {
    const now = performance.now();
    const line = Number(m.line), lps = Number(m.speed);
    if (!Number.isFinite(line)) return;
    const from = viewPlace(now);
    base = line; baseTime = now; speed = Number.isFinite(lps) ? lps : 0;
    offset = Math.min(Math.max(from - line, -MOST_BEHIND), MOST_BEHIND);
    offsetTime = now;
    setReadingLine(now);
    animate();
  }

  // --- The type size, kept in this browser --------------------------------------------------
  let size = Number(browserKept.getItem(SIZE)) || Math.round(Math.min(Math.max(innerWidth / 16, 22), 56));
  function setSize(px) {
    size = Math.min(Math.max(Math.round(px), 12), 200);
    lyric.style.fontSize = `${size}px`;
    try { browserKept.setItem(SIZE, String(size)); } catch (e) { /* private mode: kept for this visit only */ }
    measure();
  }
  $("bigger").addEventListener("click", () => setSize(size * 1.2));
  $("smaller").addEventListener("click", () => setSize(size / 1.2));
  lyric.style.fontSize = `${size}px`;

  // --- Keeping the screen awake while following ---------------------------------------------
  let following = false, wakeLock = null;
  async function keepAwake() {
    if (!following || wakeLock || !("wakeLock" in navigator) || document.visibilityState !== "visible") return;
    try {
      wakeLock = await navigator.wakeLock.request("screen");
      wakeLock.addEventListener("release", () => { wakeLock = null; });
      if (!following) letSleep();
    } catch (e) {
      wakeLock = null; // refused (a saving mode, or no secure page): the screen may dim
    }
  }
  function letSleep() {
    if (wakeLock) wakeLock.release().catch(() => {});
    wakeLock = null;
  }
  document.addEventListener("visibilitychange", keepAwake);

  function setState(text) {
    if (status.textContent !== text) status.textContent = text;
    following = text === "Following";
    if (following) keepAwake(); else letSleep();
  }

  // --- The live connection ------------------------------------------------------------------
  let socket = null, retries = 0, retryTimer = 0;

  function connect() {
    const token = visit.getItem(TOKEN);
    if (!token) return showJoin("");
    const scheme = location.protocol === "https:" ? "wss://" : "ws://";
    const ws = new WebSocket(`${scheme}${location.host}/live?token=${encodeURIComponent(token)}`);
    let greeted = false;
    socket = ws;
    ws.addEventListener("message", (e) => {
      if (socket !== ws || typeof e.data !== "string") return;
      let m;
      try { m = JSON.parse(e.data); } catch (err) { return; }
      if (!m || typeof m !== "object") return;
      if (m.type === "hello") {
        greeted = true;
        retries = 0;
        leadBar.hidden = m.role !== "lead";
        setState("Waiting for a song");
      } else if (m.type === "song") {
        showSong(m);
      } else if (m.type === "place") {
        showPlace(m);
      }
    });
    ws.addEventListener("close", () => {
      if (socket !== ws) return;
      socket = null;
      lost(greeted);
    });
  }

  function lost(wasGreeted) {
    // Still where the stage was last seen; it moves on only when told again.
    const now = performance.now();
    base = stagePlace(now); baseTime = now; speed = 0;
    setState("Reconnecting…");
    const wait = Math.min(RETRY_FIRST_MS * 2 ** retries, RETRY_LAST_MS);
    retries += 1;
    retryTimer = setTimeout(wasGreeted ? connect : askAboutToken, wait);
  }

  // A WebSocket that was never opened does not say why. A plain request to the same place tells:
  // 426 the token holds (try again), 403 the band view has started again since (a new code), and
  // anything else, or no answer, that it is away or full for now.
  async function askAboutToken() {
    retryTimer = 0;
    const token = visit.getItem(TOKEN);
    if (!token) return showJoin("");
    let answer;
    try {
      answer = await fetch(`/live?token=${encodeURIComponent(token)}`, { cache: "no-store" });
    } catch (e) {
      return lost(false); // not there yet
    }
    if (answer.status === 403) {
      visit.removeItem(TOKEN);
      return showJoin("The band view was started again: enter its code.");
    }
    if (answer.status === 426) return connect();
    lost(false);
  }

  function stopLive() {
    clearTimeout(retryTimer);
    retryTimer = 0;
    const ws = socket;
    socket = null;
    if (ws) ws.close();
  }

  LEADS.forEach((name) => $(name).addEventListener("click", () => {
    if (socket && socket.readyState === WebSocket.OPEN) socket.send(JSON.stringify({ type: "lead", do: name }));
  }));

  // --- Joining ------------------------------------------------------------------------------
  function showJoin(message) {
    stopLive();
    setState("");
    leadBar.hidden = true;
    followScreen.hidden = true;
    joinScreen.hidden = false;
    joinError.textContent = message;
    joinButton.disabled = false;
    codeBox.focus();
  }

  function showFollow() {
    joinScreen.hidden = true;
    followScreen.hidden = false;
    setState("Connecting…");
    retries = 0;
    connect();
    measure();
  }

  const JOIN_REFUSED = {
    403: "That is not the code. Look at the stage or ask whoever runs it.",
    429: "Too many wrong codes: try again in a minute.",
    503: "The band view is full: try again later.",
  };

  joinForm.addEventListener("submit", async (e) => {
    e.preventDefault();
    const code = codeBox.value.replace(/\s+/g, "");
    if (!/^[0-9]{6}$/.test(code)) {
      joinError.textContent = "The code is 6 digits.";
      return;
    }
    joinButton.disabled = true;
    joinError.textContent = "";
    try {
      const answer = await fetch("/join", {
        method: "POST",
        headers: { "Content-Type": "application/x-www-form-urlencoded" },
        body: `code=${code}`,
        cache: "no-store",
      });
      if (answer.status !== 200) {
        joinError.textContent = JOIN_REFUSED[answer.status] || `The band view answered ${answer.status}.`;
        return;
      }
      const joined = await answer.json();
      if (typeof joined.token !== "string") throw new Error("no token");
      visit.setItem(TOKEN, joined.token);
      codeBox.value = "";
      showFollow();
    } catch (err) {
      joinError.textContent = "Cannot reach the band view. Is this device on the same network?";
    } finally {
      joinButton.disabled = false;
    }
  });

  if (visit.getItem(TOKEN)) showFollow(); else showJoin("");
})();

// The web build in a real browser: serves build-web/site on loopback (the precompressed files
// where the browser accepts them, as a host would), opens it in headless Chromium, waits for the
// first drawn frame, plays the first-run tutorial and the first level with real mouse events on
// the canvas (each position read from the game through neatly_node), and checks what a player of
// the page relies on: the first wait, no ads, progress kept and never lost to a second or third
// tab, storage failures told and retried, the browser's own keys and back, offline play, a
// phone held upright or on its side.
//
//   node web/test/play.mjs [SITE_DIR] [--out DIR]
// Chromium is `chromium` on PATH, or the path in NEATLY_CHROMIUM. Prints the figures (first
// frame, bytes before it, download sizes) and exits 0 when every check held.
//
// Every wait is counted in game time (the game's own clock, read through neatly_clock), with a
// wall-time limit far beyond it, so that a loaded two-core machine, which draws fewer frames,
// waits longer rather than failing.
import {createServer} from "node:http";
import {readFile, readdir, stat, mkdir} from "node:fs/promises";
import {execFileSync} from "node:child_process";
import path from "node:path";
import {fileURLToPath} from "node:url";
import {chromium} from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const outAt = args.indexOf("--out");
const outDir = path.resolve(outAt >= 0 ? args[outAt + 1] : path.join(here, "../../build-web/test"));
const site = path.resolve(args.find((a, i) => !a.startsWith("--") && args[i - 1] !== "--out") ??
                          path.join(here, "../../build-web/site"));
const repo = path.join(here, "../..");
const wallLimit = 120;  // seconds of wall time any one wait may take, however slow the machine

const types = {".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
               ".data": "application/octet-stream", ".webmanifest": "application/manifest+json",
               ".png": "image/png", ".svg": "image/svg+xml", ".ttf": "font/ttf"};

// Files the host holds back until told (a slow connection, on the test's command); let go with
// `drop`, what was held is cut off (a lost connection) and the next request served.
const heldBack = new Map();
const dropped = [];
function holdBack(name) {
  let release;
  heldBack.set(name, new Promise((resolve) => { release = resolve; }));
  return (drop = false) => {
    heldBack.delete(name);
    if (drop) dropped.push(name);
    release(drop);
  };
}

// A host that serves NAME.gz in place of NAME to a browser that accepts it.
function serve(root) {
  const server = createServer(async (req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    if (heldBack.has(name) && await heldBack.get(name)) {
      // Cut off after the headers and a few bytes, so that the browser cannot quietly ask again.
      res.writeHead(200, {"Content-Type": "application/octet-stream", "Content-Length": 100000});
      res.write(Buffer.alloc(1000));
      setTimeout(() => req.socket.destroy(), 100);
      return;
    }
    const file = path.join(root, name === "/" ? "index.html" : name);
    if (!file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    const accepts = String(req.headers["accept-encoding"] || "");
    // gzip, what the first wait is measured in; the brotli figures are read from the files.
    for (const [suffix, encoding] of [[".gz", "gzip"], ["", null]]) {
      if (encoding && !accepts.includes(encoding)) continue;
      try {
        const body = await readFile(file + suffix);
        const headers = {"Content-Type": types[path.extname(file)] ?? "application/octet-stream",
                         "Content-Length": body.length, "Cache-Control": "no-cache"};
        if (encoding) Object.assign(headers, {"Content-Encoding": encoding, "Vary": "Accept-Encoding"});
        res.writeHead(200, headers);
        res.end(body);
        return;
      } catch {
        // not in this form
      }
    }
    res.writeHead(404).end();
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

function findChromium() {
  if (process.env.NEATLY_CHROMIUM) return process.env.NEATLY_CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {
      // not this one
    }
  }
  throw new Error("no chromium on PATH (set NEATLY_CHROMIUM to its path)");
}

const failures = [];
function check(what, ok, detail = "") {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ": " + detail : ""}`);
  if (!ok) failures.push(what);
}

async function node(page, p) {
  return page.evaluate((p) => JSON.parse(Module.UTF8ToString(Module.ccall("neatly_node", "number", ["string"], [p]))), p);
}
async function prefs(page) {
  return page.evaluate(() => JSON.parse(Module.UTF8ToString(Module.ccall("neatly_prefs", "number", [], []))));
}
async function clock(page) {
  return page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._neatly_clock())));
}

// Waits until `test` holds, for at most `gameSeconds` of the game's time (and never more than
// the wall-time limit).
async function until(page, test, gameSeconds, what) {
  const wallEnd = Date.now() + wallLimit * 1000;
  const start = (await clock(page)).time;
  for (;;) {
    const value = await test();
    if (value) return value;
    const now = (await clock(page)).time;
    if (now - start > gameSeconds || Date.now() > wallEnd)
      throw new Error(`timed out waiting for ${what} (${(now - start).toFixed(1)} game s)`);
    await page.waitForTimeout(50);
  }
}
async function waitFor(page, p, test, gameSeconds, what) {
  let last = null;
  return until(page, async () => {
    last = await node(page, p);
    return !last.error && test(last) ? last : null;
  }, gameSeconds, `${what} (${JSON.stringify(last)})`);
}
// Lets `seconds` of game time go by.
async function play(page, seconds) {
  const start = (await clock(page)).time;
  await until(page, async () => (await clock(page)).time - start >= seconds, seconds + 1, `${seconds} game s`);
}
async function frames(page, n) {
  const start = (await clock(page)).frame;
  await until(page, async () => (await clock(page)).frame - start >= n, 10, `${n} frames`);
}

// Where a node's centre is in the page: the game answers in screen pixels of the drawing
// buffer, counted from its bottom-left corner.
async function pagePoint(page, p) {
  const n = await node(page, p);
  if (n.error) throw new Error(n.error);
  return page.evaluate(([x, y]) => {
    const c = document.getElementById("canvas");
    const r = c.getBoundingClientRect();
    return {x: r.left + (x * r.width) / c.width, y: r.top + ((c.height - y) * r.height) / c.height};
  }, n.screen);
}
// A node's size on the page, in CSS pixels.
async function cssSize(page, p) {
  const n = await node(page, p);
  const ratio = await page.evaluate(() => canvas.width / canvas.getBoundingClientRect().width);
  return [n.extent[0] / ratio, n.extent[1] / ratio];
}

async function tap(page, p) {
  const at = await pagePoint(page, p);
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  await frames(page, 2);  // a press and a release in different frames, as a hand makes them
  await page.mouse.up();
  await frames(page, 2);
}

async function drag(page, from, to) {
  const a = await pagePoint(page, from);
  const b = await pagePoint(page, to);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await frames(page, 3);
  for (let i = 1; i <= 12; ++i) {
    await page.mouse.move(a.x + ((b.x - a.x) * i) / 12, a.y + ((b.y - a.y) * i) / 12);
    if (i % 3 === 0) await frames(page, 1);
  }
  await frames(page, 3);
  await page.mouse.up();
}

// IndexedDB refuses every write from now on (storage full; window.neatlyRestorePut() ends it), and
// the player flips the sound at Home with `button` ("SoundOn" or "SoundOff", the one shown).
async function flipSoundWithStorageFailing(page, button) {
  await page.evaluate(() => {
    const put = IDBObjectStore.prototype.put;
    window.neatlyRestorePut = () => { IDBObjectStore.prototype.put = put; };
    IDBObjectStore.prototype.put = function () { throw new DOMException("the disk is full", "QuotaExceededError"); };
  });
  await waitFor(page, "Canvas/LowerBar/SettingsButton", (n) => n.scale[0] > 0.99, 10, "the settings button");
  await tap(page, "Canvas/LowerBar/SettingsButton");
  await waitFor(page, `Canvas/SettingsBackdrop/SettingsPanel/${button}`, (n) => n.activeInHierarchy && n.scale[0] > 0.95,
                5, "the settings panel");
  await tap(page, `Canvas/SettingsBackdrop/SettingsPanel/${button}`);
}

// Waits for the page's state ("playing", "elsewhere", ...), across the page's own reloads.
async function waitState(page, state) {
  const end = Date.now() + wallLimit * 1000;
  for (;;) {
    const now = await page.evaluate(() => window.neatlyPage && neatlyPage.state).catch(() => null);
    if (now === state) return;
    if (Date.now() > end) throw new Error(`timed out waiting for the page to be ${state} (it is ${now})`);
    await page.waitForTimeout(100);
  }
}

async function openGame(page, url) {
  if (url) await page.goto(url);
  await waitState(page, "playing");
  return page.evaluate(() => neatlyPage.firstFrameMs);
}

async function coverText(page) {
  return page.evaluate(() => document.getElementById("cover").hidden ? "" : document.getElementById("message").textContent);
}

async function sizes(dir) {
  const out = {};
  const art = (await readdir(dir)).filter((f) => /^art-\d+\.pack$/.test(f));
  for (const f of ["neatly.wasm", "neatly.data", "neatly-later.pack", "neatly.js", "index.html", "page.js", ...art]) {
    const raw = (await stat(path.join(dir, f))).size;
    const gz = (await stat(path.join(dir, f + ".gz"))).size;
    const br = (await stat(path.join(dir, f + ".br"))).size;
    out[f] = {raw, gz, br};
  }
  return out;
}

const mb = (bytes) => (bytes / 1e6).toFixed(2) + " MB";

const server = await serve(site);
const origin = `http://127.0.0.1:${server.address().port}`;
const url = `${origin}/`;
const launch = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--use-gl=angle", "--use-angle=swiftshader",
                "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required"];
const browser = await chromium.launch({executablePath: findChromium(), headless: true, args: launch});
let status = 0;
try {
  await mkdir(outDir, {recursive: true});
  const context = await browser.newContext({viewport: {width: 1280, height: 720}, acceptDownloads: true});
  // A cache of an older build, there before this build's worker arrives: it must go.
  await context.addInitScript(() => {
    if (self.caches && !localStorage.getItem("test.olderBuild")) {
      localStorage.setItem("test.olderBuild", "1");
      caches.open("neatly-older-build");
    }
  });
  const page = await context.newPage();
  const errors = [];
  const missing = [];  // what the page asked for and the server did not have (an icon, say)
  const unseen = [];  // pictures the game looked for and did not find
  const watch = (p) => {
    p.on("pageerror", (e) => errors.push(String(e)));
    p.on("console", (m) => {
      if (/Failed to load resource/.test(m.text())) missing.push(m.location().url);
      if (/resource not found: sprite/.test(m.text())) unseen.push(m.text());
      if (process.env.NEATLY_WEB_VERBOSE) console.log("  page: " + m.text());
    });
  };
  watch(page);

  // ---- the first wait ------------------------------------------------------------------------------
  // The pictures of the fourth level come only when the test says: a player who jumps there
  // sooner waits for them.
  const letArtGo = holdBack("/art-3.pack");
  const first = await openGame(page, url);
  console.log(`first frame: ${Math.round(first)} ms after the page was asked for`);
  check("first frame drawn", first > 0);
  const loads = await page.evaluate(() => performance.getEntriesByType("resource").map((e) => ({
    name: new URL(e.name).pathname.slice(1), start: e.startTime, end: e.responseEnd, bytes: e.encodedBodySize})));
  // Everything asked for before the first frame is the first wait, whether or not it had all
  // arrived by then (bytes as they came over the wire, headers aside).
  const before = loads.filter((e) => e.start < first);
  const beforeBytes = before.reduce((sum, e) => sum + e.bytes, 0) +
    (await page.evaluate(() => performance.getEntriesByType("navigation")[0].encodedBodySize));
  console.log(`bytes before the first frame: ${mb(beforeBytes)} (${before.map((e) => e.name).join(" ")})`);
  check("at most 4 MB come before the first frame", beforeBytes <= 4e6, mb(beforeBytes));
  check("no level's own art package before the first frame", !before.some((e) => /^art-/.test(e.name)),
        before.map((e) => e.name).join(" "));
  const at = (name) => loads.find((e) => e.name === name) || {start: NaN, end: NaN};
  check("the program and the data are fetched at once, side by side",
        Math.abs(at("neatly.wasm").start - at("neatly.data").start) < 100 &&
        at("neatly.data").start < at("neatly.js").end,
        `wasm at ${Math.round(at("neatly.wasm").start)} ms, data at ${Math.round(at("neatly.data").start)} ms, ` +
        `neatly.js done at ${Math.round(at("neatly.js").end)} ms`);
  await page.waitForFunction(() => neatlyPage.laterArrived, null, {timeout: wallLimit * 1000});
  const laterStart = await page.evaluate(() => performance.getEntriesByType("resource")
    .find((e) => e.name.endsWith("/neatly-later.pack")).startTime);
  const swapped = await page.evaluate(() => neatlyPage.laterSounds);
  check("the music and hint pictures come after the first frame, the music taking its stand-ins' place",
        laterStart >= first && swapped >= 2, `asked for at ${Math.round(laterStart)} ms, ${swapped} sounds swapped in`);
  const counted = await page.evaluate(() => neatlyPage.loadingBytes);
  const expected = (await stat(path.join(site, "neatly.wasm"))).size + (await stat(path.join(site, "neatly.data"))).size;
  check("the loading bar counts the program and the data", counted === expected, `${counted} of ${expected} bytes`);
  check("a fresh browser has nothing stored", Object.keys(await prefs(page)).length === 0);
  check("the cover leaves the accessibility tree once gone",
        await page.evaluate(() => new Promise((r) => setTimeout(() => {
          const c = document.getElementById("cover");
          r(c.hidden && c.getAttribute("aria-hidden") === "true");
        }, 800))));
  const label = await page.getAttribute("#canvas", "aria-label");
  check("the canvas has a label", !!label && label.includes("Neatly"), label);
  check("the page has words for a browser without script",
        /JavaScript/.test(await page.evaluate(() => document.querySelector("noscript").textContent)));

  // ---- Home on the web: no Quit, no ads ------------------------------------------------------------
  await waitFor(page, "Canvas/PlayButton", (n) => n.activeInHierarchy, 10, "the play button");
  check("the web has no Quit button", !(await node(page, "Canvas/QuitButton")).activeInHierarchy);
  await play(page, 1.2);
  await tap(page, "Canvas/PlayButton");
  await waitFor(page, "Canvas/TutorialHolder/Tutorial", (n) => n.activeInHierarchy, 15, "the tutorial");
  await play(page, 1.5);
  const later = await node(page, "Canvas/Transition/Panel/RatePanel/Box/LaterButton");
  if (!later.error && later.activeInHierarchy) {
    await tap(page, "Canvas/Transition/Panel/RatePanel/Box/LaterButton");  // a fresh install's rate prompt
    await play(page, 0.8);
  }
  const T = "Canvas/TutorialHolder/Tutorial";
  await waitFor(page, `${T}/Hand`, (n) => n.activeInHierarchy, 15, "the tutorial's hand");
  for (const k of [1, 2, 3]) {
    await drag(page, `${T}/Base/${k}`, `${T}/Places/${k}`);
    await play(page, k === 1 ? 3 : 0.4);  // after the first the skip button grows in
  }
  const done = await waitFor(page, `${T}/Banner/Instructions`, (n) => n.text === "Let Play The Game",
                             10, "the tutorial's end");
  check("the tutorial played through with the mouse", done.text === "Let Play The Game");
  await play(page, 0.5);
  await page.screenshot({path: path.join(outDir, "tutorial-done.png")});

  // The tutorial hands over to the first level, the breakfast table: each item onto its place.
  const L = "Canvas/Background/Breakfast";
  const items = ["cup", "apple", "plate", "knife", "spoon"];
  await waitFor(page, "Canvas/LoadingPanel", (n) => !n.activeInHierarchy, 20, "the first level");
  for (const item of items)
    await waitFor(page, `${L}/Items/Table/${item}`, (n) => n.activeInHierarchy && n.scale[0] > 0.999,
                  10, `the ${item} to pop in`);
  const banner = await node(page, "Neatly Ads/Banner");
  check("no stand-in ads: no banner band in a level", !!banner.error || !banner.activeInHierarchy,
        JSON.stringify(banner));

  // An item dropped just before the window turns still lands on its place after the turn.
  await drag(page, `${L}/Items/Table/${items[0]}`, `${L}/Places/Table/${items[0]}`);
  await play(page, 0.25);
  await page.setViewportSize({width: 720, height: 1280});
  await play(page, 0.8);
  await page.setViewportSize({width: 1280, height: 720});
  await play(page, 0.6);
  const cup = await node(page, `${L}/Items/Table/${items[0]}`);
  const place = await node(page, `${L}/Places/Table/${items[0]}`);
  const off = Math.hypot(cup.screen[0] - place.screen[0], cup.screen[1] - place.screen[1]);
  check("an item dropped before a turn is on its place after it", cup.activeInHierarchy && off < 2,
        `${off.toFixed(1)} px from its place`);
  for (const item of items.slice(1)) {
    await drag(page, `${L}/Items/Table/${item}`, `${L}/Places/Table/${item}`);
    await play(page, 0.4);
  }
  await waitFor(page, "Canvas/Transition/Panel/CompletionPanel", (n) => n.activeInHierarchy, 10,
                "the completion panel");
  check("the first level played to its end with the mouse", true);
  await play(page, 1.5);
  await page.screenshot({path: path.join(outDir, "level-done.png")});

  let stored = await prefs(page);
  check("the tutorial and the level stored progress", Object.keys(stored).length > 0, JSON.stringify(stored));
  // Every write is copied on to IndexedDB; wait until the copies have settled.
  await page.waitForFunction(() => neatlyPage.stored > 0 && !neatlyPage.saving, null, {timeout: wallLimit * 1000});
  check("persistent storage was asked for", await page.evaluate(() => neatlyPage.persisted !== null));

  await page.reload();
  const again = await openGame(page);
  console.log(`first frame after the reload: ${Math.round(again)} ms`);
  const kept = await prefs(page);
  check("progress kept across the reload", JSON.stringify(kept) === JSON.stringify(stored), JSON.stringify(kept));
  await page.screenshot({path: path.join(outDir, "after-reload.png")});

  // ---- a level whose pictures have not arrived ------------------------------------------------------
  // The player jumps from the grid to the fourth level while its pictures are still held back:
  // the game waits behind its loading panel, its time standing still, and the level starts,
  // whole, once they arrive.
  await waitFor(page, "Canvas/LowerBar/LevelsButton", (n) => n.scale[0] > 0.99, 10, "the levels button");
  await tap(page, "Canvas/LowerBar/LevelsButton");
  const cell = "Canvas/LevelBackdrop/LevelPanel/Viewport/Content/3";
  await waitFor(page, cell, (n) => n.activeInHierarchy && n.scale[0] > 0.99, 5, "the fourth level's cell");
  await play(page, 2.5);  // the cells' own animation, which takes no taps
  await tap(page, cell);
  await waitFor(page, "Canvas/LoadingPanel", (n) => n.activeInHierarchy, 5, "the game scene");
  await until(page, async () => (await clock(page)).waitingForArt, 5, "the game to wait for its pictures");
  const heldAt = await clock(page);
  await frames(page, 90);  // 1.5 s at 60 frames a second: the loading panel alone lasts 1 game second
  const held = await clock(page);
  const panel = await node(page, "Canvas/LoadingPanel");
  const asked = await page.evaluate(() => neatlyPage.artAsked);
  await page.screenshot({path: path.join(outDir, "waiting-for-art.png")});
  check("a level whose pictures have not arrived waits behind the loading panel, its time standing still",
        held.waitingForArt && panel.activeInHierarchy && held.time - heldAt.time < 0.05 && asked >= 1,
        `${held.frame - heldAt.frame} frames, ${(held.time - heldAt.time).toFixed(3)} game s, asked ${asked}`);
  // The connection drops: the page says so over the waiting game, asks again, and the level
  // starts once the pictures come.
  letArtGo(true);
  const lostArt = await page.waitForFunction(() => !document.getElementById("notice").hidden, null,
                                             {timeout: wallLimit * 1000}).then(() => page.textContent("#noticetext"), () => "");
  check("pictures that do not come are told over the waiting game", /could not be loaded/.test(lostArt), lostArt);
  await waitFor(page, "Canvas/LoadingPanel", (n) => !n.activeInHierarchy, 5, "the level once its pictures came");
  check("the words go once the pictures have come", await page.evaluate(() => document.getElementById("notice").hidden));
  await play(page, 2.5);
  await page.screenshot({path: path.join(outDir, "level-after-art.png")});
  check("once they arrive the level starts with every picture", !(await clock(page)).waitingForArt &&
        unseen.length === 0, unseen.join("; "));
  await page.waitForFunction(() => neatlyPage.artArrived === neatlyPage.artPackages && !neatlyPage.saving,
                             null, {timeout: wallLimit * 1000});
  check("every level's pictures arrive after the first frame", true);
  stored = await prefs(page);  // the grid's choice stored its scroll position

  // ---- offline: the service worker ----------------------------------------------------------------
  const cached = await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    for (let i = 0; i < 200 && !navigator.serviceWorker.controller; ++i) await new Promise((r) => setTimeout(r, 50));
    const names = await caches.keys();
    const mine = names.filter((n) => n.startsWith("neatly-"));
    const files = mine.length === 1 ? (await (await caches.open(mine[0])).keys()).map((r) => new URL(r.url).pathname) : [];
    return {names: mine, files};
  });
  check("one cache of this build's version, the older build's gone", cached.names.length === 1 &&
        /^neatly-[0-9a-f]{16}$/.test(cached.names[0]), cached.names.join(" "));
  check("the game is kept whole for offline play",
        ["/", "/neatly.wasm", "/neatly.data", "/neatly-later.pack", "/neatly.js", "/page.js"].every((f) => cached.files.includes(f)),
        cached.files.join(" "));
  await context.setOffline(true);
  await page.reload();
  const offline = await openGame(page).catch(() => null);
  check("offline, the game starts from its cache", !!offline && JSON.stringify(await prefs(page)) === JSON.stringify(stored),
        offline ? `first frame ${Math.round(offline)} ms` : await coverText(page));
  await context.setOffline(false);

  // The manifest names icons of 192 and 512 px that a launcher may mask.
  const manifest = await (await fetch(`${origin}/manifest.webmanifest`)).json();
  const icons = [];
  for (const icon of manifest.icons.filter((i) => i.type === "image/png")) {
    const png = Buffer.from(await (await fetch(`${origin}/${icon.src}`)).arrayBuffer());
    icons.push(`${icon.sizes} ${icon.purpose} ${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`);
  }
  check("installable: a manifest with maskable PNG icons of 192 and 512 px",
        icons.includes("192x192 maskable 192x192") && icons.includes("512x512 maskable 512x512") &&
        manifest.display && manifest.start_url, icons.join(", "));

  // ---- one save, whatever the tabs ----------------------------------------------------------------------
  // A second tab says the game is open elsewhere and can take it; the game's writes go with it.
  const tab2 = await context.newPage();
  watch(tab2);
  await tab2.goto(url);
  await waitState(tab2, "elsewhere");
  check("a second tab says the game is open in another", /open in another tab/.test(await coverText(tab2)));
  await tab2.click("#playhere");
  await openGame(tab2);
  await waitState(page, "elsewhere");
  check("the second tab plays on the first one's save, which now says so",
        JSON.stringify(await prefs(tab2)) === JSON.stringify(stored) &&
        /playing in another tab/.test(await coverText(page)), await coverText(page));

  // A third tab takes it over from the second, writes (the sound off), and the first takes it back:
  // no write is lost on the way.
  const tab3 = await context.newPage();
  watch(tab3);
  await tab3.goto(url);
  await waitState(tab3, "elsewhere");
  await tab3.click("#playhere");
  await openGame(tab3);
  await waitState(tab2, "elsewhere");
  await waitFor(tab3, "Canvas/LowerBar/SettingsButton", (n) => n.scale[0] > 0.99, 10, "the settings button");
  await tap(tab3, "Canvas/LowerBar/SettingsButton");
  await waitFor(tab3, "Canvas/SettingsBackdrop/SettingsPanel/SoundOn", (n) => n.activeInHierarchy && n.scale[0] > 0.95,
                5, "the settings panel");
  await tap(tab3, "Canvas/SettingsBackdrop/SettingsPanel/SoundOn");
  await until(tab3, async () => (await prefs(tab3)).IsSoundOn === 0, 5, "the sound to go off");
  await page.click("#playhere");
  await openGame(page);
  await waitState(tab3, "elsewhere");
  const taken = await prefs(page);
  const states = await Promise.all([page, tab2, tab3].map((p) => p.evaluate(() => neatlyPage.state)));
  check("with three tabs one plays and no write of one is lost by another",
        taken.IsSoundOn === 0 && Object.keys(stored).every((k) => k === "IsSoundOn" || taken[k] === stored[k]) &&
        states.join() === "playing,elsewhere,elsewhere", `${states.join(" ")}; ${JSON.stringify(taken)}`);
  await tab2.close();

  // A tab playing that never answers (frozen in the background): after a while the waiting tab
  // may take the game anyway, and the silent one stops without writing again.
  await waitState(tab3, "elsewhere");
  await tab3.evaluate(() => { BroadcastChannel.prototype.postMessage = function () {}; });
  await tab3.click("#playhere");
  await waitState(tab3, "stuck");
  const anyway = await tab3.textContent("#playhere");
  await tab3.click("#playhere");
  await openGame(tab3);
  await waitState(page, "elsewhere");
  check("a tab that does not answer can have the game taken from it",
        anyway === "Play here anyway" && JSON.stringify(await prefs(tab3)) === JSON.stringify(taken), anyway);
  await page.click("#playhere");
  await openGame(page);
  await tab3.close();

  // ---- storage that fails ------------------------------------------------------------------------------
  // IndexedDB refuses (storage full): the page says progress cannot be kept, tries again, and
  // once storage works the write lands.
  await flipSoundWithStorageFailing(page, "SoundOff");
  const told = await page.waitForFunction(() => !document.getElementById("notice").hidden, null, {timeout: 20000})
    .then(() => page.textContent("#noticetext"), () => "");
  check("storage that fails is told on the page", /not keeping Neatly's progress/.test(told), told);
  await page.evaluate(() => window.neatlyRestorePut());
  const retried = await page.waitForFunction(() => neatlyPage.failedSaves === 0 && document.getElementById("notice").hidden,
                                             null, {timeout: 30000}).then(() => true, () => false);
  check("a failed copy is tried again on a timer until it lands", retried);
  await page.keyboard.press("Escape");
  const escaped = await waitFor(page, "Canvas/SettingsBackdrop/SettingsPanel", (n) => !n.activeInHierarchy, 5,
                                "Escape to close the settings").catch(() => null);
  check("Escape, the game's own key, still reaches it: it closes the open panel", !!escaped);
  await page.reload();
  await openGame(page);
  check("the write that failed at first is kept", (await prefs(page)).IsSoundOn === 1,
        JSON.stringify(await prefs(page)));

  // A hand-over whose last copy cannot be saved: the game stays in the tab playing, which plays
  // on and keeps what it wrote; the tab that asked says so and can try again, and once storage
  // works the game moves with that write.
  await flipSoundWithStorageFailing(page, "SoundOn");
  await page.waitForFunction(() => neatlyPage.failedSaves > 0, null, {timeout: 20000});
  const asker = await context.newPage();
  watch(asker);
  await asker.goto(url);
  await waitState(asker, "elsewhere");
  await asker.click("#playhere");
  const refused = await asker.waitForFunction(() => document.getElementById("playhere").textContent === "Try again" &&
                                              !document.getElementById("playhere").hidden, null, {timeout: wallLimit * 1000})
    .then(() => true, () => false);
  const stayed = await page.evaluate(() => neatlyPage.state);
  await frames(page, 5);  // the game still runs there
  check("a hand-over whose last copy fails keeps the game, and its write, in the tab playing",
        refused && stayed === "playing" && (await prefs(page)).IsSoundOn === 0, `${stayed}; ${await coverText(asker)}`);
  check("the tab that asked says it could not take the game and offers to try again",
        /could not be moved here/.test(await coverText(asker)), await coverText(asker));
  await page.evaluate(() => window.neatlyRestorePut());
  await page.waitForFunction(() => neatlyPage.failedSaves === 0, null, {timeout: wallLimit * 1000});
  await asker.click("#playhere");
  await openGame(asker);
  await waitState(page, "elsewhere");
  check("trying again once storage works moves the game with the write", (await prefs(asker)).IsSoundOn === 0,
        JSON.stringify(await prefs(asker)));
  await page.click("#playhere");
  await openGame(page);
  await asker.close();

  // A damaged store in IndexedDB: set aside, and the game starts on an empty one.
  await page.evaluate(() => new Promise((resolve) => {
    FS.writeFile("/save/prefs.db", "this is not an SQLite file, it is what a broken disk left");
    FS.syncfs(false, resolve);
  }));
  await page.reload();
  await openGame(page);
  const fresh = await prefs(page);
  const files = await page.evaluate(() => FS.readdir("/save"));
  check("a damaged store is set aside and the game starts",
        Object.keys(fresh).length === 0 && files.some((f) => f.startsWith("prefs.db.damaged-")), files.join(" "));

  // ---- the browser's own keys and back -----------------------------------------------------------------
  // Keys the game does not use reach the browser untouched (reload, zoom, full screen, history).
  const passed = await page.evaluate(() => {
    const out = [];
    for (const [key, code, keyCode, mods] of [["F5", "F5", 116, {}], ["r", "KeyR", 82, {ctrlKey: true}],
                                               ["=", "Equal", 187, {ctrlKey: true}], ["-", "Minus", 189, {ctrlKey: true}],
                                               ["0", "Digit0", 48, {ctrlKey: true}], ["F11", "F11", 122, {}],
                                               ["ArrowLeft", "ArrowLeft", 37, {altKey: true}], ["Tab", "Tab", 9, {}]]) {
      const e = new KeyboardEvent("keydown", Object.assign({key, code, keyCode, bubbles: true, cancelable: true}, mods));
      if (!canvas.dispatchEvent(e)) out.push(key);
    }
    const wheel = new WheelEvent("wheel", {deltaY: -120, ctrlKey: true, bubbles: true, cancelable: true});
    if (!canvas.dispatchEvent(wheel)) out.push("Ctrl+wheel");
    return out;
  });
  // (SDL's page code holds back every one of these: F keys, Ctrl with anything, Tab, arrows.)
  check("the keys the game does not use go to the browser", passed.length === 0, `held back: ${passed.join(" ")}`);

  // The browser's back gesture is the back key: with a panel open it closes it and the page stays;
  // Escape at Home with nothing open asks nothing; the back gesture there leaves the page.
  await page.goto("about:blank");
  await page.goto(url);
  await openGame(page);
  await waitFor(page, "Canvas/LowerBar/SettingsButton", (n) => n.scale[0] > 0.99, 10, "the settings button");
  await tap(page, "Canvas/LowerBar/SettingsButton");
  await waitFor(page, "Canvas/SettingsBackdrop/SettingsPanel", (n) => n.activeInHierarchy && n.scale[0] > 0.95, 5, "the settings");
  await page.goBack({waitUntil: "commit"}).catch(() => null);
  const closedByBack = await waitFor(page, "Canvas/SettingsBackdrop/SettingsPanel", (n) => !n.activeInHierarchy, 5,
                                     "the settings to close").catch(() => null);
  check("the back gesture is the back key (a panel open: it closes, the page stays)", !!closedByBack && page.url() === url);
  await play(page, 0.5);
  await page.keyboard.press("Escape");
  await play(page, 0.8);
  check("Escape at Home with nothing open asks nothing and stays",
        !(await node(page, "Canvas/ExitBackdrop")).activeInHierarchy && page.url() === url);
  const sound = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  const left = page.waitForURL("about:blank", {timeout: wallLimit * 1000}).then(() => true, () => false);
  await page.goBack({waitUntil: "commit"}).catch(() => null);
  check("the back gesture at Home with nothing open leaves the page", await left, `${page.url()} (sound was ${sound})`);
  await page.goForward();
  await openGame(page);
  check("coming forward again starts the game", true);

  // A link opens in a new tab, cut off from the game's page; the game goes on in its own.
  await waitFor(page, "Canvas/LowerBar/LikeButton", (n) => n.scale[0] > 0.99, 10, "the like button");
  // This machine has no way out: the maker's page is answered here.
  await page.context().route("https://www.facebook.com/**",
                             (r) => r.fulfill({contentType: "text/html", body: "<p>the maker's page</p>"}));
  const opened = page.context().waitForEvent("page", {timeout: 10000}).catch(() => null);
  await tap(page, "Canvas/LowerBar/LikeButton");
  const tab = await opened;
  if (tab) await tab.waitForLoadState().catch(() => {});
  const link = tab ? await tab.evaluate(() => [location.href, window.opener === null]).catch(() => [tab.url(), null]) : [];
  check("a link opens in a new tab", !!tab && /facebook\.com\/neatlygames/.test(link[0]), link.join(" "));
  check("the opened tab cannot reach the game's page", link[1] === true);
  if (tab) await tab.close();

  // The "More Games" tile's store-app link opens where a browser can: the store's web page.
  await page.context().route("https://play.google.com/**",
                             (r) => r.fulfill({contentType: "text/html", body: "<p>the store's page</p>"}));
  const store = page.context().waitForEvent("page", {timeout: 10000}).catch(() => null);
  await play(page, 0.8);
  await tap(page, "Canvas/AdsTile");
  const storeTab = await store;
  if (storeTab) await storeTab.waitForLoadState().catch(() => {});
  check("a store app's link opens the store's web page",
        !!storeTab && /^https:\/\/play\.google\.com\/store\/apps\/details\?id=com\.neatlygames\./.test(storeTab.url()),
        storeTab ? storeTab.url() : "no tab");
  if (storeTab) await storeTab.close();

  // The canvas follows the window: a portrait window gets a portrait canvas of its pixels.
  await page.setViewportSize({width: 600, height: 900});
  await play(page, 0.5);
  const shape = await page.evaluate(() => [canvas.width, canvas.height]);
  check("the canvas follows the window's size", shape[0] === 600 && shape[1] === 900, shape.join("x"));
  await page.setViewportSize({width: 1280, height: 720});
  await play(page, 0.5);

  // Sharing: this browser has no share sheet for files, so the picture is downloaded.
  const download = page.waitForEvent("download", {timeout: 10000}).catch(() => null);
  await tap(page, "Canvas/LowerBar/ShareButton");
  const got = await download;
  const shareFile = got ? await got.path().then((p) => stat(p)).catch(() => null) : null;
  check("a share without a share sheet downloads the picture",
        !!got && /\.png$/.test(got.suggestedFilename()) && !!shareFile && shareFile.size > 1000,
        got ? `${got.suggestedFilename()}, ${shareFile ? shareFile.size : "?"} bytes` : "no download");
  check("no script errors", errors.length === 0, errors.join("; "));
  const lost = missing.filter((u) => !dropped.some((d) => u.endsWith(d)));
  check("every file the page asks for is there", lost.length === 0, lost.join(" "));
  check("no picture the game looked for was missing", unseen.length === 0, unseen.join("; "));

  // The stand-in ads stay for demonstrations, behind ?ads=fill.
  const demo = await browser.newContext({viewport: {width: 1280, height: 720}});
  const demoPage = await demo.newPage();
  await openGame(demoPage, `${url}?ads=fill`);
  await waitFor(demoPage, "Canvas/PlayButton", (n) => n.activeInHierarchy, 10, "the play button");
  await play(demoPage, 1.2);
  await tap(demoPage, "Canvas/PlayButton");
  const demoBanner = await waitFor(demoPage, "Neatly Ads/Banner", (n) => n.activeInHierarchy, 30, "the stand-in banner")
    .catch(() => null);
  check("?ads=fill brings the stand-in ads back for a demonstration", !!demoBanner);
  await demo.close();

  // ---- a phone --------------------------------------------------------------------------------------------
  // A touch screen: a tap on the play button starts the game as a click does.
  const phone = await browser.newContext({viewport: {width: 844, height: 390}, hasTouch: true,
                                          isMobile: true, deviceScaleFactor: 2});
  const touch = await phone.newPage();
  watch(touch);
  await openGame(touch, url);
  await waitFor(touch, "Canvas/PlayButton", (n) => n.activeInHierarchy, 10, "the play button");
  await play(touch, 1.2);
  const playAt = await pagePoint(touch, "Canvas/PlayButton");
  await touch.touchscreen.tap(playAt.x, playAt.y);
  const tutorial = await waitFor(touch, "Canvas/TutorialHolder/Tutorial", (n) => n.activeInHierarchy,
                                 15, "the tutorial after a tap").catch(() => null);
  check("a touch is a pointer (a phone-sized page at twice the pixels)", !!tutorial);
  await play(touch, 2);
  await touch.screenshot({path: path.join(outDir, "phone.png")});
  // The top bar's buttons on a phone on its side, a large one and the smallest in use.
  const small = [], sizesSeen = [];
  for (const [w, h] of [[844, 390], [568, 320]]) {
    await touch.setViewportSize({width: w, height: h});
    await play(touch, 0.3);
    for (const b of ["BackButton", "HintButton", "SettingsButton"]) {
      const [bw, bh] = await cssSize(touch, `Canvas/HUD/${b}`);
      sizesSeen.push(Math.min(bw, bh).toFixed(0));
      if (Math.min(bw, bh) < 44) small.push(`${b} ${bw.toFixed(0)}x${bh.toFixed(0)} at ${w}x${h}`);
    }
  }
  check("on a phone on its side the top bar's controls are at least 44 CSS px", small.length === 0,
        small.join(", ") || `${sizesSeen.join(" ")} px`);
  await touch.setViewportSize({width: 844, height: 390});
  await play(touch, 0.3);

  // A hidden page (another tab, the home screen) is silent; its sound comes back with it. The
  // browser test's page is never really hidden, so the page is told so as a browser tells it.
  const hide = (hidden) => touch.evaluate((hidden) => {
    for (const [key, value] of [["hidden", hidden], ["visibilityState", hidden ? "hidden" : "visible"]])
      Object.defineProperty(document, key, {configurable: true, get: () => value});
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  const soundState = () => touch.evaluate(() => Module.SDL2.audioContext.state);
  const playing = await soundState();
  await hide(true);
  await touch.waitForTimeout(300);
  const hiddenSound = await soundState();
  await hide(false);
  await touch.waitForTimeout(300);
  check("the sound plays after a touch, stops while the page is hidden and comes back",
        playing === "running" && hiddenSound === "suspended" && (await soundState()) === "running",
        `${playing}, hidden ${hiddenSound}`);

  // The phone held upright: the canvas takes the new shape at the display's pixels, and a card
  // asks to turn it while the game stands still behind it.
  await touch.setViewportSize({width: 390, height: 844});
  await touch.waitForFunction(() => !document.getElementById("turn").hidden, null, {timeout: 10000}).catch(() => {});
  const turned = await touch.evaluate(() => {
    const r = canvas.getBoundingClientRect();
    return [canvas.width, canvas.height, r.width, r.height];
  });
  check("a turned phone's canvas fills the window", turned.join() === "780,1688,390,844", turned.join(" "));
  const still = (await clock(touch)).frame;
  await touch.waitForTimeout(500);
  const card = await touch.evaluate(() => ({shown: !document.getElementById("turn").hidden,
                                            title: document.getElementById("turntitle").textContent}));
  check("a phone held upright is asked to turn, the game standing still",
        card.shown && card.title === "Turn your phone" && (await clock(touch)).frame === still, JSON.stringify(card));
  await touch.screenshot({path: path.join(outDir, "phone-upright.png")});
  await touch.tap("#upright");
  await frames(touch, 3);
  check("the card can be set aside, and the game goes on",
        await touch.evaluate(() => document.getElementById("turn").hidden));
  await touch.setViewportSize({width: 844, height: 390});
  await play(touch, 0.5);
  check("turned back on its side, no card", await touch.evaluate(() => document.getElementById("turn").hidden));
  await phone.close();

  // A browser without WebAssembly, or without WebGL, is told so in plain words.
  for (const [what, hideIt] of [["WebAssembly", "delete window.WebAssembly;"],
                                ["WebGL", "HTMLCanvasElement.prototype.getContext = function () { return null; };"]]) {
    const bare = await browser.newContext();
    await bare.addInitScript(hideIt);
    const p = await bare.newPage();
    await p.goto(url);
    const text = await p.textContent("#message");
    const loaded = await p.evaluate(() => !!document.querySelector('script[src="neatly.js"]'));
    check(`without ${what} the page says so and loads nothing`, text.includes(`needs ${what}`) && !loaded, text);
    await bare.close();
  }

  // A download that breaks off leaves no bar standing still: the page says so in plain words.
  for (const file of ["neatly.data", "neatly.wasm"]) {
    const cut = await browser.newContext();
    await cut.route(`**/${file}`, (r) => r.abort());
    const p = await cut.newPage();
    await p.goto(url);
    const said = await p.waitForFunction(() => /could not be loaded/.test(document.getElementById("message").textContent),
                                         null, {timeout: 30000}).then(() => true, () => false);
    check(`a lost download of ${file} is told in plain words`, said, await p.textContent("#message"));
    await cut.close();
  }

  // ---- a generated level: the same bytes as the desktop build writes ---------------------------------
  {
    const gen = await browser.newContext();
    const p = await gen.newPage();
    watch(p);
    await p.goto(`${url}?generate=placing&seed=7&difficulty=6`);
    const made = await p.waitForFunction(() => typeof neatlyPage.generated === "string", null,
                                         {timeout: wallLimit * 1000}).then(() => true, () => false);
    const text = made ? await p.evaluate(() => neatlyPage.generated) : "";
    const expected = await readFile(path.join(repo, "tests/assets/generated/placing.json"), "utf8");
    check("a generated level has the same bytes on the web as on the desktop", text === expected,
          made ? `${text.length} of ${expected.length} bytes` : "nothing was written");
    await gen.close();
  }

  const s = await sizes(site);
  for (const [f, v] of Object.entries(s).filter(([f]) => !f.startsWith("art-")))
    console.log(`${f}: ${mb(v.raw)}, ${mb(v.gz)} gzip, ${mb(v.br)} brotli`);
  const firstGz = s["neatly.wasm"].gz + s["neatly.data"].gz + s["neatly.js"].gz + s["page.js"].gz + s["index.html"].gz;
  const firstBr = s["neatly.wasm"].br + s["neatly.data"].br + s["neatly.js"].br + s["page.js"].br + s["index.html"].br;
  const art = Object.entries(s).filter(([f]) => f.startsWith("art-"));
  const artGz = art.reduce((sum, [, v]) => sum + v.gz, 0);
  console.log(`before the first frame (page, program, data): ${mb(firstGz)} gzip, ${mb(firstBr)} brotli; ` +
              `after it: ${mb(s["neatly-later.pack"].gz)} gzip (music, hints), ${mb(artGz)} gzip in ` +
              `${art.length} level art packages (${mb(Math.min(...art.map(([, v]) => v.gz)))} to ` +
              `${mb(Math.max(...art.map(([, v]) => v.gz)))})`);
} catch (e) {
  console.log("FAIL " + e.message);
  const pages = browser.contexts().flatMap((c) => c.pages());
  if (pages.length) await pages[pages.length - 1].screenshot({path: path.join(outDir, "failure.png")}).catch(() => {});
  status = 1;
} finally {
  await browser.close();
  server.close();
}
if (failures.length) status = 1;
console.log(status === 0 ? "web test passed" : `web test failed (${failures.join(", ") || "error"})`);
process.exit(status);

// The web build in a real browser: serves build-web/site on loopback, opens it in headless
// Chromium, waits for the first drawn frame, plays the first-run tutorial and the first level
// with real mouse events on the canvas (each position read from the game through neatly_node),
// takes screenshots, reloads and checks that the stored progress came back from IndexedDB, and
// that a damaged store is set aside.
//
//   node web/test/play.mjs [SITE_DIR] [--out DIR]
// Chromium is `chromium` on PATH, or the path in NEATLY_CHROMIUM. Prints the figures (first
// frame, download size) and exits 0 when every check held.
import {createServer} from "node:http";
import {readFile, stat, mkdir} from "node:fs/promises";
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

const types = {".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
               ".data": "application/octet-stream"};

function serve(root) {
  const server = createServer(async (req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = path.join(root, name === "/" ? "index.html" : name);
    if (!file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      res.writeHead(200, {"Content-Type": types[path.extname(file)] ?? "application/octet-stream",
                          "Content-Length": body.length});
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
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
  return page.evaluate((p) => JSON.parse(Module.UTF8ToString(Module._neatly_node_js(p))), p);
}

async function prefs(page) {
  return page.evaluate(() => JSON.parse(Module.UTF8ToString(Module.ccall("neatly_prefs", "number", [], []))));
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

async function waitFor(page, p, test, seconds, what) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const n = await node(page, p);
    if (!n.error && test(n)) return n;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what} (${JSON.stringify(n)})`);
    await page.waitForTimeout(100);
  }
}

async function tap(page, p) {
  const at = await pagePoint(page, p);
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  await page.waitForTimeout(60);  // a press and a release in different frames, as a hand makes them
  await page.mouse.up();
}

async function drag(page, from, to) {
  const a = await pagePoint(page, from);
  const b = await pagePoint(page, to);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.waitForTimeout(80);
  await page.mouse.move(b.x, b.y, {steps: 12});
  await page.waitForTimeout(80);
  await page.mouse.up();
  await page.waitForTimeout(400);
}

async function openGame(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.neatlyPage && neatlyPage.firstFrameMs !== null,
                             null, {timeout: 60000});
  // A small export so each read is one call.
  await page.evaluate(() => {
    Module._neatly_node_js = (p) => Module.ccall("neatly_node", "number", ["string"], [p]);
  });
  return page.evaluate(() => neatlyPage.firstFrameMs);
}

async function sizes(dir) {
  const out = {};
  for (const f of ["neatly.wasm", "neatly.data", "neatly.js", "index.html", "page.js"]) {
    const raw = await readFile(path.join(dir, f));
    const gz = execFileSync("gzip", ["-9c"], {input: raw, maxBuffer: 1 << 30}).length;
    out[f] = {raw: raw.length, gzip: gz};
  }
  return out;
}

const server = await serve(site);
const url = `http://127.0.0.1:${server.address().port}/`;
const launch = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--use-gl=angle", "--use-angle=swiftshader",
                "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required"];
const browser = await chromium.launch({executablePath: findChromium(), headless: true, args: launch});
let status = 0;
try {
  await mkdir(outDir, {recursive: true});
  const context = await browser.newContext({viewport: {width: 1280, height: 720}, acceptDownloads: true});
  const page = await context.newPage();
  const errors = [];
  const missing = [];  // what the page asked for and the server did not have (an icon, say)
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("console", (m) => {
    if (/Failed to load resource/.test(m.text())) missing.push(m.location().url);
    if (process.env.NEATLY_WEB_VERBOSE) console.log("  page: " + m.text());
  });

  const first = await openGame(page, url);
  console.log(`first frame: ${Math.round(first)} ms after the page was asked for`);
  check("first frame drawn", first > 0);
  const counted = await page.evaluate(() => neatlyPage.loadingBytes);
  const expected = (await stat(path.join(site, "neatly.wasm"))).size + (await stat(path.join(site, "neatly.data"))).size;
  check("the loading bar counts the program and the data", counted === expected, `${counted} of ${expected} bytes`);
  check("a fresh browser has nothing stored", Object.keys(await prefs(page)).length === 0);

  // Home: the play button pops in, then opens the game scene with the first-run tutorial.
  await waitFor(page, "Canvas/PlayButton", (n) => n.activeInHierarchy, 10, "the play button");
  await page.waitForTimeout(1200);
  await tap(page, "Canvas/PlayButton");
  await waitFor(page, "Canvas/TutorialHolder/Tutorial", (n) => n.activeInHierarchy, 15, "the tutorial");
  await page.waitForTimeout(1500);
  const later = await node(page, "Canvas/Transition/Panel/RatePanel/Box/LaterButton");
  if (!later.error && later.activeInHierarchy) {
    await tap(page, "Canvas/Transition/Panel/RatePanel/Box/LaterButton");  // a fresh install's rate prompt
    await page.waitForTimeout(800);
  }
  const T = "Canvas/TutorialHolder/Tutorial";
  await waitFor(page, `${T}/Hand`, (n) => n.activeInHierarchy, 15, "the tutorial's hand");
  for (const k of [1, 2, 3]) {
    await drag(page, `${T}/Base/${k}`, `${T}/Places/${k}`);
    if (k === 1) await page.waitForTimeout(2700);  // the skip button grows in first
  }
  const done = await waitFor(page, `${T}/Banner/Instructions`, (n) => n.text === "Let Play The Game",
                             10, "the tutorial's end");
  check("the tutorial played through with the mouse", done.text === "Let Play The Game");
  await page.waitForTimeout(500);
  await page.screenshot({path: path.join(outDir, "tutorial-done.png")});

  // The tutorial hands over to the first level, the breakfast table: each item onto its place.
  const L = "Canvas/Background/Breakfast";
  const items = ["cup", "apple", "plate", "knife", "spoon"];
  await waitFor(page, "Canvas/LoadingPanel", (n) => !n.activeInHierarchy, 20, "the first level");
  for (const item of items)
    await waitFor(page, `${L}/Items/Table/${item}`, (n) => n.activeInHierarchy && n.scale[0] > 0.999,
                  10, `the ${item} to pop in`);
  for (const item of items) await drag(page, `${L}/Items/Table/${item}`, `${L}/Places/Table/${item}`);
  await waitFor(page, "Canvas/Transition/Panel/CompletionPanel", (n) => n.activeInHierarchy, 10,
                "the completion panel");
  check("the first level played to its end with the mouse", true);
  await page.waitForTimeout(1500);
  await page.screenshot({path: path.join(outDir, "level-done.png")});

  const stored = await prefs(page);
  check("the tutorial and the level stored progress", Object.keys(stored).length > 0, JSON.stringify(stored));
  // Every write is copied on to IndexedDB; wait until the copies have settled.
  await page.waitForFunction(() => neatlyPage.stored > 0 && !neatlyPage.saving,
                             null, {timeout: 10000});

  await page.reload();
  const again = await openGame(page, url).catch(() => openGame(page, url));
  console.log(`first frame after the reload: ${Math.round(again)} ms`);
  const kept = await prefs(page);
  check("progress kept across the reload", JSON.stringify(kept) === JSON.stringify(stored),
        JSON.stringify(kept));
  await page.waitForTimeout(1000);
  await page.screenshot({path: path.join(outDir, "after-reload.png")});

  // A damaged store in IndexedDB: set aside, and the game starts on an empty one.
  await page.evaluate(() => new Promise((resolve) => {
    FS.writeFile("/save/prefs.db", "this is not an SQLite file, it is what a broken disk left");
    FS.syncfs(false, resolve);
  }));
  await page.reload();
  await openGame(page, url);
  const fresh = await prefs(page);
  const files = await page.evaluate(() => FS.readdir("/save"));
  check("a damaged store is set aside and the game starts",
        Object.keys(fresh).length === 0 && files.some((f) => f.startsWith("prefs.db.damaged-")),
        files.join(" "));

  // The browser's back gesture is the back key: on the home screen it asks to quit; Escape
  // closes that question again. The page stays.
  await page.waitForTimeout(1500);
  await page.goBack();
  const asked = await waitFor(page, "Canvas/ExitBackdrop", (n) => n.activeInHierarchy, 5,
                              "the quit question").catch(() => null);
  check("the back gesture is the back key", !!asked && page.url() === url);
  await page.waitForTimeout(800);
  await page.keyboard.press("Escape");
  const closed = await waitFor(page, "Canvas/ExitBackdrop", (n) => !n.activeInHierarchy, 5,
                               "the quit question to close").catch(() => null);
  check("Escape is the back key", !!closed);

  // A link opens in a new tab, cut off from the game's page; the game goes on in its own.
  await page.waitForTimeout(800);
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
  await page.waitForTimeout(800);
  await tap(page, "Canvas/AdsTile");
  const storeTab = await store;
  if (storeTab) await storeTab.waitForLoadState().catch(() => {});
  check("a store app's link opens the store's web page",
        !!storeTab && /^https:\/\/play\.google\.com\/store\/apps\/details\?id=com\.neatlygames\./.test(storeTab.url()),
        storeTab ? storeTab.url() : "no tab");
  if (storeTab) await storeTab.close();

  // The canvas follows the window: a portrait window gets a portrait canvas of its pixels.
  await page.setViewportSize({width: 600, height: 900});
  await page.waitForTimeout(800);
  const shape = await page.evaluate(() => [canvas.width, canvas.height]);
  check("the canvas follows the window's size", shape[0] === 600 && shape[1] === 900, shape.join("x"));
  await page.setViewportSize({width: 1280, height: 720});
  await page.waitForTimeout(800);

  // Sharing: this browser has no share sheet for files, so the picture is downloaded.
  await page.waitForTimeout(500);
  const download = page.waitForEvent("download", {timeout: 10000}).catch(() => null);
  await tap(page, "Canvas/LowerBar/ShareButton");
  const got = await download;
  const shareFile = got ? await got.path().then((p) => stat(p)).catch(() => null) : null;
  check("a share without a share sheet downloads the picture",
        !!got && /\.png$/.test(got.suggestedFilename()) && !!shareFile && shareFile.size > 1000,
        got ? `${got.suggestedFilename()}, ${shareFile ? shareFile.size : "?"} bytes` : "no download");
  check("no script errors", errors.length === 0, errors.join("; "));
  check("every file the page asks for is there", missing.length === 0, missing.join(" "));

  // A touch screen: a tap on the play button starts the game as a click does.
  const phone = await browser.newContext({viewport: {width: 844, height: 390}, hasTouch: true,
                                          isMobile: true, deviceScaleFactor: 2});
  const touch = await phone.newPage();
  await openGame(touch, url);
  await waitFor(touch, "Canvas/PlayButton", (n) => n.activeInHierarchy, 10, "the play button");
  await touch.waitForTimeout(1200);
  const at = await pagePoint(touch, "Canvas/PlayButton");
  await touch.touchscreen.tap(at.x, at.y);
  const tutorial = await waitFor(touch, "Canvas/TutorialHolder/Tutorial", (n) => n.activeInHierarchy,
                                 15, "the tutorial after a tap").catch(() => null);
  check("a touch is a pointer (a phone-sized page at twice the pixels)", !!tutorial);
  await touch.screenshot({path: path.join(outDir, "phone.png")});

  // A hidden page (another tab, the home screen) is silent; its sound comes back with it. The
  // browser test's page is never really hidden, so the page is told so as a browser tells it.
  const hide = (hidden) => touch.evaluate((hidden) => {
    for (const [key, value] of [["hidden", hidden], ["visibilityState", hidden ? "hidden" : "visible"]])
      Object.defineProperty(document, key, {configurable: true, get: () => value});
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  const sound = () => touch.evaluate(() => Module.SDL2.audioContext.state);
  const playing = await sound();
  await hide(true);
  await touch.waitForTimeout(300);
  const hiddenSound = await sound();
  await hide(false);
  await touch.waitForTimeout(300);
  check("the sound plays after a touch, stops while the page is hidden and comes back",
        playing === "running" && hiddenSound === "suspended" && (await sound()) === "running",
        `${playing}, hidden ${hiddenSound}`);

  // The phone turned: the canvas takes the new shape at the display's pixels.
  await touch.setViewportSize({width: 390, height: 844});
  await touch.waitForTimeout(800);
  const turned = await touch.evaluate(() => {
    const r = canvas.getBoundingClientRect();
    return [canvas.width, canvas.height, r.width, r.height];
  });
  check("a turned phone's canvas fills the window", turned.join() === "780,1688,390,844", turned.join(" "));

  // A browser without WebAssembly, or without WebGL, is told so in plain words.
  for (const [what, hide] of [["WebAssembly", "delete window.WebAssembly;"],
                              ["WebGL", "HTMLCanvasElement.prototype.getContext = function () { return null; };"]]) {
    const bare = await browser.newContext();
    await bare.addInitScript(hide);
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
                                         null, {timeout: 10000})
      .then(() => true, () => false);
    check(`a lost download of ${file} is told in plain words`, said, await p.textContent("#message"));
    await cut.close();
  }

  const s = await sizes(site);
  const total = s["neatly.wasm"].gzip + s["neatly.data"].gzip + s["neatly.js"].gzip;
  for (const [f, v] of Object.entries(s))
    console.log(`${f}: ${(v.raw / 1048576).toFixed(2)} MB, ${(v.gzip / 1048576).toFixed(2)} MB gzip -9`);
  console.log(`download (wasm + data + js, gzip -9): ${(total / 1048576).toFixed(2)} MB`);
} catch (e) {
  console.log("FAIL " + e.message);
  const [page] = browser.contexts().flatMap((c) => c.pages());
  if (page) await page.screenshot({path: path.join(outDir, "failure.png")}).catch(() => {});
  status = 1;
} finally {
  await browser.close();
  server.close();
}
if (failures.length) status = 1;
console.log(status === 0 ? "web test passed" : `web test failed (${failures.join(", ") || "error"})`);
process.exit(status);

// docs/screenshot-web.png: the web version in headless Chromium on a phone-sized page held
// upright (390x844 CSS px at twice the pixels), Home and the level grid side by side.
// Usage (after scripts/web.sh): node tools/screens/web_phone.mjs [SITE_DIR] [OUT.png]
// Needs web/node_modules (cd web && npm ci) and chromium on PATH.
import {createRequire} from "node:module";
import {spawn, execFileSync} from "node:child_process";
import {mkdtempSync, rmSync} from "node:fs";
import os from "node:os";
import path from "node:path";

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");
const require = createRequire(path.join(root, "web/package.json"));
const {chromium} = require("playwright-core");
const site = path.resolve(process.argv[2] ?? path.join(root, "build-web/site"));
const out = path.resolve(process.argv[3] ?? path.join(root, "docs/screenshot-web.png"));

const port = 8700 + Math.floor(Math.random() * 200);
const server = spawn("python3", ["-m", "http.server", String(port), "-d", site, "-b", "127.0.0.1"],
                     {stdio: "ignore"});
const tmp = mkdtempSync(path.join(os.tmpdir(), "neatly-shot-"));
const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
              "--disable-component-update", "--disable-sync"];
if (process.getuid?.() === 0) args.push("--no-sandbox");
const browser = await chromium.launch({executablePath: execFileSync("sh", ["-c", "command -v chromium"]).toString().trim(),
                                       headless: true, args});
try {
  const context = await browser.newContext({viewport: {width: 390, height: 844}, deviceScaleFactor: 2,
                                            isMobile: true, hasTouch: true});
  const page = await context.newPage();
  for (let tries = 0; ; ++tries) {
    try { await page.goto(`http://127.0.0.1:${port}/`); break; } catch (e) {
      if (tries > 20) throw e;
      await new Promise((r) => setTimeout(r, 250));
    }
  }
  await page.waitForFunction(() => globalThis.neatlyPage?.firstFrameMs > 0, null, {timeout: 60000});
  await page.waitForTimeout(2500);
  const home = path.join(tmp, "home.png");
  await page.screenshot({path: home});
  // The Levels button, two thirds of the way down upright.
  const box = await page.locator("canvas").boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height * 0.672);
  await page.waitForTimeout(2500);
  const grid = path.join(tmp, "grid.png");
  await page.screenshot({path: grid});
  execFileSync("convert", [home, grid, "-resize", "50%", "+append", "-depth", "8", out]);
  console.log(`${out} written`);
} finally {
  await browser.close();
  server.kill();
  rmSync(tmp, {recursive: true, force: true});
}

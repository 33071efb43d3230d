// The web build's browser tests: the page served from this machine, played by touch in
// headless Chromium (Debian's, found on PATH or in JIGSAW_CHROMIUM), driven by playwright-core.
// Usage: node web/tests/run.mjs BUILD_DIR. Screenshots go to BUILD_DIR/screenshots/.
import { spawn, execFileSync } from "node:child_process";
import { mkdirSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const buildDir = path.resolve(process.argv[2] || path.join(here, "..", "..", "build-web"));
const shots = path.join(buildDir, "screenshots");
mkdirSync(shots, { recursive: true });

function findChromium() {
  if (process.env.JIGSAW_CHROMIUM) return process.env.JIGSAW_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error("no chromium on PATH (set JIGSAW_CHROMIUM)");
}

// The page's server on a free port; resolves with its address once it listens.
function serve(extra = []) {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", [path.join(here, "..", "serve.py"), buildDir, "--port", "0",
      ...extra], { env: { ...process.env, JIGSAW_WEB_QUIET: "1" },
      stdio: ["ignore", "pipe", "inherit"] });
    server.stdout.on("data", (chunk) => {
      const m = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(chunk.toString());
      if (m) resolve({ url: m[1], stop: () => server.kill() });
    });
    server.on("exit", (code) => reject(new Error("the page's server ended: " + code)));
  });
}

const flags = ["--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
  // WebGL on the CPU: the machine running the tests may have no GPU.
  "--enable-unsafe-swiftshader"];
if (process.getuid?.() === 0) flags.push("--no-sandbox");

const failures = [];
// JIGSAW_WEB_ONLY=TEXT runs only the tests whose names hold TEXT (while working on them).
const only = process.env.JIGSAW_WEB_ONLY || "";
async function test(name, body) {
  if (!name.includes(only)) return;
  const started = Date.now();
  try {
    await body();
    console.log(`ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failures.push(name);
    console.log(`FAIL ${name}: ${e.message}`);
  }
}

// A page of the game with its log collected line by line.
async function openGame(browser, base, { width, height, args, locale = "en-US" }) {
  const context = await browser.newContext({ viewport: { width, height }, hasTouch: true,
    isMobile: true, deviceScaleFactor: 1, locale });
  const page = await context.newPage();
  const log = [];
  page.on("console", (m) => log.push(m.text()));
  page.on("pageerror", (e) => log.push("page error: " + e.message));
  await page.goto(base + "?args=" + encodeURIComponent(args));
  const waitForLog = async (text, ms = 60000) => {
    const started = Date.now();
    while (!log.some((line) => line.includes(text))) {
      const fault = log.find((line) => line.startsWith("page error:"));
      if (fault) throw new Error(fault);
      if (Date.now() - started > ms) {
        throw new Error(`"${text}" not logged within ${ms / 1000} s; the log:\n  ` +
          log.slice(-15).join("\n  "));
      }
      await page.waitForTimeout(100);
    }
  };
  return { page, log, waitForLog, close: () => context.close() };
}

const browser = await chromium.launch({ executablePath: findChromium(), headless: true,
  args: flags });
const server = await serve();
try {
  await test("splash, menu, level 1 by touch and a piece dragged home (844 x 390)", async () => {
    // A fixed seed scatters the pieces of level 1 the same way every run.
    const game = await openGame(browser, server.url,
      { width: 844, height: 390, args: "--no-ads --seed 7" });
    const { page, waitForLog } = game;
    await waitForLog("Scene opened: Splash");
    await waitForLog("Levels open: 1 of 8");
    await page.waitForTimeout(1000);
    await page.screenshot({ path: path.join(shots, "menu_844x390.png") });

    await page.touchscreen.tap(108, 170);  // Level 1
    await waitForLog("Level 1 plays Board1");
    await page.waitForTimeout(2500);
    await page.screenshot({ path: path.join(shots, "tour_844x390.png") });
    await page.touchscreen.tap(632, 348);  // the tour's Skip
    await page.waitForTimeout(2500);
    const counter = { x: 648, y: 10, width: 72, height: 44 };
    const before = await page.screenshot({ clip: counter });
    await page.screenshot({ path: path.join(shots, "level1_844x390.png") });

    // The piece on the right with the sun (the picture's top-right corner) goes over its cell
    // and is let go there (a held piece centres itself a little above and left of the finger).
    const cdp = await page.context().newCDPSession(page);
    const touch = (type, x, y) => cdp.send("Input.dispatchTouchEvent", { type,
      touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1 }] });
    const from = { x: 572, y: 284 }, to = { x: 356, y: 178 };
    await touch("touchStart", from.x, from.y);
    for (let i = 1; i <= 20; ++i) {
      await touch("touchMove", from.x + (to.x - from.x) * i / 20,
        from.y + (to.y - from.y) * i / 20);
      await page.waitForTimeout(16);
    }
    await touch("touchEnd");
    await page.waitForTimeout(2000);
    await page.screenshot({ path: path.join(shots, "piece_home_844x390.png") });
    const after = await page.screenshot({ clip: counter });
    if (before.equals(after)) throw new Error("the count of pieces home did not change");
    await game.close();
  });

  await test("the picture library and back to the menu by touch (844 x 390)", async () => {
    const game = await openGame(browser, server.url,
      { width: 844, height: 390, args: "--no-ads" });
    const { page, log, waitForLog } = game;
    await waitForLog("Levels open: 1 of 8");
    await page.waitForTimeout(1000);
    await page.touchscreen.tap(722, 188);  // Your pictures
    await waitForLog("Scene opened: Library");
    // Without threads the thumbnails are made one a frame.
    await page.waitForTimeout(3000);
    await page.screenshot({ path: path.join(shots, "library_844x390.png") });
    await page.touchscreen.tap(38, 17);  // Menu
    const started = Date.now();
    while (log.filter((line) => line.includes("Scene opened: MainMenu")).length < 2) {
      if (Date.now() - started > 20000) throw new Error("the menu did not come back");
      await page.waitForTimeout(100);
    }
    await game.close();
  });

  // With the house adverts on: their pictures load inline where no thread can start.
  await test("upright (390 x 844): the menu appears, adverts and all", async () => {
    const game = await openGame(browser, server.url,
      { width: 390, height: 844, args: "" });
    await game.waitForLog("Levels open: 1 of 8");
    await game.page.waitForTimeout(1000);
    await game.page.screenshot({ path: path.join(shots, "menu_390x844.png") });
    await game.close();
  });

  // The browser's first language is the game's (navigator.languages reaches the game as the
  // locale), unless the player chose one in the menu.
  await test("the browser's first language: a Spanish browser gets the Spanish menu", async () => {
    const game = await openGame(browser, server.url,
      { width: 844, height: 390, args: "--no-ads", locale: "es-ES" });
    await game.waitForLog("Language: es");
    await game.waitForLog("Levels open: 1 of 8");
    await game.page.waitForTimeout(1000);
    await game.page.screenshot({ path: path.join(shots, "menu_es_844x390.png") });
    await game.close();
  });

  await (await import("./store.mjs")).storeTests({ browser, server, test, shots });

  // A page that is not cross-origin isolated (a phone opening the desktop's address on the
  // home network) cannot start threads: the game must play there all the same.
  const plain = await serve(["--no-isolation"]);
  try {
    await test("without the isolation headers: level 1 plays", async () => {
      const game = await openGame(browser, plain.url,
        { width: 844, height: 390, args: "--no-ads --scene Nivel1" });
      await game.waitForLog("Level 1 plays Board1");
      if (await game.page.evaluate(() => self.crossOriginIsolated)) {
        throw new Error("the page is cross-origin isolated");
      }
      await game.page.waitForTimeout(1500);
      await game.page.screenshot({ path: path.join(shots, "level1_not_isolated_844x390.png") });
      await game.close();
    });
  } finally {
    plain.stop();
  }
  for (const m of ["./load.mjs", "./gestures.mjs", "./coop.mjs", "./coop_link.mjs", "./coop_level.mjs"]) {
    await (await import(m)).run({ browser, server, serve, test, openGame, shots });
  }
} finally {
  server.stop();
  await browser.close();
}
console.log(failures.length ? `${failures.length} failed` : "all passed");
process.exit(failures.length ? 1 : 0);

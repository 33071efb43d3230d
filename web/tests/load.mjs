// Browser tests of how the page loads: the program it chooses (threaded where the page is
// cross-origin isolated), the first visit's download and start-up against their budgets, the
// later pack, offline play through the service worker, and the two-finger gestures.
// run.mjs hands over its helpers: run({ browser, server, serve, test, openGame, shots }).
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { openLevelPage } from "./gestures.mjs";

// The first visit: at most this much over the network (compressed) before the first menu frame.
const firstVisitBudget = 6 * 1000 * 1000;
// Page start to the first menu frame.
const startBudgetMs = 3000;
// A 4000 x 3000 photo to a 35 x 35 board: at most this many times the desktop build's time.
const photoBudgetRatio = 3;

// Marks the first frame drawn after the menu's scene opened (two animation frames on: the game
// builds the scene at the end of one frame and draws it in the next) with a console line.
function markMenuFrame() {
  const print = console.log.bind(console);
  let marked = false;
  // The game's log reaches the console through both (its warnings and errors as errors).
  for (const kind of ["log", "error"]) {
    const write = console[kind].bind(console);
    console[kind] = (...parts) => {
      write(...parts);
      if (marked || !String(parts[0]).includes("Scene opened: MainMenu")) return;
      marked = true;
      requestAnimationFrame(() => requestAnimationFrame(() => {
        print("First menu frame at " + Math.round(performance.now()) + " ms");
      }));
    };
  }
}

// Every byte that came over the network for the page and its workers (CDP's count, headers
// included); bytes() is the sum so far.
async function countBytes(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Network.enable");
  let total = 0;
  cdp.on("Network.loadingFinished", (e) => { total += e.encodedDataLength; });
  return () => total;
}

async function waitFor(what, condition, ms) {
  const started = Date.now();
  while (!(await condition())) {
    if (Date.now() - started > ms) throw new Error(what + " within " + ms / 1000 + " s");
    await new Promise((r) => setTimeout(r, 50));
  }
}

// A 4000 x 3000 JPEG painted by the browser: a sky and a meadow with a little grain, as a
// camera's photo has.
async function paintPhoto(browser, base) {
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    await page.goto(base + "jigsaw-packs.json");
    const base64 = await page.evaluate(async () => {
      const canvas = new OffscreenCanvas(4000, 3000);
      const g = canvas.getContext("2d");
      const sky = g.createLinearGradient(0, 0, 0, 3000);
      sky.addColorStop(0, "#6fa8dc");
      sky.addColorStop(0.55, "#d9ecff");
      sky.addColorStop(0.56, "#5f8f3a");
      sky.addColorStop(1, "#2f5a1c");
      g.fillStyle = sky;
      g.fillRect(0, 0, 4000, 3000);
      const pixels = g.getImageData(0, 0, 4000, 3000);
      let seed = 7;
      for (let i = 0; i < pixels.data.length; i += 4) {
        seed = (seed * 1103515245 + 12345) >>> 0;
        const grain = ((seed >>> 24) & 31) - 16;
        for (let c = 0; c < 3; ++c) pixels.data[i + c] += grain;
      }
      g.putImageData(pixels, 0, 0);
      const blob = await canvas.convertToBlob({ type: "image/jpeg", quality: 0.9 });
      const bytes = new Uint8Array(await blob.arrayBuffer());
      let text = "";
      for (let i = 0; i < bytes.length; i += 0x8000) {
        text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      }
      return btoa(text);
    });
    return Buffer.from(base64, "base64");
  } finally {
    await context.close();
  }
}

// Ahead of the page's own script: a preRun step that fetches the photo into the page's file
// system before the game starts (the page sets window.Module; this catches it as it is set).
function withPhoto([address, file]) {
  let module;
  Object.defineProperty(window, "Module", {
    configurable: true,
    get: () => module,
    set: (value) => {
      if (value && value !== module) {
        (value.preRun = value.preRun || []).push(() => {
          value.addRunDependency("photo");
          fetch(address).then((r) => r.arrayBuffer()).then((bytes) => {
            FS.writeFile(file, new Uint8Array(bytes));
            value.removeRunDependency("photo");
          });
        });
      }
      module = value;
    },
  });
}

const photoArgs = (file) => ["--no-ads", "--seed", "7", "--scene", "RuntimeGeneration",
  "--picture", file, "--grid", "35x35", "--size", "844x390"];
// The board is there when its saved state is asked for (the picture is kept in the game's own
// store under a name of its own: photo-<hash>).
const boardShown = /No saved data found for: Puzzle_photo\S*_35x35$/m;

// Seconds from the generation screen opening to the board, in the desktop build headless.
function desktopPhotoToBoard(program, file) {
  const dataDir = mkdtempSync(path.join(os.tmpdir(), "jigsaw-photo-"));
  return new Promise((resolve, reject) => {
    const game = spawn(program, ["--headless", "--data-dir", dataDir, ...photoArgs(file)],
      { env: { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy" } });
    let opened = null, text = "";
    const timer = setTimeout(() => game.kill(), 120000);
    const read = (chunk) => {
      text += chunk.toString();
      if (opened === null && text.includes("Scene opened: RuntimeGeneration")) {
        opened = performance.now();
      }
      if (opened !== null && boardShown.test(text)) {
        const seconds = (performance.now() - opened) / 1000;
        game.kill();
        resolve(seconds);
      }
    };
    game.stdout.on("data", read);
    game.stderr.on("data", read);
    game.on("exit", () => {
      clearTimeout(timer);
      rmSync(dataDir, { recursive: true, force: true });
      reject(new Error("the desktop build showed no board:\n" + text.slice(-1500)));
    });
  });
}

export async function run({ browser, server, serve, test, openGame, shots }) {
  await test("first visit: the threaded program, at most 6 MB and 3 s to the menu", async () => {
    const context = await browser.newContext({ viewport: { width: 844, height: 390 },
      hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
    try {
      const page = await context.newPage();
      await page.addInitScript(markMenuFrame);
      const bytes = await countBytes(page);
      const log = [];
      let atMenu = null;
      page.on("console", (m) => {
        log.push(m.text());
        const frame = /^First menu frame at (\d+) ms/.exec(m.text());
        if (frame) atMenu = { ms: Number(frame[1]), bytes: bytes() };
      });
      // The splash is a timed show of its own: the menu comes first here.
      await page.goto(server.url + "?args=" + encodeURIComponent("--no-ads --scene MainMenu"));
      await waitFor("no first menu frame", () => atMenu !== null, 60000);
      if (!log.includes("Program: jigsaw-threads.js")) {
        throw new Error("the isolated page did not choose the threaded program:\n  " +
          log.slice(0, 10).join("\n  "));
      }
      if (!(await page.evaluate(() => self.crossOriginIsolated))) {
        throw new Error("the page is not cross-origin isolated");
      }
      console.log(`     first visit: ${(atMenu.bytes / 1e6).toFixed(2)} MB to the first menu ` +
        `frame, at ${atMenu.ms} ms`);
      if (atMenu.bytes > firstVisitBudget) {
        throw new Error(`${atMenu.bytes} bytes before the menu, over ${firstVisitBudget}`);
      }
      if (atMenu.ms > startBudgetMs) {
        throw new Error(`the first menu frame came at ${atMenu.ms} ms, over ${startBudgetMs}`);
      }
      // The manifest as the browser reads it, and its icons.
      const cdp = await context.newCDPSession(page);
      const manifest = await cdp.send("Page.getAppManifest");
      if (manifest.errors.length > 0 || !manifest.data) {
        throw new Error("the manifest: " + JSON.stringify(manifest.errors));
      }
      for (const icon of JSON.parse(manifest.data).icons) {
        const type = await page.evaluate(async (src) => {
          const r = await fetch(src);
          return r.ok ? r.headers.get("Content-Type") : "HTTP " + r.status;
        }, icon.src);
        if (type !== "image/png") throw new Error(`icon ${icon.src}: ${type}`);
      }
      // The rest follows in the background, once the menu is up.
      await waitFor("the later pack did not arrive",
        () => log.some((l) => l.startsWith("Assets downloaded: jigsaw-play")), 60000);
      // The menu's music, silent until then, plays.
      await waitFor("the menu's music did not arrive",
        () => log.some((l) => l.includes("Sound sounds/music_main.wav has arrived")), 5000);
    } finally {
      await context.close();
    }
  });

  // A page that is not cross-origin isolated (a phone opening the desktop's address on the
  // home network) runs the single-threaded program, whose background work runs inline: the
  // board, and the house advert's picture after the win.
  const plain = await serve(["--no-isolation"]);
  try {
    await test("without the isolation headers: level 1 won, then the advert", async () => {
      const game = await openLevelPage(browser, plain.url,
        { args: "--seed 7 --scene Nivel1 --autoplay",
          script: "wait Continue\n+ 120\nclick Continue\n" });
      await game.waitForLog("Program: jigsaw.js");
      // The level waits for its pictures, which the later pack brings.
      await game.waitForLog("Assets downloaded: jigsaw-play");
      await game.waitForLog("Level 1 plays Board1");
      await game.waitForLog("Board solved: Board1", 120000);
      if (await game.page.evaluate(() => self.crossOriginIsolated)) {
        throw new Error("the page is cross-origin isolated");
      }
      await game.page.waitForTimeout(700);
      await game.page.screenshot({ path: path.join(shots, "win_not_isolated_844x390.png") });
      await game.waitForLog("Full-screen advert shown");
      await game.page.waitForTimeout(500);
      await game.page.screenshot({ path: path.join(shots, "advert_not_isolated_844x390.png") });
      await game.close();
    });
  } finally {
    plain.stop();
  }

  // After a first visit the service worker has kept every file: the page comes back with the
  // network cut and its server gone, and a level opens.
  const own = await serve();
  try {
    await test("offline after the first visit: the menu and level 1", async () => {
      const game = await openGame(browser, own.url, { width: 844, height: 390, args: "--no-ads" });
      const { page, log, waitForLog } = game;
      await waitForLog("Levels open: 1 of 8");
      await waitForLog("Assets downloaded: jigsaw-play");
      const arrived = log.findIndex((l) => l.startsWith("Assets downloaded"));
      await waitFor("the service worker did not keep every file", () => log.slice(arrived)
        .some((l) => /^Kept for offline play: (\d+) of \1 files/.test(l)), 60000);
      own.stop();
      await page.context().setOffline(true);
      const before = log.length;
      await page.reload();
      await waitFor("no menu offline", () => log.slice(before)
        .some((l) => l.includes("Levels open: 1 of 8")), 60000);
      await page.waitForTimeout(1000);
      await page.touchscreen.tap(194, 130);  // Level 1
      await waitFor("level 1 did not open offline", () => log.slice(before)
        .some((l) => l.includes("Level 1 plays Board1")), 60000);
      await page.screenshot({ path: path.join(shots, "offline_level1_844x390.png") });
      await game.close();
    });
  } finally {
    own.stop();
  }

  // The same photo cut into 35 x 35 by the page's threaded program and by the desktop build
  // (when ./build holds one), from the generation screen opening to the board.
  await test("a 4000 x 3000 photo to a 35 x 35 board, against the desktop build", async () => {
    const photo = path.join(shots, "photo_4000x3000.jpg");
    writeFileSync(photo, await paintPhoto(browser, server.url));
    const context = await browser.newContext({ viewport: { width: 844, height: 390 },
      hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
    try {
      const page = await context.newPage();
      const log = [];
      let opened = null, shown = null;
      page.on("console", (m) => {
        log.push(m.text());
        if (opened === null && m.text().includes("Scene opened: RuntimeGeneration")) {
          opened = performance.now();
        }
        if (opened !== null && shown === null && boardShown.test(m.text())) {
          shown = performance.now();
        }
      });
      await page.addInitScript(withPhoto, ["screenshots/photo_4000x3000.jpg", "/tmp/photo.jpg"]);
      await page.goto(server.url + "?args=" +
        encodeURIComponent(photoArgs("/tmp/photo.jpg").slice(0, -2).join(" ")));
      await waitFor("no board from the photo", () => shown !== null, 120000).catch((e) => {
        throw new Error(e.message + "; the log:\n  " + log.slice(-10).join("\n  "));
      });
      const browserSeconds = (shown - opened) / 1000;
      await page.waitForTimeout(500);
      await page.screenshot({ path: path.join(shots, "photo_35x35_844x390.png") });
      const desktop = path.join(path.dirname(path.dirname(shots)), "build", "jigsaw");
      if (!existsSync(desktop)) {
        console.log(`     photo to board: ${browserSeconds.toFixed(2)} s in the browser ` +
          "(no desktop build to compare)");
        return;
      }
      const desktopSeconds = await desktopPhotoToBoard(desktop, photo);
      const ratio = browserSeconds / desktopSeconds;
      console.log(`     photo to board: ${browserSeconds.toFixed(2)} s in the browser, ` +
        `${desktopSeconds.toFixed(2)} s on the desktop: ${ratio.toFixed(2)} x`);
      if (ratio > photoBudgetRatio) {
        throw new Error(`${ratio.toFixed(2)} times the desktop's time, over ${photoBudgetRatio}`);
      }
    } finally {
      await context.close();
      rmSync(photo, { force: true });
    }
  });
}

// Browser tests of the two-finger gestures, by touch events with two points (CDP's
// Input.dispatchTouchEvent): a twist turns the held piece on a turning level (level 3), and a
// pinch zooms the view. The effect is read from the board's saved places (its preference
// store in the page's file system) and from the picture on the screen.
// run.mjs hands over its helpers: run({ browser, server, test, shots, ... }).
import path from "node:path";

const dataDir = "/home/web_user/.local/share/jigsaw";

// Ahead of the page's own script: a preRun step that puts a level file in place before the
// game reads it (the page sets window.Module; this catches it as it is set). Where the
// player's folder is read in from the browser's storage (Module.jigsawStorage), the file goes
// in once that is done, so the reading does not take it away again.
function withLevelFile([folder, bytes]) {
  let module;
  Object.defineProperty(window, "Module", {
    configurable: true,
    get: () => module,
    set: (value) => {
      if (value && value !== module) {
        (value.preRun = value.preRun || []).push(() => {
          value.addRunDependency("level file");
          const put = () => {
            const storage = value.jigsawStorage;
            if (storage && !storage.readable && !storage.problem) {
              setTimeout(put, 20);
              return;
            }
            FS.mkdirTree(folder);
            FS.writeFile(folder + "/datos.dat", new Uint8Array(bytes));
            value.removeRunDependency("level file");
          };
          put();
        });
      }
      module = value;
    },
  });
}

// A board's saved places: id -> [x, y, z, angle] of each piece not at home.
async function savedPlaces(page, board) {
  const text = await page.evaluate((file) => {
    try {
      return FS.readFile(file, { encoding: "utf8" });
    } catch {
      return null;
    }
  }, dataDir + "/prefs.json");
  const entry = text === null ? undefined : JSON.parse(text).values[board + "_Positions"];
  const value = entry && entry.value;
  if (typeof value !== "string" || value.length === 0) return null;
  const places = new Map();
  for (const entry of value.split("|").filter((e) => e.length > 0)) {
    const [id, ...numbers] = entry.split("/");
    places.set(id, numbers.map(Number));
  }
  return places;
}

// A page of the game at 844 x 390 with its log, started with flags, an input script and, when
// given, a level file.
export async function openLevelPage(browser, base, { args, script = "", levelFile }) {
  const context = await browser.newContext({ viewport: { width: 844, height: 390 },
    hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const log = [];
  page.on("console", (m) => log.push(m.text()));
  page.on("pageerror", (e) => log.push("page error: " + e.message));
  if (levelFile) await page.addInitScript(withLevelFile, [dataDir, levelFile]);
  await page.goto(base + "?args=" + encodeURIComponent(args) + "&script=" +
    encodeURIComponent(script));
  const waitForLog = (text, ms = 60000) => waitFor(`"${text}" not logged`, () => {
    const fault = log.find((line) => line.startsWith("page error:"));
    if (fault) throw new Error(fault);
    return log.some((line) => line.includes(text));
  }, ms).catch((e) => {
    throw new Error(e.message + "; the log:\n  " + log.slice(-15).join("\n  "));
  });
  return { page, log, waitForLog, close: () => context.close() };
}

async function waitFor(what, condition, ms) {
  const started = Date.now();
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() - started > ms) throw new Error(what + " within " + ms / 1000 + " s");
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Touch points by CDP: each step gives every finger's place (the list empty at the end).
async function fingers(page) {
  const cdp = await page.context().newCDPSession(page);
  return async (type, points) => {
    await cdp.send("Input.dispatchTouchEvent", { type,
      touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
    await page.waitForTimeout(16);
  };
}

export async function run({ browser, server, test, shots }) {
  // The level file of a player with three levels open: levels 1 and 2 solved by the built-in
  // player, each Continue pressed.
  let levelFile = null;
  await test("levels 1 and 2 solved by the built-in player open level 3", async () => {
    const script = ["wait Level1", "+ 5", "click Level1", "wait Continue", "+ 5",
      "click Continue", "wait Level2", "+ 5", "click Level2", "wait Continue", "+ 5",
      "click Continue", "wait Level3"].join("\n");
    const game = await openLevelPage(browser, server.url,
      { args: "--no-ads --seed 7 --autoplay --scene MainMenu", script });
    await game.waitForLog("Levels open: 3 of 8", 120000);
    levelFile = await game.page.evaluate((file) => Array.from(FS.readFile(file)),
      dataDir + "/datos.dat");
    await game.close();
  });

  await test("a two-finger twist turns a piece and a pinch zooms (level 3, 844 x 390)",
    async () => {
      if (!levelFile) throw new Error("no level file with level 3 open");
      const game = await openLevelPage(browser, server.url, { args: "--no-ads --seed 7 --scene MainMenu",
        script: "wait Level3\n+ 5\nclick Level3\nwait SkipButton\n+ 5\nclick SkipButton\n",
        levelFile });
      const { page, waitForLog } = game;
      await waitForLog("Level 3 plays Board3");
      await page.waitForTimeout(3500);
      await page.screenshot({ path: path.join(shots, "level3_844x390.png") });
      const touch = await fingers(page);

      // One finger moves a piece a little (the blue one at the bottom right): the board's
      // places are saved, every piece's angle among them.
      await touch("touchStart", [[584, 312]]);
      for (let i = 1; i <= 10; ++i) await touch("touchMove", [[584 - 3 * i, 312]]);
      await touch("touchEnd", []);
      const before = await waitFor("no places saved after a move",
        () => savedPlaces(page, "Board3"), 5000);

      // The green piece on the right is held by one finger while a second one circles it by
      // a quarter turn.
      const held = [670, 233], radius = 80;
      await touch("touchStart", [held]);
      await touch("touchMove", [held]);
      await touch("touchStart", [held, [held[0] + radius, held[1]]]);
      for (let i = 1; i <= 20; ++i) {
        const a = (Math.PI / 2) * i / 20;
        await touch("touchMove", [held, [held[0] + radius * Math.cos(a),
          held[1] + radius * Math.sin(a)]]);
      }
      await touch("touchMove", [held]);
      await touch("touchEnd", []);
      const turn = (a, b) => Math.abs(((a - b) % 360 + 540) % 360 - 180);
      const after = await waitFor("no piece turned by the twist", async () => {
        const places = await savedPlaces(page, "Board3");
        if (!places) return null;
        const turned = [...places].filter(([id, p]) => before.has(id) &&
          turn(p[3], before.get(id)[3]) > 30);
        return turned.length === 1 ? places : null;
      }, 5000);
      const others = [...after].filter(([id, p]) => before.has(id) &&
        turn(p[3], before.get(id)[3]) > 0.5);
      if (others.length !== 1) throw new Error(`${others.length} pieces turned, not one`);
      await page.screenshot({ path: path.join(shots, "twist_level3_844x390.png") });

      // Two fingers on the empty board move apart: the view zooms in, and no piece moves.
      const view = { x: 0, y: 40, width: 760, height: 350 };
      const still = await page.screenshot({ clip: view });
      await page.waitForTimeout(500);
      if (!still.equals(await page.screenshot({ clip: view }))) {
        throw new Error("the level is not still before the pinch");
      }
      await touch("touchStart", [[350, 190], [410, 190]]);
      for (let i = 1; i <= 15; ++i) {
        await touch("touchMove", [[350 - 4 * i, 190], [410 + 4 * i, 190]]);
      }
      await touch("touchEnd", []);
      await page.waitForTimeout(500);
      const zoomed = await page.screenshot({ clip: view });
      await page.screenshot({ path: path.join(shots, "pinch_level3_844x390.png") });
      if (still.equals(zoomed)) throw new Error("the pinch did not change the view");
      const places = await savedPlaces(page, "Board3");
      const moved = [...places].filter(([id, p]) => p.some((v, k) => v !== after.get(id)[k]));
      if (moved.length > 0) throw new Error(`the pinch moved ${moved.length} pieces`);
      await game.close();
    });
}

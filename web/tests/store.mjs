// The browser tests of what the game keeps, takes in and hands out: progress that outlasts a
// reload (and a save that cannot, saying so), pictures given through the page's file picker,
// dropped on the page or fetched from an address, and the level's picture handed over.
import { readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));

// A page of the game in a context of its own (its own IndexedDB), whose log is collected line
// by line; load() opens the game again in the same page with other flags and script.
async function openPage(browser, base, { width = 844, height = 390, init } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, hasTouch: true,
    isMobile: true, deviceScaleFactor: 1, locale: "en-US" });
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  const log = [];
  page.on("console", (m) => log.push(m.text()));
  page.on("pageerror", (e) => log.push("page error: " + e.message));
  const load = async (args, script) => {
    log.length = 0;
    let url = base + "?args=" + encodeURIComponent(args);
    if (script) url += "&script=" + encodeURIComponent(script);
    await page.goto(url);
  };
  const waitForLog = async (text, ms = 90000) => {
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
  return { page, log, load, waitForLog, close: () => context.close() };
}

// Level 1 solved by the built-in player and Continue pressed: the menu opens with two levels.
const solveLevel1 = "wait Level1\n+ 5\nclick Level1\nwait Continue\n+ 5\nclick Continue\n";

export async function storeTests({ browser, server, test, shots }) {
  await test("lasting saves: level 2 stays open after a reload", async () => {
    const game = await openPage(browser, server.url);
    await game.load("--no-ads --autoplay --seed 7", solveLevel1);
    await game.waitForLog("Levels open: 2 of 8");
    // The save reached the browser's storage before the page goes.
    await game.page.waitForTimeout(1000);
    await game.load("--no-ads");
    await game.waitForLog("Levels open:");
    await game.page.waitForTimeout(500);
    const open = game.log.find((line) => line.includes("Levels open:"));
    if (!open.includes("Levels open: 2 of 8")) throw new Error("after the reload: " + open);
    await game.close();
  });

  await test("lasting saves: without IndexedDB a save says it failed", async () => {
    const game = await openPage(browser, server.url, {
      init: () => Object.defineProperty(window, "indexedDB", { value: undefined }) });
    await game.load("--no-ads --autoplay --seed 7", solveLevel1);
    await game.waitForLog("The browser's storage could not be written");
    await game.waitForLog("Levels open: 2 of 8");
    await game.page.waitForTimeout(300);
    await game.page.screenshot({ path: path.join(shots, "save_failed_844x390.png") });
    await game.close();
  });

  await test("pictures: one given through the file picker is cut into a board", async () => {
    const game = await openPage(browser, server.url);
    // The picker needs a touch of the player's; the rest is scripted once its panel shows.
    await game.load("--no-ads --scene Library", "wait Pieces24 30000\n+ 5\nclick Pieces24\n");
    await game.waitForLog("Scene opened: Library");
    await game.page.waitForTimeout(1500);
    const chooser = game.page.waitForEvent("filechooser", { timeout: 15000 });
    await game.page.touchscreen.tap(123, 16);  // Add a picture
    const picture = readFileSync(path.join(here, "..", "..", "assets", "pictures", "level5.png"));
    await (await chooser).setFiles({ name: "holiday photo.png", mimeType: "image/png",
      buffer: picture });
    await game.waitForLog("Picture added:");
    await game.waitForLog("photo.png chosen for 24 pieces");
    await game.waitForLog("is cut into");
    await game.page.waitForTimeout(1500);
    await game.page.screenshot({ path: path.join(shots, "picked_board_844x390.png") });
    await game.close();
  });

  await test("pictures: one dropped on the page comes the same way", async () => {
    const game = await openPage(browser, server.url);
    await game.load("--no-ads --scene Library", "wait Pieces24 30000\n+ 5\nclick Pieces24\n");
    await game.waitForLog("Scene opened: Library");
    await game.page.waitForTimeout(1000);
    const picture = readFileSync(path.join(here, "..", "..", "assets", "pictures", "level2.png"));
    await game.page.evaluate((base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const carried = new DataTransfer();
      carried.items.add(new File([bytes], "dropped.png", { type: "image/png" }));
      document.getElementById("canvas").dispatchEvent(new DragEvent("drop",
        { dataTransfer: carried, bubbles: true, cancelable: true }));
    }, picture.toString("base64"));
    await game.waitForLog("Picture added:");
    await game.waitForLog("dropped.png chosen for 24 pieces");
    await game.waitForLog("is cut into");
    await game.close();
  });

  // A web address typed in the library: one of the page's own origin is fetched and cut;
  // another site's that the browser refuses to share says so on the screen.
  const own = new URL(server.url);
  const picture = "screenshots/picked_board_844x390.png";
  const typed = (address) => "wait AddressField\nclick AddressField\n+ 2\ntype " + address +
    "\n+ 2\nkey press Return\nwait Pieces24 3000\n+ 5\nclick Pieces24\n";
  await test("pictures: a web address of the page's own site is fetched and cut", async () => {
    const game = await openPage(browser, server.url);
    await game.load("--no-ads --scene Library", typed(own.origin + "/" + picture));
    await game.waitForLog("is cut into");
    await game.close();
  });

  await test("pictures: another site's refused picture says why", async () => {
    const game = await openPage(browser, server.url);
    const other = "http://localhost:" + own.port + "/" + picture;
    await game.load("--no-ads --scene Library", typed(other));
    await game.waitForLog("lets no other page read its picture (cross-origin)");
    await game.page.waitForTimeout(1500);
    await game.page.screenshot({ path: path.join(shots, "address_refused_844x390.png") });
    await game.close();
  });

  // The win panel's Save picture hands the PNG over (a download where the browser has no
  // share sheet for files), and no Set as wallpaper is offered: a page cannot set one.
  await test("taking the picture out: Save picture downloads it, no wallpaper offered",
    async () => {
      const game = await openPage(browser, server.url);
      const download = game.page.waitForEvent("download", { timeout: 150000 })
        .catch((e) => e);
      await game.load("--no-ads --autoplay --seed 7", "wait Level1\n+ 5\nclick Level1\n" +
        "wait SavePicture\n+ 5\nclick SavePicture\n+ 30\nclick SetWallpaper\n");
      await game.waitForLog("Picture handed over", 120000);
      const file = await download;
      if (file instanceof Error) throw file;
      if (!file.suggestedFilename().endsWith(".png")) {
        throw new Error("the download is named " + file.suggestedFilename());
      }
      const bytes = readFileSync(await file.path());
      if (bytes.subarray(1, 4).toString() !== "PNG") throw new Error("the download is no PNG");
      await game.waitForLog("click SetWallpaper: it is hidden");
      await game.page.screenshot({ path: path.join(shots, "win_no_wallpaper_844x390.png") });
      await game.close();
    });

  // Where the browser shares files (a phone's share sheet offers the gallery), the PNG goes
  // there instead of a download.
  await test("taking the picture out: Save picture goes to the share sheet where there is one",
    async () => {
      const game = await openPage(browser, server.url, { init: () => {
        navigator.canShare = (data) => Boolean(data && data.files && data.files.length);
        navigator.share = async (data) => {
          window.sharedFiles = data.files.map((f) => f.name + " " + f.type + " " + f.size);
        };
      } });
      await game.load("--no-ads --autoplay --seed 7", "wait Level1\n+ 5\nclick Level1\n" +
        "wait SavePicture\n+ 5\nclick SavePicture\n");
      await game.waitForLog("Picture handed over to the share sheet");
      const shared = await game.page.evaluate(() => window.sharedFiles);
      if (!shared || shared.length !== 1 || !/\.png image\/png [1-9]/.test(shared[0])) {
        throw new Error("shared: " + JSON.stringify(shared));
      }
      await game.close();
    });
}

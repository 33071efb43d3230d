// Browser test of playing one board together: a NATS server of the test's own (the
// repository's configuration, free ports of 127.0.0.1, a temporary store), the desktop build
// headless opening a room with its built-in player, and the page joining it through the
// server's WebSocket listener with its own built-in player. Both must see the other's moves:
// the board is solved together, each game telling the same solve with a share for each player,
// by the threaded program and by the single-threaded one (a page without the isolation
// headers); the same with the server killed (kill -9) mid-game and started again on its store;
// and the other way round, a room opened by the page and joined by the desktop, where entries
// not ours are refused by both.
// run.mjs hands over its helpers: run({ browser, server, serve, test, openGame, shots }).
import { spawn, execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const repository = path.join(here, "..", "..");
// Longest the shared solve may take, from the page opening.
const kSolveMs = 90000;

function findNatsServer() {
  try {
    return execFileSync("sh", ["-c", "command -v nats-server"]).toString().trim();
  } catch {
    return "";
  }
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

function accepts(port) {
  return new Promise((resolve) => {
    const socket = net.connect(port, "127.0.0.1");
    socket.on("connect", () => { socket.destroy(); resolve(true); });
    socket.on("error", () => resolve(false));
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A child whose output is kept line by line.
function start(program, args, env) {
  const child = spawn(program, args, { env: { ...process.env, ...env },
    stdio: ["ignore", "pipe", "pipe"] });
  const log = [];
  let rest = "";
  const take = (chunk) => {
    const lines = (rest + chunk.toString()).split("\n");
    rest = lines.pop();
    log.push(...lines);
  };
  child.stdout.on("data", take);
  child.stderr.on("data", take);
  let ended = null;
  child.on("exit", (code, signal) => { ended = signal || code; });
  return { child, log, ended: () => ended, stop: () => { if (ended === null) child.kill("SIGTERM"); } };
}

async function waitFor(what, lines, text, ms, ended = () => null) {
  const started = Date.now();
  for (;;) {
    const line = lines.find((l) => l.includes(text));
    if (line) return line;
    if (ended() !== null) throw new Error(`${what} ended (${ended()}) before "${text}":\n  ` + lines.slice(-15).join("\n  "));
    if (Date.now() - started > ms) {
      throw new Error(`${what}: "${text}" not logged within ${ms / 1000} s; the log:\n  ` +
        lines.slice(-15).join("\n  "));
    }
    await sleep(100);
  }
}

// "Board solved together: NAME (alice 52, bob 48)" as the board's name and each count.
function solve(line) {
  const m = /Board solved together: (.*) \((.*)\)$/.exec(line);
  if (!m) throw new Error("not a shared solve: " + line);
  const counts = new Map(m[2].split(", ").map((part) => {
    const at = part.lastIndexOf(" ");
    return [part.slice(0, at), Number(part.slice(at + 1))];
  }));
  return { board: m[1], counts };
}

// Runs body({ wsPort, desktop: (flags) => child, restart }) beside a server of its own;
// restart() kills the server at once (kill -9) and starts it again on its ports and store.
async function withServer(natsServer, program, body) {
  const folder = mkdtempSync(path.join(os.tmpdir(), "jigsaw-coop-web-"));
  const [port, wsPort] = [await freePort(), await freePort()];
  let nats = null;
  const serve = async () => {
    nats = start(natsServer, ["-c", path.join(repository, "scripts", "coop", "nats-server.conf")],
      { JIGSAW_COOP_PORT: String(port), JIGSAW_COOP_WS_PORT: String(wsPort),
        JIGSAW_COOP_STORE: path.join(folder, "store") });
    const started = Date.now();
    while (!(await accepts(wsPort))) {
      if (nats.ended() !== null || Date.now() - started > 10000) {
        throw new Error("nats-server did not start:\n  " + nats.log.slice(-10).join("\n  "));
      }
      await sleep(50);
    }
  };
  const restart = async () => {
    const dead = nats;
    dead.child.kill("SIGKILL");
    while (dead.ended() === null) await sleep(20);
    await sleep(500);
    await serve();
  };
  const games = [];
  try {
    await serve();
    const desktop = (flags) => {
      const game = start(program, ["--headless", "--no-ads", "--data-dir", path.join(folder, "desk"),
        "--size", "640x480", "--autoplay", "--coop-server", `nats://127.0.0.1:${port}`, ...flags],
        { USER: "desk", SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy" });
      games.push(game);
      return game;
    };
    await body({ wsPort, desktop, restart });
  } finally {
    for (const game of games) game.stop();
    if (nats) nats.stop();
    await sleep(200);
    rmSync(folder, { recursive: true, force: true });
  }
}

// Both games tell the same shared solve of `pieces`, each player with a share.
function sameSolve(webLine, deskLine, pieces) {
  const web = solve(webLine);
  const desk = solve(deskLine);
  const told = (s) => [...s.counts].map(([n, c]) => `${n} ${c}`).join(", ");
  // The board's name comes from the picture's file, which each game keeps its own way.
  if (told(web) !== told(desk)) {
    throw new Error(`the two games tell different solves: page ${web.board} (${told(web)}), ` +
      `desktop ${desk.board} (${told(desk)})`);
  }
  const total = [...desk.counts.values()].reduce((a, b) => a + b, 0);
  if (desk.counts.size !== 2 || total !== pieces || [...desk.counts.values()].some((c) => c < 1)) {
    throw new Error(`each of the two players should have put pieces home, ${pieces} in all: ` + told(desk));
  }
  console.log(`     solved together: ${desk.board} (${told(desk)})`);
}

function noneRefused(...logs) {
  const refused = logs.flat().filter((l) => l.includes("Coop: refused"));
  if (refused.length) throw new Error("entries were refused:\n  " + refused.join("\n  "));
}

const solvedLine = (log) => log.find((l) => l.includes("Board solved together: "));

// The pieces not home in the room beside what the page's client heard of them, for a solve
// that did not come.
async function roomReport(game) {
  return await game.page.evaluate(async () => {
    const s = Module.jigsawCoop.sessions.values().next().value;
    if (!s || !s.room) return "no room";
    const out = [`${s.events.length} events unread, writes to send again: ${[...s.retry.keys()]}`];
    for (let i = 0; i < s.pieceCount; ++i) {
      const e = await s.room.get("piece." + i);
      const text = new TextDecoder().decode(e.value);
      if (!JSON.parse(text).home || e.revision !== s.revisions[i]) {
        out.push(`piece.${i} revision ${e.revision}: ${text}; heard revision ${s.revisions[i]}`);
      }
    }
    return out.join("\n  ");
  });
}

export async function run({ browser, server, serve, test, openGame, shots }) {
  const natsServer = findNatsServer();
  const program = path.join(repository, "build", "jigsaw");
  if (!natsServer || !existsSync(program)) {
    console.log("skip playing together between the page and the desktop: " +
      (natsServer ? "no desktop build in build/" : "nats-server is not installed (scripts/deps.sh installs it)"));
    return;
  }
  const joinsDesktop = (page, shot, programFile) => async () => {
    await withServer(natsServer, program, async ({ wsPort, desktop }) => {
      const host = desktop(["--host", "--grid", "10x10", "--seed", "4"]);
      const code = (await waitFor("the desktop", host.log, "Room code: ", 20000, host.ended))
        .split("Room code: ")[1].trim();
      const game = await openGame(browser, page.url, { width: 844, height: 390,
        args: `--no-ads --autoplay --coop-server ws://127.0.0.1:${wsPort} --join ${code}` });
      try {
        await game.waitForLog("Program: " + programFile, 30000);
        await game.waitForLog("Room joined: " + code, 30000);
        // The desktop's built-in player is far quicker than the page's: it waits while the page
        // cuts its board, so that both have pieces left to put home.
        host.child.kill("SIGSTOP");
        try {
          await game.waitForLog("No saved data found for: Puzzle_", 30000);
          await game.page.waitForTimeout(2000);
        } finally {
          host.child.kill("SIGCONT");
        }
        try {
          await game.waitForLog("Board solved together: ", kSolveMs);
        } catch (e) {
          throw new Error(e.message + "\nthe desktop's log:\n  " + host.log.slice(-12).join("\n  ") +
            "\nthe page's client and the room:\n  " + await roomReport(game).catch((x) => String(x)));
        }
        const deskLine = await waitFor("the desktop", host.log, "Board solved together: ", 15000,
          host.ended);
        await game.page.screenshot({ path: path.join(shots, shot) });
        sameSolve(solvedLine(game.log), deskLine, 100);
        noneRefused(host.log, game.log);
      } finally {
        await game.close();
      }
    });
  };
  await test("playing together: the page joins a desktop's room and they solve it together",
    joinsDesktop(server, "coop_joined_844x390.png", "jigsaw-threads.js"));
  // Without the isolation headers the single-threaded program plays the room.
  const plain = await serve(["--no-isolation"]);
  try {
    await test("playing together without the isolation headers: the page joins a desktop's room",
      joinsDesktop(plain, "coop_joined_not_isolated_844x390.png", "jigsaw.js"));
  } finally {
    plain.stop();
  }

  // The server dies at once (kill -9) while the page and the desktop play one room and comes
  // back on its ports and store: both games finish the board and the room loses nothing.
  await test("playing together: the server killed mid-game and started again, nothing lost", async () => {
    await withServer(natsServer, program, async ({ wsPort, desktop, restart }) => {
      const host = desktop(["--host", "--grid", "10x10", "--seed", "4"]);
      const code = (await waitFor("the desktop", host.log, "Room code: ", 20000, host.ended))
        .split("Room code: ")[1].trim();
      const game = await openGame(browser, server.url, { width: 844, height: 390,
        args: `--no-ads --autoplay --coop-server ws://127.0.0.1:${wsPort} --join ${code}` });
      try {
        await game.waitForLog("Room joined: " + code, 30000);
        host.child.kill("SIGSTOP");
        try {
          await game.waitForLog("No saved data found for: Puzzle_", 30000);
          await game.page.waitForTimeout(2000);
        } finally {
          host.child.kill("SIGCONT");
        }
        // Midway: a fifth of the pieces home, as the page has heard.
        const homes = () => game.page.evaluate(() =>
          Module.jigsawCoop.sessions.values().next().value.homes.filter((h) => h).length);
        const started = Date.now();
        while ((await homes()) < 20) {
          if (Date.now() - started > 30000) throw new Error("a fifth of the pieces were not home within 30 s");
          await sleep(20);
        }
        if (solvedLine(game.log) || solvedLine(host.log)) throw new Error("solved before the kill");
        await restart();
        try {
          await game.waitForLog("Board solved together: ", kSolveMs);
        } catch (e) {
          throw new Error(e.message + "\nthe desktop's log:\n  " + host.log.slice(-12).join("\n  ") +
            "\nthe page's client and the room:\n  " + await roomReport(game).catch((x) => String(x)));
        }
        const deskLine = await waitFor("the desktop", host.log, "Board solved together: ", 15000,
          host.ended);
        sameSolve(solvedLine(game.log), deskLine, 100);
        noneRefused(host.log, game.log);
        // The room holds each piece once, home, put there by one of the two.
        const wrong = await game.page.evaluate(async () => {
          const s = Module.jigsawCoop.sessions.values().next().value;
          const out = [];
          for (let i = 0; i < 100; ++i) {
            const e = await s.room.get("piece." + i);
            const p = JSON.parse(new TextDecoder().decode(e.value));
            if (!p.home || p.holder !== "" || p.placedBy === "") out.push(`piece.${i}: ${JSON.stringify(p)}`);
          }
          return out;
        });
        if (wrong.length) throw new Error("pieces not home in the room:\n  " + wrong.join("\n  "));
      } finally {
        await game.close();
      }
    });
  });

  // A page that cannot enter its room says why and plays nothing: no other address is tried.
  await test("playing together: a room that does not exist, an address not a WebSocket", async () => {
    await withServer(natsServer, program, async ({ wsPort }) => {
      for (const [args, why] of [
        [`--coop-server ws://127.0.0.1:${wsPort} --join ZZZZ2345`, "no room ZZZZ2345"],
        [`--coop-server nats://127.0.0.1:${wsPort} --join ZZZZ2345`,
          `the browser reaches a server by ws:// or wss:// only, not nats://127.0.0.1:${wsPort}`],
        ["--join ZZZZ2345", "the browser needs --coop-server ws://HOST:PORT"],
      ]) {
        const game = await openGame(browser, server.url, { width: 844, height: 390,
          args: "--no-ads " + args });
        try {
          await game.waitForLog("Can't play together: " + why, 30000);
        } finally {
          await game.close();
        }
      }
    });
  });

  await test("playing together: a desktop joins the page's room and they solve it together", async () => {
    await withServer(natsServer, program, async ({ wsPort, desktop }) => {
      const game = await openGame(browser, server.url, { width: 844, height: 390,
        args: `--no-ads --autoplay --coop-server ws://127.0.0.1:${wsPort} --host --grid 8x8 --seed 2` });
      try {
        await game.waitForLog("Room code: ", 30000);
        const code = game.log.find((l) => l.includes("Room code: ")).split("Room code: ")[1].trim();
        await game.waitForLog(`Coop: room ${code} is open`, 15000);
        // The desktop's built-in player is far quicker than the page's: it comes once the
        // page has played a while, so that both put pieces home.
        await game.waitForLog("No saved data found for: Puzzle_", 30000);
        await game.page.waitForTimeout(2000);
        const joiner = desktop(["--join", code]);
        await waitFor("the desktop", joiner.log, "Room joined: " + code, 20000, joiner.ended);
        const deskLine = await waitFor("the desktop", joiner.log, "Board solved together: ", kSolveMs,
          joiner.ended);
        await game.waitForLog("Board solved together: ", 15000);
        sameSolve(solvedLine(game.log), deskLine, 64);
        noneRefused(joiner.log, game.log);

        // Entries not ours, written into the room through the page's own connection: both
        // games refuse them with a line and play on.
        await game.page.evaluate(async () => {
          const room = Module.jigsawCoop.sessions.values().next().value.room;
          const bytes = (text) => new TextEncoder().encode(text);
          await room.put("piece.5", bytes('{"type":"piece","x":1e39,"y":0,"angle":0,"group":-1,' +
            '"home":false,"holder":"","placedBy":""}'));
          await room.put("piece.64", bytes('{"type":"piece"}'));
          await room.put("piece.6", new Uint8Array(5000).fill(32));
        });
        for (const [what, log] of [["the page", game.log], ["the desktop", joiner.log]]) {
          await waitFor(what, log, `Coop: refused piece.5 in room ${code}`, 10000);
          await waitFor(what, log, `Coop: refused an entry for piece.64 in room ${code}: no such piece`, 10000);
          await waitFor(what, log, `Coop: refused piece.6 in room ${code}: entry of 5000 bytes is too large`, 10000);
        }
      } finally {
        await game.close();
      }
    });
  });
}

// For the other browser tests of playing together.
export { findNatsServer, withServer, waitFor, solve, noneRefused, solvedLine };

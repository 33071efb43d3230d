// Browser test of a room's link: the page opened at its address with ?room=CODE (as "Play
// together" shows it, the code in any case) enters the room a desktop opened, on the server the
// link names with ?server=. A server of the test's own (free ports of 127.0.0.1, a temporary
// store) and the desktop build headless; skipped where either is missing.
// run.mjs hands over its helpers: run({ browser, server, test, shots }).
import { spawn, execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const repository = path.join(here, "..", "..");
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function natsServer() {
  try {
    return execFileSync("sh", ["-c", "command -v nats-server"]).toString().trim();
  } catch {
    return "";
  }
}

const freePort = () => new Promise((resolve, reject) => {
  const probe = net.createServer();
  probe.on("error", reject);
  probe.listen(0, "127.0.0.1", () => {
    const { port } = probe.address();
    probe.close(() => resolve(port));
  });
});

const accepts = (port) => new Promise((resolve) => {
  const socket = net.connect(port, "127.0.0.1");
  socket.on("connect", () => { socket.destroy(); resolve(true); });
  socket.on("error", () => resolve(false));
});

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
  return { log, ended: () => ended, stop: () => { if (ended === null) child.kill("SIGTERM"); } };
}

async function logged(what, log, text, ms, ended = () => null) {
  const started = Date.now();
  for (;;) {
    const line = log.find((l) => l.includes(text));
    if (line) return line;
    if (ended() !== null || Date.now() - started > ms) {
      throw new Error(`${what}: "${text}" not logged; the log:\n  ` + log.slice(-15).join("\n  "));
    }
    await sleep(100);
  }
}

export async function run({ browser, server, test, shots }) {
  const nats = natsServer();
  const program = path.join(repository, "build", "jigsaw");
  if (!nats || !existsSync(program)) {
    console.log("skip a room's link: " +
      (nats ? "no desktop build in build/" : "nats-server is not installed (scripts/deps.sh installs it)"));
    return;
  }
  await test("playing together: a room's link (?room=CODE) opens the desktop's room in the page", async () => {
    const folder = mkdtempSync(path.join(os.tmpdir(), "jigsaw-coop-link-"));
    const [port, wsPort] = [await freePort(), await freePort()];
    const broker = start(nats, ["-c", path.join(repository, "scripts", "coop", "nats-server.conf")],
      { JIGSAW_COOP_PORT: String(port), JIGSAW_COOP_WS_PORT: String(wsPort),
        JIGSAW_COOP_STORE: path.join(folder, "store") });
    let host = null;
    let context = null;
    try {
      const started = Date.now();
      while (!(await accepts(wsPort))) {
        if (broker.ended() !== null || Date.now() - started > 10000) throw new Error("nats-server did not start");
        await sleep(50);
      }
      host = start(program, ["--headless", "--no-ads", "--data-dir", path.join(folder, "desk"),
        "--size", "640x480", "--coop-server", `nats://127.0.0.1:${port}`, "--host", "--grid", "4x3"],
        { USER: "desk", SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy" });
      const code = (await logged("the desktop", host.log, "Room code: ", 20000, host.ended))
        .split("Room code: ")[1].trim();
      // Typed by hand: lower case, a dash between the halves.
      const typed = code.slice(0, 4).toLowerCase() + "-" + code.slice(4).toLowerCase();
      context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true,
        isMobile: true, deviceScaleFactor: 1 });
      const page = await context.newPage();
      const log = [];
      page.on("console", (m) => log.push(m.text()));
      page.on("pageerror", (e) => log.push("page error: " + e.message));
      const link = new URL(server.url);
      link.searchParams.set("room", typed);
      link.searchParams.set("server", `ws://127.0.0.1:${wsPort}`);
      link.searchParams.set("args", "--no-ads");
      await page.goto(link.href);
      await logged("the page", log, "Room joined: " + code, 60000);
      await logged("the page", log, "Scene opened: RuntimeGeneration", 30000);
      await page.waitForTimeout(1500);
      await page.screenshot({ path: path.join(shots, "coop_link_390x844.png") });
      const fault = log.find((l) => l.startsWith("page error:") || l.includes("Can't play together"));
      if (fault) throw new Error(fault);
    } finally {
      if (context) await context.close();
      if (host) host.stop();
      broker.stop();
      await sleep(200);
      rmSync(folder, { recursive: true, force: true });
    }
  });
}

// Browser test of a level's room: the desktop hosts the first level (--host --scene Nivel1),
// whose room names the level and carries no picture; the page joins it by its code, opens its
// own copy of the level and follows the room's pieces to the shared solve.
import { existsSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { findNatsServer, withServer, waitFor, solve, noneRefused, solvedLine } from "./coop.mjs";

const repository = path.join(path.dirname(fileURLToPath(import.meta.url)), "..", "..");

export async function run({ browser, server, test, openGame }) {
  const natsServer = findNatsServer();
  const program = path.join(repository, "build", "jigsaw");
  if (!natsServer || !existsSync(program)) {
    console.log("skip a level's room between the page and the desktop: no nats-server or desktop build");
    return;
  }
  await test("playing together: the page joins a desktop's room on the first level", async () => {
    await withServer(natsServer, program, async ({ wsPort, desktop }) => {
      const host = desktop(["--host", "--scene", "Nivel1", "--seed", "4"]);
      const code = (await waitFor("the desktop", host.log, "Room code: ", 20000, host.ended))
        .split("Room code: ")[1].trim();
      // The desktop's built-in player waits until the page plays the level.
      host.child.kill("SIGSTOP");
      const game = await openGame(browser, server.url, { width: 844, height: 390,
        args: `--no-ads --autoplay --coop-server ws://127.0.0.1:${wsPort} --join ${code}` });
      try {
        try {
          await game.waitForLog("Room joined: " + code, 30000);
          await game.waitForLog("Level 1 plays Board1", 30000);
          await game.page.waitForTimeout(1000);
        } finally {
          host.child.kill("SIGCONT");
        }
        await game.waitForLog("Board solved together: ", 90000);
        const deskLine = await waitFor("the desktop", host.log, "Board solved together: ", 15000,
          host.ended);
        const web = solve(solvedLine(game.log));
        const desk = solve(deskLine);
        const total = [...desk.counts.values()].reduce((a, b) => a + b, 0);
        if (web.board !== "Board1" || desk.board !== "Board1" || total !== 6) {
          throw new Error(`not the first level's solve: page ${solvedLine(game.log)}, desktop ${deskLine}`);
        }
        if (game.log.some((l) => l.includes("Scene opened: RuntimeGeneration"))) {
          throw new Error("the page cut a picture instead of opening the level");
        }
        noneRefused(host.log, game.log);
      } finally {
        await game.close();
      }
    });
  });
}

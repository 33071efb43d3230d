// Put ahead of the game's program (--pre-js): the browser's side of playing one board together.
// It speaks to the NATS server's WebSocket listener with nats.js (the nats.ws client, shipped
// beside the page) and keeps the room exactly as the desktop's client does
// (services/coop/nats_coop_session.cpp): the buckets "coop_<CODE>" and "coop_<CODE>_hands",
// the keys "board", "picture.<n>", "piece.<id>" and "player.<id>", the entries' bytes as the
// game's codec writes them, compare-and-set on the revisions heard, presence every second, and
// a held piece's moves as plain messages "_INBOX.coop_<CODE>.move.<id>.<revision>" over the
// revision of its take (the bucket is written at the take and the drop).
//
// The game never waits here: a room to join is fetched before the program starts (the page's
// ?args= name it), everything after is queued in order on a promise chain, and what is heard
// waits in a queue that the game's Poll drains each frame. The bytes of entries are handed
// over as they are; the game's codec reads them and refuses what is not ours.
(function () {
  if (typeof document === "undefined") return;  // the threads' workers play no room

  const kConnectTimeoutMs = 3000;
  const kRequestTimeoutMs = 3000;
  const kHeartbeatMs = 1000;
  const kHandsAgeMs = 5000;
  const kMaxEntryBytes = 4096;
  const kMaxPictureBytes = 32 << 20;
  const kChunkBytes = 256 << 10;

  const roomBucket = (code) => "coop_" + code;
  const handsBucket = (code) => "coop_" + code + "_hands";
  // A player may subscribe only under _INBOX (scripts/coop/nats-server.conf).
  const movePrefix = (code) => "_INBOX.coop_" + code + ".";
  const isToken = (text) => /^[0-9A-Z]{4,16}$/.test(text);
  const message = (e) => String((e && e.message) || e);
  // A refusal of JetStream's (a revision check lost, a limit) as opposed to no answer at all.
  const refused = (e) => !!(e && e.api_error);

  let nats = null;
  const client = () => {
    if (!nats) nats = import("./nats.js");
    return nats;
  };

  // Only the address the game was given, and only as a WebSocket.
  const servers = (url) => {
    const list = String(url).split(",").filter((s) => s.length > 0);
    if (list.length === 0 || !list.every((s) => /^wss?:\/\/[^\s/]+\/?$/.test(s))) {
      throw new Error("the browser reaches a server by ws:// or wss:// only, not " + url);
    }
    return list;
  };

  async function connectTo(url, name) {
    const { connect } = await client();
    const nc = await connect({
      servers: servers(url),
      timeout: kConnectTimeoutMs,
      name: "jigsaw " + name,
      // Once in a room the connection comes back whenever the server does.
      maxReconnectAttempts: -1,
      reconnectTimeWait: 250,
    });
    return { nc, js: nc.jetstream({ timeout: kRequestTimeoutMs }) };
  }

  // A bucket bound by name: a player may not look buckets up (scripts/coop/nats-server.conf).
  const bind = (js, name) => js.views.kv(name, { bindOnly: true });

  async function value(kv, key) {
    const e = await kv.get(key);
    return e && e.operation === "PUT" ? e : null;
  }

  // The room a page opened with --join CODE plays, fetched while the program loads.
  async function fetchRoom(url, code) {
    if (!isToken(code)) throw new Error("not a room code: " + code);
    const link = await connectTo(url, "joining " + code);
    try {
      const room = await bind(link.js, roomBucket(code));
      const hands = await bind(link.js, handsBucket(code));
      // Both buckets are asked for by name, as the desktop does.
      try {
        await room.status();
        await hands.status();
      } catch (e) {
        throw new Error("no room " + code);
      }
      const board = await value(room, "board");
      if (!board) throw new Error("room " + code + " has no board");
      if (board.value.length > kMaxEntryBytes) throw new Error("room " + code + " has a broken board");
      // Only the chunk count is read here; the game's codec reads the whole board.
      let chunks = 0;
      let size = 0;
      let level = false;
      try {
        const described = JSON.parse(new TextDecoder().decode(board.value));
        chunks = described.pictureChunks;
        size = described.pictureBytes;
        level = "scene" in described;
      } catch (e) {
        throw new Error("room " + code + " has a broken board");
      }
      // A level's room carries no picture: the game has the level's own.
      if (level) {
        if (chunks !== 0 || size !== 0) throw new Error("room " + code + " has a broken board");
        return { url, code, link, room, hands, board: board.value, picture: new Uint8Array(0) };
      }
      if (!Number.isInteger(chunks) || !Number.isInteger(size) || size < 1 ||
          size > kMaxPictureBytes || chunks < 1 || chunks > Math.ceil(kMaxPictureBytes / kChunkBytes)) {
        throw new Error("room " + code + " has a broken board");
      }
      const picture = new Uint8Array(size);
      let at = 0;
      for (let i = 0; i < chunks; ++i) {
        const part = await value(room, "picture." + i);
        if (!part) throw new Error("room " + code + " lacks part of its picture");
        if (part.value.length > kChunkBytes || at + part.value.length > size) {
          throw new Error("room " + code + " has a picture larger than it says");
        }
        picture.set(part.value, at);
        at += part.value.length;
      }
      return { url, code, link, room, hands, board: board.value, picture: picture.subarray(0, at) };
    } catch (e) {
      link.nc.close();
      throw e;
    }
  }

  class Session {
    constructor(url, me) {
      this.url = url;
      this.me = me;
      this.events = [];
      this.chain = Promise.resolve();
      this.link = null;
      this.room = null;
      this.hands = null;
      this.code = "";
      this.pieceCount = 0;
      this.revisions = [];
      this.holders = [];
      this.homes = [];
      // Writes the server did not answer, by piece: sent again at the next beat.
      this.retry = new Map();
      this.watches = [];
      this.beat = 0;
      this.closed = false;
    }

    note(level, text) { this.events.push({ kind: 3, level, text }); }
    later(job) {
      this.chain = this.chain.then(() => (this.closed ? undefined : job())).catch((e) => {
        this.note(1, "Coop: room " + this.code + ": " + message(e));
      });
    }

    // --- opening
    host(code, board, picture, presence, pieceCount) {
      this.code = code;
      this.later(async () => {
        try {
          this.link = await connectTo(this.url, this.me);
          this.room = await this.createBucket(roomBucket(code), 0, kChunkBytes);
          this.hands = await this.createBucket(handsBucket(code), kHandsAgeMs, kMaxEntryBytes);
          for (let i = 0; i * kChunkBytes < picture.length; ++i) {
            await this.room.put("picture." + i, picture.subarray(i * kChunkBytes, (i + 1) * kChunkBytes));
          }
          // The board goes last: a room whose board can be read is whole.
          await this.room.create("board", board);
        } catch (e) {
          this.note(2, "Coop: can't open the room " + code + ": " + message(e));
          this.room = this.hands = null;
          return;
        }
        this.note(0, "Coop: room " + code + " is open");
        this.enter(presence, pieceCount);
      });
    }

    async createBucket(name, ttl, maxValueSize) {
      const options = { history: 1, storage: "file", maxValueSize, ttl, replicas: 3 };
      try {
        return await this.link.js.views.kv(name, options);
      } catch (e) {
        // A single server keeps one copy; a cluster refuses rather than keep one.
        const info = this.link.nc.info || {};
        const known = (info.connect_urls || []).length;
        if (!/non-clustered/.test(message(e)) || info.cluster || known > 1) throw e;
        return await this.link.js.views.kv(name, Object.assign(options, { replicas: 1 }));
      }
    }

    adopt(fetched) {
      this.link = fetched.link;
      this.room = fetched.room;
      this.hands = fetched.hands;
      this.code = fetched.code;
    }

    enter(presence, pieceCount) {
      this.presence = presence;
      this.pieceCount = pieceCount;
      this.revisions = new Array(pieceCount).fill(0);
      this.holders = new Array(pieceCount).fill("");
      this.homes = new Array(pieceCount).fill(false);
      this.later(() => this.heartbeat());
      // One beat waits at a time: while the server is away they do not pile up behind it.
      this.beating = false;
      this.beat = setInterval(() => {
        if (this.beating) return;
        this.beating = true;
        this.later(() => this.heartbeat().finally(() => { this.beating = false; }));
      }, kHeartbeatMs);
      // Moves first, so that none comes between the latest entry of a piece and its moves.
      this.followMoves();
      this.follow(this.room, "piece.>", 0);
      this.follow(this.hands, "player.>", 1);
    }

    followMoves() {
      const prefix = movePrefix(this.code);
      try {
        this.moves = this.link.nc.subscribe(prefix + "move.*.*", {
          callback: (err, m) => {
            if (!err && !this.closed) this.heardMove(m.subject.substring(prefix.length), m.data);
          },
        });
      } catch (e) {
        this.note(1, "Coop: can't follow the moves in room " + this.code + ": " + message(e));
      }
    }

    // A move counts only over the latest entry heard of its piece, when that entry says the
    // mover holds it; the game's codec then reads it as that entry's newer state.
    heardMove(key, bytes) {
      const refuse = (why) => this.note(1, "Coop: refused a move " + key + " in room " + this.code + ": " + why);
      const m = /^move\.(0|[1-9][0-9]{0,5})\.([1-9][0-9]{0,19})$/.exec(key);
      if (!m || Number(m[1]) >= this.pieceCount) return refuse("not a move of a piece of the room");
      if (bytes.length > kMaxEntryBytes) return refuse("entry of " + bytes.length + " bytes is too large");
      let state;
      try {
        state = JSON.parse(new TextDecoder().decode(bytes));
      } catch (e) {
        return refuse("entry is not a JSON object");
      }
      if (!state || state.type !== "piece" || typeof state.holder !== "string" || state.holder === "" ||
          state.home !== false) return refuse("a move of a piece nobody holds");
      if (state.holder === this.me) return;
      const id = Number(m[1]);
      const revision = Number(m[2]);
      if (this.revisions[id] !== revision || this.holders[id] !== state.holder || this.homes[id]) return;
      this.events.push({ kind: 0, key: "piece." + id, bytes, revision });
    }

    // A move of a piece held here goes out at once, over the revision its take wrote; none
    // while the server is away (the drop is written to the bucket).
    sendMove(p) {
      if (!this.link || !this.room || this.closed || p.id < 0 || p.id >= this.pieceCount) return;
      if (this.holders[p.id] !== this.me || this.homes[p.id] || this.link.nc.isClosed()) return;
      try {
        this.link.nc.publish(movePrefix(this.code) + "move." + p.id + "." + this.revisions[p.id], p.bytes);
      } catch (e) {
        // A move is worth nothing later.
      }
    }

    async follow(kv, key, kind) {
      let watch;
      try {
        watch = await kv.watch({ key });
      } catch (e) {
        this.note(1, "Coop: can't follow the room " + this.code + ": " + message(e));
        return;
      }
      this.watches.push(watch);
      try {
        for await (const e of watch) {
          if (this.closed) break;
          if (e.operation !== "PUT") continue;
          if (kind === 0) this.heardPiece(e.key, e.value, e.revision);
          this.events.push({ kind, key: e.key, bytes: e.value, revision: e.revision });
        }
      } catch (e) {
        if (!this.closed) this.note(1, "Coop: lost the room " + this.code + ": " + message(e));
      }
    }

    // The revision and holder of a piece heard, for the next compare-and-set. The game's codec
    // reads the entry itself; one it refuses is not noted here either.
    heardPiece(key, bytes, revision) {
      const m = /^piece\.(0|[1-9][0-9]{0,5})$/.exec(key);
      if (!m || Number(m[1]) >= this.pieceCount || bytes.length > kMaxEntryBytes) return;
      let state;
      try {
        state = JSON.parse(new TextDecoder().decode(bytes));
      } catch (e) {
        return;
      }
      if (!state || state.type !== "piece" || typeof state.holder !== "string" ||
          typeof state.home !== "boolean") return;
      this.noteRevision(Number(m[1]), revision, state.holder, state.home);
    }

    noteRevision(id, revision, holder, home) {
      if (revision >= this.revisions[id]) {
        this.revisions[id] = revision;
        this.holders[id] = holder;
      }
      if (home) this.homes[id] = true;
    }

    async heartbeat() {
      if (!this.hands) return;
      if (this.retry.size > 0) await this.sendAgain();
      try {
        await this.hands.put("player." + this.me, this.presence);
      } catch (e) {
        // Heard again at the next beat.
      }
    }

    // --- pieces
    seed(pieces) {
      this.later(async () => {
        if (!this.room) return;
        for (const p of pieces) {
          try {
            const revision = await this.room.create("piece." + p.id, p.bytes);
            this.noteRevision(p.id, revision, p.holder, false);
          } catch (e) {
            // A piece that has an entry keeps it.
          }
        }
      });
    }

    take(pieces) {
      this.later(async () => {
        let won = this.room !== null;
        const taken = [];
        for (const p of pieces) {
          if (!won || p.id < 0 || p.id >= this.pieceCount) {
            won = false;
            continue;
          }
          // Over the latest revision heard, and only while nobody else holds the piece as far
          // as heard (but the player the game saw leave).
          const holder = this.holders[p.id];
          if ((holder !== "" && holder !== this.me && holder !== p.holder) || this.homes[p.id]) {
            won = false;
            continue;
          }
          try {
            const revision = await this.room.update("piece." + p.id, p.bytes, this.revisions[p.id]);
            this.noteRevision(p.id, revision, this.me, false);
            taken.push(p);
          } catch (e) {
            won = false;
            if (!refused(e)) this.note(0, "Coop: a take in room " + this.code + " went unanswered: " + message(e));
          }
        }
        // All or none: what was taken of a lost take is let go again as it was.
        if (!won) {
          for (const p of taken) await this.writeHeld({ id: p.id, bytes: p.free, holder: "", home: false });
        }
        this.events.push({ kind: 2, pieces: pieces.map((p) => p.id), won });
      });
    }

    write(pieces) {
      const entries = [];
      for (const p of pieces) {
        if (p.holder === this.me && !p.home) this.sendMove(p);
        else entries.push(p);
      }
      if (entries.length === 0) return;
      this.later(async () => {
        for (const p of entries) await this.writeOne(p);
      });
    }

    async writeOne(p) {
      if (!this.room || p.id < 0 || p.id >= this.pieceCount) return;
      // The newest write of a piece stands for any older one still waiting.
      this.retry.delete(p.id);
      if (p.home) await this.writeHome(p);
      else await this.writeHeld(p);
    }

    async writeHeld(p) {
      const holder = this.holders[p.id];
      if ((holder !== "" && holder !== this.me) || this.homes[p.id]) return;
      try {
        const revision = await this.room.update("piece." + p.id, p.bytes, this.revisions[p.id]);
        this.noteRevision(p.id, revision, p.holder, false);
      } catch (e) {
        if (!refused(e)) this.retry.set(p.id, p);
      }
    }

    // Home is final: written over whatever revision the piece has, unless it is home already.
    async writeHome(p) {
      const key = "piece." + p.id;
      for (let attempt = 0; attempt < 8; ++attempt) {
        if (!this.homes[p.id]) {
          try {
            const revision = await this.room.update(key, p.bytes, this.revisions[p.id]);
            this.noteRevision(p.id, revision, p.holder, true);
            return;
          } catch (e) {
            if (!refused(e)) {
              this.retry.set(p.id, p);
              return;
            }
          }
        }
        let now;
        try {
          now = await value(this.room, key);
        } catch (e) {
          this.retry.set(p.id, p);
          return;
        }
        if (!now) return;
        this.heardPiece(key, now.value, now.revision);
        if (this.homes[p.id]) {
          // Another player put it home first: the game learns whose it is.
          this.events.push({ kind: 0, key, bytes: now.value, revision: now.revision });
          return;
        }
      }
    }

    async sendAgain() {
      const again = [...this.retry.values()];
      this.retry.clear();
      for (const p of again) await this.writeOne(p);
    }

    close() {
      if (this.beat) clearInterval(this.beat);
      this.beat = 0;
      // What is queued goes out first; then this player leaves, freeing its pieces at once.
      this.later(async () => {
        this.closed = true;
        if (this.moves) this.moves.unsubscribe();
        for (const w of this.watches) w.stop();
        if (this.hands) {
          try {
            await this.hands.delete("player." + this.me);
          } catch (e) {
            // The entry expires by itself.
          }
        }
        if (this.link) await this.link.nc.close();
      });
    }
  }

  const coop = { Session, sessions: new Map(), next: 1, fetched: null };
  Module.jigsawCoop = coop;

  // The room of --join CODE is fetched before the game starts, so that its board is cut first.
  const preRun = Module.preRun ? [].concat(Module.preRun) : [];
  preRun.push(() => {
    const args = Module.arguments || [];
    const shared = args.includes("--host") || args.includes("--join");
    // A shared run starts at the generation scene (the page's loader knows only --scene), whose
    // assets come in the later pack: the game starts once they are in.
    const packs = Module.jigsawPacks;
    if (shared && packs && !args.includes("--scene")) {
      addRunDependency("coop-scene");
      const ready = () => {
        let done = false;
        try {
          done = packs.sceneReady("RuntimeGeneration");
        } catch (e) {
          // The packs' index is still on its way.
        }
        if (done) removeRunDependency("coop-scene");
        else setTimeout(ready, 50);
      };
      ready();
    }
    const at = args.indexOf("--join");
    if (at < 0 || at + 1 >= args.length) return;
    const code = args[at + 1];
    const serverAt = args.indexOf("--coop-server");
    const url = serverAt >= 0 && serverAt + 1 < args.length ? args[serverAt + 1] : "";
    if (!url) {
      coop.fetched = { code, url, error: "the browser needs --coop-server ws://HOST:PORT" };
      return;
    }
    addRunDependency("coop-room");
    // A level's room is played in its level scene, whose assets the game then waits for too.
    const sceneOf = (room) => {
      try {
        const scene = JSON.parse(new TextDecoder().decode(room.board)).scene;
        return typeof scene === "string" ? scene : "";
      } catch (e) {
        return "";
      }
    };
    const whenReady = (scene) => new Promise((resolve) => {
      const ready = () => {
        let done = !packs;
        try {
          done = done || packs.sceneReady(scene);
        } catch (e) {
          // The packs' index is still on its way.
        }
        if (done) resolve();
        else setTimeout(ready, 50);
      };
      ready();
    });
    fetchRoom(url, code).then(
      (room) => {
        coop.fetched = room;
        const scene = sceneOf(room);
        return scene ? whenReady(scene) : undefined;
      },
      (e) => { coop.fetched = { code, url, error: message(e) }; },
    ).finally(() => removeRunDependency("coop-room"));
  });
  Module.preRun = preRun;
})();

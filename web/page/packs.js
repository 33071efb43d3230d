// The game's files for the page: the packs web/pack_assets.py wrote (jigsaw-packs.json names
// them), written into the program's file system. The first pack (what the splash and the menu
// need) is fetched at once and is in place before the game starts; the later one (the levels'
// boards, the sounds) when a scene asks for it (platform/web_asset_packs.cpp), or a moment
// after the menu has opened. On a secure page a service worker (service_worker.js) keeps every
// file the page loaded, so that the game plays offline after the first visit.
"use strict";
window.JigsawPacks = (function () {
  const fetchOk = async (url) => {
    const response = await fetch(url);
    if (!response.ok) throw new Error(url + ": HTTP " + response.status);
    return response;
  };

  // A pack's index and its bytes; onBytes(received, total) as they arrive.
  async function fetchPack(name, onBytes) {
    const index = await (await fetchOk(name + ".json")).json();
    const response = await fetchOk(name + ".data");
    const data = new Uint8Array(index.size);
    let received = 0;
    const reader = response.body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (received + value.length > index.size) throw new Error(name + ".data is too long");
      data.set(value, received);
      received += value.length;
      onBytes(received, index.size);
    }
    if (received !== index.size) {
      throw new Error(name + ".data: " + received + " of " + index.size + " bytes arrived");
    }
    return { index, data };
  }

  function install(FS, pack) {
    for (const file of pack.index.files) {
      FS.mkdirTree(file.path.slice(0, file.path.lastIndexOf("/")));
      FS.writeFile(file.path, pack.data.subarray(file.start, file.end));
    }
  }

  // Retries after a failed download wait this long (the player sees the loading screen).
  const retryMs = 3000;

  // startScene: the scene the game starts at (--scene), when not the first of the build list.
  function attach(Module, { onProgress, onFailure, startScene }) {
    const manifest = fetchOk("jigsaw-packs.json").then((r) => r.json());
    const first = manifest.then((m) => fetchPack(m.first.name, onProgress));
    let packs = null;  // the manifest, once the game runs
    const later = { state: "idle", received: 0, total: 0, retryAt: 0 };
    const programFiles = [];
    const loaded = ["./", "packs.js", "jigsaw.webmanifest", "icon-64.png", "icon-256.png",
      "jigsaw-packs.json"];

    const keepOffline = () => {
      const worker = navigator.serviceWorker && navigator.serviceWorker.controller;
      if (worker) worker.postMessage({ keep: loaded.concat(programFiles) });
    };

    // Resolves once the later pack is in place; a failed download is tried again when asked.
    let laterArrived = null;
    const fetchLater = () => {
      if (later.state === "loading" || later.state === "ready") return laterArrived;
      if (later.state === "failed" && performance.now() < later.retryAt) return laterArrived;
      later.state = "loading";
      const name = packs.later.name;
      later.total = packs.later.size;
      laterArrived = fetchPack(name, (received) => {
        later.received = received;
        onProgress(received, later.total);
      }).then((pack) => {
        install(Module.FS, pack);
        later.state = "ready";
        loaded.push(name + ".json", name + ".data");
        Module.print("Assets downloaded: " + name + " (" + pack.index.files.length + " files)");
        keepOffline();
      });
      laterArrived.catch((error) => {
        later.state = "failed";
        later.received = 0;
        later.retryAt = performance.now() + retryMs;
        Module.printErr("The game's assets " + name + " could not be downloaded (" +
          error.message + "); trying again in " + retryMs / 1000 + " s");
      });
      return laterArrived;
    };

    Module.preRun = Module.preRun || [];
    Module.preRun.push(() => {
      Module.addRunDependency("jigsaw-packs");
      Promise.all([manifest, first]).then(([m, pack]) => {
        packs = m;
        install(Module.FS, pack);
        loaded.push(m.first.name + ".json", m.first.name + ".data");
        keepOffline();
        // A game started at a level needs the rest before its first frame.
        if (startScene && !m.scenesWithoutLater.includes(startScene)) return fetchLater();
      }).then(() => Module.removeRunDependency("jigsaw-packs"))
        .catch((error) => onFailure("The game's files could not be loaded: " + error.message));
    });

    Module.jigsawPacks = {
      sceneReady: (scene) => {
        if (later.state === "ready" || packs.scenesWithoutLater.includes(scene)) return true;
        fetchLater();
        return false;
      },
      progress: () => (later.total > 0 ? later.received / later.total : 0),
      allArrived: () => later.state === "ready",
      // The last of the scenes that open without the later pack is the menu: once it is up,
      // the rest comes in the background.
      sceneOpened: (scene) => {
        const early = packs.scenesWithoutLater;
        if (scene === early[early.length - 1]) setTimeout(fetchLater, 1000);
      },
    };

    // The program the page chose, kept for offline play with the rest.
    const keep = (files) => {
      programFiles.push(...files);
      if (!navigator.serviceWorker || !window.isSecureContext) return;
      navigator.serviceWorker.addEventListener("message", (event) => {
        if (event.data && typeof event.data.kept === "number") {
          console.log("Kept for offline play: " + event.data.kept + " of " + event.data.of +
            " files");
        }
      });
      navigator.serviceWorker.addEventListener("controllerchange", keepOffline);
      navigator.serviceWorker.register("service_worker.js")
        .catch((error) => console.error("No offline play: " + error.message));
    };
    return { keep };
  }

  return { attach };
})();

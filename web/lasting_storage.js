// Put ahead of the game's program (--pre-js): the player's data folder (preferences,
// datos.dat, the pictures added to the library) lives in the browser's IndexedDB between
// visits. It is read into the page's file system before the game starts, and written back
// whenever the game asks (after each save) and when the page is hidden. A folder that could
// not be read at the start is never written: what the browser kept for the player stays.
(function () {
  // A thread's worker loads the program too; the player's folder is the page's alone.
  if (typeof document === "undefined") return;
  const folder = "/home/web_user/.local/share/jigsaw";
  const storage = {
    folder,
    readable: false,  // read in from IndexedDB at the start
    problem: "",      // why it was not, or why the last write failed
    writing: false,
    again: false,     // a write was asked for while one was under way
    listener: 0,      // the game's side, told of each write
    hidden: false,
  };
  Module.jigsawStorage = storage;

  const describe = (error) => {
    if (!error) return "";
    if (error.name === "QuotaExceededError") return "the browser's storage is full";
    if (typeof error === "string") return error;
    if (error.message) return error.message;
    if (error.name) return error.name;
    if (typeof error.errno === "number") return "file system error " + error.errno;
    return String(error);
  };

  const tell = (ok, text) => {
    if (!storage.listener) {
      if (!ok) console.error("The browser's storage could not be written: " + text);
      return;
    }
    _jigsaw_storage_written(storage.listener, ok ? 1 : 0, ok ? 0 : allocateUTF8(text));
  };

  storage.write = function () {
    if (!storage.readable) {
      tell(false, storage.problem || "it was not read at the start");
      return;
    }
    if (storage.writing) {
      storage.again = true;
      return;
    }
    storage.writing = true;
    try {
      FS.syncfs(false, (error) => {
        storage.writing = false;
        if (error) storage.problem = describe(error);
        tell(!error, storage.problem);
        if (storage.again) {
          storage.again = false;
          storage.write();
        }
      });
    } catch (error) {
      storage.writing = false;
      storage.problem = describe(error);
      tell(false, storage.problem);
    }
  };

  // Hidden: the player may not come back (a phone closes background pages without a word).
  const hide = () => {
    if (storage.hidden) return;
    storage.hidden = true;
    if (storage.listener) _jigsaw_page_hidden(storage.listener);
    else if (storage.readable) storage.write();
  };
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") {
      hide();
    } else if (storage.hidden) {
      storage.hidden = false;
      if (storage.listener) _jigsaw_page_shown(storage.listener);
    }
  });
  addEventListener("pagehide", hide);

  if (typeof Module.preRun === "function") Module.preRun = [Module.preRun];
  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    FS.mkdirTree(folder);
    if (typeof ENV === "object") ENV.JIGSAW_DATA_DIR = folder;
    // Without it (some private windows) IDBFS would stop the whole program.
    const idb = typeof indexedDB !== "undefined" ? indexedDB :
      typeof window === "object" ? window.indexedDB || window.webkitIndexedDB : undefined;
    if (!idb) {
      storage.problem = "this browser keeps nothing between visits (it has no IndexedDB)";
      console.error(storage.problem);
      return;
    }
    try {
      FS.mount(IDBFS, {}, folder);
    } catch (error) {
      storage.problem = "the browser's storage cannot be used: " + describe(error);
      console.error(storage.problem);
      return;
    }
    addRunDependency("jigsaw-storage");
    const done = (error) => {
      if (error) {
        storage.problem = "the browser's storage could not be read: " + describe(error);
        console.error(storage.problem);
      } else {
        storage.readable = true;
      }
      removeRunDependency("jigsaw-storage");
    };
    try {
      FS.syncfs(true, done);
    } catch (error) {
      done(error);
    }
  });
})();

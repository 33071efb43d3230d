#pragma once
// The browser keeps the player's data folder (the preference store, datos.dat, the pictures
// added to the library) in its lasting storage, IndexedDB: the folder the game reads and
// writes is a copy in the page's memory, read in before the game starts (web/
// lasting_storage.js). It is written back after each save and when the page is hidden. A
// write that fails (the storage full, a private window, no IndexedDB at all) is a save that
// failed: the player is told, it is tried again at the next save, and what the storage held
// stays as it was. Where the folder could not be read at the start, it is never written.

namespace platform {

class Engine;

// The name the storage's own writes report under to the engine's failed saves.
inline constexpr const char* kBrowserStorageSave = "the browser's storage";

// From now on every save of the engine is written through to the browser's storage, and the
// page being hidden saves what play holds (as a phone going to the background does).
void KeepSavesInBrowser(Engine& engine);

}  // namespace platform

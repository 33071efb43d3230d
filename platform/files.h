#pragma once
// The game's folders and whole-file reads and writes.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_reads.h"

namespace platform {

// Where the player's data lives (preferences, the level file, saved pictures). In order:
// the folder given to SetDataRoot; $JIGSAW_DATA_DIR; $XDG_DATA_HOME/jigsaw (when absolute);
// ~/.local/share/jigsaw. The folder is not created here; writing a file creates it.
std::filesystem::path PersistentDataPath();
// Replaces the persistent data folder for this process (tests, tools); an empty path
// restores the normal choice.
void SetDataRoot(const std::filesystem::path& path);

// The game's read-only assets: the folder given to SetDataPath (an empty path restores the
// normal choice), else the one found beside the running program (FindAssetFolder).
std::filesystem::path DataPath();
void SetDataPath(const std::filesystem::path& path);
// The assets folder for a program in executableFolder: its "assets" subfolder (a build
// folder), else the assets of the installed layout relative to it (bin/../share/jigsaw/
// assets), else installedAssets, the install prefix's, whether it exists or not.
std::filesystem::path FindAssetFolder(const std::filesystem::path& executableFolder,
                                      const std::filesystem::path& installedAssets);
// The folder of the running program; empty when it cannot be told.
std::filesystem::path ExecutableFolder();

// Writes a whole file so that a crash or power loss leaves either the old or the new file,
// never a torn one: a temporary file in the same folder (<name>.tmp-<pid>-<random>, created
// exclusively and locked while in use), flushed to disk, then renamed over the target, and
// the folder flushed. Creates missing folders. On failure returns false with the reason in
// *error and leaves no temporary file behind.
bool WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                     std::string* error = nullptr);
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view text,
                     std::string* error = nullptr);

// Removes the temporaries that writes of path left behind when the game ended during a
// write (a crash, a power loss); those of a write still under way are kept. Returns how many
// were removed.
int RemoveLeftoverTemporaries(const std::filesystem::path& path);
// The same at start-up, saying in the log how many went: every store written with
// WriteFileAtomic clears its leftovers this way.
void ClearUnfinishedWrites(const std::filesystem::path& path);

// Moves a damaged file (or whatever stands at its path) aside as
// <path>.damaged-<yyyyMMdd-HHmmss>, adding -1, -2, ... when that name is taken, so the player's
// data is kept for a look later and never replaced. Returns the new path, or nullopt with the
// reason in *error.
std::optional<std::filesystem::path> MoveAsideDamaged(const std::filesystem::path& path,
                                                      std::string* error = nullptr);

// Creates the folder and its parents when missing; true when it exists as a folder.
bool EnsureFolder(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace platform

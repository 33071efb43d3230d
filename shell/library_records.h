#pragma once
// What the picture library remembers in the preference store: the pictures used before
// (newest first) and the puzzles cut through it, each with its picture, grid, the seed and
// shape style it was cut with and how far it has come. Both are one text value each, a line per
// entry with tab-separated fields, read and written by the plain functions below; a line that
// cannot be read is skipped, so one damaged entry costs only itself. How far a puzzle has come is
// its board's own saved state (board/board_save.h); the entry's copy of it is what older entries
// have where the board kept no such state.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generation/picture_cut.h"

namespace platform {
class PreferenceStore;
}

namespace game {

inline constexpr const char* kLibraryRecentKey = "LibraryRecent";
inline constexpr const char* kLibraryPuzzlesKey = "LibraryPuzzles";
// Pictures whose last cut on the generation screen failed (the same line format as the
// pictures used before); a later cut that succeeds takes the address away again.
inline constexpr const char* kLibraryFailedKey = "LibraryFailed";
inline constexpr size_t kMaxRecentPictures = 24;
inline constexpr size_t kMaxLibraryPuzzles = 64;

struct LibraryPuzzle {
    std::string board;    // the board's name, which is its save key
    std::string address;  // the picture it was cut from
    int cols = 0;
    int rows = 0;
    int placed = 0;  // pieces home
    float playedSeconds = 0.0f;
    bool finished = false;
    // The cut's seed (0..999), so that the puzzle opens again with the same pieces; -1 for an
    // entry written before seeds were kept, which is cut with a fresh one.
    int seed = -1;
    // The shape style it was cut in, so that it opens again in it; none for an entry written
    // before styles were kept, which is cut in the generation screen's own style (the one
    // every puzzle had then).
    std::optional<ShapeStyle> style;
    int total() const { return cols * rows; }
    bool operator==(const LibraryPuzzle&) const = default;
};

std::vector<std::string> ParseRecentPictures(std::string_view text);
std::string FormatRecentPictures(const std::vector<std::string>& addresses);
// Puts address first, dropping an older mention of it and the oldest beyond the limit.
void RememberRecentPicture(std::vector<std::string>& addresses, const std::string& address);

// Lines of seven fields (board, address, columns, rows, pieces home, seconds played, finished),
// an eighth, the seed, when one is known (-1 when a style follows but no seed is known) and a
// ninth, the shape style's name, when one is known.
std::vector<LibraryPuzzle> ParseLibraryPuzzles(std::string_view text);
std::string FormatLibraryPuzzles(const std::vector<LibraryPuzzle>& puzzles);

// The entries as the store holds them now, and writing them back (the store is saved by
// whoever saves it: on quitting and when the window loses focus).
std::vector<std::string> LoadRecentPictures(const platform::PreferenceStore& prefs);
void StoreRecentPictures(platform::PreferenceStore& prefs,
                         const std::vector<std::string>& addresses);
// Each with the pieces home, the seconds played and whether it is finished as its board's
// saved state has them.
std::vector<LibraryPuzzle> LoadLibraryPuzzles(const platform::PreferenceStore& prefs);
void StoreLibraryPuzzles(platform::PreferenceStore& prefs,
                         const std::vector<LibraryPuzzle>& puzzles);

std::vector<std::string> LoadFailedPictures(const platform::PreferenceStore& prefs);
// Marks the address as failed, or clears the mark.
void MarkFailedPicture(platform::PreferenceStore& prefs, const std::string& address, bool failed);

// Adds or replaces the entry of the same board, newest first.
void UpsertLibraryPuzzle(std::vector<LibraryPuzzle>& puzzles, const LibraryPuzzle& puzzle);

// How many piece ids a board's home list names ("0|3|" names two).
int CountHomeList(std::string_view homeList);

// Forgets a puzzle: its entry and its board's saved state (all but the best time).
void DeleteLibraryPuzzle(platform::PreferenceStore& prefs, const std::string& board);

}  // namespace game

/*
 * Keeps the picture library's recent pictures, failed pictures and puzzles in the preference
 * store, each list as one string with a line per entry. Loading parses the whole string and
 * storing writes it whole again, so a change is made by loading, editing the vector and storing
 * it. New entries go to the front and the lists are capped, so the oldest fall off the end. A
 * puzzle's line is a note: where its board has saved progress, loading takes that instead.
 */
#include "shell/library_records.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "board/board_save.h"
#include "core/log.h"
#include "formats/format.h"
#include "platform/grid_limits.h"
#include "platform/prefs.h"

namespace game {

using platform::kMaxGridSide;

namespace {

// The parts are views into text, which must outlive them. There is one part more than there are
// separators, so empty fields keep their place: "a\n" gives "a" and an empty part, and an empty
// text gives one empty part.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            break;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The whole text must be a number within lo to hi: "12x" fails because parsing stops before the
// end. On failure value is left untouched, so the caller's default stands.
bool ParseInt(std::string_view text, int& value, int lo, int hi) {
    int v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size() || v < lo || v > hi)
        return false;
    value = v;
    return true;
}

// Text of our own: no tabs or line breaks inside a field.
bool Clean(std::string_view text) {
    return !text.empty() && text.find_first_of("\t\r\n") == std::string_view::npos;
}

}  // namespace

// Blank lines and repeats are skipped without using up room under the cap, and the first of
// several equal addresses keeps its place.
std::vector<std::string> ParseRecentPictures(std::string_view text) {
    std::vector<std::string> out;
    for (std::string_view line : Split(text, '\n')) {
        if (!Clean(line) || out.size() >= kMaxRecentPictures)
            continue;
        if (std::find(out.begin(), out.end(), line) == out.end())
            out.emplace_back(line);
    }
    return out;
}

std::string FormatRecentPictures(const std::vector<std::string>& addresses) {
    std::string text;
    for (const std::string& a : addresses) {
        if (!Clean(a))
            continue;
        text += a;
        text += '\n';
    }
    return text;
}

// Erasing before inserting moves a known address to the front instead of listing it twice: a, b, c
// with c remembered again becomes c, a, b.
void RememberRecentPicture(std::vector<std::string>& addresses, const std::string& address) {
    if (!Clean(address))
        return;
    std::erase(addresses, address);
    addresses.insert(addresses.begin(), address);
    if (addresses.size() > kMaxRecentPictures)
        addresses.resize(kMaxRecentPictures);
}

// The fields are board, address, columns, rows, pieces placed, seconds played and finished, then
// optionally seed and style. A bad value in a required field drops the line, except for the time
// played; a bad time, seed or style costs just that value.
std::vector<LibraryPuzzle> ParseLibraryPuzzles(std::string_view text) {
    std::vector<LibraryPuzzle> out;
    for (std::string_view line : Split(text, '\n')) {
        if (line.empty() || out.size() >= kMaxLibraryPuzzles)
            continue;
        const std::vector<std::string_view> f = Split(line, '\t');
        LibraryPuzzle p;
        int finished = 0;
        if (f.size() < 7 || f.size() > 9 || !Clean(f[0]) || !Clean(f[1]) ||
            !ParseInt(f[2], p.cols, 1, kMaxGridSide) || !ParseInt(f[3], p.rows, 1, kMaxGridSide) ||
            !ParseInt(f[4], p.placed, 0, kMaxGridSide * kMaxGridSide) ||
            !ParseInt(f[6], finished, 0, 1)) {
            platform::Log::Warning(
                "A remembered puzzle of the picture library can't be read "
                "and is left out");
            continue;
        }
        const std::optional<float> played = platform::ParseFloat(std::string(f[5]));
        if (!played || !std::isfinite(*played) || *played < 0.0f) {
            platform::Log::Warning("The time played of the remembered puzzle " + std::string(f[0]) +
                                   " can't be read; it counts from 0");
        } else {
            p.playedSeconds = *played;
        }
        p.board = std::string(f[0]);
        p.address = std::string(f[1]);
        // The range check above allows for the largest grid, so the count is held here to this
        // puzzle's own total.
        p.placed = std::min(p.placed, p.total());
        p.finished = finished == 1;
        // "-1" is what FormatLibraryPuzzles writes for a styled puzzle without a seed, so it
        // passes without a warning.
        if (f.size() >= 8 && f[7] != "-1" && !ParseInt(f[7], p.seed, 0, 999)) {
            platform::Log::Warning("The seed of the remembered puzzle " + p.board +
                                   " can't be read; it is cut afresh");
            p.seed = -1;
        }
        if (f.size() == 9) {
            p.style = ShapeStyleNamed(f[8]);
            if (!p.style) {
                platform::Log::Warning("The shape style \"" + std::string(f[8]) +
                                       "\" of the remembered puzzle " + p.board +
                                       " is not known; it is cut in the generation screen's style");
            }
        }
        // The first line for a board wins, which is the newest since UpsertLibraryPuzzle inserts
        // at the front.
        const bool seen = std::any_of(out.begin(), out.end(),
                                      [&](const LibraryPuzzle& q) { return q.board == p.board; });
        if (!seen)
            out.push_back(std::move(p));
    }
    return out;
}

std::string FormatLibraryPuzzles(const std::vector<LibraryPuzzle>& puzzles) {
    std::string text;
    for (const LibraryPuzzle& p : puzzles) {
        if (!Clean(p.board) || !Clean(p.address))
            continue;
        text += p.board + '\t' + p.address + '\t' + std::to_string(p.cols) + '\t' +
                std::to_string(p.rows) + '\t' + std::to_string(p.placed) + '\t' +
                platform::FormatFloat(p.playedSeconds) + '\t' + (p.finished ? "1" : "0");
        // Fields are told apart by position, so a style needs the seed field before it. Seed 42
        // without a style gives eight fields, a style without a seed gives nine with -1 in the
        // eighth, and neither gives seven.
        const bool seeded = p.seed >= 0 && p.seed <= 999;
        if (seeded || p.style)
            text += '\t' + std::to_string(seeded ? p.seed : -1);
        if (p.style)
            text += '\t' + std::string(NameOf(*p.style));
        text += '\n';
    }
    return text;
}

std::vector<std::string> LoadRecentPictures(const platform::PreferenceStore& prefs) {
    const std::string* text = prefs.FindString(kLibraryRecentKey);
    return text ? ParseRecentPictures(*text) : std::vector<std::string>{};
}

void StoreRecentPictures(platform::PreferenceStore& prefs,
                         const std::vector<std::string>& addresses) {
    prefs.SetString(kLibraryRecentKey, FormatRecentPictures(addresses));
}

std::vector<LibraryPuzzle> LoadLibraryPuzzles(const platform::PreferenceStore& prefs) {
    const std::string* text = prefs.FindString(kLibraryPuzzlesKey);
    std::vector<LibraryPuzzle> puzzles =
        text ? ParseLibraryPuzzles(*text) : std::vector<LibraryPuzzle>{};
    for (LibraryPuzzle& p : puzzles) {
        const BoardSaveReader saved(prefs, p.board);
        // Finished is worked out again from the saved count; a board without one keeps the note's
        // own placed and finished values.
        if (const std::optional<int> home = saved.PiecesHome()) {
            p.placed = std::min(*home, p.total());
            p.finished = p.placed == p.total();
        }
        if (const std::optional<float> played = saved.Elapsed())
            p.playedSeconds = *played;
    }
    return puzzles;
}

void StoreLibraryPuzzles(platform::PreferenceStore& prefs,
                         const std::vector<LibraryPuzzle>& puzzles) {
    prefs.SetString(kLibraryPuzzlesKey, FormatLibraryPuzzles(puzzles));
}

// Shares the recent pictures' line format, and with it their cap.
std::vector<std::string> LoadFailedPictures(const platform::PreferenceStore& prefs) {
    const std::string* text = prefs.FindString(kLibraryFailedKey);
    return text ? ParseRecentPictures(*text) : std::vector<std::string>{};
}

void MarkFailedPicture(platform::PreferenceStore& prefs, const std::string& address, bool failed) {
    std::vector<std::string> addresses = LoadFailedPictures(prefs);
    const bool marked = std::find(addresses.begin(), addresses.end(), address) != addresses.end();
    // Already in the wanted state, so nothing is written.
    if (failed == marked)
        return;
    if (failed)
        RememberRecentPicture(addresses, address);
    else
        std::erase(addresses, address);
    prefs.SetString(kLibraryFailedKey, FormatRecentPictures(addresses));
}

// The board name is the key: an entry for the same board is replaced and moves to the front. One
// pushed off the end loses its note here, not its saved board state.
void UpsertLibraryPuzzle(std::vector<LibraryPuzzle>& puzzles, const LibraryPuzzle& puzzle) {
    std::erase_if(puzzles, [&](const LibraryPuzzle& p) { return p.board == puzzle.board; });
    puzzles.insert(puzzles.begin(), puzzle);
    if (puzzles.size() > kMaxLibraryPuzzles)
        puzzles.resize(kMaxLibraryPuzzles);
}

// Each entry must end in '|' to count: "3|7|" gives 2, "3|7" gives 1 and an empty list 0.
int CountHomeList(std::string_view homeList) {
    return static_cast<int>(std::count(homeList.begin(), homeList.end(), '|'));
}

// Removes both the note and the board's saved state, the latter even when no note exists. Storing
// the list also writes the progress just loaded into the remaining notes.
void DeleteLibraryPuzzle(platform::PreferenceStore& prefs, const std::string& board) {
    std::vector<LibraryPuzzle> puzzles = LoadLibraryPuzzles(prefs);
    std::erase_if(puzzles, [&](const LibraryPuzzle& p) { return p.board == board; });
    StoreLibraryPuzzles(prefs, puzzles);
    BoardSave(prefs, board).Forget();
}

}  // namespace game

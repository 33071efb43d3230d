/*
 * Reads and writes the saved state of one board as separate values in a preference store, under
 * keys built from the board's name. The reading side looks each value up by type, and one that is
 * missing or of the wrong type comes back as null, nullopt or a default. The writing side extends
 * it and shares its keys, so both work on the same entries. Each save also marks the layout
 * version, which the reader checks when it hands out the home list.
 */
#include "board/board_save.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "formats/format.h"
#include "platform/prefs.h"

namespace game {

namespace {

// The caller's words complete the sentence: `what` brings its own article ("a number") and
// `fallback` is a whole clause telling what happens instead.
void WarnNotA(const std::string& key, const char* what, const char* fallback) {
    platform::Log::Warning("Saved value " + key + " is not " + what + "; " + fallback);
}

}  // namespace

// The home list takes the bare name, which is why boardName() can return that key. Changing a
// suffix would leave values already saved under the old key unread.
BoardSaveKeys::BoardSaveKeys(const std::string& boardName)
    : homeList(boardName),
      positions(boardName + "_Positions"),
      hints(boardName + "_hints"),
      timer(boardName + "_timer"),
      elapsed(boardName + "_elapsed"),
      moves(boardName + "_moves"),
      hintsUsed(boardName + "_hintsUsed"),
      bestTime(boardName + "_bestTime"),
      version(boardName + "_version"),
      trays(boardName + "_trays") {}

// The pointers lead into this object, so they are valid only while it lives and stays in place.
std::vector<const std::string*> BoardSaveKeys::all() const {
    return {&homeList, &positions, &hints,   &timer, &elapsed,
            &moves,    &hintsUsed, &version, &trays, &bestTime};
}

BoardSaveReader::BoardSaveReader(const platform::PreferenceStore& prefs,
                                 const std::string& boardName)
    : prefs_(prefs), keys_(boardName) {}

bool BoardSaveReader::HasProgress() const {
    return prefs_.HasKey(keys_.homeList);
}

const std::string* BoardSaveReader::HomeList() const {
    const std::string* home = prefs_.FindString(keys_.homeList);
    if (!home) {
        // FindString gave nothing though the key exists, so the value has another type; that earns
        // a warning, while a missing key is ordinary for a new board.
        if (prefs_.HasKey(keys_.homeList)) {
            platform::Log::Warning("Saved progress " + keys_.homeList + " is not text; ignored");
        } else {
            platform::Log::Info("No saved data found for: " + keys_.homeList);
        }
        return nullptr;
    }
    // A newer layout is only logged; the list is still returned.
    if (const int v = version(); v > kVersion) {
        platform::Log::Warning("Saved state of " + keys_.homeList +
                               " was written by a newer game (layout " + platform::FormatInt(v) +
                               "); the values this game knows are read");
    }
    return home;
}

bool BoardSaveReader::HasPositions() const {
    return prefs_.HasKey(keys_.positions);
}

const std::string* BoardSaveReader::Positions() const {
    const std::string* positions = prefs_.FindString(keys_.positions);
    if (!positions && prefs_.HasKey(keys_.positions))
        platform::Log::Warning("Saved progress " + keys_.positions + " is not text; ignored");
    return positions;
}

std::optional<int> BoardSaveReader::PiecesHome() const {
    const std::string* home = prefs_.FindString(keys_.homeList);
    if (!home)
        return std::nullopt;
    // A bar closes each id, so counting bars counts pieces: "1|3|" gives 2 and an empty list gives
    // 0. The ids themselves are not checked, and a repeated one counts twice.
    return static_cast<int>(std::count(home->begin(), home->end(), '|'));
}

std::optional<int> BoardSaveReader::HintsLeft() const {
    if (const int* saved = prefs_.FindInt(keys_.hints))
        return *saved;
    if (prefs_.HasKey(keys_.hints)) {
        WarnNotA(keys_.hints, "a whole number", "the board starts with its own hints");
    } else {
        platform::Log::Info("No saved data found for: " + keys_.hints);
    }
    return std::nullopt;
}

std::optional<float> BoardSaveReader::TimeLeft() const {
    // Returned as stored, without clamping, because a negative value means that the time ran out.
    if (const float* saved = prefs_.FindFloat(keys_.timer))
        return *saved;
    if (prefs_.HasKey(keys_.timer)) {
        WarnNotA(keys_.timer, "a number", "the board starts with its own time");
    } else {
        platform::Log::Info("No saved data found for: " + keys_.timer);
    }
    return std::nullopt;
}

std::optional<float> BoardSaveReader::Elapsed() const {
    const float* saved = prefs_.FindFloat(keys_.elapsed);
    // Infinity would pass through the max below, so values that are not finite count as missing. A
    // finite negative such as -3 becomes 0.
    if (!saved || !std::isfinite(*saved))
        return std::nullopt;
    return std::max(0.0f, *saved);
}

SavedPlayRecord BoardSaveReader::PlayRecord() const {
    SavedPlayRecord r;
    r.elapsed = Elapsed().value_or(0.0f);
    r.moves = std::max(0, prefs_.GetInt(keys_.moves, 0));
    r.hintsUsed = std::max(0, prefs_.GetInt(keys_.hintsUsed, 0));
    return r;
}

std::optional<float> BoardSaveReader::BestTime() const {
    if (const float* saved = prefs_.FindFloat(keys_.bestTime))
        return *saved;
    return std::nullopt;
}

const std::string* BoardSaveReader::Trays() const {
    const std::string* trays = prefs_.FindString(keys_.trays);
    if (!trays && prefs_.HasKey(keys_.trays))
        platform::Log::Warning("Saved value " + keys_.trays +
                               " is not text; the trays start empty");
    return trays;
}

// A missing or mistyped version reads as the current one, so it never sets off the newer-game
// warning in HomeList.
int BoardSaveReader::version() const {
    if (const int* v = prefs_.FindInt(keys_.version))
        return *v;
    return kVersion;
}

// The base keeps a const reference for reading and store_ is the writable one to the same store,
// which must outlive this object.
BoardSave::BoardSave(platform::PreferenceStore& prefs, const std::string& boardName)
    : BoardSaveReader(prefs, boardName), store_(prefs) {}

void BoardSave::MarkVersion() {
    // A newer game's mark stays: the keys this game writes keep their meaning there.
    const int* stored = prefs_.FindInt(keys_.version);
    // With kVersion at 1, a stored 0 or no number becomes 1, while a stored 2 is left alone.
    if (!stored || *stored < kVersion)
        store_.SetInt(keys_.version, kVersion);
}

void BoardSave::WriteProgress(std::string homeList, std::optional<std::string> positions) {
    store_.SetString(keys_.homeList, std::move(homeList));
    // Without a new list, a position list stored earlier is left as it is.
    if (positions)
        store_.SetString(keys_.positions, std::move(*positions));
    MarkVersion();
}

void BoardSave::WriteHintsAndTime(int hintsLeft, float timeLeft) {
    store_.SetInt(keys_.hints, hintsLeft);
    store_.SetFloat(keys_.timer, timeLeft);
    MarkVersion();
}

void BoardSave::WritePlayRecord(const SavedPlayRecord& record) {
    store_.SetFloat(keys_.elapsed, record.elapsed);
    store_.SetInt(keys_.moves, record.moves);
    store_.SetInt(keys_.hintsUsed, record.hintsUsed);
    MarkVersion();
}

// The time is stored without comparing it to the earlier best, so the caller decides whether it is
// a record.
void BoardSave::WriteBestTime(float seconds) {
    store_.SetFloat(keys_.bestTime, seconds);
    MarkVersion();
}

void BoardSave::WriteTrays(std::string trays) {
    store_.SetString(keys_.trays, std::move(trays));
    MarkVersion();
}

void BoardSave::Forget() {
    for (const std::string* key : keys_.all()) {
        // Comparing addresses is enough, since all() points at the members of this same keys_. The
        // version mark is deleted with the rest.
        if (key != &keys_.bestTime)
            store_.DeleteKey(*key);
    }
}

void BoardSave::StartAfresh(int hintsLeft, float timeLeft) {
    // Forgetting has to come first, as it would delete the values written below.
    Forget();
    // HasProgress asks only whether this key exists, so a board started afresh already counts as
    // having progress.
    store_.SetString(keys_.homeList, "");
    store_.SetInt(keys_.hints, hintsLeft);
    store_.SetFloat(keys_.timer, timeLeft);
    MarkVersion();
}

void BoardSave::ClearPieces() {
    store_.SetString(keys_.homeList, "");
    // Deleted rather than emptied, so that HasPositions answers false and Trays returns null.
    store_.DeleteKey(keys_.positions);
    store_.DeleteKey(keys_.trays);
    MarkVersion();
}

}  // namespace game

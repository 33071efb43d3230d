#pragma once
// A board's saved state in the preference store, owned here and nowhere else. A board named N
// (the name of its scene object) keeps:
//   N              the home list: the ids of the pieces that are home ("1|3|")
//   N_Positions    the position list: where every other piece lies ("4/-3.5/-1.25/-0.005/90|")
//   N_hints        hints left (int)
//   N_timer        seconds left (float; negative once the time ran out)
//   N_elapsed      seconds played, pauses not counted (float)
//   N_moves        moves made (int)
//   N_hintsUsed    hints taken (int)
//   N_bestTime     the fastest solve (float)
//   N_version      the layout of these keys (int), written with every save
//   N_trays        the pieces parked in the trays beside the table (board/piece_trays.h)
// Every read, write and forgetting of these keys goes through the two classes below, so that
// a board is written and forgotten as a whole. Keys keep their names and formats from version
// to version; a later version may only add keys.

#include <optional>
#include <string>
#include <vector>

namespace platform {
class PreferenceStore;
}

namespace game {

struct BoardSaveKeys {
    explicit BoardSaveKeys(const std::string& boardName);

    // Every key of the board, the best time last.
    std::vector<const std::string*> all() const;

    std::string homeList;
    std::string positions;
    std::string hints;
    std::string timer;
    std::string elapsed;
    std::string moves;
    std::string hintsUsed;
    std::string bestTime;
    std::string version;
    std::string trays;
};

// The story of the solve so far, as saved.
struct SavedPlayRecord {
    float elapsed = 0.0f;
    int moves = 0;
    int hintsUsed = 0;
};

// Reads a board's saved state. Missing values are told in the log as "No saved data found
// for: " and the key where the game has always told them; values of the wrong type are
// warnings, and read as missing.
class BoardSaveReader {
  public:
    // The layout this game writes. A store without a version key was written before versions
    // were kept, in the same layout.
    static constexpr int kVersion = 1;

    BoardSaveReader(const platform::PreferenceStore& prefs, const std::string& boardName);

    const std::string& boardName() const { return keys_.homeList; }
    const BoardSaveKeys& keys() const { return keys_; }

    // Whether the board has saved pieces at all (a home list, even an empty one).
    bool HasProgress() const;
    // The home list; nullptr, logged, when there is none or it is not text.
    const std::string* HomeList() const;
    bool HasPositions() const;
    // The position list; nullptr when there is none (silently) or it is not text (a warning).
    const std::string* Positions() const;
    // How many pieces the home list names; nullopt without one.
    std::optional<int> PiecesHome() const;

    std::optional<int> HintsLeft() const;
    std::optional<float> TimeLeft() const;
    // Seconds played, moves and hints taken: 0 each when missing or damaged (silently: a
    // board played before they were kept has none).
    SavedPlayRecord PlayRecord() const;
    // The seconds played, when they were saved.
    std::optional<float> Elapsed() const;
    std::optional<float> BestTime() const;
    // The parked pieces' text; nullptr when there is none (silently: a board saved before
    // trays were kept) or it is not text (a warning).
    const std::string* Trays() const;
    // The layout the board was saved in (kVersion without a key).
    int version() const;

  protected:
    const platform::PreferenceStore& prefs_;
    BoardSaveKeys keys_;
};

// Writes and forgets a board's saved state. Each write also marks the layout version.
class BoardSave : public BoardSaveReader {
  public:
    BoardSave(platform::PreferenceStore& prefs, const std::string& boardName);

    // The pieces: the home list, and the position list unless the board keeps no positions.
    void WriteProgress(std::string homeList, std::optional<std::string> positions);
    // The play loop's numbers beside the pieces.
    void WriteHintsAndTime(int hintsLeft, float timeLeft);
    void WritePlayRecord(const SavedPlayRecord& record);
    void WriteBestTime(float seconds);
    void WriteTrays(std::string trays);

    // Forgets everything of the board except its best time: the pieces, the hints and time
    // left, the seconds played, the moves and the hints taken. The best time is the record of
    // earlier solves of the same picture and grid, which a player keeps when starting again.
    void Forget();
    // Forgets the board (as Forget) and stores a fresh start: no piece home, no positions,
    // the given hints and seconds left.
    void StartAfresh(int hintsLeft, float timeLeft);
    // The board's own reset: an empty home list, no positions and nothing parked; the rest
    // stays.
    void ClearPieces();

  private:
    void MarkVersion();

    platform::PreferenceStore& store_;
};

}  // namespace game

// A board's saved state as one whole: the names its keys have always had, forgetting every key
// but the best time (checked by the keys the store holds, not by the list the code deletes), a
// fresh start, the layout version written with every save, and values of the wrong type.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "board/board_save.h"
#include "core/log.h"
#include "platform/prefs.h"
#include "support/board_keys.h"

namespace {

using game::BoardSave;
using game::BoardSaveReader;
using platform::LogCapture;
using platform::LogLevel;
using platform::PreferenceStore;
using test_support::StoredKeysOfBoard;

// Every key a played board has, as the game writes them.
void Played(PreferenceStore& prefs, const std::string& board) {
    BoardSave save(prefs, board);
    save.WriteProgress("0|2|", std::string("1/4/-2/0/90|"));
    save.WriteHintsAndTime(1, 42.5f);
    save.WritePlayRecord({500.0f, 40, 3});
    save.WriteBestTime(90.0f);
    save.WriteTrays("5||4|");
}

TEST(BoardSaveTest, KeysKeepTheNamesSavedGamesHave) {
    const game::BoardSaveKeys keys("Board1");
    std::vector<std::string> names;
    for (const std::string* key : keys.all())
        names.push_back(*key);
    EXPECT_EQ(names, (std::vector<std::string>{"Board1", "Board1_Positions", "Board1_hints",
                                               "Board1_timer", "Board1_elapsed", "Board1_moves",
                                               "Board1_hintsUsed", "Board1_version", "Board1_trays",
                                               "Board1_bestTime"}));
    PreferenceStore prefs("");
    Played(prefs, "Board1");
    // The store holds no key of the board the list does not name.
    std::vector<std::string> stored = StoredKeysOfBoard(prefs, "Board1");
    std::sort(stored.begin(), stored.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(stored, names);
    EXPECT_EQ(prefs.GetString("Board1"), "0|2|");
    EXPECT_EQ(prefs.GetString("Board1_Positions"), "1/4/-2/0/90|");
    EXPECT_EQ(prefs.GetInt("Board1_hints"), 1);
    EXPECT_EQ(prefs.GetFloat("Board1_timer"), 42.5f);
    EXPECT_EQ(prefs.GetFloat("Board1_elapsed"), 500.0f);
    EXPECT_EQ(prefs.GetInt("Board1_moves"), 40);
    EXPECT_EQ(prefs.GetInt("Board1_hintsUsed"), 3);
    EXPECT_EQ(prefs.GetFloat("Board1_bestTime"), 90.0f);
    EXPECT_EQ(prefs.GetString("Board1_trays"), "5||4|");
    EXPECT_EQ(prefs.GetInt("Board1_version"), BoardSaveReader::kVersion);
}

struct ForgetCase {
    const char* name;
    std::function<void(BoardSave&)> forget;
    std::vector<std::string> left;  // sorted
};

class Forgetting : public ::testing::TestWithParam<ForgetCase> {};

TEST_P(Forgetting, LeavesOnlyWhatAFreshBoardHas) {
    PreferenceStore prefs("");
    Played(prefs, "Puzzle_lake_6x4");
    // A board whose name begins with the other's is another board.
    Played(prefs, "Puzzle_lake_6x4_copy");
    BoardSave save(prefs, "Puzzle_lake_6x4");
    GetParam().forget(save);
    std::vector<std::string> left;
    for (const std::string& key : StoredKeysOfBoard(prefs, "Puzzle_lake_6x4")) {
        if (key.rfind("Puzzle_lake_6x4_copy", 0) != 0)
            left.push_back(key);
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, GetParam().left);
    EXPECT_EQ(StoredKeysOfBoard(prefs, "Puzzle_lake_6x4_copy").size(), 10u);
    const game::SavedPlayRecord record = save.PlayRecord();
    EXPECT_EQ(record.moves, 0);
    EXPECT_EQ(record.hintsUsed, 0);
    EXPECT_EQ(record.elapsed, 0.0f);
    EXPECT_EQ(save.BestTime(), 90.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Forgetting,
    ::testing::Values(
        ForgetCase{"Forget", [](BoardSave& s) { s.Forget(); }, {"Puzzle_lake_6x4_bestTime"}},
        ForgetCase{"StartAfresh",
                   [](BoardSave& s) { s.StartAfresh(3, 60.0f); },
                   {"Puzzle_lake_6x4", "Puzzle_lake_6x4_bestTime", "Puzzle_lake_6x4_hints",
                    "Puzzle_lake_6x4_timer", "Puzzle_lake_6x4_version"}}),
    [](const ::testing::TestParamInfo<ForgetCase>& info) { return std::string(info.param.name); });

TEST(BoardSaveTest, AFreshStartHasNoPieceHomeAndTheGivenHintsAndTime) {
    PreferenceStore prefs("");
    Played(prefs, "Board");
    BoardSave save(prefs, "Board");
    save.StartAfresh(3, 60.0f);
    EXPECT_EQ(prefs.GetString("Board", "none"), "");
    EXPECT_FALSE(save.HasPositions());
    EXPECT_EQ(save.HintsLeft(), 3);
    EXPECT_EQ(save.TimeLeft(), 60.0f);
    // The board's own reset touches its pieces only.
    Played(prefs, "Board");
    save.ClearPieces();
    EXPECT_EQ(save.PiecesHome(), 0);
    EXPECT_FALSE(save.HasPositions());
    EXPECT_EQ(save.Trays(), nullptr);
    EXPECT_EQ(save.HintsLeft(), 1);
    EXPECT_EQ(save.PlayRecord().moves, 40);
}

TEST(BoardSaveTest, TheVersionIsWrittenWithEverySaveAndANewerOneIsKept) {
    PreferenceStore prefs("");
    BoardSave save(prefs, "Board");
    // Saved before versions were kept: the same layout.
    prefs.SetString("Board", "0|");
    EXPECT_EQ(save.version(), BoardSaveReader::kVersion);
    for (const auto& write : std::vector<std::function<void()>>{
             [&] { save.WriteProgress("0|", std::nullopt); },
             [&] { save.WriteHintsAndTime(1, 2.0f); },
             [&] {
                 save.WritePlayRecord({1.0f, 1, 0});
             },
             [&] { save.WriteBestTime(3.0f); },
             [&] { save.WriteTrays("||1|"); },
             [&] { save.ClearPieces(); },
         }) {
        prefs.DeleteKey("Board_version");
        write();
        EXPECT_EQ(prefs.GetInt("Board_version", -1), BoardSaveReader::kVersion);
    }
    // A newer game's layout: its mark stays, the values this game knows are read, with a
    // warning.
    prefs.SetInt("Board_version", BoardSaveReader::kVersion + 1);
    save.WriteProgress("0|1|", std::nullopt);
    EXPECT_EQ(prefs.GetInt("Board_version"), BoardSaveReader::kVersion + 1);
    LogCapture log;
    ASSERT_NE(save.HomeList(), nullptr);
    EXPECT_EQ(*save.HomeList(), "0|1|");
    EXPECT_TRUE(log.ContainsText("was written by a newer game"));
}

TEST(BoardSaveTest, ValuesOfTheWrongTypeReadAsMissingWithAWarning) {
    PreferenceStore prefs("");
    prefs.SetInt("Board", 5);
    prefs.SetInt("Board_Positions", 1);
    prefs.SetString("Board_hints", "two");
    prefs.SetString("Board_timer", "soon");
    prefs.SetString("Board_elapsed", "long");
    prefs.SetString("Board_moves", "many");
    prefs.SetString("Board_bestTime", "fast");
    prefs.SetString("Board_version", "new");
    prefs.SetInt("Board_trays", 7);
    const BoardSaveReader saved(prefs, "Board");
    LogCapture log;
    EXPECT_EQ(saved.HomeList(), nullptr);
    EXPECT_EQ(saved.Positions(), nullptr);
    EXPECT_EQ(saved.HintsLeft(), std::nullopt);
    EXPECT_EQ(saved.TimeLeft(), std::nullopt);
    EXPECT_EQ(saved.Trays(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 5);
    EXPECT_TRUE(log.ContainsText("Saved value Board_trays is not text; the trays start empty"));
    EXPECT_TRUE(log.ContainsText("Saved value Board_hints is not a whole number"));
    EXPECT_EQ(saved.PlayRecord().elapsed, 0.0f);
    EXPECT_EQ(saved.PlayRecord().moves, 0);
    EXPECT_EQ(saved.BestTime(), std::nullopt);
    EXPECT_EQ(saved.version(), BoardSaveReader::kVersion);
    EXPECT_EQ(saved.PiecesHome(), std::nullopt);
    // Missing values are told as the game has always told them.
    const BoardSaveReader none(prefs, "Other");
    EXPECT_EQ(none.HomeList(), nullptr);
    EXPECT_EQ(none.HintsLeft(), std::nullopt);
    // A board saved before trays were kept has none, and nothing is wrong with it.
    EXPECT_EQ(none.Trays(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 5);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "No saved data found for: Other"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "No saved data found for: Other_hints"));
}

}  // namespace

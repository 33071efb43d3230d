// What the picture library keeps in the preference store: the puzzles cut through it and the
// pictures used before read back as written, a damaged line costs only itself, and deleting
// a puzzle removes its entry and every saved key of its board but the best time.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board/board_save.h"
#include "core/log.h"
#include "platform/prefs.h"
#include "shell/library_records.h"
#include "support/board_keys.h"

namespace {

using game::LibraryPuzzle;

LibraryPuzzle Puzzle(const std::string& board, int placed, bool finished = false) {
    LibraryPuzzle p;
    p.board = board;
    p.address = "file:///tmp/pictures/" + board + ".png";
    p.cols = 6;
    p.rows = 4;
    p.placed = placed;
    p.playedSeconds = 75.5f;
    p.finished = finished;
    p.seed = 417;
    return p;
}

TEST(LibraryRecordsTest, PuzzlesAndRecentPicturesReadBackAsWritten) {
    const std::vector<LibraryPuzzle> puzzles = {Puzzle("Puzzle_a_6x4", 3),
                                                Puzzle("Puzzle_b_6x4", 24, true)};
    EXPECT_EQ(game::ParseLibraryPuzzles(game::FormatLibraryPuzzles(puzzles)), puzzles);
    const std::vector<std::string> recent = {"file:///a.png", "https://example.org/b.jpg"};
    EXPECT_EQ(game::ParseRecentPictures(game::FormatRecentPictures(recent)), recent);
}

TEST(LibraryRecordsTest, DamagedLinesAreSkippedAndTheRestRead) {
    const std::string good = game::FormatLibraryPuzzles({Puzzle("Puzzle_good_6x4", 5)});
    const std::string text =
        "Puzzle_bad\tfile:///x\tsix\t4\t1\t1\t0\n"               // a word for a number
        "Puzzle_short\tfile:///x\t6\n"                           // fields missing
        "Puzzle_big\tfile:///x\t99\t4\t1\t1\t0\n"                // beyond 35 columns
        + good + "Puzzle_good_6x4\tfile:///y\t6\t4\t1\t1\t0\n";  // named twice
    platform::LogCapture log;
    const std::vector<LibraryPuzzle> read = game::ParseLibraryPuzzles(text);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], Puzzle("Puzzle_good_6x4", 5));
    EXPECT_EQ(log.Count(platform::LogLevel::Warning), 3);

    // More pieces home than the grid holds is kept to the grid; a bad time counts from 0.
    const auto odd = game::ParseLibraryPuzzles("P\tfile:///p\t2\t2\t9\tlots\t0\n");
    ASSERT_EQ(odd.size(), 1u);
    EXPECT_EQ(odd[0].placed, 4);
    EXPECT_EQ(odd[0].playedSeconds, 0.0f);
}

TEST(LibraryRecordsTest, RecentPicturesPutTheNewestFirstOnceAndKeepTheLimit) {
    std::vector<std::string> recent;
    for (int i = 0; i < 30; ++i)
        game::RememberRecentPicture(recent, "file:///p" + std::to_string(i) + ".png");
    ASSERT_EQ(recent.size(), game::kMaxRecentPictures);
    EXPECT_EQ(recent.front(), "file:///p29.png");
    game::RememberRecentPicture(recent, "file:///p20.png");
    EXPECT_EQ(recent.front(), "file:///p20.png");
    EXPECT_EQ(std::count(recent.begin(), recent.end(), "file:///p20.png"), 1);
    // Addresses that would break the line format are refused.
    game::RememberRecentPicture(recent, "file:///two\nlines.png");
    EXPECT_EQ(recent.front(), "file:///p20.png");
}

TEST(LibraryRecordsTest, DeletingAPuzzleRemovesItsEntryAndEveryKeyOfItsBoardButTheBestTime) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("jigsaw_library_records_" + std::to_string(getpid()) + ".json");
    std::filesystem::remove(file);
    platform::PreferenceStore prefs(file);
    const std::string board = "Puzzle_lake_6x4";
    // Every key a played board has, written as the game writes them.
    game::BoardSave save(prefs, board);
    save.WriteProgress("0|1|", "2/1/1/0/0|");
    save.WriteHintsAndTime(2, 30.0f);
    save.WritePlayRecord({500.0f, 40, 3});
    save.WriteBestTime(90.0f);
    prefs.SetString("Puzzle_other_6x4", "0|");
    prefs.SetInt("Puzzle_other_6x4_moves", 7);
    std::vector<LibraryPuzzle> puzzles;
    game::UpsertLibraryPuzzle(puzzles, Puzzle("Puzzle_other_6x4", 1));
    game::UpsertLibraryPuzzle(puzzles, Puzzle(board, 2));
    game::UpsertLibraryPuzzle(puzzles, Puzzle(board, 3));  // replaces, does not add
    ASSERT_EQ(puzzles.size(), 2u);
    EXPECT_EQ(puzzles[0].placed, 3);
    game::StoreLibraryPuzzles(prefs, puzzles);
    ASSERT_EQ(test_support::StoredKeysOfBoard(prefs, board).size(), 9u);

    game::DeleteLibraryPuzzle(prefs, board);
    const std::vector<LibraryPuzzle> left = game::LoadLibraryPuzzles(prefs);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].board, "Puzzle_other_6x4");
    // Found by name, not by the list the code deletes: only the record of earlier solves stays.
    EXPECT_EQ(test_support::StoredKeysOfBoard(prefs, board),
              std::vector<std::string>{board + "_bestTime"});
    EXPECT_EQ(test_support::StoredKeysOfBoard(prefs, "Puzzle_other_6x4").size(), 2u);
    std::filesystem::remove(file);
}

TEST(LibraryRecordsTest, TheSeedReadsBackAndEntriesWithoutOneStayReadable) {
    LibraryPuzzle unseeded = Puzzle("Puzzle_old_6x4", 3);
    unseeded.seed = -1;
    const std::string text = game::FormatLibraryPuzzles({Puzzle("Puzzle_new_6x4", 3), unseeded});
    // An entry of before seeds were kept has its seven fields, as it had then.
    EXPECT_NE(
        text.find("Puzzle_old_6x4\tfile:///tmp/pictures/Puzzle_old_6x4.png\t6\t4\t3\t75.5\t0\n"),
        std::string::npos)
        << text;
    const std::vector<LibraryPuzzle> read = game::ParseLibraryPuzzles(text);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].seed, 417);
    EXPECT_EQ(read[1].seed, -1);

    // A seed that can't be read costs only the seed.
    platform::LogCapture log;
    const auto odd = game::ParseLibraryPuzzles("P\tfile:///p\t2\t2\t1\t3\t0\t1000\n");
    ASSERT_EQ(odd.size(), 1u);
    EXPECT_EQ(odd[0].seed, -1);
    EXPECT_EQ(log.Count(platform::LogLevel::Warning), 1);
}

TEST(LibraryRecordsTest, TheShapeStyleReadsBackAndOlderLinesHaveNone) {
    LibraryPuzzle wobbly = Puzzle("Puzzle_w_6x4", 3);
    wobbly.style = game::ShapeStyle::Wobbly;
    LibraryPuzzle classic = Puzzle("Puzzle_c_6x4", 3);
    classic.style = game::ShapeStyle::Template;
    // A style without a known seed keeps the seed's place.
    LibraryPuzzle styledUnseeded = Puzzle("Puzzle_u_6x4", 3);
    styledUnseeded.seed = -1;
    styledUnseeded.style = game::ShapeStyle::Curves;
    const std::vector<LibraryPuzzle> puzzles = {wobbly, classic, styledUnseeded};
    const std::string text = game::FormatLibraryPuzzles(puzzles);
    EXPECT_NE(text.find("\t417\twobbly\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\t-1\tcurves\n"), std::string::npos) << text;
    platform::LogCapture log;
    EXPECT_EQ(game::ParseLibraryPuzzles(text), puzzles);
    EXPECT_EQ(log.Count(platform::LogLevel::Warning), 0);

    // Lines of before styles were kept, with and without a seed, are read without one.
    const auto old = game::ParseLibraryPuzzles(
        "A\tfile:///a\t2\t2\t1\t3\t0\t12\n"
        "B\tfile:///b\t2\t2\t1\t3\t0\n");
    ASSERT_EQ(old.size(), 2u);
    EXPECT_EQ(old[0].seed, 12);
    EXPECT_FALSE(old[0].style.has_value());
    EXPECT_FALSE(old[1].style.has_value());

    // A style this game doesn't know costs only the style.
    const auto odd = game::ParseLibraryPuzzles("P\tfile:///p\t2\t2\t1\t3\t0\t5\tzigzag\n");
    ASSERT_EQ(odd.size(), 1u);
    EXPECT_EQ(odd[0].seed, 5);
    EXPECT_FALSE(odd[0].style.has_value());
    EXPECT_EQ(log.Count(platform::LogLevel::Warning), 1);
}

// How far a puzzle has come is its board's saved state; the entry's own numbers stand only
// for a board that has none.
TEST(LibraryRecordsTest, PiecesHomeAndTimePlayedComeFromTheBoardsSavedState) {
    platform::PreferenceStore prefs("");
    game::StoreLibraryPuzzles(prefs, {Puzzle("Puzzle_a_6x4", 3), Puzzle("Puzzle_b_6x4", 1)});
    game::BoardSave a(prefs, "Puzzle_a_6x4");
    a.WriteProgress("0|1|2|3|4|", std::string("5/1/1/0/0|"));
    a.WritePlayRecord({200.0f, 12, 0});
    std::string all;
    for (int i = 0; i < 24; ++i)
        all += std::to_string(i) + "|";
    game::BoardSave(prefs, "Puzzle_b_6x4").WriteProgress(all, std::string());
    const std::vector<LibraryPuzzle> read = game::LoadLibraryPuzzles(prefs);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].placed, 5);
    EXPECT_EQ(read[0].playedSeconds, 200.0f);
    EXPECT_FALSE(read[0].finished);
    // Kept to the grid, and finished; no time of its own: the entry's.
    EXPECT_EQ(read[1].placed, 24);
    EXPECT_TRUE(read[1].finished);
    EXPECT_EQ(read[1].playedSeconds, 75.5f);
}

TEST(LibraryRecordsTest, CountsTheIdsOfAHomeList) {
    EXPECT_EQ(game::CountHomeList(""), 0);
    EXPECT_EQ(game::CountHomeList("0|3|"), 2);
}

}  // namespace

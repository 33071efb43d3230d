// Saving and restoring a board's progress: the two lists, their grammar, damaged text,
// number format under another locale, and the reset.
#include <algorithm>
#include <clocale>
#include <cmath>
#include <locale>
#include <random>

#include "board_fixture.h"
#include "formats/format.h"

namespace boardtest {
namespace {

using game::PuzzlePieceGroup;
using platform::AngleAxis;
using platform::LogCapture;
using platform::LogLevel;

// Reads back the two texts saved under the key Board: ids at home, as 0|2|, and places of moved
// pieces, as id/x/y/z/angle|. Some tests also write these keys directly to feed LoadProgress.
struct ProgressTest : BoardFixture {
    std::string Home() { return prefs().GetString("Board"); }
    std::string Positions() { return prefs().GetString("Board_Positions"); }
};

// Records follow the order of the moves, so piece 3 comes first; its 90 is 30 degrees times its
// id. The load must bring back places, angles and that order.
TEST_F(ProgressTest, NothingHomeSavesEveryPositionAndLoadPutsThemBack) {
    MakePreparedBoard(2, 2);
    board->randomizeRotation = true;
    const Vector3 where[] = {{-3.5f, -1.25f, -0.005f},
                             {12.0f, -6.0f, -0.001f},
                             {7.25f, 3.0f, 0.0f},
                             {-1.0f, 9.5f, -0.002f}};
    for (int id : {3, 0, 1, 2}) {
        MoveAway(id, where[id]);
        PieceTransform(id).set_rotation(AngleAxis(30.0f * id, {0, 0, 1}));
    }
    board->SaveProgress("Board");
    EXPECT_EQ(Home(), "");
    EXPECT_EQ(Positions(),
              "3/-1/9.5/-0.002/90|0/-3.5/-1.25/-0.005/0|1/12/-6/-0.001/30|2/7.25/3/0/60|");

    // Scramble, then load as a restart would.
    board->ResetProgress("Other");
    // The reset above used the key Other, so the text under Board is still there to load.
    board->LoadProgress("Board");
    EXPECT_EQ(board->movedPieces, (std::vector<int>{3, 0, 1, 2}));
    for (int id = 0; id < 4; ++id) {
        EXPECT_EQ(PiecePosition(id), where[id]) << id;
        EXPECT_NEAR(PieceTransform(id).eulerAngles().z, 30.0f * id, 1e-3f) << id;
    }
}

// An untouched board counts as assembled. The scatter in between means the load has to carry the
// pieces back, not just mark them home.
TEST_F(ProgressTest, AssembledBoardSavesEveryIdHome) {
    MakePreparedBoard(2, 2);
    board->SaveProgress("Board");
    EXPECT_EQ(Home(), "0|1|2|3|");
    EXPECT_EQ(Positions(), "");
    board->DecomposePuzzle(false, nullptr);
    board->LoadProgress("Board");
    EXPECT_TRUE(board->IsAssembled());
    EXPECT_EQ(PieceTransform(2).localPosition(), board->pieces[2].startPosition);
}

TEST_F(ProgressTest, HomeListNamesOnlyHomePieces) {
    MakePreparedBoard(5, 1);
    for (int id : {0, 2, 4})
        MoveAway(id, Vector3(20.0f + id, 0.0f, 0.0f));
    board->SaveProgress("Board");
    EXPECT_EQ(Home(), "1|3|");
}

TEST_F(ProgressTest, WithoutPositionSavingOnlyTheHomeListIsWrittenAndRead) {
    MakePreparedBoard(3, 1);
    board->enablePositionSaving = false;
    MoveAway(0, Vector3(20.0f, 0.0f, 0.0f));
    board->SaveProgress("Board");
    EXPECT_EQ(Home(), "1|2|");
    EXPECT_FALSE(prefs().HasKey("Board_Positions"));
    // A planted record: a load that read it would put piece 0 at x = 50, which the last check
    // rules out.
    prefs().SetString("Board_Positions", "0/50/50/0/0|");
    board->DecomposePuzzle(true, nullptr);
    board->LoadProgress("Board");
    EXPECT_EQ(board->movedPieces, std::vector<int>{0});
    EXPECT_NE(PiecePosition(0).x, 50.0f);
}

TEST_F(ProgressTest, MissingSaveIsReported) {
    MakePreparedBoard(2, 1);
    LogCapture log;
    board->LoadProgress("Board");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "No saved data found for: Board"));
}

// Forgetting and resetting store the same thing: an empty home key and no positions key. Here
// piece 0 stays out and in movedPieces; the reset in the next test assembles the board.
TEST_F(ProgressTest, ForgettingClearsTheSaveAndLeavesThePiecesWhereTheyAre) {
    MakePreparedBoard(2, 1);
    MoveAway(0, Vector3(20.0f, 0.0f, 0.0f));
    board->SaveProgress("Board");
    ASSERT_FALSE(Positions().empty());
    board->ForgetProgress("Board");
    EXPECT_TRUE(prefs().HasKey("Board"));
    EXPECT_EQ(Home(), "");
    EXPECT_FALSE(prefs().HasKey("Board_Positions"));
    EXPECT_EQ(PieceTransform(0).position(), Vector3(20.0f, 0.0f, 0.0f));
    EXPECT_EQ(board->movedPieces.size(), 1u);
}

TEST_F(ProgressTest, ResetClearsTheSaveAndLoadRestoresNothing) {
    MakePreparedBoard(3, 1);
    MoveAway(0, Vector3(20.0f, 0.0f, 0.0f));
    MoveAway(1, Vector3(21.0f, 0.0f, 0.0f));
    board->SaveProgress("Board");
    board->ResetProgress("Board");
    EXPECT_TRUE(prefs().HasKey("Board"));
    EXPECT_EQ(Home(), "");
    EXPECT_FALSE(prefs().HasKey("Board_Positions"));
    EXPECT_TRUE(board->IsAssembled());
    // A key that exists but is empty is no missing save, so the load must not report one, nor
    // complain that the pieces are in neither list.
    LogCapture log;
    board->LoadProgress("Board");
    Frames(3);
    EXPECT_TRUE(board->IsAssembled());
    EXPECT_EQ(log.entries().size(), 0u);
}

// Records hold no groups, so the load has to find them again from the places. Pieces 0 and 1 lie
// one unit apart, as in the picture, and must share a parent; piece 2 is far off and stays loose.
TEST_F(ProgressTest, GroupsComeBackShortlyAfterLoading) {
    MakePreparedBoard(3, 1);
    MoveAway(0, Vector3(20.5f, 0.5f, 0.0f));
    MoveAway(1, Vector3(21.5f, 0.5f, 0.0f));
    MoveAway(2, Vector3(-20.0f, 0.0f, 0.0f));
    ASSERT_TRUE(PuzzlePieceGroup::MergeGroupsOrPieces(board->pieces[0], board->pieces[1], *board));
    board->SaveProgress("Board");
    board->ResetProgress("Other");
    Frames(1);
    board->LoadProgress("Board");
    EXPECT_EQ(PieceTransform(0).parent(), &boardObject->transform());  // loose until the call
    Frames(2);
    platform::Transform* group = PieceTransform(0).parent();
    EXPECT_NE(group, &boardObject->transform());
    EXPECT_EQ(PieceTransform(1).parent(), group);
    EXPECT_EQ(board->ungroupedPiecesList(), std::vector<int>{2});
}

TEST_F(ProgressTest, TinyAngleUsesTheExponentFormAndReadsBack) {
    MakePreparedBoard(1, 1);
    board->randomizeRotation = true;
    MoveAway(0, Vector3(3.0f, 0.0f, 0.0f));
    prefs().SetString("Board_Positions", "0/3/0/0/1E-05|");
    prefs().SetString("Board", "");
    board->LoadProgress("Board");
    float angle = PieceTransform(0).eulerAngles().z;
    EXPECT_NEAR(angle, 1e-5f, 1e-6f);
    // The writer's side of the same rule.
    EXPECT_EQ(platform::FormatFloat(0.00001f), "1E-05");
}

// Each case expects a message naming the damaged key, no error, and the listed ids still moved.
// Sound records in the same text count: in 1|x| piece 1 goes home and x is dropped, which leaves 0
// and 2. An unknown id, a wrong number of fields, a decimal comma, NaN and a last record without
// its closing | are dropped alike.
TEST_F(ProgressTest, DamagedTextIsSkippedRecordByRecord) {
    struct Case {
        const char* home;
        const char* positions;
        const char* badKey;
        std::vector<int> moved;  // after loading onto a scattered 3 x 1 board... see below
    };
    // Every case starts from all three pieces moved to x = 30 + id.
    const Case cases[] = {
        {"1|x|", "", "Board", {0, 2}},
        {"1|7|", "", "Board", {0, 2}},
        {"-1|2|", "", "Board", {0, 1}},
        {"1|2", "", "Board", {0, 2}},  // no closing separator on the last record
        {"", "0/1/2/3/0|junk|", "Board_Positions", {0, 1, 2}},
        {"", "5/1/2/3/0|", "Board_Positions", {0, 1, 2}},
        {"", "0/1/2|", "Board_Positions", {0, 1, 2}},
        {"", "0/1/2/3/0/9|", "Board_Positions", {0, 1, 2}},
        {"", "0/1,5/2/3/0|", "Board_Positions", {0, 1, 2}},
        {"", "0/NaN/2/3/0|", "Board_Positions", {0, 1, 2}},
        {"", "0/1/2/3/0", "Board_Positions", {0, 1, 2}},
        {"", "|||", "Board_Positions", {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.home) + " ~ " + c.positions);
        MakePreparedBoard(3, 1);
        for (int id = 0; id < 3; ++id)
            MoveAway(id, Vector3(30.0f + id, 0.0f, 0.0f));
        prefs().SetString("Board", c.home);
        if (*c.positions)
            prefs().SetString("Board_Positions", c.positions);
        else
            prefs().DeleteKey("Board_Positions");
        LogCapture log;
        board->LoadProgress("Board");
        // The colon matters: without it, Board would also match a message about Board_Positions.
        EXPECT_TRUE(log.ContainsText(std::string("saved progress ") + c.badKey + ":"));
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        EXPECT_EQ(board->movedPieces, c.moved);
        // No piece was put anywhere from a damaged record.
        for (int id = 0; id < 3; ++id) {
            Vector3 p = PiecePosition(id);
            // Catches a NaN that was taken for a number and handed on to a piece.
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        }
        Frames(2);
    }
}

// Damage in one record must not end the reading of either list. Piece 0 goes home although bad
// follows it; the record of piece 1 fails at its x, and the next one still puts piece 2 at -7.5,
// 1.
TEST_F(ProgressTest, AGoodRecordAfterADamagedOneIsStillRead) {
    MakePreparedBoard(3, 1);
    for (int id = 0; id < 3; ++id)
        MoveAway(id, Vector3(30.0f + id, 0.0f, 0.0f));
    prefs().SetString("Board", "0|bad|");
    prefs().SetString("Board_Positions", "1/x/0/0/0|2/-7.5/1/0/0|");
    board->LoadProgress("Board");
    EXPECT_EQ(board->movedPieces, (std::vector<int>{1, 2}));
    EXPECT_EQ(PiecePosition(2), Vector3(-7.5f, 1.0f, 0.0f));
    // Piece 1 was already away before the load, so with its record dropped it stays where it lay,
    // at x = 31.
    EXPECT_EQ(PiecePosition(1), Vector3(31.0f, 0.0f, 0.0f));
}

// Saving and loading again must not move a piece: the numbers come back through the board's
// matrix and a float quaternion, which cannot hold every seven-digit value.
TEST_F(ProgressTest, ASaveAndLoadCycleGivesTheSameText) {
    MakeBoard(6, 1);
    // Away from the origin and scaled, as framing leaves a generated board.
    boardObject->transform().set_localPosition(Vector3(3.3f, -1.7f, 0.0f));
    // With an offset and a scale of 0.83, a place taken into the board's space and back can change
    // in its last digits.
    boardObject->transform().set_localScale(Vector3(0.83f));
    board->Prepare();
    board->randomizeRotation = true;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> where(-20.0f, 20.0f), turn(0.0f, 360.0f);
    // Writes a record in the number format a save uses, so that a save can give it back character
    // for character. The depth follows the id: -0.001 for piece 0, -0.006 for piece 5.
    auto record = [&](int id) {
        return platform::FormatInt(id) + "/" + platform::FormatFloat(where(rng)) + "/" +
               platform::FormatFloat(where(rng)) + "/" +
               platform::FormatFloat(-0.001f * static_cast<float>(id + 1)) + "/" +
               platform::FormatFloat(turn(rng)) + "|";
    };
    for (int round = 0; round < 200; ++round) {
        // The first round starts with a fixed record for piece 0, so the loop begins at id 1;
        // later rounds draw the six records at random.
        std::string text = round == 0 ? "0/6.005017/-1.25/-0.001/6.005017|" : "";
        for (int id = text.empty() ? 0 : 1; id < 6; ++id)
            text += record(id);
        SCOPED_TRACE(text);
        prefs().SetString("Board", "");
        prefs().SetString("Board_Positions", text);
        board->LoadProgress("Board");
        board->SaveProgress("Board");
        ASSERT_EQ(Positions(), text);
        // Also after the groups were rebuilt and after a second load.
        Frames(2);
        board->LoadProgress("Board");
        board->SaveProgress("Board");
        ASSERT_EQ(Positions(), text);
    }
}

// The other side of the cycle test: once a piece has moved, however little, the loaded text must
// not be repeated. From 6.005017 to 6.00503 is about 0.000013, and it has to show. Then the angle
// alone changes, and the place must stay.
TEST_F(ProgressTest, APieceThatWasMovedSavesItsNewPlace) {
    MakePreparedBoard(2, 1);
    board->randomizeRotation = true;
    prefs().SetString("Board", "1|");
    prefs().SetString("Board_Positions", "0/6.005017/-1.25/-0.001/30|");
    board->LoadProgress("Board");
    PieceTransform(0).set_position(Vector3(6.00503f, -1.25f, -0.001f));
    board->SaveProgress("Board");
    EXPECT_EQ(Positions(), "0/6.00503/-1.25/-0.001/30|");
    PieceTransform(0).set_eulerAngles(Vector3(0.0f, 0.0f, 31.5f));
    board->SaveProgress("Board");
    EXPECT_EQ(Positions(), "0/6.00503/-1.25/-0.001/31.5|");
}

// A piece no one could ever reach again goes back among the loose pieces, with a warning
// naming the key; the next save holds a reachable place.
TEST_F(ProgressTest, APieceFarOutsideTheTableIsScatteredAgain) {
    // The last: where a drag far below the window once left a piece.
    const char* far[] = {"3.4E+38/0/0", "0/-1E+09/0", "2/1/1E+07", "1.5E+07/2/-0.001",
                         "1.5/1315/-0.002"};
    for (bool anySide : {true, false}) {
        for (const char* where : far) {
            SCOPED_TRACE(std::string(where) + (anySide ? "" : ", no scatter side"));
            MakePreparedBoard(3, 1);
            if (!anySide)
                board->decomposeToLeft = board->decomposeToRight = false;
            prefs().SetString("Board", "0|");
            // Each far text supplies x/y/z, so the id goes in front and the angle behind:
            // 1/0/-1E+09/0/0|. Piece 2 has a reachable place and must keep it.
            prefs().SetString("Board_Positions",
                              std::string("1/") + where + "/0|2/-4.5/-0.5/-0.003/0|");
            LogCapture log;
            platform::Log::SetQuiet(true);
            board->LoadProgress("Board");
            Frames(20);
            platform::Log::SetQuiet(false);
            EXPECT_EQ(log.Count(LogLevel::Warning), 1);
            EXPECT_TRUE(log.ContainsText("Saved progress Board_Positions: piece 1 at"));
            EXPECT_EQ(PiecePosition(2), Vector3(-4.5f, -0.5f, -0.003f));
            std::vector<int> moved = board->movedPieces;
            std::sort(moved.begin(), moved.end());
            EXPECT_EQ(moved, (std::vector<int>{1, 2}));
            // Beside the picture, within the scatter distance.
            const Vector3 p = PiecePosition(1);
            // Measured from 1.5, -0.5, the middle of the 3 x 1 picture. The case at y = 1315 is
            // caught here, since its text has no exponent for the search below to find.
            EXPECT_LT(std::fabs(p.x - 1.5f), 12.0f) << p.x;
            EXPECT_LT(std::fabs(p.y + 0.5f), 12.0f) << p.y;
            EXPECT_LT(std::fabs(p.z), 6.0f) << p.z;
            board->SaveProgress("Board");
            EXPECT_EQ(Positions().find("E+"), std::string::npos) << Positions();
        }
    }
}

// On a start from a saved layout every piece is in one of the two lists. One whose record is
// damaged or missing would count as home without ever being put there.
TEST_F(ProgressTest, APieceInNeitherListGoesAmongTheLoosePieces) {
    // Three ways for piece 1 to have no usable record: a NaN, no record at all, and a record with
    // too few fields.
    const char* positions[] = {"1/NaN/0/0/0|2/-4.5/-0.5/-0.003/0|", "2/-4.5/-0.5/-0.003/0|",
                               "1/x|2/-4.5/-0.5/-0.003/0|"};
    for (const char* text : positions) {
        SCOPED_TRACE(text);
        MakePreparedBoard(3, 1);
        prefs().SetString("Board", "0|");
        prefs().SetString("Board_Positions", text);
        LogCapture log;
        platform::Log::SetQuiet(true);
        board->LoadProgress("Board");
        Frames(20);
        platform::Log::SetQuiet(false);
        EXPECT_TRUE(log.ContainsText(
            "Saved progress Board_Positions: no saved place for piece 1; put back among the "
            "loose pieces"));
        EXPECT_FALSE(board->IsAssembled());
        std::vector<int> moved = board->movedPieces;
        std::sort(moved.begin(), moved.end());
        EXPECT_EQ(moved, (std::vector<int>{1, 2}));
        // Home is reckoned through the piece's parent, because startPosition is in the parent's
        // space. The distance shows that the piece was put elsewhere and not just listed as moved.
        EXPECT_GT(glm::distance(PiecePosition(1), PieceTransform(1).parent()->TransformPoint(
                                                      board->pieces[1].startPosition)),
                  0.5f)
            << "not left at home";
    }
}

// Decimal comma, as in many languages.
struct CommaDecimal : std::numpunct<char> {
    // With the point as separator and groups of three, a stream under this locale writes 1234.5 as
    // 1.234,5.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(ProgressTest, NumbersAreInvariantUnderACommaLocale) {
    // A board high up, so that a place with a thousands digit lies on its table.
    MakeBoard(2, 1);
    boardObject->transform().set_position(Vector3(0.0f, 1234.0f, 0.0f));
    board->Prepare();
    MoveAway(0, Vector3(-3.5f, 1234.5f, -0.005f));
    // The new locale takes ownership of the facet. Put together from parts, it has no name, so
    // making it global leaves the C library's locale alone; that one is set separately below.
    std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // The C library's locale too, where the machine has one with a decimal comma.
    std::string previousC = std::setlocale(LC_NUMERIC, nullptr);
    // The first name the machine accepts is used; with none installed, the C++ locale still has
    // its comma. The old name was copied into a string because a later setlocale call may
    // overwrite what it returned.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name))
            break;
    }
    board->SaveProgress("Board");
    std::string saved = Positions();
    board->ResetProgress("Other");
    board->LoadProgress("Board");
    Vector3 loaded = PiecePosition(0);
    // Both locales go back before the checks, so neither the test output nor later tests run under
    // the comma.
    std::setlocale(LC_NUMERIC, previousC.c_str());
    std::locale::global(previous);

    EXPECT_EQ(saved, "0/-3.5/1234.5/-0.005/0|");
    EXPECT_EQ(loaded, Vector3(-3.5f, 1234.5f, -0.005f));
}

// On a moved and turned board, local and world places differ, so a reset that wrote startPosition
// as a world place would fail here. Piece 1 is moved on top of the decompose, so it has a way to
// go back.
TEST_F(ProgressTest, ResetPutsPiecesHomeInTheBoardsOwnSpace) {
    MakeBoard(2, 2);
    boardObject->transform().set_position(Vector3(20.0f, 5.0f, 0.0f));
    boardObject->transform().set_rotation(AngleAxis(30.0f, {0, 0, 1}));
    board->Prepare();
    board->randomizeRotation = true;
    board->changeOnlyRotation = true;
    board->DecomposePuzzle(false, nullptr);
    MoveAway(1, Vector3(-5.0f, -5.0f, 0.0f));
    board->ResetProgress("Board");
    for (int id = 0; id < 4; ++id) {
        EXPECT_EQ(PieceTransform(id).localPosition(), board->pieces[id].startPosition);
        EXPECT_TRUE(board->IsPieceInPlace(id, 0.001f, 0.001f)) << id;
        Vector3 home = boardObject->transform().TransformPoint(board->pieces[id].startPosition);
        EXPECT_NEAR(glm::distance(PiecePosition(id), home), 0.0f, 1e-4f);
    }
    EXPECT_TRUE(board->IsAssembled());
}

// Here the board's space and the world coincide, so world places compare exactly with
// startPosition. No frame runs between decompose and reset, so whatever the decompose left running
// must be stopped by the reset for the count to be 0.
TEST_F(ProgressTest, ResetOnABoardAtTheOriginIsAsBefore) {
    MakePreparedBoard(2, 1);
    board->DecomposePuzzle(false, nullptr);
    board->ResetProgress("Board");
    for (int id = 0; id < 2; ++id) {
        EXPECT_EQ(PiecePosition(id), board->pieces[id].startPosition);
        EXPECT_EQ(PieceTransform(id).rotation(), board->pieces[id].startRotation);
    }
    EXPECT_EQ(board->state, game::PuzzleState::None);
    EXPECT_EQ(engine.routines().RunningCount(*board), 0);
}

// Two joined pieces hang under one group, the board's single child. The reset has to dissolve it
// and hang the pieces under the board again, or the second Prepare would meet a child that is not
// a piece.
TEST_F(ProgressTest, ResetDissolvesGroupsSoPrepareSeesOnlyPieces) {
    MakePreparedBoard(2, 1);
    MoveAway(0, Vector3(10.5f, 0.5f, 0.0f));
    MoveAway(1, Vector3(11.5f, 0.5f, 0.0f));
    board->TryToClampAllGroups();
    ASSERT_EQ(boardObject->transform().childCount(), 1);
    board->ResetProgress("Board");
    EXPECT_EQ(boardObject->transform().childCount(), 2);
    board->Prepare();
    EXPECT_EQ(board->pieces.size(), 2u);
    Frames(1);
}

}  // namespace
}  // namespace boardtest
